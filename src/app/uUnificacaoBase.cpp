#include "app/uUnificacaoBase.h"

#include "app/ajuste_legendas.h"
#include "app/aviso_sinais.h"
#include "app/colunas_grade.h"
#include "app/estilo_janela.h"
#include "app/modelo_conjunto.h"
#include "app/opcoes_lembradas.h"
#include "base/pasta_dados.h"
#include "base/versao.h"
#include "run/unificacao.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPlatformSurfaceEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace unificacao::app {

// Heads the message boxes; the window's own caption is built from kLegenda and kVersao.
QString Titulo_Aplicacao() { return QStringLiteral("TARVEN - Unificação da Base de Dados"); }

namespace {

const QString kLegenda = QStringLiteral("Unificação da Base de Dados - TARVEN");
const QString kVersao = QStringLiteral("Versão: ") + QLatin1StringView(kVersaoPrograma);
// The full layout, where the screen has room for it.
constexpr int kLarguraJanela = 1285;
constexpr int kAlturaJanela = 813;
// Smaller, the settings column and the counters stay whole, the log pane keeps a few lines and
// the grids a usable width.
constexpr int kLarguraMinima = 804;
constexpr int kAlturaMinima = 657;
constexpr int kAlturaStatus = 19;
constexpr int kTopoLog = 592;        // the log pane starts below the counters
constexpr int kMargemInferior = 25;  // from the last grid and the log pane to the window's bottom edge
constexpr int kEspacoGrades = 7;
// a title bar and borders, for a frame not known yet
constexpr QMargins kMolduraPrevista{4, 38, 4, 4};
const QString kContadorZerado = QStringLiteral("000000");

const QString H1 = QStringLiteral(
    "Por padrão o sistema todos os funcionários\ncadastrados.\n\nO usuário pode informar um número inicial\n"
    "a ser considerado na seleção dos funcionários na origem.\n\nSe informar 50, o sistema irá selecionar apenas "
    "os funcionários\ncom código igual ou superior a 50 para inclusão na base \nde destino.");
const QString H2 = QStringLiteral(
    "Marcando esta opção, após a unificação o sistema\nirá renumerar todo o cadastro automaticamente.");
const QString H3 = QStringLiteral(
    "Sempre irá verificar se o produto existe\nobservando o código de barras.\n\nSe não encontrar, e se esta "
    "opção estiver marcada,\nverificar se o produto existe no destino \nobservando a descrição e a referência.");
const QString H4 = QStringLiteral(
    "Sempre irá verificar se o produto existe\nobservando o código de barras.\n\nSe não encontrar, e se esta "
    "opção estiver marcada,\nverificar se o produto existe no destino \nobservando apenas a descrição.");
const QString H5 = QStringLiteral(
    "Marcando esta opção o sistema irá\ngerar um novo número, caso o produto não\nexista no destino, seguindo a "
    "sequência numérica\ndo cadastro de produtos de destino.");
const QString H6 = QStringLiteral(
    "Se o código do produto na origem for superior ao valor\ninformado nesta configuração, gera um novo número,\n"
    "observando a sequência numérica no destino.\n\nEsta opção pode ser utilizada quando existem\ncódigos muito "
    "altos no banco de origem, que\npodem atrapalhar a sequência numérica no banco de destino");

// Typed characters other than 0-9 are refused; pasted text gets through (the run cleans or
// converts these texts itself), so shortcuts and control characters are left alone.
class Filtro_Digitos : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        if (evento->type() == QEvent::KeyPress) {
            const auto* tecla = static_cast<QKeyEvent*>(evento);
            if (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                return QObject::eventFilter(alvo, evento);
            // Returning true ends the key press before the edit sees it. A letter, a space or a
            // minus sign is printable and outside 0 to 9, so it is swallowed. Backspace carries a
            // control character and an arrow key carries no text, so both pass.
            for (QChar c : tecla->text())
                if (c.isPrint() && (c < u'0' || c > u'9')) return true;
        }
        return QObject::eventFilter(alvo, evento);
    }
};

QLabel* Rotulo(QWidget* pai, const char* nome, const QString& texto, int x, int y, int largura = 0) {
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setObjectName(QString::fromLatin1(nome));
    // Takes the size from the text in the font inherited from the parent, so the window's font
    // must be set before the labels are made. A given largura then replaces the width and leaves
    // the height.
    rotulo->adjustSize();
    rotulo->move(x, y);
    if (largura > 0) rotulo->resize(largura, rotulo->height());
    return rotulo;
}

QLineEdit* Edicao(QWidget* pai, const char* nome, const QString& texto, const QRect& posicao) {
    auto* edicao = new QLineEdit(texto, pai);
    // The name is also the key under which Grava_Opcoes stores the text, so renaming an edit loses
    // what the operator had saved in it.
    edicao->setObjectName(QString::fromLatin1(nome));
    edicao->setGeometry(posicao);
    return edicao;
}

QLineEdit* Edicao_Digitos(QWidget* pai, const char* nome, const QString& texto, const QRect& posicao,
                          int maximo = 0) {
    QLineEdit* edicao = Edicao(pai, nome, texto, posicao);
    // The filter is a child of the edit it watches and is deleted with it.
    edicao->installEventFilter(new Filtro_Digitos(edicao));
    // The limit also cuts text that is pasted or set by the program, so a stored value of 12
    // digits comes back as its first 10 when maximo is 10. Zero leaves Qt's own limit.
    if (maximo > 0) edicao->setMaxLength(maximo);
    return edicao;
}

