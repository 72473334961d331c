#include "app/uUnificacaoBase.h"
#include "base/pasta_dados.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char* argv[]) {
    QApplication aplicacao(argc, argv);
    // No display name: it would be appended to the window's own caption.
    unificacao::Define_Identidade_Aplicacao();
    // the desktop entry installed with the program, for its icon and name in the task bar
    QGuiApplication::setDesktopFileName(QStringLiteral("unificacao"));
    // per user: ~/.config/TARVEN/unificacao.conf
    QSettings configuracao;

    unificacao::app::Tfrm_Unificacao_Base frm_Unificacao_Base;
    frm_Unificacao_Base.Lembra_Opcoes(&configuracao);
    frm_Unificacao_Base.show();
    return QApplication::exec();
}
