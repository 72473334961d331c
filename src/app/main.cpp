#include "app/argumentos_janela.h"
#include "app/uUnificacaoBase.h"
#include "base/pasta_dados.h"
#include "db/motor_embutido.h"

#include <QApplication>
#include <QSettings>
#include <QTextStream>

int main(int argc, char* argv[]) {
    // before anything reaches the client library, which reads the lock folder once
    const QString aviso_travas = unificacao::db::Prepara_Pasta_Travas();
    QApplication aplicacao(argc, argv);
    // Qt has taken its own options (-platform, -display ...) out of argv by now
    const unificacao::app::Argumentos_Janela argumentos =
        unificacao::app::Analisa_Argumentos_Janela(QApplication::arguments().mid(1));
    if (argumentos.ajuda) {
        QTextStream(stdout) << unificacao::app::Texto_Uso_Janela();
        return 0;
    }
    if (!argumentos.erro.isEmpty()) {
        QTextStream(stderr) << "unificacao: " << argumentos.erro << QStringLiteral("\nUse --help para ver as opções.\n");
        return 2;
    }
    // No display name: it would be appended to the window's own caption.
    unificacao::Define_Identidade_Aplicacao();
    // the desktop entry installed with the program, for its icon and name in the task bar
    QGuiApplication::setDesktopFileName(QStringLiteral("unificacao"));
    // per user: ~/.config/TARVEN/unificacao.conf
    QSettings configuracao;

    unificacao::app::Tfrm_Unificacao_Base frm_Unificacao_Base;
    frm_Unificacao_Base.Lembra_Opcoes(&configuracao);
    frm_Unificacao_Base.Mostra_Caminhos(argumentos.origem, argumentos.destino);
    frm_Unificacao_Base.Define_Aviso_Motor(aviso_travas);
    frm_Unificacao_Base.show();
    return QApplication::exec();
}
