/*
 * Turns the descriptions an origin record refers to into keys of the destination's lookup tables.
 * Each creating lookup searches its shared TBL_ table, in memory or by a restriction, and on a
 * miss takes a key from MAX-plus-one or a generator and inserts the row. Restricoes_Lembradas
 * stands in front of a restricting lookup and answers repeated descriptions from memory, so
 * `conclui` must be called at the end to leave the table as the last request would have.
 */
#include "people/classificacao.h"

#include "db/chaves.h"
#include "util/texto.h"

namespace unificacao {

QString Sigla_Tipo(Tipo_Cadastro tipo) {
    return tipo == Tipo_Cadastro::Cliente ? QStringLiteral("CLI") : QStringLiteral("FOR");
}

std::optional<std::int32_t> Localiza_Vendedor(Base_Unificacao& base, const QString& apelido) {
    auto& tbl = base.TBL_FUNCIONARIO;
    tbl.abre();
    if (!tbl.localiza(QStringLiteral("FUN_APELIDO"), {apelido})) return std::nullopt;
    return tbl.campo(QStringLiteral("FUN_CODIGO")).inteiro();
}

std::int32_t Localiza_Categoria_Cliente(Base_Unificacao& base, const QString& descricao) {
    auto& tbl = base.TBL_CATEGORIA;
    tbl.abre();
    if (tbl.localiza(QStringLiteral("CCL_DESCRICAO"), {descricao}))
        return tbl.campo(QStringLiteral("CCL_PK_CATEGORIACLIENTE")).inteiro();

    const std::int32_t chave = db::Proximo_Codigo(
        base.QR_DEST, QStringLiteral("SELECT MAX(CCL_PK_CATEGORIACLIENTE) AS ULTIMO FROM SCA_CATEGORIACLIENTE"));
    const Carimbo_Inclusao carimbo = Carimbo_Agora();
    tbl.insere();
    tbl.define(QStringLiteral("CCL_PK_CATEGORIACLIENTE"), chave);
    tbl.define(QStringLiteral("CCL_DESCRICAO"), descricao);
    Define_Inclusao(tbl, "CCL", carimbo);
    // Only the description is known of the origin's category, so these columns take fixed values,
    // not the origin's.
    tbl.define(QStringLiteral("CCL_ISENTO_PISCOFINS"), QStringLiteral("N"));
    tbl.define(QStringLiteral("CCL_QTDE_PERMITIDO"), 0);
    tbl.grava();
    return chave;
}

std::int32_t Localiza_Tipo(Base_Unificacao& base, Tipo_Cadastro tipo, const QString& descricao) {
    auto& tbl = base.TBL_TIPO;
    const QString sigla = Sigla_Tipo(tipo);
    // client types are searched and stored as read, supplier types trimmed
    const QString procurada = tipo == Tipo_Cadastro::Cliente ? descricao : util::Apara(descricao);
    if (tipo == Tipo_Cadastro::Cliente) {
        // client types are always searched over the whole table, never within a supplier restriction
        if (!tbl.restricao().isEmpty()) tbl.restringe(QString());
        tbl.abre();
        // Both columns are needed, as the same description may exist under CLI and under FOR.
        if (tbl.localiza(QStringLiteral("TIP_TIPO;TIP_DESCRICAO"), {sigla, procurada}))
            return tbl.campo(QStringLiteral("TIP_PK_TIPO")).inteiro();
    } else {
        // The condition is built as text, so the values pass through Literal_SQL: the quote in
        // D'AGUA would otherwise end the literal early.
        tbl.restringe(QStringLiteral("TIP_TIPO = ") + util::Literal_SQL(sigla) + QStringLiteral(" AND TIP_DESCRICAO = ") +
                      util::Literal_SQL(procurada));
        if (!tbl.vazio()) {
            tbl.primeiro();
            return tbl.campo(QStringLiteral("TIP_PK_TIPO")).inteiro();
        }
    }

    // The key is shared by both kinds, so MAX has no condition on TIP_TIPO: with 12 the highest
    // for CLI and 15 for FOR, either kind gets 16.
    const std::int32_t chave =
        db::Proximo_Codigo(base.QR_DEST, QStringLiteral("SELECT MAX(TIP_PK_TIPO) AS ULTIMO FROM SCA_TIPO"));
    tbl.insere();
    tbl.define(QStringLiteral("TIP_PK_TIPO"), chave);
    tbl.define(QStringLiteral("TIP_TIPO"), sigla);
    tbl.define(QStringLiteral("TIP_DESCRICAO"), procurada);
    tbl.grava();
    return chave;
}

std::int32_t Localiza_Tipo_Tributario(Base_Unificacao& base, const QString& descricao) {
    auto& tbl = base.TBL_TIPOTRIBUTARIO;
    tbl.abre();
    if (tbl.localiza(QStringLiteral("TTR_DESCRICAO"), {descricao}))
        return tbl.campo(QStringLiteral("TTR_PK_TIPO")).inteiro();

    // A generator's value is not given back when a transaction is undone, so its keys may have
    // gaps.
    const std::int32_t chave = db::Proximo_Valor_Gerador(base.QR_PROXIMO, QStringLiteral("GEN_TTR_PK_TIPOTRIBUTARIO"));
    tbl.insere();
    tbl.define(QStringLiteral("TTR_PK_TIPO"), chave);
    tbl.define(QStringLiteral("TTR_DESCRICAO"), descricao);
    tbl.grava();
    return chave;
}

std::int32_t Localiza_Regiao(Base_Unificacao& base, const QString& descricao) {
    auto& tbl = base.TBL_REGIAO;
    const QString aparada = util::Apara(descricao);
    // the database's equality decides, and the table is read again for every client that has a region
    tbl.restringe(QStringLiteral("REG_DESCRICAO = ") + util::Literal_SQL(aparada));
    if (!tbl.vazio()) {
        tbl.primeiro();
        return tbl.campo(QStringLiteral("REG_PK_REGIAO")).inteiro();
    }

    const std::int32_t chave = db::Proximo_Valor_Gerador(base.QR_PROXIMO, QStringLiteral("GEN_REG_PK_REGIAO"));
    const Carimbo_Inclusao carimbo = Carimbo_Agora();
    tbl.insere();
    tbl.define(QStringLiteral("REG_PK_REGIAO"), chave);
    tbl.define(QStringLiteral("REG_DESCRICAO"), aparada);
    Define_Inclusao(tbl, "REG", carimbo);
    tbl.grava();
    return chave;
}

// The request is noted even when memory answers it. After SUL, NORTE, SUL, the last requested is
// SUL but the last read is NORTE, and `conclui` sees the difference.
std::int32_t Restricoes_Lembradas::chave(const QString& descricao) {
    ultima_pedida_ = util::Apara(descricao);
    if (const auto lembrada = chaves_.find(ultima_pedida_); lembrada != chaves_.end()) return lembrada->second;
    // The lookup gets the untrimmed text and must trim it itself, as Localiza_Regiao does. If it
    // throws, no key is kept.
    const std::int32_t chave = localiza_(descricao);
    chaves_.emplace(ultima_pedida_, chave);
    ultima_lida_ = ultima_pedida_;
    return chave;
}

void Restricoes_Lembradas::conclui() {
    // When nothing was asked, both texts are empty and no lookup runs.
    if (ultima_pedida_ != ultima_lida_) localiza_(ultima_pedida_);
    ultima_lida_ = ultima_pedida_;
}

}  // namespace unificacao
