// The program's window in a process of its own, for what only a process shows: the signals it
// answers and its end once its screen window is gone. Arguments: origin, destination, what to do:
//   ociosa               shows the window and waits;
//   depois               runs once with no phase, then waits;
//   durante              runs the employee phase;
//   destroi              runs the employee phase and, at the 300th employee, destroys the window's
//                        screen window through the widget, as a window manager taking it away;
//   destroi-superficie   the same through the screen window itself;
//   destroi-ociosa       destroys the screen window through the widget while no run is going on.
// Every status text goes to standard output, one a line, then "pronta" once the window waits
// (or the run has returned) and "fim" when the event loop has returned; an error box's text goes
// out as "erro: " + text instead of a box nobody would answer.

#include "app/uUnificacaoBase.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {

void Escreve(const QString& linha) {
    std::printf("%s\n", linha.toUtf8().constData());
    std::fflush(stdout);
}

class Janela : public unificacao::app::Tfrm_Unificacao_Base {
public:
    QString acao;
    QTemporaryDir pasta_log;

    void Mostra_Status(const QString& texto) override {
        Tfrm_Unificacao_Base::Mostra_Status(texto);
        Escreve(texto);
        if (!texto.startsWith(QStringLiteral("Funcionário: ")) || ++funcionarios_ != 300) return;
        // as the window system's own notice would arrive: through the event loop
        if (acao == u"destroi")
            QTimer::singleShot(0, this, [this] { destroy(); });
        else if (acao == u"destroi-superficie")
            QTimer::singleShot(0, this, [this] { windowHandle()->destroy(); });
    }
    void Mostra_Erro(const QString& texto) override {
        // the window shows none when it is closing
        if (!Fechamento_Pedido()) Escreve(QStringLiteral("erro: ") + texto);
    }
    QString Arquivo_Log() override { return pasta_log.filePath(QStringLiteral("Unificacao.log")); }

    using Tfrm_Unificacao_Base::destroy;

    template <class T>
    T* controle(const char* nome) {
        return findChild<T*>(QString::fromLatin1(nome));
    }

private:
    int funcionarios_ = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication aplicacao(argc, argv);
    const QStringList argumentos = QApplication::arguments();
    if (argumentos.size() != 4) return 2;

    Janela janela;
    janela.acao = argumentos[3];
    janela.controle<QLineEdit>("edt_Caminho_Origem")->setText(argumentos[1]);
    janela.controle<QLineEdit>("edt_Caminho_Destino")->setText(argumentos[2]);
    janela.controle<QLineEdit>("edt_Codigo_Estab_Destino")->setText(QStringLiteral("2"));
    for (const char* fase : {"cb_Clientes", "cb_Fornecedores", "cb_Produtos"})
        janela.controle<QCheckBox>(fase)->setChecked(false);
    if (janela.acao == u"depois") janela.controle<QCheckBox>("cb_Funcionarios")->setChecked(false);
    janela.show();

    QTimer::singleShot(0, &janela, [&janela] {
        if (janela.acao == u"destroi-ociosa")
            janela.destroy();
        else if (janela.acao != u"ociosa")
            janela.controle<QPushButton>("btn_Unificar")->click();
        Escreve(QStringLiteral("pronta"));
    });
    const int codigo = QApplication::exec();
    Escreve(QStringLiteral("fim"));
    return codigo;
}
