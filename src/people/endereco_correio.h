#pragma once
// Postal address registry: the text of an origin address (street, district, city, state, CEP)
// turned into the key of a destination postal address, creating whatever the destination lacks.

#include "base/base_unificacao.h"
#include "base/carimbo.h"
#include "db/chaves.h"

namespace unificacao {

// ECO_PK_ENDERECOCORREIO of the destination postal address with this street, district, city and
// CEP (the state does not tell postal addresses apart), found or created. Street, district and
// city are trimmed, upper-cased a-z only and have apostrophes blanked; blanks become "." and a
// blank state "MG". Every record created is committed at once.
std::int32_t Registra_Endereco_Correio(Base_Unificacao& base, const QString& endereco, const QString& bairro,
                                       const QString& cidade, const QString& uf, const QString& cep);

// The same, the records created taking `carimbo` as their inclusion stamp and the postal address
// its key from `chaves` (kGeradorEnderecoCorreio; one drawn from the generator when null).
std::int32_t Registra_Endereco_Correio(Base_Unificacao& base, const QString& endereco, const QString& bairro,
                                       const QString& cidade, const QString& uf, const QString& cep,
                                       const Carimbo_Inclusao& carimbo, db::Fonte_Chaves* chaves);
extern const QString kGeradorEnderecoCorreio;

// The street name of an address line: the text before the first comma, or before the "N" of
// a "Nº", or the line without its house number. Never fails.
QString Extrai_Logradouro(const QString& linha);

}  // namespace unificacao
