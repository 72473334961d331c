/*
 * Copies the addresses and contacts of an origin client or supplier to its new destination code,
 * and links new clients to a company. Two paths end in the same writers, Inclui_Endereco and
 * Inclui_Contato: Copia_Enderecos and Copia_Contatos query one owner at a time, while
 * Filhos_Da_Origem takes the rows from one long query per family, which Filhos_Caminhados walks in
 * step with the caller's loop. The four family descriptions carry the SQL, column names,
 * generators and messages, so the routines do not test which kind of owner they serve. In the
 * walked path the caller must account for its owners one by one, with copia for those it creates
 * and pula for those it skips. CDS_ORIGEM2 is shared by the per-owner reads, so rows are copied
 * out of it before it is opened again.
 */
#include "people/enderecos_contatos.h"

#include "db/chaves.h"
#include "people/classificacao.h"
#include "people/endereco_correio.h"
#include "util/erro.h"
#include "util/texto.h"

#include <iterator>
#include <unordered_map>

namespace unificacao {

// The walk joins the client by LEFT JOIN to the parenthesised inner joins, so a client without a
// complete address still yields one row, with FILHO null. Clients from 99000 up are not in the
// walk and can only be read by consulta_origem. Both queries must expose the same column names,
// because the same lookup serves either one.
const Familia_Endereco kEnderecosCliente{
    .conjunto = &Base_Unificacao::CDS_ENDERECOCLIENTE,
    .consulta_origem =
        "SELECT ECL_CODIGO_TIPO, ECL_NUMERO, ECO_ENDERECO, ECO_CEP, ECO_CODIGO_UF, BAI_NOME, CID_NOME "
        "FROM SCA_ENDERECOCLIENTE "
        "INNER JOIN SCA_ENDERECOCORREIO ON ECL_CODIGO_END_CORREIO = ECO_PK_ENDERECOCORREIO "
        "INNER JOIN SCA_BAIRRO ON ECO_CODIGO_BAIRRO = BAI_PK_BAIRRO "
        "INNER JOIN SCA_CIDADE ON ECO_CODIGO_CIDADE = CID_PK_CIDADE "
        "WHERE ECL_CODIGO_CLIENTE = ?",
    .consulta_caminhada =
        "SELECT CLI_CODIGO AS DONO, ECL_PK_ENDERECOCLIENTE AS FILHO, ECL_CODIGO_TIPO, ECL_NUMERO, ECO_ENDERECO, "
        "ECO_CEP, ECO_CODIGO_UF, BAI_NOME, CID_NOME "
        "FROM SCA_CLIENTE LEFT JOIN (SCA_ENDERECOCLIENTE "
        "INNER JOIN SCA_ENDERECOCORREIO ON ECL_CODIGO_END_CORREIO = ECO_PK_ENDERECOCORREIO "
        "INNER JOIN SCA_BAIRRO ON ECO_CODIGO_BAIRRO = BAI_PK_BAIRRO "
        "INNER JOIN SCA_CIDADE ON ECO_CODIGO_CIDADE = CID_PK_CIDADE) ON ECL_CODIGO_CLIENTE = CLI_CODIGO "
        "WHERE CLI_CODIGO < 99000 "
        "ORDER BY CLI_NOME, CLI_CODIGO, ECL_PK_ENDERECOCLIENTE",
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

// Supplier counterpart of kEnderecosCliente. The EFO_ columns are named through the fields below,
// but ECO_ENDERECO, ECO_CEP, ECO_CODIGO_UF, BAI_NOME and CID_NOME are asked for by fixed name in
// Colunas_De_Endereco, so both queries must keep them.
const Familia_Endereco kEnderecosFornecedor{
    .conjunto = &Base_Unificacao::CDS_ENDERECOFORNECEDOR,
    .consulta_origem =
        "SELECT EFO_CODIGO_TIPO, EFO_NUMERO, ECO_ENDERECO, ECO_CEP, ECO_CODIGO_UF, BAI_NOME, CID_NOME "
        "FROM SCA_ENDERECOFORNECEDOR "
        "INNER JOIN SCA_ENDERECOCORREIO ON EFO_CODIGO_END_CORREIO = ECO_PK_ENDERECOCORREIO "
        "INNER JOIN SCA_BAIRRO ON ECO_CODIGO_BAIRRO = BAI_PK_BAIRRO "
        "INNER JOIN SCA_CIDADE ON ECO_CODIGO_CIDADE = CID_PK_CIDADE "
        "WHERE EFO_CODIGO_FORNECEDOR = ?",
    .consulta_caminhada =
        "SELECT FOR_CODIGO AS DONO, EFO_PK_ENDERECOFORNECEDOR AS FILHO, EFO_CODIGO_TIPO, EFO_NUMERO, ECO_ENDERECO, "
        "ECO_CEP, ECO_CODIGO_UF, BAI_NOME, CID_NOME "
        "FROM SCA_FORNECEDOR LEFT JOIN (SCA_ENDERECOFORNECEDOR "
        "INNER JOIN SCA_ENDERECOCORREIO ON EFO_CODIGO_END_CORREIO = ECO_PK_ENDERECOCORREIO "
        "INNER JOIN SCA_BAIRRO ON ECO_CODIGO_BAIRRO = BAI_PK_BAIRRO "
        "INNER JOIN SCA_CIDADE ON ECO_CODIGO_CIDADE = CID_PK_CIDADE) ON EFO_CODIGO_FORNECEDOR = FOR_CODIGO "
        "WHERE FOR_CODIGO < 99000 "
        "ORDER BY FOR_NOME, FOR_CODIGO, EFO_PK_ENDERECOFORNECEDOR",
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

// The queries carry the type's code, TCO_CODIGO, and not its origin key: Inclui_Contato looks the
// code up in the destination and stores the key found there.
const Familia_Contato kContatosCliente{
    .conjunto = &Base_Unificacao::CDS_CONTATOCLIENTE,
    .consulta_origem = "SELECT TCO_CODIGO, CCI_NOME FROM SCA_CONTATOCLIENTE, SCA_TIPOCONTATO "
                       "WHERE TCO_PK_TIPOCONTATO = CCI_CODIGO_TIPO_CONTATO AND CCI_CODIGO_CLIENTE = ?",
    .consulta_caminhada =
        "SELECT CLI_CODIGO AS DONO, CCI_PK_CONTATOCLIENTE AS FILHO, TCO_CODIGO, CCI_NOME "
        "FROM SCA_CLIENTE LEFT JOIN (SCA_CONTATOCLIENTE "
        "INNER JOIN SCA_TIPOCONTATO ON TCO_PK_TIPOCONTATO = CCI_CODIGO_TIPO_CONTATO) ON CCI_CODIGO_CLIENTE = CLI_CODIGO "
        "WHERE CLI_CODIGO < 99000 "
        "ORDER BY CLI_NOME, CLI_CODIGO, CCI_PK_CONTATOCLIENTE",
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

// With aviso null, a failure raises the prefixed error without showing a message box first.
const Familia_Contato kContatosFornecedor{
    .conjunto = &Base_Unificacao::CDS_CONTATOFORNECEDOR,
    .consulta_origem = "SELECT TCO_CODIGO, CFO_NOME FROM SCA_CONTATOFORNECEDOR, SCA_TIPOCONTATO "
                       "WHERE TCO_PK_TIPOCONTATO = CFO_CODIGO_TIPO_CONTATO AND CFO_CODIGO_FORNECEDOR = ?",
    .consulta_caminhada =
        "SELECT FOR_CODIGO AS DONO, CFO_PK_CONTATOFORNECEDOR AS FILHO, TCO_CODIGO, CFO_NOME "
        "FROM SCA_FORNECEDOR LEFT JOIN (SCA_CONTATOFORNECEDOR "
        "INNER JOIN SCA_TIPOCONTATO ON TCO_PK_TIPOCONTATO = CFO_CODIGO_TIPO_CONTATO) ON CFO_CODIGO_FORNECEDOR = FOR_CODIGO "
        "WHERE FOR_CODIGO < 99000 "
        "ORDER BY FOR_NOME, FOR_CODIGO, CFO_PK_CONTATOFORNECEDOR",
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

const QString& L(const char* nome) { return util::Nome_Fixo(nome); }

std::int32_t Chave(Base_Unificacao& base, db::Fonte_Chaves* chaves, const char* gerador) {
    return db::Proxima_Chave(base.QR_PROXIMO, chaves, L(gerador));
}

// The columns a contact already written for its owner is found by, one text per family (the set
// finds its index by the text's address).
const QString& Chave_Repetido(const Familia_Contato& familia) {
    // Keyed by the family's address, so a family passed here must live as long as the thread, as
    // the constants above do. An unordered_map does not move its elements when it grows, so the
    // returned reference and its address stay the same for later calls.
    thread_local std::unordered_map<const Familia_Contato*, QString> chaves;
    auto [it, nova] = chaves.try_emplace(&familia);
    // For kContatosCliente this gives "CCI_CODIGO_CLIENTE;CCI_CODIGO_TIPO_CONTATO;CCI_NOME". The
    // order must match the values Inclui_Contato searches with: owner, type, name.
    if (nova) it->second = L(familia.coluna_dono) + u';' + L(familia.coluna_tipo) + u';' + L(familia.coluna_nome);
    return it->second;
}

// Where a column of an origin record set or reader is, found once for all its rows.
template <class Fonte>
int Coluna(const Fonte& origem, const char* nome) {
    const int i = origem.indice_coluna(L(nome));
    // Stops at the missing column by name; a -1 let through would be cast to size_t and index far
    // outside the row.
    if (i < 0) throw db::Coluna_Nao_Lida(QStringLiteral("de endereços e contatos da origem"), L(nome));
    return i;
}

}  // namespace

namespace {

// The columns the copies read, where `fonte` (a record set or a reader) has them.
template <class Fonte>
Colunas_Endereco Colunas_De_Endereco(const Fonte& fonte, const Familia_Endereco& familia) {
    auto c = [&](const char* nome) { return Coluna(fonte, nome); };
    // Positional: the order must follow the fields of Colunas_Endereco (tipo, numero, rua, bairro,
    // cidade, uf, cep). They are all int, so a swapped pair would compile and write one column's
    // text into another.
    return {c(familia.coluna_tipo), c(familia.coluna_numero), c("ECO_ENDERECO"), c("BAI_NOME"),
            c("CID_NOME"),          c("ECO_CODIGO_UF"),        c("ECO_CEP")};
}
template <class Fonte>
Colunas_Contato Colunas_De_Contato(const Fonte& fonte, const Familia_Contato& familia) {
    // Positional as well: type code first, then the contact's name.
    return {Coluna(fonte, "TCO_CODIGO"), Coluna(fonte, familia.coluna_nome_origem)};
}

// The owner's rows read by the family's own query into CDS_ORIGEM2.
Linhas_Origem Le_Do_Dono(db::Cursor& origem, const char* consulta, std::int32_t dono) {
    origem.abre(L(consulta), {dono});
    Linhas_Origem linhas;
    // The rows are copied out, so they outlast the cursor's next opening for another owner or
    // family.
    for (int i = 0; i < origem.quantidade(); ++i) linhas.push_back(origem.linha(i));
    return linhas;
}

void Escreve_Endereco(Base_Unificacao& base, const Familia_Endereco& familia, const std::vector<db::Valor>& linha,
                      const Colunas_Endereco& c, std::int32_t codigo_destino, const Carimbo_Inclusao& carimbo,
                      db::Fonte_Chaves* chaves) {
    auto texto = [&](int coluna) { return linha[static_cast<size_t>(coluna)].texto(); };
    // The postal address comes first because the owner's address row stores its key. It is
    // committed on its own, so it remains in the destination even if the row that was to use it
    // fails.
    const std::int32_t chave = Registra_Endereco_Correio(base, texto(c.rua), texto(c.bairro), texto(c.cidade),
                                                         texto(c.uf), texto(c.cep), carimbo, chaves);
    Inclui_Endereco(base, familia, codigo_destino, texto(c.tipo), chave, texto(c.numero), carimbo, chaves);
}

void Escreve_Contatos(Base_Unificacao& base, const Familia_Contato& familia, const Linhas_Origem& linhas,
                      const Colunas_Contato& c, std::int32_t codigo_destino, const Carimbo_Inclusao& carimbo,
                      db::Fonte_Chaves* chaves) {
    for (const auto& linha : linhas)
        Inclui_Contato(base, familia, codigo_destino, linha[static_cast<size_t>(c.tipo)].texto(),
                       linha[static_cast<size_t>(c.nome)].texto(), carimbo, chaves);
}

// Each address registered and written before the next is read, as the family's operations go.
void Enderecos_Do_Dono(Base_Unificacao& base, const Familia_Endereco& familia, std::int32_t codigo_origem,
                       std::int32_t codigo_destino, const Carimbo_Inclusao& carimbo) {
    auto& origem = base.CDS_ORIGEM2;
    const Linhas_Origem linhas = Le_Do_Dono(origem, familia.consulta_origem, codigo_origem);
    // Column positions belong to the query just opened, so they are looked up after Le_Do_Dono and
    // not before.
    const Colunas_Endereco c = Colunas_De_Endereco(origem, familia);
    for (const auto& linha : linhas) Escreve_Endereco(base, familia, linha, c, codigo_destino, carimbo, nullptr);
    origem.fecha();
}

// Same cursor and same steps as the addresses; the null key source means that each contact draws
// its key from the generator.
void Contatos_Do_Dono(Base_Unificacao& base, const Familia_Contato& familia, std::int32_t codigo_origem,
                      std::int32_t codigo_destino, const Carimbo_Inclusao& carimbo) {
    auto& origem = base.CDS_ORIGEM2;
    const Linhas_Origem linhas = Le_Do_Dono(origem, familia.consulta_origem, codigo_origem);
    Escreve_Contatos(base, familia, linhas, Colunas_De_Contato(origem, familia), codigo_destino, carimbo, nullptr);
}

}  // namespace

void Copia_Enderecos(Base_Unificacao& base, const Familia_Endereco& familia, std::int32_t codigo_origem,
                     std::int32_t codigo_destino) {
    // One stamp is taken before the first row, so all the records made for this owner carry the
    // same inclusion date and time.
    Enderecos_Do_Dono(base, familia, codigo_origem, codigo_destino, Carimbo_Agora());
}

void Copia_Contatos(Base_Unificacao& base, const Familia_Contato& familia, std::int32_t codigo_origem,
                    std::int32_t codigo_destino) {
    Contatos_Do_Dono(base, familia, codigo_origem, codigo_destino, Carimbo_Agora());
}

void Inclui_Endereco(Base_Unificacao& base, const Familia_Endereco& familia, std::int32_t dono, const QString& tipo,
                     std::int32_t chave_correio, const QString& numero, const Carimbo_Inclusao& carimbo,
                     db::Fonte_Chaves* chaves) {
    db::ConjuntoInclusao& cds = base.*familia.conjunto;
    cds.abre();
    // Trimming serves only the blank test: "   " becomes "S/N", while " 12 " is stored with its
    // spaces.
    const QString numero_gravado = util::Apara(numero).isEmpty() ? QStringLiteral("S/N") : numero;
    try {
        cds.insere();
        cds.define(L(familia.coluna_chave), Chave(base, chaves, familia.gerador));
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
        // Comes after the commit, so the set is reset only when its rows are already in the
        // destination.
        cds.reinicia_se_cheio();
    } catch (const std::exception& e) {
        // The record is cancelled before the error leaves, so the set is not left in the middle of
        // an insert. Opening the set happens outside the try, so a failure there goes out without
        // the family's prefix.
        cds.cancela();
        Relanca_Com_Prefixo(L(familia.falha), e);
    }
}

void Inclui_Contato(Base_Unificacao& base, const Familia_Contato& familia, std::int32_t dono,
                    const QString& codigo_tipo, const QString& nome, const Carimbo_Inclusao& carimbo,
                    db::Fonte_Chaves* chaves) {
    // Tested before any table is opened, so a blank name costs no database work.
    if (util::Apara(nome).isEmpty()) return;
    db::ConjuntoInclusao& cds = base.*familia.conjunto;
    cds.abre();
    auto& tipos = base.TBL_TIPOCONTATO;
    tipos.abre();
    if (!tipos.localiza(QStringLiteral("TCO_CODIGO"), {codigo_tipo})) {
        // A missing type is logged and not raised, so the owner keeps its other contacts. The
        // number shown is the destination code, since dono is the new owner here.
        base.Registra_Log(QStringLiteral("%1 %2: contato \"%3\" não incluído, o tipo de contato \"%4\" não existe no "
                                         "banco de destino")
                              .arg(L(familia.dono))
                              .arg(dono)
                              .arg(nome, codigo_tipo));
        return;
    }
    // Turns the origin's type code into the destination's own key. It is read while the row found
    // by localiza is still the current one.
    const db::Valor tipo = tipos.campo(QStringLiteral("TCO_PK_TIPOCONTATO"));
    try {
        // The search runs on the set itself, with the destination type key, so it also sees
        // contacts written earlier in the run. If an owner has two origin rows "ANA" of one type,
        // the first is written and the second returns here, before a key is drawn.
        if (cds.localiza(Chave_Repetido(familia), {dono, tipo, nome})) return;
        cds.insere();
        cds.define(L(familia.coluna_chave), Chave(base, chaves, familia.gerador));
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
        // The box shows the new owner's code and comes before the cancel and the rethrow; families
        // with a null aviso skip it.
        if (familia.aviso) base.operador().Mostra_Mensagem(L(familia.aviso) + QString::number(dono));
        cds.cancela();
        Relanca_Com_Prefixo(L(familia.falha), e);
    }
}

void Inclui_Cliente_Empresa_Master(Base_Unificacao& base, std::int32_t cliente, std::int32_t empresa,
                                   const db::Valor& data_inclusao, const db::Valor& hora_inclusao) {
    // A temporary object with a block of one code reads just this client's links. It refills
    // CDS_DESTINO1, so it must not be mixed with a phase-long Vinculos_Empresa: that one would
    // still count its old range as loaded.
    Vinculos_Empresa(1).inclui(base, cliente, empresa, data_inclusao, hora_inclusao);
}

const QString kGeradorVinculoEmpresa = QStringLiteral("GEN_CEM_EMPRESAMASTER");

// Answers from the block in CDS_DESTINO1 and reads a new one when the set is closed or the code
// falls outside it. With blocks of 500, code 1200 loads 1200 to 1699, codes up to 1699 then need
// no query, and 1700 loads 1700 to 2199. The initial range, 0 to -1, contains no code, so the
// first call always reads.
bool Vinculos_Empresa::existe(Base_Unificacao& base, std::int32_t cliente) {
    auto& cds = base.CDS_DESTINO1;
    if (!cds.ativo() || cliente < inicio_ || cliente > fim_) {
        inicio_ = cliente;
        // Computed in 64 bits so that a code near the top of the 32-bit range does not overflow
        // when the block length is added.
        fim_ = std::int64_t{cliente} + por_bloco_ - 1;
        cds.abre(QStringLiteral("SELECT * FROM SCA_CLIENTEEMPRESAMASTER WHERE CEM_CODIGO_CLIENTE BETWEEN ? AND ?"),
                 {inicio_, fim_});
    }
    return cds.localiza(QStringLiteral("CEM_CODIGO_CLIENTE"), {cliente});
}

void Vinculos_Empresa::inclui(Base_Unificacao& base, std::int32_t cliente, std::int32_t empresa,
                              const db::Valor& data_inclusao, const db::Valor& hora_inclusao,
                              db::Fonte_Chaves* chaves) {
    // More than a test: it also leaves CDS_DESTINO1 open on the block holding this code, which the
    // insert below depends on. The new link joins that block, so a second call for the same client
    // finds it and returns.
    if (existe(base, cliente)) return;
    auto& cds = base.CDS_DESTINO1;
    cds.insere();
    cds.define(QStringLiteral("CEM_PK_CLIEMPRESAMASTER"),
               db::Proxima_Chave(base.QR_PROXIMO, chaves, kGeradorVinculoEmpresa));
    cds.define(QStringLiteral("CEM_CODIGO_CLIENTE"), cliente);
    cds.define(QStringLiteral("CEM_CODIGO_EMPRESAMASTER"), empresa);
    cds.define(QStringLiteral("CEM_CODIGO_USUARIO_INC"), 0);
    cds.define(QStringLiteral("CEM_DT_INCLUSAO"), data_inclusao);
    cds.define(QStringLiteral("CEM_HR_INCLUSAO"), hora_inclusao);
    cds.grava();
    cds.aplica();
}

Filhos_Caminhados::Filhos_Caminhados(QString nome, db::Conexao& conexao, const char* consulta)
    : leitor_(std::move(nome), conexao), consulta_(L(consulta)) {}

// Tries the cheapest source first: the owner handed last, then rows already read and waiting, then
// the walk itself. An empty list means that the owner is in the query but has no children; nullopt
// means that the walk ended without it. Asking for an owner the query lacks therefore reads
// everything that remains and keeps the rows of the owners still to come in memory.
std::optional<Linhas_Origem> Filhos_Caminhados::de(std::int32_t dono) {
    if (!aberta_) {
        leitor_.abre(consulta_);
        coluna_dono_ = leitor_.coluna(QStringLiteral("DONO"));
        coluna_filho_ = leitor_.coluna(QStringLiteral("FILHO"));
        aberta_ = true;
    }
    // The reader has already moved past these rows, so a repeated request can only be met from the
    // copy kept in ultimas_.
    if (ultimo_dono_ == dono) return ultimas_;
    // Every successful exit goes through here: the owner is marked as passed, so a later run of
    // its rows is detected, and a copy stays behind in case it is asked for again.
    const auto entrega = [&](Linhas_Origem linhas) {
        passados_.insert(dono);
        ultimo_dono_ = dono;
        ultimas_ = linhas;
        return linhas;
    };
    if (auto lida = esperando_.find(dono); lida != esperando_.end()) {
        Linhas_Origem linhas = std::move(lida->second);
        // Erased once its rows are moved out, so memory holds only the owners still waiting.
        esperando_.erase(lida);
        return entrega(std::move(linhas));
    }
    std::int32_t outro = 0;
    Linhas_Origem linhas;
    while (le_grupo(outro, linhas)) {
        // Checked before anything else about the group. If the query ordered by name alone,
        // namesakes 10 and 20 could come as 10, 20, 10: both are handed over after their first
        // run, and the second run of 10 stops here.
        if (passados_.count(outro)) throw Erro_Interno(fora_de_grupo(outro));
        if (outro == dono) return entrega(std::move(linhas));
        // A discarded owner's rows are dropped on arrival. Moving it to passados_ means that a
        // further run of the same owner is reported too.
        if (descartados_.erase(outro)) {
            passados_.insert(outro);
            continue;
        }
        // Creates the entry even when the group is empty, so an owner without children is later
        // answered with an empty list and not with nullopt. Rows are appended and not assigned, so
        // two runs of an owner that is still waiting are joined.
        auto& espera = esperando_[outro];
        espera.insert(espera.end(), std::make_move_iterator(linhas.begin()), std::make_move_iterator(linhas.end()));
    }
    return std::nullopt;
}

// Three cases: an owner already passed needs nothing; one whose rows are waiting loses them now
// and counts as passed; one not read yet is noted, and de drops its rows when they arrive. It does
// not open the query, so it may be called before the first de.
void Filhos_Caminhados::descarta(std::int32_t dono) {
    if (passados_.count(dono)) return;
    if (esperando_.erase(dono))
        passados_.insert(dono);
    else
        descartados_.insert(dono);
}

QString Filhos_Caminhados::fora_de_grupo(std::int32_t dono) const {
    return QStringLiteral("%1: a consulta devolveu linhas do dono %2 depois de outro dono, quando as dele já tinham "
                          "sido entregues ou descartadas; ela precisa ordenar as linhas pela chave do dono: %3")
        .arg(leitor_.nome())
        .arg(dono)
        .arg(consulta_);
}

// Reads one owner's run with one row of look-ahead. For rows (10,a) (10,b) (20,null) (30,c), the
// first call returns 10 with two rows and stops on the row of 20, leaving pendente_ set. The
// second starts from that row without advancing and returns 20 with no rows. The third returns 30
// with one row and meets the end, and the fourth returns false.
bool Filhos_Caminhados::le_grupo(std::int32_t& dono, Linhas_Origem& linhas) {
    linhas.clear();
    if (!pendente_ && !leitor_.proxima()) return false;
    dono = leitor_.valor(coluna_dono_).inteiro();
    do {
        if (leitor_.valor(coluna_dono_).inteiro() != dono) {
            pendente_ = true;
            return true;
        }
        // Both DONO and FILHO are read before toma_linha takes the row. A null FILHO is the
        // placeholder of an owner without children and must not become a record.
        if (!leitor_.valor(coluna_filho_).e_nulo()) linhas.push_back(leitor_.toma_linha());
    } while (leitor_.proxima());
    pendente_ = false;
    return true;
}

// The families are kept by reference and must outlive this object. The two walks have readers of
// their own, both on DB_ORIGEM; base.CDS_ORIGEM2 is a separate cursor, which copia uses for owners
// the walk does not give.
Filhos_Da_Origem::Filhos_Da_Origem(Base_Unificacao& base, const Familia_Endereco& enderecos,
                                   const Familia_Contato& contatos)
    : familia_enderecos_(enderecos),
      familia_contatos_(contatos),
      enderecos_(QStringLiteral("CDS_ORIGEM2"), base.DB_ORIGEM, enderecos.consulta_caminhada),
      contatos_(QStringLiteral("CDS_ORIGEM3"), base.DB_ORIGEM, contatos.consulta_caminhada) {}

// Must reach both walks: an owner skipped without it would have its rows kept in esperando_ until
// the object is destroyed.
void Filhos_Da_Origem::pula(std::int32_t codigo_origem) {
    enderecos_.descarta(codigo_origem);
    contatos_.descarta(codigo_origem);
}

// Both families are read, and their columns located, before the first write, so a failed read
// leaves no child of this owner written. If the same owner is run again straight away, each walk
// hands back the rows it kept.
void Filhos_Da_Origem::copia(Base_Unificacao& base, std::int32_t codigo_origem, std::int32_t codigo_destino,
                             const Carimbo_Inclusao& carimbo, db::Fonte_Chaves& chaves) {
    // the owner's rows from the walk, or by its own query when the walk never gives it
    auto le = [&](Filhos_Caminhados& caminho, const char* consulta, auto colunas_de) {
        // The positions must come from the same source as the rows. The walk's queries begin with
        // DONO and FILHO, so the type column is at index 2 there and at index 0 in the owner's own
        // query.
        if (auto linhas = caminho.de(codigo_origem)) return std::pair{std::move(*linhas), colunas_de(caminho)};
        // Both families may fall back to this cursor in turn; that works because the rows are
        // copied and the positions taken before the second opening.
        Linhas_Origem linhas = Le_Do_Dono(base.CDS_ORIGEM2, consulta, codigo_origem);
        return std::pair{std::move(linhas), colunas_de(base.CDS_ORIGEM2)};
    };
    const auto [enderecos, colunas_endereco] =
        le(enderecos_, familia_enderecos_.consulta_origem,
           [&](const auto& fonte) { return Colunas_De_Endereco(fonte, familia_enderecos_); });
    const auto [contatos, colunas_contato] =
        le(contatos_, familia_contatos_.consulta_origem,
           [&](const auto& fonte) { return Colunas_De_Contato(fonte, familia_contatos_); });

    for (const auto& linha : enderecos)
        Escreve_Endereco(base, familia_enderecos_, linha, colunas_endereco, codigo_destino, carimbo, &chaves);
    Escreve_Contatos(base, familia_contatos_, contatos, colunas_contato, codigo_destino, carimbo, &chaves);
}

}  // namespace unificacao