QCheckBox* Caixa(QWidget* pai, const char* nome, const QString& texto, const QRect& posicao, bool marcada,
                 const QString& dica = {}) {
    auto* caixa = new QCheckBox(texto, pai);
    caixa->setObjectName(QString::fromLatin1(nome));
    caixa->setGeometry(posicao);
    // Set before liga_eventos connects the handlers, so a default state triggers none of them.
    caixa->setChecked(marcada);
    caixa->setToolTip(dica);
    return caixa;
}

QFrame* Regua(QWidget* pai, const char* nome, const QRect& posicao) {
    auto* regua = new QFrame(pai);
    regua->setObjectName(QString::fromLatin1(nome));
    regua->setFrameShape(QFrame::HLine);
    regua->setFrameShadow(QFrame::Sunken);
    regua->setGeometry(posicao);
    return regua;
}

QGroupBox* Grupo(QWidget* pai, const char* nome, const QString& titulo, const QRect& posicao) {
    auto* grupo = new QGroupBox(titulo, pai);
    grupo->setObjectName(QString::fromLatin1(nome));
    grupo->setGeometry(posicao);
    return grupo;
}

QTableView* Grade(QWidget* pai, const char* nome, const QRect& posicao) {
    auto* grade = new QTableView(pai);
    grade->setObjectName(QString::fromLatin1(nome));
    grade->setGeometry(posicao);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setShowGrid(true);
    // Tab goes on to the next control of the window; the arrow keys move inside the grid
    grade->setTabKeyNavigation(false);
    grade->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grade->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grade->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height follows the font: a font 13 pixels high gives rows of 17.
    grade->verticalHeader()->setDefaultSectionSize(grade->fontMetrics().height() + 4);
    grade->verticalHeader()->setMinimumWidth(12);
    return grade;
}

}  // namespace

