#pragma once
#include "base/base_unificacao.h"

namespace unificacao {

// Employee merge: every origin employee whose nickname the destination does not know yet is
// copied, keeping its code when free and making a repeated name unique.
void Inclui_Funcionarios(Base_Unificacao& base);

}  // namespace unificacao
