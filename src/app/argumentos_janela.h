#pragma once
// The window's command line: the database paths it starts with, as the demonstration opens it on
// its sample (unificacao --origem CAMINHO --destino CAMINHO).

#include <QString>
#include <QStringList>
#include <optional>

namespace unificacao::app {

struct Argumentos_Janela {
    // a path given takes the place of the remembered one and of the empty first start
    std::optional<QString> origem, destino;
    bool ajuda = false;
    QString erro;  // a usage error; empty when the arguments were accepted
};

// The arguments without the program name (and without those Qt took for itself).
Argumentos_Janela Analisa_Argumentos_Janela(const QStringList& argumentos);

QString Texto_Uso_Janela();

}  // namespace unificacao::app