Tfrm_Unificacao_Base::Tfrm_Unificacao_Base(QWidget* pai)
    : QWidget(pai, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      estilo_(std::make_unique<Estilo_Janela>()) {
    setObjectName(QStringLiteral("frm_Unificacao_Base"));
    setWindowTitle(kLegenda);
    // The layout is drawn for an 11-pixel sans; the family is the desktop's own, and the captions
    // are fitted to it once the controls are in place (Ajusta_Legendas).
    QFont fonte = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    fonte.setPixelSize(11);
    setFont(fonte);
    setFixedSize(kLarguraJanela, kAlturaJanela);

    base_.define_operador(this);
    cria_controles();
    for (QWidget* controle : std::initializer_list<QWidget*>{gbx_Opcoes, GroupBox1, dbg_Cliente, dbg_Fornecedor,
                                                             dbg_Produto, DBGrid1, mmo_Log})
        controle->setStyle(estilo_.get());
    for (QWidget* pai : {static_cast<QWidget*>(this), static_cast<QWidget*>(gbx_Opcoes),
                         static_cast<QWidget*>(GroupBox1)})
        Ajusta_Legendas(pai);
    define_ordem_tabulacao();
    liga_eventos();
    // Enter presses the focused button, as Space does: outside a dialog Qt leaves it to the window
    for (QPushButton* botao : findChildren<QPushButton*>()) botao->setAutoDefault(true);

    // the settings column as laid out for the full size, which the fitting moves as a whole
    for (QWidget* controle : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (std::find(grades_.begin(), grades_.end(), controle) == grades_.end() && controle != stat_Msg)
            coluna_opcoes_.push_back({controle, controle->geometry()});
    if (const QScreen* tela = screen()) Ajusta_A_Tela(tela->availableGeometry());
}

void Tfrm_Unificacao_Base::Ajusta_A_Tela(const QRect& disponivel) {
    const QMargins vista(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    // none before the window is on screen, nor without a window manager: a title bar's room is kept
    const QMargins moldura = vista.isNull() ? kMolduraPrevista : vista;
    const QRect livre = disponivel.marginsRemoved(moldura);
    const QSize tamanho(std::clamp(livre.width(), kLarguraMinima, kLarguraJanela),
                        std::clamp(livre.height(), kAlturaMinima, kAlturaJanela));
    setFixedSize(tamanho);
    Dispoe_Paineis(tamanho);
    const QSize por_fora = tamanho.grownBy(moldura);
    move(disponivel.topLeft() + QPoint(std::max(0, (disponivel.width() - por_fora.width()) / 2),
                                       std::max(0, (disponivel.height() - por_fora.height()) / 2)));
}

void Tfrm_Unificacao_Base::Dispoe_Paineis(const QSize& tamanho) {
    const int recuo = tamanho.width() - kLarguraJanela;
    for (const auto& [controle, geometria] : coluna_opcoes_) controle->setGeometry(geometria.translated(recuo, 0));
    const int fundo = tamanho.height() - kMargemInferior;
    mmo_Log->setGeometry(mmo_Log->x(), kTopoLog, mmo_Log->width(), fundo - kTopoLog);

    // the grids share what the height leaves them as the full layout shares it
    constexpr int kAlturasGrades[] = {193, 169, 201, 196};
    constexpr int kTopo = 8;
    const int livre = fundo - kTopo - kEspacoGrades * 3;
    const int cheia = kAlturasGrades[0] + kAlturasGrades[1] + kAlturasGrades[2] + kAlturasGrades[3];
    int y = kTopo;
    for (size_t i = 0; i < grades_.size(); ++i) {
        const int altura = i + 1 < grades_.size() ? kAlturasGrades[i] * livre / cheia : fundo - y;
        grades_[i]->setGeometry(8, y, 961 + recuo, altura);
        y += altura + kEspacoGrades;
    }
    stat_Msg->setGeometry(0, tamanho.height() - kAlturaStatus, tamanho.width(), kAlturaStatus);
}

// Members are destroyed before the QWidget base deletes its children, so left to themselves the
// controls would outlive estilo_. Deleting the direct children here also deletes what they own,
// such as the Colunas_Grade of each grid.
Tfrm_Unificacao_Base::~Tfrm_Unificacao_Base() {
    // its own destruction is no loss to report
    if (janela_vigiada_) janela_vigiada_->removeEventFilter(this);
    // the controls go before the style some of them are drawn with
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void Tfrm_Unificacao_Base::cria_controles() {
    dbg_Cliente = Grade(this, "dbg_Cliente", {8, 8, 961, 193});
    dbg_Fornecedor = Grade(this, "dbg_Fornecedor", {8, 208, 961, 169});
    dbg_Produto = Grade(this, "dbg_Produto", {8, 384, 961, 201});
    DBGrid1 = Grade(this, "DBGrid1", {8, 592, 961, 196});
    grades_ = {dbg_Cliente, dbg_Fornecedor, dbg_Produto, DBGrid1};
    modelos_ = {new Modelo_Conjunto(base_.CDS_CLIENTE, {}, this), new Modelo_Conjunto(base_.CDS_FORNECEDOR, {}, this),
                new Modelo_Conjunto(base_.CDS_ITEM, {}, this),
                // the employees' passwords are never shown
                new Modelo_Conjunto(base_.TBL_FUNCIONARIO, {QStringLiteral("FUN_SENHA")}, this)};
    for (size_t i = 0; i < grades_.size(); ++i) {
        grades_[i]->setModel(modelos_[i]);
        colunas_[i] = new Colunas_Grade(grades_[i]);
        colunas_[i]->atualiza(true);
    }

    // every edit and check box of an option starts as the options' defaults
    const Opcoes_Unificacao padrao;
    Rotulo(this, "Label3", QStringLiteral("Caminho do Banco de ORIGEM"), 976, 7);
    edt_Caminho_Origem = Edicao(this, "edt_Caminho_Origem", padrao.caminho_origem, {976, 23, 302, 21});
    Rotulo(this, "Label4", QStringLiteral("Caminho do Banco de DESTINO"), 976, 48);
    edt_Caminho_Destino = Edicao(this, "edt_Caminho_Destino", padrao.caminho_destino, {976, 64, 302, 21});

    QGroupBox* g = gbx_Opcoes = Grupo(this, "gbx_Opcoes", QStringLiteral(" Opções "), {976, 90, 303, 232});
    cb_Clientes = Caixa(g, "cb_Clientes", QStringLiteral("Clientes"), {16, 20, 97, 17}, padrao.clientes);
    cb_ClientesDuplicados = Caixa(g, "cb_ClientesDuplicados", QStringLiteral("Identificar Duplicados"),
                                  {32, 36, 129, 17}, padrao.clientes_duplicados);
    cb_Fornecedores =
        Caixa(g, "cb_Fornecedores", QStringLiteral("Fornecedores"), {16, 55, 97, 17}, padrao.fornecedores);
    cb_Funcionarios =
        Caixa(g, "cb_Funcionarios", QStringLiteral("Funcionários"), {16, 75, 81, 17}, padrao.funcionarios);
    Rotulo(g, "Label7", QStringLiteral("código inicial:"), 33, 90);
    edtCodigoInicialFuncionario = Edicao_Digitos(g, "edtCodigoInicialFuncionario", padrao.codigo_inicial_funcionario,
                                                 {101, 82, 40, 21}, 10);
    edtCodigoInicialFuncionario->setToolTip(H1);
    cb_Produtos = Caixa(g, "cb_Produtos", QStringLiteral("Produtos"), {160, 12, 97, 17}, padrao.produtos);
    cb_Produtos_PrecoVenda =
        Caixa(g, "cb_Produtos_PrecoVenda", QStringLiteral("Preço de Venda"), {176, 28, 97, 17}, padrao.preco_venda);
    cb_Produtos_HistoricoCusto = Caixa(g, "cb_Produtos_HistoricoCusto", QStringLiteral("Histórico do Custo"),
                                       {176, 44, 105, 17}, padrao.historico_custo);
    cb_Produtos_TributacaoEstadual = Caixa(g, "cb_Produtos_TributacaoEstadual", QStringLiteral("Tributação Estadual"),
                                           {176, 60, 115, 17}, padrao.tributacao_estadual);
    cb_Produtos_TributacaoFederal = Caixa(g, "cb_Produtos_TributacaoFederal", QStringLiteral("Tributação Federal"),
                                          {176, 76, 115, 17}, padrao.tributacao_federal);
    cb_Produtos_SaldoEstoque = Caixa(g, "cb_Produtos_SaldoEstoque", QStringLiteral("Saldo em Estoque"),
                                     {176, 92, 115, 17}, padrao.saldo_estoque);
    Regua(g, "bvl1", {2, 114, 300, 2});
    cb_Produtos_SomenteAtivos = Caixa(g, "cb_Produtos_SomenteAtivos", QStringLiteral("Importar Somente Produtos Ativos"),
                                      {16, 119, 193, 17}, padrao.somente_ativos);
    cb_Renumerar_Cadastro = Caixa(g, "cb_Renumerar_Cadastro", QStringLiteral("Renumerar todo o Cadastro Produtos"),
                                  {16, 135, 193, 17}, padrao.renumerar, H2);
    cb_Verifica_Pela_DescricaoReferencia =
        Caixa(g, "cb_Verifica_Pela_DescricaoReferencia",
              QStringLiteral("Verificar se Produto Existe pela Descrição/Referência"), {16, 151, 273, 17},
              padrao.pela_descricao_referencia, H3);
    cb_Verifica_Existe_Pela_Descricao =
        Caixa(g, "cb_Verifica_Existe_Pela_Descricao", QStringLiteral("Verificar se Produto Existe pela Descrição"),
              {16, 167, 273, 17}, padrao.pela_descricao, H4);
    cb_Segue_Sequencia_Destino =
        Caixa(g, "cb_Segue_Sequencia_Destino", QStringLiteral("Seguir sequência numérica dos produtos de destino"),
              {16, 183, 273, 17}, padrao.segue_sequencia, H5);
    Rotulo(g, "Label6", QStringLiteral("Gerar um novo número se código for maior que "), 8, 208);
    edt_Numeracao_Maxima = Edicao_Digitos(g, "edt_Numeracao_Maxima", padrao.numeracao_maxima, {234, 203, 62, 21}, 10);
    edt_Numeracao_Maxima->setToolTip(H6);

    Rotulo(this, "Label2", QStringLiteral("Código do Estabelecimento na Origem:"), 992, 349);
    edt_Codigo_Estab_Origem =
        Edicao_Digitos(this, "edt_Codigo_Estab_Origem", padrao.estab_origem, {1200, 345, 75, 21});
    Rotulo(this, "Label5", QStringLiteral("Código da Empresa no Destino:"), 992, 389);
    edt_Codigo_Empresa_Destino =
        Edicao_Digitos(this, "edt_Codigo_Empresa_Destino", padrao.empresa_destino, {1200, 385, 75, 21});
    Rotulo(this, "Label1", QStringLiteral("Código do Estabelecimento no Destino:"), 992, 413);
    edt_Codigo_Estab_Destino =
        Edicao_Digitos(this, "edt_Codigo_Estab_Destino", padrao.estab_destino, {1200, 409, 75, 21});
    Regua(this, "Bevel3", {985, 338, 290, 3});
    Regua(this, "Bevel2", {986, 372, 290, 3});
    Regua(this, "Bevel1", {986, 440, 290, 3});

    btn_Unificar = new QPushButton(QStringLiteral("Unificar"), this);
    btn_Unificar->setObjectName(QStringLiteral("btn_Unificar"));
    btn_Unificar->setGeometry(983, 448, 294, 33);

    g = GroupBox1 = Grupo(this, "GroupBox1", QStringLiteral(" Registros Importados "), {977, 488, 301, 96});
    Rotulo(g, "lbl5", QStringLiteral("Funcionários:"), 8, 23);
    lbl_Funcionarios = Rotulo(g, "lbl_Funcionarios", kContadorZerado, 104, 23, 43);
    Rotulo(g, "lbl1", QStringLiteral("Clientes:"), 8, 47);
    lbl_Clientes = Rotulo(g, "lbl_Clientes", kContadorZerado, 104, 47, 43);
    Rotulo(g, "lbl2", QStringLiteral("Fornecedores:"), 8, 71);
    lbl_Fornecedores = Rotulo(g, "lbl_Fornecedores", kContadorZerado, 104, 71, 43);
    Rotulo(g, "lbl3", QStringLiteral("Produtos:"), 155, 23);
    lbl_Produtos = Rotulo(g, "lbl_Produtos", kContadorZerado, 251, 23, 43);
    Rotulo(g, "lbl6", QStringLiteral("Produtos por Estab:"), 155, 47);
    lbl_Produtos_Estab = Rotulo(g, "lbl_Produtos_Estab", kContadorZerado, 251, 47, 43);

    mmo_Log = new QPlainTextEdit(this);
    mmo_Log->setObjectName(QStringLiteral("mmo_Log"));
    mmo_Log->setGeometry(976, 592, 304, 196);
    mmo_Log->setReadOnly(true);
    mmo_Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    stat_Msg = new QStatusBar(this);
    stat_Msg->setObjectName(QStringLiteral("stat_Msg"));
    stat_Msg->setSizeGripEnabled(false);
    stat_Msg->setGeometry(0, kAlturaJanela - kAlturaStatus, kLarguraJanela, kAlturaStatus);
    painel_status_ = new QLabel(stat_Msg);
    painel_status_->setMinimumWidth(50);
    stat_Msg->addWidget(painel_status_, 1);
    // how far the product or client phase is, beside what the run is doing
    lbl_Andamento = new QLabel(stat_Msg);
    lbl_Andamento->setObjectName(QStringLiteral("lbl_Andamento"));
    stat_Msg->addPermanentWidget(lbl_Andamento);
    auto* versao = new QLabel(QStringLiteral("unificacao ") + QLatin1StringView(kVersaoPrograma), stat_Msg);
    versao->setObjectName(QStringLiteral("lbl_Versao"));
    stat_Msg->addPermanentWidget(versao);
}

void Tfrm_Unificacao_Base::define_ordem_tabulacao() {
    // the group box's own controls take its place in the window's order
    const std::initializer_list<QWidget*> ordem = {
        btn_Unificar, dbg_Cliente, dbg_Fornecedor, dbg_Produto, edt_Codigo_Estab_Destino, edt_Codigo_Estab_Origem,
        DBGrid1, edt_Caminho_Origem, edt_Caminho_Destino,
        cb_Clientes, cb_Fornecedores, cb_Funcionarios, edtCodigoInicialFuncionario, cb_Produtos,
        cb_Produtos_PrecoVenda, cb_Produtos_HistoricoCusto, cb_Produtos_TributacaoEstadual,
        cb_Produtos_TributacaoFederal, cb_Produtos_SaldoEstoque, cb_Produtos_SomenteAtivos, cb_Renumerar_Cadastro,
        cb_Verifica_Pela_DescricaoReferencia, cb_ClientesDuplicados, edt_Numeracao_Maxima, cb_Segue_Sequencia_Destino,
        cb_Verifica_Existe_Pela_Descricao,
        mmo_Log, edt_Codigo_Empresa_Destino};
    // setTabOrder links one pair at a time, putting the second control right after the first. The
    // pairs must therefore run from first to last, each starting at the control the previous pair
    // ended with.
    QWidget* anterior = nullptr;
    for (QWidget* controle : ordem) {
        if (anterior) setTabOrder(anterior, controle);
        anterior = controle;
    }
    btn_Unificar->setFocus();  // first in the order: it has the focus when the window opens
}

void Tfrm_Unificacao_Base::liga_eventos() {
    // toggled rather than clicked: a box unchecked by another handler runs its own handler,
    // which then finds it unchecked and does nothing
    connect(cb_Produtos, &QCheckBox::toggled, this, &Tfrm_Unificacao_Base::cb_ProdutosClick);
    connect(cb_Verifica_Pela_DescricaoReferencia, &QCheckBox::toggled, this,
            &Tfrm_Unificacao_Base::cb_Verifica_Pela_DescricaoReferenciaClick);
    connect(cb_Verifica_Existe_Pela_Descricao, &QCheckBox::toggled, this,
            &Tfrm_Unificacao_Base::cb_Verifica_Existe_Pela_DescricaoClick);
    connect(btn_Unificar, &QPushButton::clicked, this, &Tfrm_Unificacao_Base::btn_UnificarClick);
    // The first use of instancia sets up the pipe and the signal handlers. Reached from the
    // constructor, it comes before btn_UnificarClick can start a run.
    connect(&Aviso_Sinais::instancia(), &Aviso_Sinais::recebido, this, &Tfrm_Unificacao_Base::Sinal_Encerramento);
}

QString Tfrm_Unificacao_Base::Texto_Status() const { return painel_status_->text(); }

// ---- event handlers

void Tfrm_Unificacao_Base::showEvent(QShowEvent* evento) {
    if (!versao_na_legenda_) {
        versao_na_legenda_ = true;
        setWindowTitle(windowTitle() + QStringLiteral(" - ") + kVersao);
    }
    // the focus is drawn from the start, not only after the first Tab (showing clears this)
    setAttribute(Qt::WA_KeyboardFocusChange);
    // A window shown again after a close counts as open, so that the loss of its screen window is
    // noticed again.
    fechada_ = false;
    // showEvent comes with every show, but the filter is installed only when the window handle is
    // a new one.
    if (windowHandle() != janela_vigiada_) {
        janela_vigiada_ = windowHandle();
        janela_vigiada_->installEventFilter(this);
    }
    QWidget::showEvent(evento);
}

bool Tfrm_Unificacao_Base::eventFilter(QObject* alvo, QEvent* evento) {
    // a change of screen destroys the screen window and creates it again at once: only a window
    // still gone once the loop comes back counts as lost
    if (alvo == janela_vigiada_ && evento->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(evento)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        QTimer::singleShot(0, this, &Tfrm_Unificacao_Base::Verifica_Janela_Na_Tela);
    // The filter only observes: the event goes on to the window in either case.
    return QWidget::eventFilter(alvo, evento);
}

void Tfrm_Unificacao_Base::Verifica_Janela_Na_Tela() {
    // An ordinary close can also destroy the screen window, and fechada_ tells that case apart. A
    // handle that exists again means the window was merely recreated.
    if (fechada_ || (windowHandle() && windowHandle()->handle())) return;
    // Destroyed from outside rather than closed: no close would ever come, and the program would
    // go on invisible. A run stops at the next record boundary and the program ends after it.
    janela_perdida_ = true;
    // During a run only the request is left here; btn_UnificarClick finds janela_perdida_ set
    // after the run returns and calls Encerra_Programa itself.
    if (em_execucao_)
        fechamento_pedido_ = true;
    else
        Encerra_Programa();
}

void Tfrm_Unificacao_Base::Encerra_Programa() {
    // the steps of a close, without asking the screen window that is gone (a close or a quit
    // goes through it)
    QCloseEvent fechamento;
    // Called directly, so em_execucao_ must already be false: otherwise closeEvent would only note
    // the request, and the exit below would follow without the databases being disconnected. Both
    // callers make sure of that.
    closeEvent(&fechamento);
    hide();
    QCoreApplication::exit(0);
}

void Tfrm_Unificacao_Base::Sinal_Encerramento() {
    // Before the dialog is dismissed: during a run this sets fechamento_pedido_, so when the
    // rejected box returns to the run the close is already on record and Mostra_Erro opens no
    // further box.
    close();
    // a message box would hold the window open until someone answered it
    if (auto* caixa = qobject_cast<QDialog*>(QApplication::activeModalWidget())) caixa->reject();
}

void Tfrm_Unificacao_Base::closeEvent(QCloseEvent* evento) {
    if (em_execucao_) {
        // We are inside the run's own message processing: the run still works on the
        // connections, so it is asked to stop and the window closes once it has returned.
        fechamento_pedido_ = true;
        // Without this the window would go away while the run is still calling its methods;
        // btn_UnificarClick calls close again afterwards.
        evento->ignore();
        return;
    }
    // Disconnecting comes before the event is accepted, so that a failure can still be shown over
    // a visible window.
    try {
        Desconecta_Bancos(base_);
    } catch (const std::exception& e) {
        // the close is never refused; the operator still learns that the commit failed
        QMessageBox caixa(QMessageBox::Critical, Titulo_Aplicacao(), Mensagem_Com_Ponto(QString::fromUtf8(e.what())),
                          QMessageBox::Ok, this);
        caixa.exec();
    }
    // Tells Verifica_Janela_Na_Tela that a vanished screen window is now expected.
    fechada_ = true;
    evento->accept();
}

// Turning the products off clears the listed boxes as well as greying them, because Opcoes reads
// isChecked and pays no attention to whether a box is enabled. Turning them on again only enables
// the boxes: the cleared choices stay off until the operator picks them.
void Tfrm_Unificacao_Base::cb_ProdutosClick() {
    const bool marcada = cb_Produtos->isChecked();
    for (QCheckBox* caixa : {cb_Produtos_PrecoVenda, cb_Produtos_HistoricoCusto, cb_Produtos_TributacaoEstadual,
                             cb_Produtos_TributacaoFederal, cb_Produtos_SomenteAtivos}) {
        if (!marcada) caixa->setChecked(false);
        caixa->setEnabled(marcada);
    }
}

// Works as a pair with the handler below: checking either box unchecks the other, so at most one
// way of matching is on. Unchecking one doesn't check the other, so both may be off.
void Tfrm_Unificacao_Base::cb_Verifica_Pela_DescricaoReferenciaClick() {
    if (cb_Verifica_Pela_DescricaoReferencia->isChecked()) cb_Verifica_Existe_Pela_Descricao->setChecked(false);
}

void Tfrm_Unificacao_Base::cb_Verifica_Existe_Pela_DescricaoClick() {
    if (cb_Verifica_Existe_Pela_Descricao->isChecked()) cb_Verifica_Pela_DescricaoReferencia->setChecked(false);
}

void Tfrm_Unificacao_Base::btn_UnificarClick() {
    // the closing steps enable the button before their last message processing: a click there
    // must not start a run inside the one that is ending
    if (em_execucao_) return;
    // A request left over from before would silence Mostra_Erro during this run and close the
    // window after it.
    fechamento_pedido_ = false;
    // Set before anything that can process events, since closeEvent, Verifica_Janela_Na_Tela and a
    // second click all decide by it.
    em_execucao_ = true;
    // configuracao_ is null when Lembra_Opcoes was not called, as in the capture program; the
    // options are then neither restored nor stored.
    if (configuracao_) Grava_Opcoes(*this, *configuracao_);
    // a folder the log cannot be written to does not stop the run; the log pane says so
    falha_registro_.clear();
    try {
        registro_.abre(Arquivo_Log());
    } catch (const Erro& e) {
        // Kept rather than shown at once, because Inicio_Execucao empties the log pane; it adds
        // this text right after doing so.
        falha_registro_ = e.mensagem();
    }
    Relatorio_Execucao relatorio;
    // Returns only when the run is over. A log that could not be opened is passed as null, and the
    // run goes on without it.
    Executa_Unificacao(base_, *this, registro_.aberto() ? &registro_ : nullptr, &relatorio);
    registro_.fecha();
    Grava_Relatorio_Da_Execucao(relatorio);
    // Cleared before the close below, which closeEvent would otherwise refuse as a close during a
    // run.
    em_execucao_ = false;
    // Forces a measure: the last one may be too recent for Colunas_Grade to repeat it, and the
    // final rows could then stay unmeasured.
    Atualiza_Grades(true);
    // Tested first because losing the window during a run sets both flags, and a plain close would
    // go through the screen window that no longer exists.
    if (janela_perdida_)
        Encerra_Programa();
    else if (fechamento_pedido_)
        close();
}

// ---- options

Opcoes_Unificacao Tfrm_Unificacao_Base::Opcoes() {
    // The texts go out as they stand in the edits, without conversion; pasted text passes the
    // digit filter, so a code may hold other characters. A new option needs its default in
    // cria_controles, its line here and its place in the tab order, while saving it takes only an
    // object name.
    Opcoes_Unificacao o;
    o.caminho_origem = edt_Caminho_Origem->text();
    o.caminho_destino = edt_Caminho_Destino->text();
    o.estab_origem = edt_Codigo_Estab_Origem->text();
    o.estab_destino = edt_Codigo_Estab_Destino->text();
    o.empresa_destino = edt_Codigo_Empresa_Destino->text();
    o.funcionarios = cb_Funcionarios->isChecked();
    o.codigo_inicial_funcionario = edtCodigoInicialFuncionario->text();
    o.clientes = cb_Clientes->isChecked();
    o.clientes_duplicados = cb_ClientesDuplicados->isChecked();
    o.fornecedores = cb_Fornecedores->isChecked();
    o.produtos = cb_Produtos->isChecked();
    o.preco_venda = cb_Produtos_PrecoVenda->isChecked();
    o.historico_custo = cb_Produtos_HistoricoCusto->isChecked();
    o.tributacao_estadual = cb_Produtos_TributacaoEstadual->isChecked();
    o.tributacao_federal = cb_Produtos_TributacaoFederal->isChecked();
    o.saldo_estoque = cb_Produtos_SaldoEstoque->isChecked();
    o.somente_ativos = cb_Produtos_SomenteAtivos->isChecked();
    o.renumerar = cb_Renumerar_Cadastro->isChecked();
    o.pela_descricao_referencia = cb_Verifica_Pela_DescricaoReferencia->isChecked();
    o.pela_descricao = cb_Verifica_Existe_Pela_Descricao->isChecked();
    o.segue_sequencia = cb_Segue_Sequencia_Destino->isChecked();
    o.numeracao_maxima = edt_Numeracao_Maxima->text();
    return o;
}

void Tfrm_Unificacao_Base::Define_Codigo_Inicial_Funcionario(const QString& texto) {
    edtCodigoInicialFuncionario->setText(texto);
}

void Tfrm_Unificacao_Base::Define_Numeracao_Maxima(const QString& texto) { edt_Numeracao_Maxima->setText(texto); }

QString Tfrm_Unificacao_Base::Pasta_Programa() const { return QCoreApplication::applicationDirPath(); }

// The folder is chosen here alone. Arquivo_Log takes its folder from this path and
// Arquivo_Relatorio takes its own from the log's, so an override moves the other files along with
// it.
QString Tfrm_Unificacao_Base::Arquivo_Duplicados() {
    return QDir(Escolhe_Pasta_Dados(Pasta_Programa()).pasta).filePath(QStringLiteral("Duplicados.txt"));
}

QString Tfrm_Unificacao_Base::Aviso_Inicio() {
    const QString pasta_dados = Aviso_Pasta_Dados(Escolhe_Pasta_Dados(Pasta_Programa()),
                                                  {QStringLiteral("Duplicados.txt"), QStringLiteral("Unificacao.log"),
                                                   QStringLiteral("Unificacao.html")});
    if (aviso_motor_.isEmpty() || pasta_dados.isEmpty()) return aviso_motor_ + pasta_dados;
    return aviso_motor_ + u'\n' + pasta_dados;
}

void Tfrm_Unificacao_Base::Define_Aviso_Motor(const QString& aviso) {
    aviso_motor_ = aviso;
    if (!aviso.isEmpty()) mmo_Log->appendPlainText(aviso);
}

void Tfrm_Unificacao_Base::Mostra_Caminhos(const std::optional<QString>& origem,
                                           const std::optional<QString>& destino) {
    if (origem) edt_Caminho_Origem->setText(*origem);
    if (destino) edt_Caminho_Destino->setText(*destino);
}

void Tfrm_Unificacao_Base::Lembra_Opcoes(QSettings* configuracao) {
    // Only the pointer is kept, so the settings must outlive the window's last run; main declares
    // them before the window. Restoring also fires the toggled handlers, which are connected by
    // then.
    configuracao_ = configuracao;
    if (configuracao_) Restaura_Opcoes(*this, *configuracao_);
}

QString Tfrm_Unificacao_Base::Arquivo_Log() {
    // With the duplicates in /dados/Duplicados.txt this gives /dados/Unificacao.log, and the
    // report becomes /dados/Unificacao.html.
    return QDir(QFileInfo(Arquivo_Duplicados()).absolutePath()).filePath(QStringLiteral("Unificacao.log"));
}

QString Tfrm_Unificacao_Base::Arquivo_Relatorio() {
    return QFileInfo(Arquivo_Log()).dir().filePath(QStringLiteral("Unificacao.html"));
}

void Tfrm_Unificacao_Base::Grava_Relatorio_Da_Execucao(const Relatorio_Execucao& relatorio) {
    // like the log, a report that cannot be written is only told in the log pane
    try {
        Grava_Relatorio(relatorio, Arquivo_Relatorio());
        // Written straight to the pane: the log file is already closed at this point.
        mmo_Log->appendPlainText(QStringLiteral("Relatório da unificação gravado em ") +
                                 QDir::toNativeSeparators(Arquivo_Relatorio()));
    } catch (const Erro& e) {
        mmo_Log->appendPlainText(e.mensagem());
    }
}

// ---- progress

void Tfrm_Unificacao_Base::Inicio_Execucao() {
    // this run's counts, not the last run's
    for (QLabel* rotulo : {lbl_Funcionarios, lbl_Clientes, lbl_Fornecedores, lbl_Produtos, lbl_Produtos_Estab})
        rotulo->setText(kContadorZerado);
    lbl_Andamento->clear();
    btn_Unificar->setEnabled(false);
    mmo_Log->clear();
    if (!falha_registro_.isEmpty()) mmo_Log->appendPlainText(falha_registro_);
}

void Tfrm_Unificacao_Base::Fim_Execucao() { btn_Unificar->setEnabled(true); }

void Tfrm_Unificacao_Base::Mostra_Status(const QString& texto) {
    painel_status_->setText(texto);
    // Painted at once, because a normal update would wait until the run next processes its
    // messages.
    stat_Msg->repaint();
}

void Tfrm_Unificacao_Base::Mostra_Andamento(const Andamento& andamento) {
    lbl_Andamento->setText(Texto_Andamento(andamento));
}

void Tfrm_Unificacao_Base::Processa_Mensagens() {
    // the grids first, so that what gets painted is what the run holds now
    Atualiza_Grades();
    // Clicks, closes and termination signals are delivered here, in the middle of the run. A
    // handler that must not act during one has to test em_execucao_.
    QCoreApplication::processEvents();
}

void Tfrm_Unificacao_Base::Atualiza_Grades(bool medir) {
    for (size_t i = 0; i < modelos_.size(); ++i) {
        Modelo_Conjunto* modelo = modelos_[i];
        // Read before atualiza, which overwrites it; the comparison below needs the old row.
        const int anterior = modelo->linha_atual();
        const bool relida = modelo->atualiza();
        // A reset puts the header back to default widths, so they must be applied again even when
        // no measure is asked for. Without a reset or medir the widths still stand and are left
        // alone.
        if (relida || medir) colunas_[i]->atualiza(medir);
        // Moving from row 4 to 5 in an unchanged set scrolls without touching the widths. After a
        // reset the grid scrolls even if the row number is the same, since the view has lost its
        // place. An empty set has row -1 and nothing to scroll to.
        if ((relida || modelo->linha_atual() != anterior) && modelo->linha_atual() >= 0)
            grades_[i]->scrollTo(modelo->index(modelo->linha_atual(), 0));
    }
}

void Tfrm_Unificacao_Base::Mostra_Contador(Contador contador, const QString& texto) {
    // Stays null unless a case below matches, and it is used right after the switch, so a new
    // Contador value needs its own case here.
    QLabel* rotulo = nullptr;
    switch (contador) {
        case Contador::Funcionarios: rotulo = lbl_Funcionarios; break;
        case Contador::Clientes: rotulo = lbl_Clientes; break;
        case Contador::Fornecedores: rotulo = lbl_Fornecedores; break;
        case Contador::Produtos: rotulo = lbl_Produtos; break;
        case Contador::Produtos_Estab: rotulo = lbl_Produtos_Estab; break;
    }
    rotulo->setText(texto);
}

void Tfrm_Unificacao_Base::Registra_Log(const QString& linha) {
    mmo_Log->appendPlainText(linha);
    // A log that failed to open is skipped, and the line still reaches the pane.
    if (registro_.aberto()) registro_.Linha_Log(linha);
}

void Tfrm_Unificacao_Base::Mostra_Mensagem(const QString& texto) {
    // The box holds the run until it is answered, so the grids are brought up to date behind it
    // first.
    Atualiza_Grades();
    QMessageBox caixa(QMessageBox::NoIcon, Titulo_Aplicacao(), texto, QMessageBox::Ok, this);
    // exec processes events of its own while the run waits; a termination signal arriving now is
    // noted through close, and Sinal_Encerramento then dismisses this box.
    caixa.exec();
}

bool Tfrm_Unificacao_Base::Confirma(const QString& pergunta) {
    if (fechamento_pedido_) return false;
    Atualiza_Grades();
    QMessageBox caixa(QMessageBox::Question, Titulo_Aplicacao(), pergunta, QMessageBox::Yes | QMessageBox::No, this);
    caixa.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    caixa.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    // Enter on its own, or a box closed by a signal, must not merge into an establishment in use
    caixa.setDefaultButton(QMessageBox::No);
    caixa.setEscapeButton(QMessageBox::No);
    caixa.exec();
    return caixa.clickedButton() == caixa.button(QMessageBox::Yes);
}

void Tfrm_Unificacao_Base::Mostra_Erro(const QString& texto) {
    // the window is on its way out: the operator asked for that, not for the run's last word
    if (fechamento_pedido_) return;
    Atualiza_Grades();
    QMessageBox caixa(QMessageBox::Critical, Titulo_Aplicacao(), texto, QMessageBox::Ok, this);
    caixa.exec();
}

}  // namespace unificacao::app
