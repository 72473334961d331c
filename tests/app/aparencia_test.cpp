// The window as the operator sees it with the desktop's own font: every caption whole and clear of
// its neighbours, group-box titles inside their frames, the focus visible on every control, Tab
// that leaves a grid, and grid columns as wide as their titles and texts.

#include "apoio_janela.h"

#include "app/colunas_grade.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTest>

using namespace unificacao;
using namespace unificacao::teste;

namespace {

// Label for failure messages: the object name, or the class name for a widget that has none, so a
// failed check still tells which control it was about.
QString Nome(const QWidget* w) { return w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName(); }

// The controls the form places in `pai`, as shown.
std::vector<QWidget*> Controles(QWidget* pai) {
    // Looks at direct children only, so what sits inside a group box is listed when the box itself
    // is passed as `pai`. isVisible() is also false while a parent is hidden: before the window is
    // shown the list is empty, and a loop over it would check nothing.
    std::vector<QWidget*> controles;
    for (QWidget* w : pai->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && !w->isWindow()) controles.push_back(w);
    return controles;
}

// A caption beside the room it has, in pixels. `legenda` keeps the text whole, blanks included,
// while `largura_legenda` is the width without the blanks at its ends.
struct Medida {
    QString legenda;
    int largura_legenda = 0, espaco = 0;  // the caption's text and the room the control draws it in
    int altura_legenda = 0, altura = 0;
};

// Measured from the font and the style, as the control draws itself; none for a control
// without a caption.
std::optional<Medida> Mede(QWidget* w) {
    // The control's own font, not the window's: a caption narrowed to fit has to be measured with
    // the narrowed letters.
    const QFontMetrics fm(w->font());
    auto medida = [&](const QString& texto, const QRect& espaco) {
        // blanks at the ends of a caption are never seen
        return Medida{texto, fm.horizontalAdvance(texto.trimmed()), espaco.width(), fm.height(), espaco.height()};
    };
    if (auto* l = qobject_cast<QLabel*>(w)) return medida(l->text(), l->contentsRect());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        QStyleOptionButton opcao;
        opcao.initFrom(b);
        opcao.text = b->text();
        // The contents rectangle of a check box leaves out its indicator, so the text is compared
        // with the room to the right of the little square and not with the whole control.
        const auto elemento = qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents;
        return medida(b->text(), b->style()->subElementRect(elemento, &opcao, b));
    }
    return std::nullopt;
}

// The style works out where the title and the frame go from this option. QGroupBox keeps its own
// initStyleOption protected, so the fields are filled here from the box; both sub-controls are
// named because the caller asks for the rectangle of each.
QStyleOptionGroupBox Opcao_Grupo(const QGroupBox* g) {
    QStyleOptionGroupBox opcao;
    opcao.initFrom(g);
    opcao.text = g->title();
    opcao.textAlignment = g->alignment();
    opcao.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    opcao.lineWidth = 1;
    return opcao;
}

class Aparencia : public ::testing::Test {
protected:
    // Sizes and visibility are settled only once the window is on screen. A failed assertion here
    // keeps the test body from running against a window that was not exposed.
    void SetUp() override {
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    }
    // A name the window does not have throws inside Controle, so a renamed control fails the test
    // with its name instead of giving a null pointer.
    template <class T>
    T* c(const char* nome) {
        return Controle<T>(janela, nome);
    }

    app::Tfrm_Unificacao_Base janela;
};

