#pragma once
// What the client and supplier merges share: whether an origin record is already in the
// destination (the same CNPJ/CPF or, for one without CNPJ/CPF, the same trimmed name) and the
// numbering of new codes below the reserved range.

#include "base/base_unificacao.h"

namespace unificacao {

enum class Presenca { Ausente, Pelo_Cnpj, Pelo_Nome };

// The two presence queries of one kind of record, each with two parameters: the value trimmed
// and the value as the origin has it. The merge stores the value as it stands, and the database
// compares leading blanks, so a record a previous run stored is found by the second.
struct Consultas_Presenca {
    QString pelo_cnpj;  // "SELECT CLI_CODIGO FROM SCA_CLIENTE WHERE CLI_CNPJ_CIC = ? OR CLI_CNPJ_CIC = ?"
    QString pelo_nome;  // "SELECT CLI_CODIGO FROM SCA_CLIENTE WHERE CLI_NOME = ? OR CLI_NOME = ?"
};

// A CNPJ/CPF decides alone: with one, the name is not looked at.
Presenca Procura_No_Destino(Base_Unificacao& base, const Consultas_Presenca& consultas, const QString& cnpj,
                            const QString& nome);

// Codes from 99000 up belong to the destination's own use and are never given to a merged record.
constexpr std::int32_t kPrimeiroCodigoReservado = 99000;

// MAX-plus-one by `numeracao`; when it would reach the reserved range, an error naming the record
// (`registro`, e.g. "cliente") ends the run before anything of it is written.
std::int32_t Novo_Codigo_Abaixo_Da_Reserva(Base_Unificacao& base, const QString& numeracao, const QString& registro,
                                           const QString& nome);

}  // namespace unificacao
