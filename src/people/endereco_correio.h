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
// its key from `chaves` (kGeradorEnderecoCorreio).
std::int32_t Registra_Endereco_Correio(Base_Unificacao& base, const QString& endereco, const QString& bairro,
                                       const QString& cidade, const QString& uf, const QString& cep,
                                       const Carimbo_Inclusao& carimbo, db::Chaves_Reservadas& chaves);
extern const QString kGeradorEnderecoCorreio;

// What Registra_Endereco_Correio would do with the address, without writing anything: whether it
// would create the postal address, and what tells it apart from the others a record creates (two
// addresses with the same `identidade` give one postal address), so that a record can count the
// keys it will take before it writes.
struct Previsao_Endereco_Correio {
    bool novo = false;
    QString identidade;
};
Previsao_Endereco_Correio Preve_Endereco_Correio(Base_Unificacao& base, const QString& endereco,
                                                 const QString& bairro, const QString& cidade, const QString& uf,
                                                 const QString& cep);

// The street name of an address line: the text before the first comma, or before the "N" of
// a "Nº", or the line without its house number. Never fails.
QString Extrai_Logradouro(const QString& linha);

}  // namespace unificacao
