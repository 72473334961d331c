/*
 * Turns the text of an origin address into one normalized form, then resolves it against four
 * destination tables in order of dependency: district, city and state come first because the
 * postal address row stores their keys and is searched by two of them. After each search or insert
 * the table's current row is the wanted one, and its key is read back from there. Each creation is
 * saved and committed separately, so when a later table fails the earlier records stay and the
 * next call finds them.
 */
#include "people/endereco_correio.h"

#include "db/chaves.h"
#include "people/classificacao.h"
#include "util/texto.h"

#include <functional>

namespace unificacao {
namespace {

// The empty test comes after the trim, so a text of blanks alone also ends as ".". For example "
// Bárbara d'Oeste " becomes "BáRBARA D OESTE": the accented letter is outside a-z and keeps its
// case.
QString Normaliza(const QString& texto) {
    QString normalizado = util::Maiusculas_Simples(util::Apara(texto));
    normalizado.replace(u'\'', u' ');
    return normalizado.isEmpty() ? QStringLiteral(".") : normalizado;
}

// Creates a record in a lookup table and commits it; any failure cancels the pending row and
// comes back with `prefixo` before its message.
void Cria_Registro(Base_Unificacao& base, db::TabelaPesquisa& tbl, const QString& prefixo,
                   const std::function<void()>& preenche) {
    // Filling and committing are inside the try along with the insert, so a key that cannot be
    // drawn or a commit that fails is also cancelled and gets the prefix.
    try {
        tbl.insere();
        preenche();
        tbl.grava();
        base.DB_DESTINO.commit_retaining();
    } catch (const std::exception& e) {
        tbl.cancela();
        Relanca_Com_Prefixo(prefixo, e);
    }
}

}  // namespace

// The comma wins over the "º". "RUA A, 12" gives "RUA A"; in "RUA A Nº 12" the sign is at index 7,
// so the first 6 characters remain, trailing blank included, which the caller trims.
QString Extrai_Logradouro(const QString& linha) {
    if (const qsizetype virgula = linha.indexOf(u','); virgula >= 0) return linha.left(virgula);
    // the letter just before "º" is the N of "Nº" and goes with it
    if (const qsizetype ordinal = linha.indexOf(QChar(0x00BA)); ordinal >= 0)
        return linha.left(ordinal > 0 ? ordinal - 1 : 0);
    // All digits of the line are joined and removed only where they stand together. "RUA A 120"
    // loses "120" and becomes "RUA A"; "RUA 7 CASA 12" joins to "712", which is not in the line,
    // so it stays whole.
    QString resultado = linha;
    const QString digitos = util::Somente_Numeros(linha);
    if (!digitos.isEmpty()) {
        if (const qsizetype inicio = resultado.indexOf(digitos); inicio >= 0) resultado.remove(inicio, digitos.size());
    }
    return util::Apara(resultado);
}

namespace {

// An origin address as the registry searches and stores it.
struct Texto_Endereco {
    QString bairro, cidade, uf, rua, cep;
};

Texto_Endereco Texto_Do_Endereco(const QString& endereco, const QString& bairro, const QString& cidade,
                                 const QString& uf, const QString& cep) {
    Texto_Endereco t{Normaliza(bairro), Normaliza(cidade), util::Apara(uf).isEmpty() ? QStringLiteral("MG") : uf,
                     util::Apara(Extrai_Logradouro(Normaliza(endereco))), QString()};
    // Extraction can empty a line that was not blank: ", 12" has nothing before its comma. The "."
    // is therefore applied again here.
    if (t.rua.isEmpty()) t.rua = QStringLiteral(".");
    // "30.130-010" becomes "30130010". With fewer than 8 digits the whole code is replaced by
    // zeros instead of being padded, and digits past the eighth are dropped.
    const QString digitos_cep = util::Somente_Numeros(cep);
    t.cep = digitos_cep.size() < 8 ? QStringLiteral("00000000") : digitos_cep.left(8);
    return t;
}

// The search values must be given in this same order, with the city before the district.
const QString kChaveEnderecoCorreio = QStringLiteral("ECO_ENDERECO;ECO_CODIGO_CIDADE;ECO_CODIGO_BAIRRO;ECO_CEP");

void Abre_Tabelas(Base_Unificacao& base) {
    for (db::TabelaPesquisa* tbl : {&base.TBL_BAIRRO, &base.TBL_CIDADE, &base.TBL_UF, &base.TBL_ENDERECOCORREIO})
        tbl->abre();
}

}  // namespace

const QString kGeradorEnderecoCorreio = QStringLiteral("GEN_ECO_PK_ENDERECOCORREIO");

std::int32_t Registra_Endereco_Correio(Base_Unificacao& base, const QString& endereco, const QString& bairro,
                                       const QString& cidade, const QString& uf, const QString& cep) {
    return Registra_Endereco_Correio(base, endereco, bairro, cidade, uf, cep, Carimbo_Agora(), nullptr);
}

std::int32_t Registra_Endereco_Correio(Base_Unificacao& base, const QString& endereco, const QString& bairro,
                                       const QString& cidade, const QString& uf, const QString& cep,
                                       const Carimbo_Inclusao& carimbo, db::Fonte_Chaves* chaves) {
    const Texto_Endereco t = Texto_Do_Endereco(endereco, bairro, cidade, uf, cep);
    Abre_Tabelas(base);

    auto& TBL_BAIRRO = base.TBL_BAIRRO;
    if (!TBL_BAIRRO.localiza(QStringLiteral("BAI_NOME"), {t.bairro})) {
        Cria_Registro(base, TBL_BAIRRO, QStringLiteral("Falha ao Registrar Bairro - "), [&] {
            // District and city keys are drawn from the generator even when the caller supplies
            // `chaves`, which serves the postal address alone.
            TBL_BAIRRO.define(QStringLiteral("BAI_PK_BAIRRO"),
                              db::Proximo_Valor_Gerador(base.QR_PROXIMO, QStringLiteral("GEN_BAI_PK_BAIRRO")));
            TBL_BAIRRO.define(QStringLiteral("BAI_NOME"), t.bairro);
            TBL_BAIRRO.define(QStringLiteral("BAI_CODIGO_TIPO_BAIRRO"), 1);
            Define_Inclusao(TBL_BAIRRO, "BAI", carimbo);
        });
    }
    // Reads the current row, which is either the one localiza stopped on or the one just saved.
    const db::Valor chave_bairro = TBL_BAIRRO.campo(QStringLiteral("BAI_PK_BAIRRO"));

    auto& TBL_CIDADE = base.TBL_CIDADE;
    if (!TBL_CIDADE.localiza(QStringLiteral("CID_NOME"), {t.cidade})) {
        Cria_Registro(base, TBL_CIDADE, QStringLiteral("Falha ao Registrar Cidade - "), [&] {
            TBL_CIDADE.define(QStringLiteral("CID_PK_CIDADE"),
                              db::Proximo_Valor_Gerador(base.QR_PROXIMO, QStringLiteral("GEN_CID_PK_CIDADE")));
            TBL_CIDADE.define(QStringLiteral("CID_NOME"), t.cidade);
            Define_Inclusao(TBL_CIDADE, "CID", carimbo);
        });
    }
    const db::Valor chave_cidade = TBL_CIDADE.campo(QStringLiteral("CID_PK_CIDADE"));

    auto& TBL_UF = base.TBL_UF;
    // The state code is itself the key, so no generator is involved, and an unknown code also
    // serves as its own description.
    if (!TBL_UF.localiza(QStringLiteral("UFE_CODIGO"), {t.uf})) {
        Cria_Registro(base, TBL_UF, QStringLiteral("Falha ao Registrar UF no Endereço - "), [&] {
            TBL_UF.define(QStringLiteral("UFE_CODIGO"), t.uf);
            TBL_UF.define(QStringLiteral("UFE_DESCRICAO"), t.uf);
            TBL_UF.define(QStringLiteral("UFE_CODIGO_ALIQUOTAICMS_INTERNA"), 3);
            Define_Inclusao(TBL_UF, "UFE", carimbo);
        });
    }
    // as the destination spells it
    const db::Valor uf_destino = TBL_UF.campo(QStringLiteral("UFE_CODIGO"));

    auto& TBL_ENDERECOCORREIO = base.TBL_ENDERECOCORREIO;
    try {
        // A match returns at once, with nothing written or committed.
        if (TBL_ENDERECOCORREIO.localiza(kChaveEnderecoCorreio, {t.rua, chave_cidade, chave_bairro, t.cep}))
            return TBL_ENDERECOCORREIO.campo(QStringLiteral("ECO_PK_ENDERECOCORREIO")).inteiro();
        const std::int32_t chave = db::Proxima_Chave(base.QR_PROXIMO, chaves, kGeradorEnderecoCorreio);
        TBL_ENDERECOCORREIO.insere();
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_PK_ENDERECOCORREIO"), chave);
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_ENDERECO"), t.rua);
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_CODIGO_BAIRRO"), chave_bairro);
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_CODIGO_CIDADE"), chave_cidade);
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_CODIGO_UF"), uf_destino);
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_CODIGO_PAIS"), 1);
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_CODIGO_TIPO_ENDERECO"), 1);
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_CEP"), t.cep);
        Define_Inclusao(TBL_ENDERECOCORREIO, "ECO", carimbo);
        TBL_ENDERECOCORREIO.grava();
        base.DB_DESTINO.commit_retaining();
        return chave;
    } catch (const std::exception& e) {
        // Also reached when the search or the key draw fails, before there is a row to cancel.
        TBL_ENDERECOCORREIO.cancela();
        Relanca_Com_Prefixo(QStringLiteral("Falha ao Registrar Endereço. "), e);
    }
}

}  // namespace unificacao
