// unificacao-captura: shows the window, runs a unification through its Unificar button and saves
// a picture of the window as it stands afterwards (the README's screenshot). Meant for a virtual
// display: scripts/captura_janela.sh.
//
//   unificacao-captura [--tela] ORIGEM DESTINO IMAGEM.png [código do estabelecimento no destino]
//
// --tela: the picture is of the whole screen, to show how the window sits on it.

#include "app/uUnificacaoBase.h"
#include "db/motor_embutido.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

namespace {

// The reports go beside the picture's databases, not into the build; an error is told on the
// terminal, where no one would close a message box.
class Janela_Captura : public unificacao::app::Tfrm_Unificacao_Base {
public:
    explicit Janela_Captura(QString pasta) : pasta_(std::move(pasta)) {}
    QString Arquivo_Duplicados() override { return QDir(pasta_).filePath(QStringLiteral("Duplicados.txt")); }
    QString Arquivo_Log() override { return QDir(pasta_).filePath(QStringLiteral("Unificacao.log")); }
    void Mostra_Erro(const QString& texto) override {
        falhou = true;
        QTextStream(stderr) << texto << '\n';
    }
    bool falhou = false;

private:
    QString pasta_;
};

}  // namespace

int main(int argc, char* argv[]) {
    // before anything reaches the client library, which reads the lock folder once
    const QString aviso_travas = unificacao::db::Prepara_Pasta_Travas();
    QApplication aplicacao(argc, argv);
    if (!aviso_travas.isEmpty()) QTextStream(stderr) << aviso_travas << '\n';
    QApplication::setApplicationName(unificacao::app::Titulo_Aplicacao());
    QStringList argumentos = QApplication::arguments();
    const bool tela = argumentos.size() > 1 && argumentos[1] == u"--tela";
    if (tela) argumentos.removeAt(1);
    if (argumentos.size() < 4 || argumentos.size() > 5) {
        QTextStream(stderr) << "Uso: unificacao-captura [--tela] ORIGEM DESTINO IMAGEM.png [ESTAB_DESTINO]\n";
        return 2;
    }
    const QString origem = argumentos[1], destino = argumentos[2], imagem = argumentos[3];

    Janela_Captura janela(QFileInfo(destino).absolutePath());
    janela.findChild<QLineEdit*>(QStringLiteral("edt_Caminho_Origem"))->setText(origem);
    janela.findChild<QLineEdit*>(QStringLiteral("edt_Caminho_Destino"))->setText(destino);
    if (argumentos.size() == 5)
        janela.findChild<QLineEdit*>(QStringLiteral("edt_Codigo_Estab_Destino"))->setText(argumentos[4]);
    janela.findChild<QCheckBox*>(QStringLiteral("cb_ClientesDuplicados"))->setChecked(true);
    janela.show();

    int codigo = 0;
    // once the window is on the display: the run, then a moment for the last repaint
    QTimer::singleShot(500, &janela, [&] {
        janela.findChild<QPushButton*>(QStringLiteral("btn_Unificar"))->click();
        QTimer::singleShot(500, &janela, [&] {
            if (janela.falhou) {
                codigo = 1;
            } else if (!(tela ? janela.screen()->grabWindow(0) : janela.grab()).save(imagem)) {
                QTextStream(stderr) << "Não foi possível gravar " << imagem << '\n';
                codigo = 1;
            }
            QApplication::quit();
        });
    });
    QApplication::exec();
    return codigo;
}