// Every caption whole and clear of its neighbours, the group-box titles inside their frames.
void Confere_Legendas(app::Tfrm_Unificacao_Base& janela) {
    // the status bar with the longest text of a run, the counters with the widest digits
    janela.Mostra_Status("Incluindo o Novo Estabelecimento no Banco de Destino");
    janela.Mostra_Contador(Contador::Produtos_Estab, "888888");
    auto c = [&](const char* nome) { return Controle<QWidget>(janela, nome); };

    // Counts the captions really measured, for the minimum asked after the loop.
    int legendas = 0;
    // Each parent is checked with its own direct children, whose geometries share one coordinate
    // system; rectangles of children of different parents could not be compared.
    for (QWidget* pai : std::initializer_list<QWidget*>{&janela, c("gbx_Opcoes"), c("GroupBox1"), c("stat_Msg")}) {
        const std::vector<QWidget*> controles = Controles(pai);
        for (QWidget* w : controles) {
            SCOPED_TRACE(Nome(w).toStdString());
            const auto m = Mede(w);
            if (!m) continue;
            ++legendas;
            // A caption already shortened with an ellipsis would pass the width check below, so
            // the ellipsis itself is refused.
            EXPECT_FALSE(m->legenda.contains(u'…'));
            EXPECT_LE(m->largura_legenda, m->espaco) << m->legenda.toStdString();
            EXPECT_LE(m->altura_legenda, m->altura);
            // narrowed to fit, never past reading
            EXPECT_GE(w->fontInfo().pixelSize(), 9);
            // Stretch 0 means that none was set on the font and 100 is the normal width, so
            // letters may be narrowed by a fifth at the most.
            EXPECT_TRUE(w->font().stretch() == 0 || w->font().stretch() >= 80) << w->font().stretch();
        }
        for (size_t i = 0; i < controles.size(); ++i)
            for (size_t j = i + 1; j < controles.size(); ++j) {
                // Rectangles that merely touch do not intersect: one at left 16 and 97 wide ends
                // at pixel 112, and a neighbour may start at 113. A pair where one holds the other
                // whole is accepted; only a partial overlap fails.
                const QRect a = controles[i]->geometry(), b = controles[j]->geometry();
                EXPECT_FALSE(a.intersects(b) && !a.contains(b) && !b.contains(a))
                    << Nome(controles[i]).toStdString() << " e " << Nome(controles[j]).toStdString() << " em "
                    << Nome(pai).toStdString();
            }
    }
    // Without this minimum, a window that listed no controles would pass every check above without
    // one being made.
    EXPECT_GE(legendas, 34);

    // Mede gives nothing for a group box, which is neither label nor button, so the two titles are
    // measured here from the style's rectangles.
    for (const char* nome : {"gbx_Opcoes", "GroupBox1"}) {
        SCOPED_TRACE(nome);
        auto* grupo = Controle<QGroupBox>(janela, nome);
        const QStyleOptionGroupBox opcao = Opcao_Grupo(grupo);
        const QRect titulo = grupo->style()->subControlRect(QStyle::CC_GroupBox, &opcao, QStyle::SC_GroupBoxLabel, grupo);
        const QRect moldura = grupo->style()->subControlRect(QStyle::CC_GroupBox, &opcao, QStyle::SC_GroupBoxFrame, grupo);
        EXPECT_LE(grupo->fontMetrics().horizontalAdvance(grupo->title().trimmed()), titulo.width());
        EXPECT_GE(titulo.height(), grupo->fontMetrics().height());
        // inside the frame: below its top line and right of its left line
        EXPECT_TRUE(moldura.contains(titulo));
        // contains() also accepts a title lying on the frame's edge, so the top and the left are
        // compared strictly as well.
        EXPECT_GT(titulo.top(), moldura.top());
        EXPECT_GT(titulo.left(), moldura.left());
        for (QWidget* w : Controles(grupo)) {
            SCOPED_TRACE(Nome(w).toStdString());
            EXPECT_FALSE(w->geometry().intersects(titulo));
            EXPECT_GT(w->geometry().top(), moldura.top());  // the frame's line runs through no control
            EXPECT_TRUE(moldura.contains(w->geometry()));
        }
    }
}

TEST_F(Aparencia, nenhuma_legenda_cortada_e_nenhum_controle_sobre_o_vizinho) { Confere_Legendas(janela); }

