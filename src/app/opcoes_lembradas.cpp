#include "app/opcoes_lembradas.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSettings>
#include <algorithm>

namespace unificacao::app {
namespace {

const QString kGrupo = QStringLiteral("opcoes");

// The controls are stored by their names; an unnamed one is no option of the window.
template <class T>
QList<T*> Com_Nome(QWidget& janela) {
    QList<T*> controles = janela.findChildren<T*>();
    controles.removeIf([](T* controle) { return controle->objectName().isEmpty(); });
    return controles;
}

}  // namespace

void Restaura_Opcoes(QWidget& janela, QSettings& configuracao) {
    configuracao.beginGroup(kGrupo);
    for (QLineEdit* edicao : Com_Nome<QLineEdit>(janela))
        if (const QVariant texto = configuracao.value(edicao->objectName()); texto.isValid())
            edicao->setText(texto.toString());
    // Last created first: a box that governs others (Produtos, a matching option) is created before
    // them, so its click handler runs after theirs; even a file edited by hand then leaves the
    // window in a state its own clicks could reach.
    QList<QCheckBox*> caixas = Com_Nome<QCheckBox>(janela);
    std::reverse(caixas.begin(), caixas.end());
    for (QCheckBox* caixa : caixas)
        if (const QVariant marcada = configuracao.value(caixa->objectName()); marcada.isValid())
            caixa->setChecked(marcada.toBool());
    configuracao.endGroup();
}

void Grava_Opcoes(QWidget& janela, QSettings& configuracao) {
    configuracao.beginGroup(kGrupo);
    for (QLineEdit* edicao : Com_Nome<QLineEdit>(janela))
        configuracao.setValue(edicao->objectName(), edicao->text());
    for (QCheckBox* caixa : Com_Nome<QCheckBox>(janela))
        configuracao.setValue(caixa->objectName(), caixa->isChecked());
    configuracao.endGroup();
    configuracao.sync();  // on disk before the run, which may be the program's last act
}

}  // namespace unificacao::app
