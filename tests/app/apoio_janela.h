#pragma once
// Helpers of the window tests: finding a control by its name, answering the message boxes a
// run opens, and a window that records its status texts and can be closed mid-run.

#include "app/uUnificacaoBase.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>
#include <vector>

namespace unificacao::teste {

template <class T>
T* Controle(QWidget& janela, const char* nome) {
    T* controle = janela.findChild<T*>(QString::fromLatin1(nome));
    if (!controle) throw std::runtime_error(std::string("controle ausente: ") + nome);
    return controle;
}

// Every message box that opens while this lives is recorded and answered with OK (a question
// with Não, or Sim when `responde_sim`), so a test never hangs on a modal box.
class Caixas_Modais {
public:
    struct Caixa {
        QString titulo, texto;
        QMessageBox::Icon icone;
        QMessageBox::StandardButtons botoes;
        QStringList rotulos;  // the buttons' texts
    };

    Caixas_Modais() {
        relogio_.setInterval(5);
        QObject::connect(&relogio_, &QTimer::timeout, [this] { responde(); });
        relogio_.start();
    }

    std::vector<Caixa> vistas;
    bool responde_sim = false;

private:
    void responde() {
        for (QWidget* janela : QApplication::topLevelWidgets()) {
            auto* caixa = qobject_cast<QMessageBox*>(janela);
            if (!caixa || !caixa->isVisible()) continue;
            QStringList rotulos;
            for (QAbstractButton* botao : caixa->buttons()) rotulos << botao->text();
            vistas.push_back({caixa->windowTitle(), caixa->text(), caixa->icon(), caixa->standardButtons(), rotulos});
            if (QAbstractButton* ok = caixa->button(QMessageBox::Ok))
                ok->click();
            else if (QAbstractButton* sim = caixa->button(QMessageBox::Yes); sim && responde_sim)
                sim->click();
            else if (QAbstractButton* nao = caixa->button(QMessageBox::No))
                nao->click();
            else
                caixa->reject();
        }
    }

    QTimer relogio_;
};

class Janela_Teste : public app::Tfrm_Unificacao_Base {
public:
    QStringList status;
    // When the status bar shows this text, the window is asked to close through the event
    // loop, as the operator's click on the close button would arrive.
    QString fechar_em;
    // When the status bar shows `registrar_em`, this entry goes to the log pane, as a phase's
    // entry would.
    QString registrar_em, entrada_log;
    // Called with each status text as it is shown.
    std::function<void(const QString&)> ao_status;
    // Where the run log goes: a folder of the test's own rather than the program's; empty: the
    // window's own choice.
    QTemporaryDir pasta_log;
    QString arquivo_log = pasta_log.filePath(QStringLiteral("Unificacao.log"));
    // The program's folder, when not the test binary's.
    QString pasta_programa;

    void Mostra_Status(const QString& texto) override {
        status << texto;
        Tfrm_Unificacao_Base::Mostra_Status(texto);
        if (!registrar_em.isEmpty() && texto == registrar_em) Registra_Log(entrada_log);
        if (ao_status) ao_status(texto);
    }
    QString Arquivo_Log() override { return arquivo_log.isEmpty() ? Tfrm_Unificacao_Base::Arquivo_Log() : arquivo_log; }
    QString Pasta_Programa() const override {
        return pasta_programa.isEmpty() ? Tfrm_Unificacao_Base::Pasta_Programa() : pasta_programa;
    }
    void Processa_Mensagens() override {
        if (!fechar_em.isEmpty() && Texto_Status() == fechar_em) {
            fechar_em.clear();
            QTimer::singleShot(0, this, &QWidget::close);
        }
        Tfrm_Unificacao_Base::Processa_Mensagens();
    }
};

}  // namespace unificacao::teste
