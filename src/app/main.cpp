#include "app/uUnificacaoBase.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication aplicacao(argc, argv);
    // Only the name: a display name would be appended to the window's own caption.
    QApplication::setApplicationName(unificacao::app::Titulo_Aplicacao());

    unificacao::app::Tfrm_Unificacao_Base frm_Unificacao_Base;
    frm_Unificacao_Base.show();
    return QApplication::exec();
}