// The free area is handed to Ajusta_A_Tela directly, so the result does not depend on the screen
// the test runs on. The same window goes through all the areas, and the last one also shows that
// the full size comes back after four smaller ones.
TEST_F(Aparencia, a_janela_cabe_na_area_livre_da_tela_com_tudo_a_vista) {
    const struct {
        const char* tela;
        QRect livre;  // the screen less the desktop's panels
        bool inteira;  // the full layout
    } telas[] = {
        {"1366x768 sem painel", {0, 0, 1366, 768}, false},
        {"1366x768 com painel em cima", {0, 27, 1366, 741}, false},
        {"1280x800 com painel embaixo", {0, 0, 1280, 752}, false},
        {"1280x1024", {0, 0, 1280, 1024}, false},
        {"1920x1080 à direita de outra", {1366, 0, 1920, 1050}, true},
    };
    // The full layout is 1285 by 813. An area of 1366 by 768 is too low for it (768 < 813), 1280
    // by 1024 is too narrow (1280 < 1285), and of the five only the last, 1920 by 1050, holds it.
    const QSize inteira(1285, 813);
    for (const auto& t : telas) {
        SCOPED_TRACE(t.tela);
        janela.Ajusta_A_Tela(t.livre);
        // The frame geometry counts the title bar and borders, which size() below leaves out; a
        // window whose inside fits could still have its title bar off the area.
        EXPECT_TRUE(t.livre.contains(janela.frameGeometry())) << janela.frameGeometry().x() << ","
                                                              << janela.frameGeometry().y() << " "
                                                              << janela.frameGeometry().width() << "x"
                                                              << janela.frameGeometry().height();
        // Compared as two booleans, so it fails both when the window shrinks without need and when
        // it stays whole where it should not.
        EXPECT_EQ(janela.size() == inteira, t.inteira);
        // Minimum and maximum equal to the size: the operator cannot resize the window, and each
        // adjustment has to move both limits along with it.
        EXPECT_EQ(janela.minimumSize(), janela.size());
        EXPECT_EQ(janela.maximumSize(), janela.size());
        for (QWidget* w : Controles(&janela)) {
            SCOPED_TRACE(Nome(w).toStdString());
            EXPECT_TRUE(janela.rect().contains(w->geometry()));
        }
        auto* status = c<QWidget>("stat_Msg");
        EXPECT_EQ(status->geometry(), QRect(0, janela.height() - status->height(), janela.width(), status->height()));
        // room to read: a few lines of the log, a few rows of each grid
        EXPECT_GE(c<QWidget>("mmo_Log")->height(), 3 * c<QWidget>("mmo_Log")->fontMetrics().height());
        for (const char* grade : {"dbg_Cliente", "dbg_Fornecedor", "dbg_Produto", "DBGrid1"})
            EXPECT_GE(c<QWidget>(grade)->height(), 120) << grade;
        // Repeated for each area, because a caption that is whole in the full layout may be cut
        // once the controls are squeezed.
        Confere_Legendas(janela);
    }
}

// Checks the geometry the window has when shown, before any call of Ajusta_A_Tela by the test.
TEST_F(Aparencia, o_ajuste_nunca_move_um_controle_e_so_encolhe_onde_o_vizinho_esta_perto) {
    // left, top as laid out; a box keeps its height unless the control under it starts sooner
    struct Caixa {
        const char* nome;
        QRect posicao;
        int altura;
    };
    // `altura` follows from the tops in this list. cb_Clientes starts at 20 and is laid out 17
    // high, which would end at 37, but cb_ClientesDuplicados starts at 36, so 16 remain.
    // cb_Fornecedores has 20 pixels down to cb_Funcionarios and keeps its 17.
    const std::vector<Caixa> caixas = {
        {"cb_Clientes", {16, 20, 97, 17}, 16},          {"cb_ClientesDuplicados", {32, 36, 129, 17}, 17},
        {"cb_Fornecedores", {16, 55, 97, 17}, 17},      {"cb_Funcionarios", {16, 75, 81, 17}, 15},
        {"cb_Produtos", {160, 12, 97, 17}, 16},         {"cb_Produtos_PrecoVenda", {176, 28, 97, 17}, 16},
        {"cb_Produtos_SaldoEstoque", {176, 92, 115, 17}, 17},
        {"cb_Verifica_Existe_Pela_Descricao", {16, 167, 273, 17}, 16},
        {"cb_Segue_Sequencia_Destino", {16, 183, 273, 17}, 17},
    };
    for (const Caixa& cx : caixas) {
        SCOPED_TRACE(cx.nome);
        const QRect r = c<QWidget>(cx.nome)->geometry();
        EXPECT_EQ(r.topLeft(), cx.posicao.topLeft());
        EXPECT_EQ(r.height(), cx.altura);
    }
    // For the labels only the corner is fixed; their size is free to follow the text.
    for (const auto& [nome, canto] : std::vector<std::pair<const char*, QPoint>>{
             {"Label6", {8, 208}}, {"Label7", {33, 90}}, {"Label2", {992, 349}}, {"lbl6", {155, 47}}}) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(c<QWidget>(nome)->pos(), canto);
    }
}

