#pragma once
// The window's few departures from the desktop style: group-box titles inside their frames (the
// frame's top line would otherwise run through the first row of options, placed for a title
// drawn on the line), and grids and the log pane that show the focus on their frame.

#include <QProxyStyle>

namespace unificacao::app {

class Estilo_Janela : public QProxyStyle {
public:
    Estilo_Janela();

    QRect subControlRect(ComplexControl controle, const QStyleOptionComplex* opcao, SubControl parte,
                         const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement elemento, const QStyleOption* opcao, QPainter* pintor,
                       const QWidget* widget) const override;
    void drawControl(ControlElement elemento, const QStyleOption* opcao, QPainter* pintor,
                     const QWidget* widget) const override;
    int pixelMetric(PixelMetric metrica, const QStyleOption* opcao, const QWidget* widget) const override;
};

}  // namespace unificacao::app
