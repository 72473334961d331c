#pragma once
// Classification lookups: a client's salesman, category, type, tax type and region (a
// supplier's type and tax type) translated into the destination's record with the same
// description, created when the destination lacks it (never for the salesman).

#include "base/base_unificacao.h"
#include "base/carimbo.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <unordered_map>

namespace unificacao {

// The two kinds of record SCA_TIPO holds apart in TIP_TIPO.
enum class Tipo_Cadastro { Cliente, Fornecedor };
// "CLI" or "FOR".
QString Sigla_Tipo(Tipo_Cadastro tipo);

// FUN_CODIGO of the destination employee with this nickname; none when no employee bears it,
// and then the client's salesman stays unset.
std::optional<std::int32_t> Localiza_Vendedor(Base_Unificacao& base, const QString& apelido);

// CCL_PK_CATEGORIACLIENTE of the category with this description (letter case aside, as read);
// a missing one is created with the next MAX-plus-one key.
std::int32_t Localiza_Categoria_Cliente(Base_Unificacao& base, const QString& descricao);

// TIP_PK_TIPO of the type of this kind and description, created with the next MAX-plus-one key
// when missing. Client types are searched in memory with the description as read; supplier
// types by restricting TBL_TIPO with the database's equality on the trimmed description.
std::int32_t Localiza_Tipo(Base_Unificacao& base, Tipo_Cadastro tipo, const QString& descricao);

// TTR_PK_TIPO of the tax type with this description (letter case aside, as read); a missing
// one takes its key from GEN_TTR_PK_TIPOTRIBUTARIO. Shared by clients and suppliers.
std::int32_t Localiza_Tipo_Tributario(Base_Unificacao& base, const QString& descricao);

// REG_PK_REGIAO of the region whose description equals the trimmed one in the database;
// TBL_REGIAO stays restricted to that condition. A missing region takes its key from
// GEN_REG_PK_REGIAO.
std::int32_t Localiza_Regiao(Base_Unificacao& base, const QString& descricao);

// The keys a restriction lookup (Localiza_Regiao, Localiza_Tipo for suppliers) gave in one phase,
// by trimmed description. Such a lookup reads the destination again at every call; within a phase
// its answer for a description changes only through the phase's own lookup, which creates the
// record when none matches, so each description is asked once. At the end of the phase `conclui`
// leaves the lookup table restricted to the last description asked for, as the lookups leave it.
// A failed record ends the phase, so no key of a record undone is kept.
class Restricoes_Lembradas {
public:
    using Localiza = std::function<std::int32_t(const QString& descricao)>;
    explicit Restricoes_Lembradas(Localiza localiza) : localiza_(std::move(localiza)) {}
    std::int32_t chave(const QString& descricao);
    void conclui();
    // A record undone that runs again (its rows refused in a block) may have created a record
    // whose key was kept: every description is asked again.
    void esquece() { chaves_.clear(); }

private:
    Localiza localiza_;
    std::unordered_map<QString, std::int32_t> chaves_;
    QString ultima_pedida_, ultima_lida_;  // trimmed
};

}  // namespace unificacao
