#pragma once
// Schema compatibility check and establishment registration, the first steps of every run.

#include "base/base_unificacao.h"

namespace unificacao {

// The schema version id both databases must carry.
constexpr int kVersaoEsquema = 2143;

// Refuses databases whose schema version differs from the required one or from each other.
void Verifica_Versao_Esquema(Base_Unificacao& base);

// Refuses a destination establishment that belongs to another company than the destination's.
void Verifica_Empresa_Do_Estabelecimento(const Contexto_Unificacao& contexto, std::int64_t empresa);

// Makes sure the destination establishment exists and belongs to the destination company,
// creating it from the origin establishment's row when missing.
void Registra_Estabelecimento(Base_Unificacao& base);

}  // namespace unificacao
