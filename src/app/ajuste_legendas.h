#pragma once
// Fits the captions of a fixed-geometry form to the font the desktop actually has. Nothing is
// moved: a check box that would cover the top of the control under it gets lower, one whose
// caption is longer than its box grows to the right up to its neighbour, and a caption that
// still has no room is drawn in a narrower font (cut with "…" only as the last resort).

class QWidget;

namespace unificacao::app {

// Fits the labels and check boxes placed directly in `pai`.
void Ajusta_Legendas(QWidget* pai);

}  // namespace unificacao::app
