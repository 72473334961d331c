#include "app/ajuste_legendas.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <vector>

namespace unificacao::app {
namespace {

// Free pixels between a caption and the control on its right, and inside a group box's frame.
constexpr int kFolga = 4;
constexpr int kMargemGrupo = 3;

// Narrower fonts tried in turn: the stretch first, which keeps the letters' height, then a
// pixel less.
struct Estreitamento {
    int menos_pixels;
    int estreitamento;  // percent of the normal width
};
constexpr Estreitamento kEstreitamentos[] = {{0, 95}, {0, 90}, {0, 85}, {0, 80}, {1, 85}, {1, 80}, {2, 80}};

QString Legenda(const QWidget* w) {
    if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (const auto* c = qobject_cast<const QCheckBox*>(w)) return c->text();
    return {};
}

// What a control needs besides its caption's text: a check box's box and spacing, a label's
// margins.
int Adicional(const QWidget* w) {
    if (const auto* caixa = qobject_cast<const QCheckBox*>(w)) {
        QStyleOptionButton opcao;
        opcao.initFrom(caixa);
        opcao.text = caixa->text();
        // and a pixel for the focus frame drawn around the caption
        return caixa->width() - caixa->style()->subElementRect(QStyle::SE_CheckBoxContents, &opcao, caixa).width() + 1;
    }
    const auto* rotulo = qobject_cast<const QLabel*>(w);
    const QMargins m = rotulo->contentsMargins();
    return m.left() + m.right() + 2 * rotulo->margin();
}

// Blanks at the ends of a caption are not seen.
int Largura_Necessaria(const QWidget* w, const QFont& fonte) {
    return Adicional(w) + QFontMetrics(fonte).horizontalAdvance(Legenda(w).trimmed());
}

QFont Estreita(QFont fonte, const Estreitamento& e) {
    if (e.menos_pixels && fonte.pixelSize() > 0) fonte.setPixelSize(fonte.pixelSize() - e.menos_pixels);
    fonte.setStretch(e.estreitamento);
    return fonte;
}

void Corta_Legenda(QWidget* w, int largura) {
    const QString legenda = Legenda(w);
    const QString cortada = w->fontMetrics().elidedText(legenda.trimmed(), Qt::ElideRight, largura - Adicional(w));
    w->setAccessibleName(legenda);
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(cortada);
    if (auto* c = qobject_cast<QCheckBox*>(w)) c->setText(cortada);
}

bool Sobrepoe_Vertical(const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }
bool Sobrepoe_Horizontal(const QRect& a, const QRect& b) { return a.left() <= b.right() && b.left() <= a.right(); }

}  // namespace

void Ajusta_Legendas(QWidget* pai) {
    std::vector<QWidget*> controles;
    for (QObject* filho : pai->children())
        if (auto* w = qobject_cast<QWidget*>(filho); w && !w->isWindow() && !w->isHidden()) controles.push_back(w);
    const int limite_pai = pai->width() - (pai->inherits("QGroupBox") ? kMargemGrupo : 0);

    for (QWidget* w : controles) {
        if (!qobject_cast<QCheckBox*>(w)) continue;
        const QRect r = w->geometry();
        int altura = r.height();
        for (const QWidget* outro : controles) {
            const QRect o = outro->geometry();
            if (outro != w && o.top() > r.top() && o.top() <= r.bottom() && Sobrepoe_Horizontal(r, o))
                altura = std::min(altura, o.top() - r.top());
        }
        if (altura >= w->fontMetrics().height()) w->resize(r.width(), altura);
    }

    for (QWidget* w : controles) {
        const bool caixa = qobject_cast<QCheckBox*>(w) != nullptr;
        if (!caixa && !qobject_cast<QLabel*>(w)) continue;
        const QRect r = w->geometry();
        int limite = limite_pai;
        for (const QWidget* outro : controles) {
            const QRect o = outro->geometry();
            if (outro != w && o.left() > r.left() && Sobrepoe_Vertical(r, o))
                limite = std::min(limite, o.left() - kFolga);
        }
        const int espaco = limite - r.left();

        QFont fonte = w->font();
        for (const Estreitamento& e : kEstreitamentos) {
            if (Largura_Necessaria(w, fonte) <= espaco) break;
            fonte = Estreita(w->font(), e);
        }
        if (fonte != w->font()) w->setFont(fonte);
        const int necessaria = Largura_Necessaria(w, fonte);
        // a box may grow up to its neighbour; a label made narrower gives back what it no
        // longer needs; a counter keeps its fixed width
        w->resize(std::min(std::max(r.width(), necessaria), espaco), r.height());
        if (necessaria > espaco) Corta_Legenda(w, espaco);
    }
}

}  // namespace unificacao::app