// Walks the focus chain, a ring that leads back to the button it started from, and compares a
// picture of each control without and with the focus. The window must be active, or no control in
// it would get the focus.
TEST_F(Aparencia, o_foco_aparece_em_cada_controle_da_ordem_de_tabulacao) {
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    QWidget* botao = c<QWidget>("btn_Unificar");
    QWidget* caminho = c<QWidget>("edt_Caminho_Origem");
    int controles = 0;
    QWidget* w = botao;
    do {
        // The chain also links widgets Tab passes over, such as containers and hidden or disabled
        // controls; they are left out of the count and of the comparison.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && w->window() == &janela) {
            SCOPED_TRACE(Nome(w).toStdString());
            ++controles;
            (w == botao ? caminho : botao)->setFocus(Qt::OtherFocusReason);
            // The focus was just parked on another control, the path field when the button itself
            // is under test, so this picture shows `w` without it.
            const QImage sem_foco = w->grab().toImage();
            w->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(w->hasFocus());
            EXPECT_NE(w->grab().toImage(), sem_foco);
        }
        w = w->nextInFocusChain();
    } while (w != botao);
    // Keeps the test from passing because the filter above let few controls through.
    EXPECT_GE(controles, 28);
}

// By default a QTableView takes Tab as a move to the next cell, which would trap the operator
// inside the grid. Here the arrows go from cell (0, 0) to (1, 1), Tab leaves for the next grid,
// and Backtab returns to the same cell.
TEST_F(Aparencia, tab_sai_da_grade_e_as_setas_andam_dentro_dela) {
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    auto* grade = c<QTableView>("dbg_Cliente");
    QStandardItemModel linhas(3, 3);
    grade->setModel(&linhas);
    grade->setFocus(Qt::TabFocusReason);
    grade->setCurrentIndex(linhas.index(0, 0));

    QTest::keyClick(grade, Qt::Key_Down);
    QTest::keyClick(grade, Qt::Key_Right);
    EXPECT_EQ(grade->currentIndex(), linhas.index(1, 1));
    QTest::keyClick(grade, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), c<QWidget>("dbg_Fornecedor"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), grade);
    EXPECT_EQ(grade->currentIndex(), linhas.index(1, 1));
}

TEST(Colunas_Grade, cada_coluna_do_tamanho_do_titulo_e_do_texto_com_limite_e_sem_encolher) {
    QTableView grade;
    grade.resize(900, 200);
    // One case for each column: in the first the text is wider than the title, in the second the
    // title is wider than the text, and in the third 300 letters go past the limit.
    QStandardItemModel modelo(2, 3);
    modelo.setHorizontalHeaderLabels({"A", "CLI_CODIGO_USUARIO_INC", "B"});
    modelo.setItem(0, 0, new QStandardItem("um texto bem mais longo que o título"));
    modelo.setItem(1, 1, new QStandardItem("7"));
    modelo.setItem(1, 2, new QStandardItem(QString(300, u'x')));
    grade.setModel(&modelo);
    grade.show();
    app::Colunas_Grade colunas(&grade);
    colunas.atualiza(true);

    QHeaderView* titulos = grade.horizontalHeader();
    const QFontMetrics fm = grade.fontMetrics();
    EXPECT_GT(titulos->sectionSize(0), fm.horizontalAdvance("um texto bem mais longo que o título"));
    EXPECT_GE(titulos->sectionSize(1), titulos->sectionSizeHint(1));
    // With the check above, this holds the width between the title's hint and 10 pixels more: the
    // "7" must not be added to it.
    EXPECT_LT(titulos->sectionSize(1), titulos->sectionSizeHint(1) + 10);  // the short text adds nothing
    EXPECT_EQ(titulos->sectionSize(2), app::Colunas_Grade::kLarguraMaxima);

    // the rows read again: the widths come back and do not shrink with shorter texts
    const int largura = titulos->sectionSize(0);
    modelo.setItem(0, 0, new QStandardItem("curto"));
    grade.reset();
    // Narrowed by hand on purpose: the width found afterwards must have been put back by atualiza,
    // neither left alone nor worked out from "curto", which needs less.
    titulos->resizeSection(0, 30);
    colunas.atualiza(true);
    EXPECT_EQ(titulos->sectionSize(0), largura);
}

}  // namespace
