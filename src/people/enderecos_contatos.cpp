#include "people/enderecos_contatos.h"

#include "db/chaves.h"
#include "people/classificacao.h"
#include "people/endereco_correio.h"
#include "util/texto.h"

namespace unificacao {

const Familia_Endereco kEnderecosCliente{
    .conjunto = &Base_Unificacao::CDS_ENDERECOCLIENTE,
    .consulta_origem =
        "SELECT ECL_CODIGO_TIPO, ECL_NUMERO, ECO_ENDERECO, ECO_CEP, ECO_CODIGO_UF, BAI_NOME, CID_NOME "
        "FROM SCA_ENDERECOCLIENTE "
        "INNER JOIN SCA_ENDERECOCORREIO ON ECL_CODIGO_END_CORREIO = ECO_PK_ENDERECOCORREIO "
        "INNER JOIN SCA_BAIRRO ON ECO_CODIGO_BAIRRO = BAI_PK_BAIRRO "
        "INNER JOIN SCA_CIDADE ON ECO_CODIGO_CIDADE = CID_PK_CIDADE "
        "WHERE ECL_CODIGO_CLIENTE = ?",
    .coluna_chave = "ECL_PK_ENDERECOCLIENTE",
    .coluna_dono = "ECL_CODIGO_CLIENTE",
    .coluna_correio = "ECL_CODIGO_END_CORREIO",
    .coluna_tipo = "ECL_CODIGO_TIPO",
    .coluna_numero = "ECL_NUMERO",
    .coluna_usuario = "ECL_CODIGO_USUARIO_INC",
    .coluna_data = "ECL_DT_INCLUSAO",
    .coluna_hora = "ECL_HR_INCLUSAO",
    .gerador = "GEN_ECL_PK_ENDERECOCLIENTE",
    .falha = "Falha ao Registrar Endereço do Cliente ",
};

const Familia_Endereco kEnderecosFornecedor{
    .conjunto = &Base_Unificacao::CDS_ENDERECOFORNECEDOR,
    .consulta_origem =
        "SELECT EFO_CODIGO_TIPO, EFO_NUMERO, ECO_ENDERECO, ECO_CEP, ECO_CODIGO_UF, BAI_NOME, CID_NOME "
        "FROM SCA_ENDERECOFORNECEDOR "
        "INNER JOIN SCA_ENDERECOCORREIO ON EFO_CODIGO_END_CORREIO = ECO_PK_ENDERECOCORREIO "
        "INNER JOIN SCA_BAIRRO ON ECO_CODIGO_BAIRRO = BAI_PK_BAIRRO "
        "INNER JOIN SCA_CIDADE ON ECO_CODIGO_CIDADE = CID_PK_CIDADE "
        "WHERE EFO_CODIGO_FORNECEDOR = ?",
    .coluna_chave = "EFO_PK_ENDERECOFORNECEDOR",
    .coluna_dono = "EFO_CODIGO_FORNECEDOR",
    .coluna_correio = "EFO_CODIGO_END_CORREIO",
    .coluna_tipo = "EFO_CODIGO_TIPO",
    .coluna_numero = "EFO_NUMERO",
    .coluna_usuario = "EFO_CODIGO_USUARIO_INC",
    .coluna_data = "EFO_DT_INCLUSAO",
    .coluna_hora = "EFO_HR_INCLUSAO",
    .gerador = "GEN_EFO_PK_ENDERECOFORNECEDOR",
    .falha = "Falha ao Registrar Endereço do FORNECEDOR ",
};

const Familia_Contato kContatosCliente{
    .conjunto = &Base_Unificacao::CDS_CONTATOCLIENTE,
    .consulta_origem = "SELECT TCO_CODIGO, CCI_NOME FROM SCA_CONTATOCLIENTE, SCA_TIPOCONTATO "
                       "WHERE TCO_PK_TIPOCONTATO = CCI_CODIGO_TIPO_CONTATO AND CCI_CODIGO_CLIENTE = ?",
    .coluna_nome_origem = "CCI_NOME",
    .coluna_chave = "CCI_PK_CONTATOCLIENTE",
    .coluna_dono = "CCI_CODIGO_CLIENTE",
    .coluna_tipo = "CCI_CODIGO_TIPO_CONTATO",
    .coluna_nome = "CCI_NOME",
    .coluna_usuario = "CCI_CODIGO_USUARIO_INC",
    .coluna_data = "CCI_DT_INCLUSAO",
    .coluna_hora = "CCI_HR_INCLUSAO",
    .gerador = "GEN_CCI_PK_CONTATOCLIENTE",
    .dono = "Cliente",
    .aviso = "Falha ao incluir contatos do cliente ",
    .falha = "Falha ao Registrar Contato do Cliente ",
    // never reset: its rows are what keeps a client from receiving the same contact twice
    .reinicia_acima_de_500 = false,
};

const Familia_Contato kContatosFornecedor{
    .conjunto = &Base_Unificacao::CDS_CONTATOFORNECEDOR,
    .consulta_origem = "SELECT TCO_CODIGO, CFO_NOME FROM SCA_CONTATOFORNECEDOR, SCA_TIPOCONTATO "
                       "WHERE TCO_PK_TIPOCONTATO = CFO_CODIGO_TIPO_CONTATO AND CFO_CODIGO_FORNECEDOR = ?",
    .coluna_nome_origem = "CFO_NOME",
    .coluna_chave = "CFO_PK_CONTATOFORNECEDOR",
    .coluna_dono = "CFO_CODIGO_FORNECEDOR",
    .coluna_tipo = "CFO_CODIGO_TIPO_CONTATO",
    .coluna_nome = "CFO_NOME",
    .coluna_usuario = "CFO_CODIGO_USUARIO_INC",
    .coluna_data = "CFO_DT_INCLUSAO",
    .coluna_hora = "CFO_HR_INCLUSAO",
    .gerador = "GEN_CFO_PK_CONTATOFORNECEDOR",
    .dono = "Fornecedor",
    .aviso = nullptr,
    .falha = "Falha ao Registrar Contato do FORNECEDOR ",
    .reinicia_acima_de_500 = true,
};

namespace {
QString L(const char* nome) { return QString::fromUtf8(nome); }
}  // namespace

void Copia_Enderecos(Base_Unificacao& base, const Familia_Endereco& familia, std::int32_t codigo_origem,
                     std::int32_t codigo_destino) {
    auto& origem = base.CDS_ORIGEM2;
    origem.abre(L(familia.consulta_origem), {codigo_origem});
    const QString coluna_tipo = L(familia.coluna_tipo);
    const QString coluna_numero = L(familia.coluna_numero);
    for (origem.primeiro(); !origem.fim(); origem.proximo()) {
        const std::int32_t chave = Registra_Endereco_Correio(
            base, origem.campo(QStringLiteral("ECO_ENDERECO")).texto(), origem.campo(QStringLiteral("BAI_NOME")).texto(),
            origem.campo(QStringLiteral("CID_NOME")).texto(), origem.campo(QStringLiteral("ECO_CODIGO_UF")).texto(),
            origem.campo(QStringLiteral("ECO_CEP")).texto());
        Inclui_Endereco(base, familia, codigo_destino, origem.campo(coluna_tipo).texto(), chave,
                        origem.campo(coluna_numero).texto());
    }
    origem.fecha();
}

void Copia_Contatos(Base_Unificacao& base, const Familia_Contato& familia, std::int32_t codigo_origem,
                    std::int32_t codigo_destino) {
    auto& origem = base.CDS_ORIGEM2;
    origem.abre(L(familia.consulta_origem), {codigo_origem});
    const QString coluna_nome = L(familia.coluna_nome_origem);
    for (origem.primeiro(); !origem.fim(); origem.proximo())
        Inclui_Contato(base, familia, codigo_destino, origem.campo(QStringLiteral("TCO_CODIGO")).texto(),
                       origem.campo(coluna_nome).texto());
}

void Inclui_Endereco(Base_Unificacao& base, const Familia_Endereco& familia, std::int32_t dono, const QString& tipo,
                     std::int32_t chave_correio, const QString& numero) {
    db::ConjuntoInclusao& cds = base.*familia.conjunto;
    cds.abre();
    const QString numero_gravado = util::Apara(numero).isEmpty() ? QStringLiteral("S/N") : numero;
    try {
        const Carimbo_Inclusao carimbo = Carimbo_Agora();
        cds.insere();
        cds.define(L(familia.coluna_chave), db::Proximo_Valor_Gerador(base.QR_PROXIMO, L(familia.gerador)));
        cds.define(L(familia.coluna_dono), dono);
        cds.define(L(familia.coluna_correio), chave_correio);
        cds.define(L(familia.coluna_tipo), tipo);
        cds.define(L(familia.coluna_numero), numero_gravado);
        cds.define(L(familia.coluna_usuario), 0);
        cds.define(L(familia.coluna_data), carimbo.data);
        cds.define(L(familia.coluna_hora), carimbo.hora);
        cds.grava();
        cds.aplica();
        base.DB_DESTINO.commit_retaining();
        cds.reinicia_se_cheio();
    } catch (const std::exception& e) {
        cds.cancela();
        Relanca_Com_Prefixo(L(familia.falha), e);
    }
}

void Inclui_Contato(Base_Unificacao& base, const Familia_Contato& familia, std::int32_t dono,
                    const QString& codigo_tipo, const QString& nome) {
    if (util::Apara(nome).isEmpty()) return;
    db::ConjuntoInclusao& cds = base.*familia.conjunto;
    cds.abre();
    auto& tipos = base.TBL_TIPOCONTATO;
    tipos.abre();
    if (!tipos.localiza(QStringLiteral("TCO_CODIGO"), {codigo_tipo})) {
        base.Registra_Log(QStringLiteral("%1 %2: contato \"%3\" não incluído, o tipo de contato \"%4\" não existe no "
                                         "banco de destino")
                              .arg(L(familia.dono))
                              .arg(dono)
                              .arg(nome, codigo_tipo));
        return;
    }
    const db::Valor tipo = tipos.campo(QStringLiteral("TCO_PK_TIPOCONTATO"));
    try {
        const QString chave_repetido = L(familia.coluna_dono) + u';' + L(familia.coluna_tipo) + u';' +
                                       L(familia.coluna_nome);
        if (cds.localiza(chave_repetido, {dono, tipo, nome})) return;
        const Carimbo_Inclusao carimbo = Carimbo_Agora();
        cds.insere();
        cds.define(L(familia.coluna_chave), db::Proximo_Valor_Gerador(base.QR_PROXIMO, L(familia.gerador)));
        cds.define(L(familia.coluna_dono), dono);
        cds.define(L(familia.coluna_tipo), tipo);
        cds.define(L(familia.coluna_nome), nome);
        cds.define(L(familia.coluna_usuario), 0);
        cds.define(L(familia.coluna_data), carimbo.data);
        cds.define(L(familia.coluna_hora), carimbo.hora);
        cds.grava();
        cds.aplica();
        base.DB_DESTINO.commit_retaining();
        if (familia.reinicia_acima_de_500) cds.reinicia_se_cheio();
    } catch (const std::exception& e) {
        if (familia.aviso) base.operador().Mostra_Mensagem(L(familia.aviso) + QString::number(dono));
        cds.cancela();
        Relanca_Com_Prefixo(L(familia.falha), e);
    }
}

void Inclui_Cliente_Empresa_Master(Base_Unificacao& base, std::int32_t cliente, std::int32_t empresa,
                                   const db::Valor& data_inclusao, const db::Valor& hora_inclusao) {
    auto& cds = base.CDS_DESTINO1;
    cds.abre(QStringLiteral("SELECT * FROM SCA_CLIENTEEMPRESAMASTER WHERE CEM_CODIGO_CLIENTE = ?"), {cliente});
    if (!cds.vazio()) return;
    cds.insere();
    cds.define(QStringLiteral("CEM_PK_CLIEMPRESAMASTER"),
               db::Proximo_Valor_Gerador(base.QR_PROXIMO, QStringLiteral("GEN_CEM_EMPRESAMASTER")));
    cds.define(QStringLiteral("CEM_CODIGO_CLIENTE"), cliente);
    cds.define(QStringLiteral("CEM_CODIGO_EMPRESAMASTER"), empresa);
    cds.define(QStringLiteral("CEM_CODIGO_USUARIO_INC"), 0);
    cds.define(QStringLiteral("CEM_DT_INCLUSAO"), data_inclusao);
    cds.define(QStringLiteral("CEM_HR_INCLUSAO"), hora_inclusao);
    cds.grava();
    cds.aplica();
}

}  // namespace unificacao
