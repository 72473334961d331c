#include "app/uUnificacaoBase.h"
#include "base/pasta_dados.h"
#include "db/motor_embutido.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char* argv[]) {
    // before anything reaches the client library, which reads the lock folder once
    const QString aviso_travas = unificacao::db::Prepara_Pasta_Travas();
    QApplication aplicacao(argc, argv);
    // No display name: it would be appended to the window's own caption.
    unificacao::Define_Identidade_Aplicacao();
    // the desktop entry installed with the program, for its icon and name in the task bar
    QGuiApplication::setDesktopFileName(QStringLiteral("unificacao"));
    // per user: ~/.config/TARVEN/unificacao.conf
    QSettings configuracao;

    unificacao::app::Tfrm_Unificacao_Base frm_Unificacao_Base;
    frm_Unificacao_Base.Lembra_Opcoes(&configuracao);
    frm_Unificacao_Base.Define_Aviso_Motor(aviso_travas);
    frm_Unificacao_Base.show();
    return QApplication::exec();
}
