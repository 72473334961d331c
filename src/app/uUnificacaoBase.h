#pragma once
// The program's one window: the database paths, the codes and options of a run, the Unificar
// button, the counters, the run log, the status bar and the grids of what the run writes. It
// owns the run's state for the program's lifetime and is the run's operator.

#include "base/base_unificacao.h"
#include "base/operador.h"
#include "run/registro_execucao.h"
#include "run/relatorio_execucao.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSettings;
class QStatusBar;
class QTableView;
class QWindow;

namespace unificacao::app {

class Colunas_Grade;
class Estilo_Janela;
class Modelo_Conjunto;

// Application title: the caption of every error box.
QString Titulo_Aplicacao();

class Tfrm_Unificacao_Base : public QWidget, public Operador {
    Q_OBJECT

public:
    explicit Tfrm_Unificacao_Base(QWidget* pai = nullptr);
    ~Tfrm_Unificacao_Base() override;

    Base_Unificacao& base() { return base_; }
    QString Texto_Status() const;
    bool Em_Execucao() const { return em_execucao_; }

    // Operador: the options as the controls hold them at the moment the run asks.
    Opcoes_Unificacao Opcoes() override;
    void Define_Codigo_Inicial_Funcionario(const QString& texto) override;
    void Define_Numeracao_Maxima(const QString& texto) override;
    QString Arquivo_Duplicados() override;
    // The log of every run, appended to: "Unificacao.log" beside the duplicates report.
    virtual QString Arquivo_Log();
    // The report page of the last run, replaced by each run: "Unificacao.html" beside the log.
    QString Arquivo_Relatorio();
    // The program's own folder: both files go there when it can be written, else to the user's
    // data folder.
    virtual QString Pasta_Programa() const;
    QString Aviso_Inicio() override;
    // The line of where the embedded engine keeps its lock files, chosen at the program's start:
    // shown in the log pane now and at the start of every run; empty: none.
    void Define_Aviso_Motor(const QString& aviso);

    // The paths, codes and options start as `configuracao` holds them (the defaults for what it
    // lacks), and are stored there whenever a run starts. Without it the window keeps nothing.
    void Lembra_Opcoes(QSettings* configuracao);
    // The paths given on the command line, over the remembered ones.
    void Mostra_Caminhos(const std::optional<QString>& origem, const std::optional<QString>& destino);

    // Sizes the window to fit `disponivel`, a screen's available area, with its frame, and centres
    // it there: the full layout where it fits, else the grids and the log pane shorter and the
    // grids narrower, the settings column whole.
    void Ajusta_A_Tela(const QRect& disponivel);

    // Operador: progress.
    void Inicio_Execucao() override;
    void Fim_Execucao() override;
    void Mostra_Status(const QString& texto) override;
    void Processa_Mensagens() override;
    void Mostra_Contador(Contador contador, const QString& texto) override;
    void Mostra_Andamento(const Andamento& andamento) override;
    void Registra_Log(const QString& linha) override;
    void Mostra_Mensagem(const QString& texto) override;
    void Mostra_Erro(const QString& texto) override;
    bool Confirma(const QString& pergunta) override;  // a box with Sim and Não, Não the default
    bool Fechamento_Pedido() override { return fechamento_pedido_; }

protected:
    void showEvent(QShowEvent* evento) override;    // FormShow
    void closeEvent(QCloseEvent* evento) override;  // FormCloseQuery
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void cria_controles();
    void define_ordem_tabulacao();
    void Dispoe_Paineis(const QSize& tamanho);
    void liga_eventos();
    // `medir`: the column widths are measured again whatever their last measure.
    void Atualiza_Grades(bool medir = false);

    void cb_ProdutosClick();
    void cb_Verifica_Pela_DescricaoReferenciaClick();
    void cb_Verifica_Existe_Pela_DescricaoClick();
    void btn_UnificarClick();
    void Grava_Relatorio_Da_Execucao(const Relatorio_Execucao& relatorio);
    void Sinal_Encerramento();
    void Verifica_Janela_Na_Tela();
    void Encerra_Programa();

    std::unique_ptr<Estilo_Janela> estilo_;
    Base_Unificacao base_;
    bool versao_na_legenda_ = false;
    bool em_execucao_ = false;
    bool fechamento_pedido_ = false;
    // The screen window, watched for its destruction from outside; `janela_perdida_` once it is gone.
    QPointer<QWindow> janela_vigiada_;
    bool janela_perdida_ = false;
    bool fechada_ = false;  // closed through a close, whose screen window then goes as it should
    Registro_Execucao registro_;
    QString falha_registro_;  // why this run's log could not be opened
    QSettings* configuracao_ = nullptr;
    // The controls of the settings column, the log pane among them, with their places in the full
    // layout.
    std::vector<std::pair<QWidget*, QRect>> coluna_opcoes_;
    QString aviso_motor_;

    // Controls, owned by the window through Qt's parent chain.
    QTableView* dbg_Cliente = nullptr;
    QTableView* dbg_Fornecedor = nullptr;
    QTableView* dbg_Produto = nullptr;
    QTableView* DBGrid1 = nullptr;
    std::array<Modelo_Conjunto*, 4> modelos_{};
    std::array<QTableView*, 4> grades_{};
    std::array<Colunas_Grade*, 4> colunas_{};

    QLineEdit* edt_Caminho_Origem = nullptr;
    QLineEdit* edt_Caminho_Destino = nullptr;

    QGroupBox* gbx_Opcoes = nullptr;
    QCheckBox* cb_Clientes = nullptr;
    QCheckBox* cb_ClientesDuplicados = nullptr;
    QCheckBox* cb_Fornecedores = nullptr;
    QCheckBox* cb_Funcionarios = nullptr;
    QLineEdit* edtCodigoInicialFuncionario = nullptr;
    QCheckBox* cb_Produtos = nullptr;
    QCheckBox* cb_Produtos_PrecoVenda = nullptr;
    QCheckBox* cb_Produtos_HistoricoCusto = nullptr;
    QCheckBox* cb_Produtos_TributacaoEstadual = nullptr;
    QCheckBox* cb_Produtos_TributacaoFederal = nullptr;
    QCheckBox* cb_Produtos_SaldoEstoque = nullptr;
    QCheckBox* cb_Produtos_SomenteAtivos = nullptr;
    QCheckBox* cb_Renumerar_Cadastro = nullptr;
    QCheckBox* cb_Verifica_Pela_DescricaoReferencia = nullptr;
    QCheckBox* cb_Verifica_Existe_Pela_Descricao = nullptr;
    QCheckBox* cb_Segue_Sequencia_Destino = nullptr;
    QLineEdit* edt_Numeracao_Maxima = nullptr;

    QLineEdit* edt_Codigo_Estab_Origem = nullptr;
    QLineEdit* edt_Codigo_Empresa_Destino = nullptr;
    QLineEdit* edt_Codigo_Estab_Destino = nullptr;
    QPushButton* btn_Unificar = nullptr;

    QGroupBox* GroupBox1 = nullptr;
    QLabel* lbl_Funcionarios = nullptr;
    QLabel* lbl_Clientes = nullptr;
    QLabel* lbl_Fornecedores = nullptr;
    QLabel* lbl_Produtos = nullptr;
    QLabel* lbl_Produtos_Estab = nullptr;

    QPlainTextEdit* mmo_Log = nullptr;
    QStatusBar* stat_Msg = nullptr;
    QLabel* painel_status_ = nullptr;
    QLabel* lbl_Andamento = nullptr;
};

}  // namespace unificacao::app
