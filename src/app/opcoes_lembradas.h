#pragma once
// The window's paths, codes and options as the operator last ran them, kept per user.

class QSettings;
class QWidget;

namespace unificacao::app {

// Every edit and check box of `janela`, by name: what the stored settings hold takes the place of
// the default, what they lack keeps it (the first start shows every default).
void Restaura_Opcoes(QWidget& janela, QSettings& configuracao);
void Grava_Opcoes(QWidget& janela, QSettings& configuracao);

}  // namespace unificacao::app
