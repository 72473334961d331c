#pragma once
// What the client and supplier merges share: whether an origin record is already in the
// destination (the same taxpayer, its CNPJ/CPF compared by its digits, or, for one without a
// CNPJ/CPF that names a taxpayer, the same trimmed name), the numbering of new codes below the
// reserved range and the columns a new record copies.

#include "base/base_unificacao.h"
#include "base/textos_destino.h"
#include "db/leitor.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace unificacao {

enum class Presenca { Ausente, Pelo_Cnpj, Pelo_Nome };

// The presence queries of one kind of record. By CNPJ/CPF, one parameter: the destination's own
// stored form of the number (so that the column's index finds it), the stored form read back as
// CNPJ_DESTINO. By name, two: the name trimmed and as the origin has it. The merge stores the
// value as it stands, and the database compares leading blanks, so a record a previous run stored
// is found by the second.
struct Consultas_Presenca {
    QString pelo_cnpj;  // "SELECT CLI_CODIGO, CLI_CNPJ_CIC AS CNPJ_DESTINO FROM SCA_CLIENTE WHERE CLI_CNPJ_CIC = ?"
    QString pelo_nome;  // "SELECT CLI_CODIGO FROM SCA_CLIENTE WHERE CLI_NOME = ? OR CLI_NOME = ?"
    QString todos;      // "SELECT CLI_CNPJ_CIC, CLI_NOME FROM SCA_CLIENTE"
};

// The CNPJs/CPFs and names of the destination's records of one kind, read once by a phase. A
// CNPJ/CPF is kept by its digits, with the form one destination record stores it in; an origin
// record whose digits are not among them is certainly absent, as one whose name is certainly not
// among the names.
class Presentes_No_Destino {
public:
    void carrega(Base_Unificacao& base, const Consultas_Presenca& consultas);
    // A record the phase is about to write, so that a later origin record finds it.
    void acrescenta(const QString& cnpj, const QString& nome);
    // The form a destination record stores the CNPJ/CPF of these digits in; null when none has them.
    QString cnpj_guardado(const QString& digitos) const;
    const Textos_Do_Destino& nomes() const { return nomes_; }

private:
    void guarda_cnpj(const QString& cnpj);

    // Digits (held in the text itself: a CNPJ's fit) -> the stored form, null when it is the
    // digits themselves, as most are: a hundred thousand numbers take a few megabytes.
    std::unordered_map<std::string, QString> cnpjs_;
    Textos_Do_Destino nomes_;
};

// A CNPJ/CPF that names a taxpayer decides alone: with one, the name is not looked at; without
// one (none, or a placeholder), the name decides. A value `presentes` certainly lacks is absent
// without a query.
Presenca Procura_No_Destino(Base_Unificacao& base, const Consultas_Presenca& consultas, const QString& cnpj,
                            const QString& nome, const Presentes_No_Destino& presentes);

// Records an origin record `tipo` ("Cliente", "Fornecedor") that Procura_No_Destino found, with
// what matched and the destination record (its code in `coluna_codigo` of QR_DEST).
void Registra_Presente(Base_Unificacao& base, Presenca presenca, const QString& tipo, std::int32_t codigo_origem,
                       const QString& nome, const QString& cnpj, const QString& coluna_codigo);

// Codes from 99000 up belong to the destination's own use and are never given to a merged record.
constexpr std::int32_t kPrimeiroCodigoReservado = 99000;

// New codes of one phase: MAX-plus-one by `numeracao`; when it would reach the reserved range, an
// error naming the record (`registro`, e.g. "cliente") ends the run before anything of it is
// written. The query runs for the phase's first new record only: the phase's records are then the
// only ones numbered from it, each written with its code before the next asks, so the next code is
// the last one plus one. A failed record ends the phase, so no code is handed out twice.
class Numeracao_Abaixo_Da_Reserva {
public:
    Numeracao_Abaixo_Da_Reserva(QString numeracao, QString registro)
        : numeracao_(std::move(numeracao)), registro_(std::move(registro)) {}
    std::int32_t proximo(Base_Unificacao& base, const QString& nome);
    // The next code as the destination holds the codes now: another user may have taken the
    // codes after the last one read.
    std::int32_t proximo_relido(Base_Unificacao& base, const QString& nome) {
        ultimo_.reset();
        return proximo(base, nome);
    }

private:
    QString numeracao_, registro_;
    std::optional<std::int32_t> ultimo_;
};

// Columns a new record takes unchanged from its origin row, found in the phase's origin reader at
// the first copy and by position afterwards.
class Colunas_Copiadas {
public:
    template <size_t N>
    explicit Colunas_Copiadas(const char* const (&nomes)[N]) : nomes_(nomes), quantidade_(N) {}
    // From the current row of `origem` into the record being inserted in `destino`.
    void copia(const db::Leitor& origem, db::ConjuntoInclusao& destino);

private:
    const char* const* nomes_;
    size_t quantidade_;
    std::vector<std::pair<QString, int>> colunas_;  // name, position in the origin reader
};

// The table of a kind of person record whose code (the primary key) the merge numbers:
// "SCA_CLIENTE", "CLI_CODIGO", "CLI_NOME", "cliente".
struct Tabela_Pessoa {
    const char* tabela;
    const char* coluna_codigo;
    const char* coluna_nome;
    const char* registro;
};

// Writes a new person record's own row by `grava(codigo)` (which stages and sends it) under
// `codigo`, and returns the code it was written under. A shop keeps numbering its own records
// while the merge runs, so the code may have been taken since it was chosen: when the database
// refuses it as a repeated key and another user's committed record has it, the record takes the
// code `outro()` gives and is written again (up to 4 times), with a log line naming both; when the
// record holding it is one another user has not committed yet (and may still undo), the record
// fails as one in use.
std::int32_t Grava_Com_Codigo_Livre(Base_Unificacao& base, const Tabela_Pessoa& pessoa, const QString& nome,
                                    std::int32_t codigo, const std::function<std::int32_t()>& outro,
                                    const std::function<void(std::int32_t)>& grava);

}  // namespace unificacao
