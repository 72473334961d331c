#include "people/endereco_correio.h"

#include "db/chaves.h"
#include "people/classificacao.h"
#include "util/texto.h"

#include <functional>

namespace unificacao {
namespace {

QString Normaliza(const QString& texto) {
    QString normalizado = util::Maiusculas_Simples(util::Apara(texto));
    normalizado.replace(u'\'', u' ');
    return normalizado.isEmpty() ? QStringLiteral(".") : normalizado;
}

// Creates a record in a lookup table and commits it; any failure cancels the pending row and
// comes back with `prefixo` before its message.
void Cria_Registro(Base_Unificacao& base, db::TabelaPesquisa& tbl, const QString& prefixo,
                   const std::function<void()>& preenche) {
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

QString Extrai_Logradouro(const QString& linha) {
    if (const qsizetype virgula = linha.indexOf(u','); virgula >= 0) return linha.left(virgula);
    // the letter just before "º" is the N of "Nº" and goes with it
    if (const qsizetype ordinal = linha.indexOf(QChar(0x00BA)); ordinal >= 0)
        return linha.left(ordinal > 0 ? ordinal - 1 : 0);
    QString resultado = linha;
    const QString digitos = util::Somente_Numeros(linha);
    if (!digitos.isEmpty()) {
        if (const qsizetype inicio = resultado.indexOf(digitos); inicio >= 0) resultado.remove(inicio, digitos.size());
    }
    return util::Apara(resultado);
}

std::int32_t Registra_Endereco_Correio(Base_Unificacao& base, const QString& endereco, const QString& bairro,
                                       const QString& cidade, const QString& uf, const QString& cep) {
    return Registra_Endereco_Correio(base, endereco, bairro, cidade, uf, cep, Carimbo_Agora());
}

std::int32_t Registra_Endereco_Correio(Base_Unificacao& base, const QString& endereco, const QString& bairro,
                                       const QString& cidade, const QString& uf, const QString& cep,
                                       const Carimbo_Inclusao& carimbo) {
    const QString nome_bairro = Normaliza(bairro);
    const QString nome_cidade = Normaliza(cidade);
    const QString codigo_uf = util::Apara(uf).isEmpty() ? QStringLiteral("MG") : uf;

    for (db::TabelaPesquisa* tbl : {&base.TBL_BAIRRO, &base.TBL_CIDADE, &base.TBL_UF, &base.TBL_ENDERECOCORREIO})
        tbl->abre();

    auto& TBL_BAIRRO = base.TBL_BAIRRO;
    if (!TBL_BAIRRO.localiza(QStringLiteral("BAI_NOME"), {nome_bairro})) {
        Cria_Registro(base, TBL_BAIRRO, QStringLiteral("Falha ao Registrar Bairro - "), [&] {
            TBL_BAIRRO.define(QStringLiteral("BAI_PK_BAIRRO"),
                              db::Proximo_Valor_Gerador(base.QR_PROXIMO, QStringLiteral("GEN_BAI_PK_BAIRRO")));
            TBL_BAIRRO.define(QStringLiteral("BAI_NOME"), nome_bairro);
            TBL_BAIRRO.define(QStringLiteral("BAI_CODIGO_TIPO_BAIRRO"), 1);
            TBL_BAIRRO.define(QStringLiteral("BAI_CODIGO_USUARIO_INC"), 0);
            TBL_BAIRRO.define(QStringLiteral("BAI_DT_INCLUSAO"), carimbo.data);
            TBL_BAIRRO.define(QStringLiteral("BAI_HR_INCLUSAO"), carimbo.hora);
        });
    }
    const db::Valor chave_bairro = TBL_BAIRRO.campo(QStringLiteral("BAI_PK_BAIRRO"));

    auto& TBL_CIDADE = base.TBL_CIDADE;
    if (!TBL_CIDADE.localiza(QStringLiteral("CID_NOME"), {nome_cidade})) {
        Cria_Registro(base, TBL_CIDADE, QStringLiteral("Falha ao Registrar Cidade - "), [&] {
            TBL_CIDADE.define(QStringLiteral("CID_PK_CIDADE"),
                              db::Proximo_Valor_Gerador(base.QR_PROXIMO, QStringLiteral("GEN_CID_PK_CIDADE")));
            TBL_CIDADE.define(QStringLiteral("CID_NOME"), nome_cidade);
            TBL_CIDADE.define(QStringLiteral("CID_CODIGO_USUARIO_INC"), 0);
            TBL_CIDADE.define(QStringLiteral("CID_DT_INCLUSAO"), carimbo.data);
            TBL_CIDADE.define(QStringLiteral("CID_HR_INCLUSAO"), carimbo.hora);
        });
    }
    const db::Valor chave_cidade = TBL_CIDADE.campo(QStringLiteral("CID_PK_CIDADE"));

    auto& TBL_UF = base.TBL_UF;
    if (!TBL_UF.localiza(QStringLiteral("UFE_CODIGO"), {codigo_uf})) {
        Cria_Registro(base, TBL_UF, QStringLiteral("Falha ao Registrar UF no Endereço - "), [&] {
            TBL_UF.define(QStringLiteral("UFE_CODIGO"), codigo_uf);
            TBL_UF.define(QStringLiteral("UFE_DESCRICAO"), codigo_uf);
            TBL_UF.define(QStringLiteral("UFE_CODIGO_ALIQUOTAICMS_INTERNA"), 3);
            TBL_UF.define(QStringLiteral("UFE_CODIGO_USUARIO_INC"), 0);
            TBL_UF.define(QStringLiteral("UFE_DT_INCLUSAO"), carimbo.data);
            TBL_UF.define(QStringLiteral("UFE_HR_INCLUSAO"), carimbo.hora);
        });
    }
    // as the destination spells it
    const db::Valor uf_destino = TBL_UF.campo(QStringLiteral("UFE_CODIGO"));

    QString rua = util::Apara(Extrai_Logradouro(Normaliza(endereco)));
    if (rua.isEmpty()) rua = QStringLiteral(".");
    const QString digitos_cep = util::Somente_Numeros(cep);
    const QString codigo_cep = digitos_cep.size() < 8 ? QStringLiteral("00000000") : digitos_cep.left(8);

    auto& TBL_ENDERECOCORREIO = base.TBL_ENDERECOCORREIO;
    try {
        if (TBL_ENDERECOCORREIO.localiza(QStringLiteral("ECO_ENDERECO;ECO_CODIGO_CIDADE;ECO_CODIGO_BAIRRO;ECO_CEP"),
                                         {rua, chave_cidade, chave_bairro, codigo_cep}))
            return TBL_ENDERECOCORREIO.campo(QStringLiteral("ECO_PK_ENDERECOCORREIO")).inteiro();
        const std::int32_t chave =
            db::Proximo_Valor_Gerador(base.QR_PROXIMO, QStringLiteral("GEN_ECO_PK_ENDERECOCORREIO"));
        TBL_ENDERECOCORREIO.insere();
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_PK_ENDERECOCORREIO"), chave);
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_ENDERECO"), rua);
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_CODIGO_BAIRRO"), chave_bairro);
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_CODIGO_CIDADE"), chave_cidade);
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_CODIGO_UF"), uf_destino);
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_CODIGO_PAIS"), 1);
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_CODIGO_TIPO_ENDERECO"), 1);
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_CEP"), codigo_cep);
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_CODIGO_USUARIO_INC"), 0);
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_DT_INCLUSAO"), carimbo.data);
        TBL_ENDERECOCORREIO.define(QStringLiteral("ECO_HR_INCLUSAO"), carimbo.hora);
        TBL_ENDERECOCORREIO.grava();
        base.DB_DESTINO.commit_retaining();
        return chave;
    } catch (const std::exception& e) {
        TBL_ENDERECOCORREIO.cancela();
        Relanca_Com_Prefixo(QStringLiteral("Falha ao Registrar Endereço. "), e);
    }
}

}  // namespace unificacao
