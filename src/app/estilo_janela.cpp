/*
 * Overrides a few drawing and measuring steps of the desktop style and passes the rest on to it.
 * subControlRect places a group box's title inside the frame that drawPrimitive paints. For scroll
 * areas, pixelMetric reserves a frame width and drawControl fills it according to the focus, so
 * both depend on kFocoRolagem.
 */
#include "app/estilo_janela.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionComplex>

namespace unificacao::app {
namespace {

constexpr int kRecuoTitulo = 6;  // the title's distance from the frame's left line
constexpr int kFocoRolagem = 2;  // frame of a grid or the log pane, drawn in the highlight colour on focus

bool E_Rolagem(const QWidget* widget) { return qobject_cast<const QAbstractScrollArea*>(widget) != nullptr; }

}  // namespace

// The desktop's own style underneath, a copy of its own so the application's is left alone.
Estilo_Janela::Estilo_Janela() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

QRect Estilo_Janela::subControlRect(ComplexControl controle, const QStyleOptionComplex* opcao, SubControl parte,
                                    const QWidget* widget) const {
    if (controle == CC_GroupBox) {
        const auto* grupo = qstyleoption_cast<const QStyleOptionGroupBox*>(opcao);
        // A group box with a check box in its title keeps the desktop's layout, because these
        // rectangles leave no room for the box.
        if (grupo && !(grupo->subControls & SC_GroupBoxCheckBox)) {
            const QRect r = opcao->rect;
            const int altura = opcao->fontMetrics.height();
            switch (parte) {
                case SC_GroupBoxFrame: return r;
                case SC_GroupBoxLabel: {
                    const int largura = opcao->fontMetrics.horizontalAdvance(grupo->text) + 1;
                    // With a font 14 pixels high the title takes rows 1 to 14 of the box and the
                    // contents start at row 16. A title wider than the box is limited so that the
                    // 6-pixel margin remains on both sides.
                    return QRect(r.left() + kRecuoTitulo, r.top() + 1, std::min(largura, r.width() - 2 * kRecuoTitulo),
                                 altura);
                }
                case SC_GroupBoxContents: return r.adjusted(1, altura + 2, -1, -1);
                default: break;
            }
        }
    }
    return QProxyStyle::subControlRect(controle, opcao, parte, widget);
}

void Estilo_Janela::drawPrimitive(PrimitiveElement elemento, const QStyleOption* opcao, QPainter* pintor,
                                  const QWidget* widget) const {
    if (elemento == PE_FrameGroupBox) {
        pintor->save();
        pintor->setRenderHint(QPainter::Antialiasing, false);
        pintor->setPen(opcao->palette.color(QPalette::Mid));
        pintor->setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, hence the -1.
        // In a box 100 wide this line covers pixels 0 to 99 and the light one below covers 1 to
        // 98, just inside it.
        pintor->drawRect(opcao->rect.adjusted(0, 0, -1, -1));
        pintor->setPen(opcao->palette.color(QPalette::Light));
        pintor->drawRect(opcao->rect.adjusted(1, 1, -2, -2));
        pintor->restore();
        return;
    }
    QProxyStyle::drawPrimitive(elemento, opcao, pintor, widget);
}

void Estilo_Janela::drawControl(ControlElement elemento, const QStyleOption* opcao, QPainter* pintor,
                                const QWidget* widget) const {
    if (elemento == CE_ShapedFrame && E_Rolagem(widget)) {
        pintor->save();
        const bool foco = opcao->state & State_HasFocus;
        const QColor cor = foco ? opcao->palette.color(QPalette::Highlight) : opcao->palette.color(QPalette::Mid);
        const QRect r = opcao->rect;
        if (foco) {
            // One ring for each pixel of the frame, from the outside in; the unfocused branch also
            // fills two pixels, so a change of focus moves nothing.
            for (int i = 0; i < kFocoRolagem; ++i) {
                pintor->setPen(cor);
                pintor->drawRect(r.adjusted(i, i, -1 - i, -1 - i));
            }
        } else {
            pintor->setPen(cor);
            pintor->drawRect(r.adjusted(0, 0, -1, -1));
            pintor->setPen(opcao->palette.color(QPalette::Base));
            pintor->drawRect(r.adjusted(1, 1, -2, -2));
        }
        pintor->restore();
        return;
    }
    QProxyStyle::drawControl(elemento, opcao, pintor, widget);
}

int Estilo_Janela::pixelMetric(PixelMetric metrica, const QStyleOption* opcao, const QWidget* widget) const {
    // The viewport starts inside this width; a smaller value would let it cover the inner ring.
    if (metrica == PM_DefaultFrameWidth && E_Rolagem(widget)) return kFocoRolagem;
    return QProxyStyle::pixelMetric(metrica, opcao, widget);
}

}  // namespace unificacao::app
