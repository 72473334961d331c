/*
 * Fills one Firebird connection with made-up client rows, through a Carga object that each Popula
 * function creates and hands by reference to the small row writers. Classification rows go in
 * first, because the clients and addresses that follow refer to them by key. Keys and contents are
 * computed from loop indexes, with no random source, so the same arguments give the same rows and
 * the two databases can be made to agree on chosen clients. On the destination the generators are
 * then moved past the keys written by hand, before the load is closed.
 */
#pragma once
// The synthetic clients of bench_clientes: an origin with N clients (two addresses and two
// contacts each, a few hundred cities and districts, categories, types, tax types and regions) and
// a destination holding N other clients coded from 99001 up, with part of the classification. One
// origin client in ten has the CNPJ of a destination client. Shared by the programs that build
// these databases.

#include "bench_comum.h"

namespace unificacao::bench::clientes {

// Both Popula functions pass this to Carga's constructor, so origin and destination are loaded
// with the same setting.
constexpr qint64 kLinhasPorCommitDaCarga = 5000;
// The order matters: Popula_Destino registers the first five as states and picks its addresses'
// state with i % 5, while the origin spreads its addresses over all ten.
const QStringList kUfs = {"MG", "SP", "RJ", "ES", "BA", "GO", "PR", "SC", "RS", "DF"};
// These are the origin's full sizes and also the divisors used further down, where 1 + x % size
// stays within 1..size. The destination is loaded with reduced counts of categories, cities and
// districts.
constexpr int kCidades = 300, kBairros = 400, kCategorias = 12, kTipos = 6, kTributarios = 4, kRegioes = 8,
              kVendedores = 20;

// `tipos_tributarios` false: the tax types are left to a catalogue loaded beside (the products'
// has the same keys and descriptions).
inline void Classificacao(Carga& carga, int categorias, int cidades, int bairros, bool tipos_tributarios = true) {
    const QDateTime dt = Data(2015, 1, 1), hr = Data(1899, 12, 30, 8);
    // Keys run from 1 without gaps and the text is built from the key, so a row present in both
    // databases has the same key and description in both; only how far the loop runs differs.
    for (int i = 1; i <= categorias; ++i)
        carga.insere("SCA_CATEGORIACLIENTE",
                     {"CCL_PK_CATEGORIACLIENTE", "CCL_DESCRICAO", "CCL_CODIGO_USUARIO_INC", "CCL_DT_INCLUSAO",
                      "CCL_HR_INCLUSAO"},
                     {i, QStringLiteral("CATEGORIA %1").arg(i), 0, dt, hr});
    for (int i = 1; i <= kTipos; ++i)
        carga.insere("SCA_TIPO", {"TIP_PK_TIPO", "TIP_TIPO", "TIP_DESCRICAO"},
                     {i, "CLI", QStringLiteral("TIPO CLIENTE %1").arg(i)});
    // The flag sits in the loop condition, so false makes the loop end before its first insert and
    // the table is left untouched.
    for (int i = 1; tipos_tributarios && i <= kTributarios; ++i)
        carga.insere("SCA_TIPOTRIBUTARIO", {"TTR_PK_TIPO", "TTR_DESCRICAO"},
                     {i, QStringLiteral("TRIBUTACAO %1").arg(i)});
    for (int i = 1; i <= kRegioes; ++i)
        carga.insere("SCA_REGIAO",
                     {"REG_PK_REGIAO", "REG_DESCRICAO", "REG_CODIGO_USUARIO_INC", "REG_DT_INCLUSAO", "REG_HR_INCLUSAO"},
                     {i, QStringLiteral("REGIAO %1").arg(i), 0, dt, hr});
    for (int i = 1; i <= kVendedores; ++i)
        carga.insere("SCA_FUNCIONARIO",
                     {"FUN_CODIGO", "FUN_NOME", "FUN_APELIDO", "FUN_SENHA", "FUN_VENDEDOR", "FUN_OPERADOR_ECF"},
                     {i, QStringLiteral("VENDEDOR %1").arg(i), QStringLiteral("VEND%1").arg(i, 2, 10, QChar('0')), "X",
                      "S", "N"});
    // The position gives the key (TEL 1, EML 2, CEL 3), and the Contato_Cliente calls pass 1 and 2
    // as literals, so reordering this list would turn phones into e-mails.
    const char* tipos[][2] = {{"TEL", "TELEFONE"}, {"EML", "E-MAIL"}, {"CEL", "CELULAR"}};
    for (int i = 0; i < 3; ++i)
        carga.insere("SCA_TIPOCONTATO", {"TCO_PK_TIPOCONTATO", "TCO_CODIGO", "TCO_DESCRICAO"},
                     {i + 1, tipos[i][0], tipos[i][1]});
    // With 300 cities at the origin and 200 at the destination, CIDADE 201 to CIDADE 300 exist
    // only at the origin; in the same way, so do BAIRRO 301 to BAIRRO 400.
    for (int i = 1; i <= cidades; ++i)
        carga.insere("SCA_CIDADE", {"CID_PK_CIDADE", "CID_NOME", "CID_CODIGO_USUARIO_INC", "CID_DT_INCLUSAO",
                                    "CID_HR_INCLUSAO"},
                     {i, QStringLiteral("CIDADE %1").arg(i, 3, 10, QChar('0')), 0, dt, hr});
    for (int i = 1; i <= bairros; ++i)
        carga.insere("SCA_BAIRRO", {"BAI_PK_BAIRRO", "BAI_NOME", "BAI_CODIGO_TIPO_BAIRRO", "BAI_CODIGO_USUARIO_INC",
                                    "BAI_DT_INCLUSAO", "BAI_HR_INCLUSAO"},
                     {i, QStringLiteral("BAIRRO %1").arg(i, 3, 10, QChar('0')), 1, 0, dt, hr});
}

// Cliente supplies its values by position, so a column added, removed or moved here needs the same
// change in the value list there.
const QStringList kColunasCliente = {
    "CLI_CODIGO", "CLI_NOME", "CLI_CNPJ_CIC", "CLI_CODIGO_CATEGORIA", "CLI_CODIGO_TIPO", "CLI_CODIGO_TIPOTRIBUTARIO",
    "CLI_CODIGO_REGIAO", "CLI_CODIGO_VENDEDOR", "CLI_CODIGO_USUARIO_INC", "CLI_CODIGO_USUARIO", "CLI_GRAU_INSTRUCAO",
    "CLI_DT_INCLUSAO", "CLI_HR_INCLUSAO", "CLI_TIPO", "CLI_STATUS", "CLI_SEXO", "CLI_EMITE_NOTA", "CLI_CORRENTISTA",
    "CLI_RG", "CLI_INSCRICAO_ESTADUAL", "CLI_APELIDO", "CLI_NOME_RESPONSAVEL", "CLI_REFERENCIA_ENTREGA",
    "CLI_MENSAGEM", "CLI_VLR_LIMITE", "CLI_PERC_DESCONTO", "CLI_DT_NASCIMENTO_FUNDACAO", "CLI_DT_ULTIMA_COMPRA",
    "CLI_VENDA_PRAZO_PADRAO", "CLI_INDICADOR_IE"};

// Attributes come from remainders of codigo. The tax type is left empty when codigo divides by 5,
// the region by 3 and the seller by 4, so code 60 has none of them, while code 7 gets tax type 1 +
// 7 % 4 = 4, region 8 and seller 8.
inline void Cliente(Carga& carga, int codigo, const QString& nome, qint64 cnpj, int usuario) {
    // Days stop at 28 so that the date exists in every month. Amounts are an unscaled integer plus
    // its number of decimals: code 7 has a limit of 150007 with 2 decimals, that is 1500.07.
    carga.insere("SCA_CLIENTE", kColunasCliente,
                 {codigo, nome, QString::number(cnpj), 1 + codigo % kCategorias, 1 + codigo % kTipos,
                  codigo % 5 ? db::Valor(1 + codigo % kTributarios) : db::Valor(),
                  codigo % 3 ? db::Valor(1 + codigo % kRegioes) : db::Valor(),
                  codigo % 4 ? db::Valor(1 + codigo % kVendedores) : db::Valor(), usuario, usuario, 1,
                  Data(2010 + codigo % 10, 1 + codigo % 12, 1 + codigo % 28), Data(1899, 12, 30, codigo % 24, 30),
                  codigo % 2 ? "F" : "J", "A", codigo % 2 ? "M" : "F", "S", "N",
                  QString::number(1000000 + codigo), QString::number(2000000 + codigo),
                  QStringLiteral("APELIDO %1").arg(codigo), QStringLiteral("RESPONSAVEL %1").arg(codigo),
                  QStringLiteral("PROXIMO AO NUMERO %1").arg(codigo),
                  QStringLiteral("Cliente importado da filial, codigo %1").arg(codigo),
                  db::Decimal{150000 + codigo, 2}, db::Decimal{250, 2}, Data(1970 + codigo % 40, 1 + codigo % 12, 1),
                  Data(2023, 1 + codigo % 12, 1 + codigo % 28), 30, 1});
}

// Writes the street part of an address, which belongs to no client until Endereco_Cliente points
// to it. The caller chooses chave and must keep it unique.
inline void Endereco_Correio(Carga& carga, int chave, const QString& rua, int bairro, int cidade, const QString& uf,
                      const QString& cep) {
    carga.insere("SCA_ENDERECOCORREIO",
                 {"ECO_PK_ENDERECOCORREIO", "ECO_ENDERECO", "ECO_CODIGO_BAIRRO", "ECO_CODIGO_CIDADE", "ECO_CODIGO_UF",
                  "ECO_CODIGO_PAIS", "ECO_CODIGO_TIPO_ENDERECO", "ECO_CEP", "ECO_DT_INCLUSAO", "ECO_HR_INCLUSAO"},
                 {chave, rua, bairro, cidade, uf, 1, 1, cep, Data(2015, 1, 1), Data(1899, 12, 30, 8)});
}

// Here correio is the key of a row from Endereco_Correio, which both callers write first, using
// one number for both keys.
inline void Endereco_Cliente(Carga& carga, int chave, int cliente, int correio, const char* tipo, const QString& numero) {
    carga.insere("SCA_ENDERECOCLIENTE",
                 {"ECL_PK_ENDERECOCLIENTE", "ECL_CODIGO_CLIENTE", "ECL_CODIGO_END_CORREIO", "ECL_CODIGO_TIPO",
                  "ECL_NUMERO", "ECL_CODIGO_USUARIO_INC", "ECL_DT_INCLUSAO", "ECL_HR_INCLUSAO"},
                 {chave, cliente, correio, tipo, numero, 0, Data(2015, 1, 1), Data(1899, 12, 30, 8)});
}

inline void Contato_Cliente(Carga& carga, int chave, int cliente, int tipo, const QString& nome) {
    carga.insere("SCA_CONTATOCLIENTE",
                 {"CCI_PK_CONTATOCLIENTE", "CCI_CODIGO_CLIENTE", "CCI_CODIGO_TIPO_CONTATO", "CCI_NOME",
                  "CCI_CODIGO_USUARIO_INC", "CCI_DT_INCLUSAO", "CCI_HR_INCLUSAO"},
                 {chave, cliente, tipo, nome, 0, Data(2015, 1, 1), Data(1899, 12, 30, 8)});
}

// Stays within 30000000..38999999, so it has eight digits without padding; k = 2 gives 30000074.
// Since 37 shares no factor with 9000000, values repeat only after nine million consecutive keys.
inline QString Cep(int k) { return QStringLiteral("%1").arg(30000000 + (k * 37) % 9000000); }

inline void Popula_Origem(db::Conexao& conexao, int n, bool tipos_tributarios = true) {
    Carga carga(conexao, kLinhasPorCommitDaCarga);
    Classificacao(carga, kCategorias, kCidades, kBairros, tipos_tributarios);
    for (int i = 1; i <= n; ++i) {
        // Every tenth client takes its number from the destination's series: client 20 gets
        // 22000000000020, which Popula_Destino gives to code 99020. The others stay in the 11...
        // series, which the destination doesn't use.
        const qint64 cnpj = (i % 10 == 0 ? 22000000000000LL : 11000000000000LL) + i;
        Cliente(carga, i, QStringLiteral("CLIENTE ORIGEM %1").arg(i, 7, 10, QChar('0')), cnpj, 0);
        for (int k = 0; k < 2; ++k) {
            // Two consecutive keys per client without gaps: client 1 uses 1 and 2, client 2 uses 3
            // and 4. The odd one becomes the COB address, the even one ENT.
            const int chave = 2 * i - 1 + k;
            Endereco_Correio(carga, chave, QStringLiteral("RUA DA FILIAL %1").arg(chave), 1 + (chave * 7) % kBairros,
                             1 + (chave * 13) % kCidades, kUfs[chave % kUfs.size()], Cep(chave));
            Endereco_Cliente(carga, chave, i, chave, k ? "ENT" : "COB", QString::number(1 + chave % 900));
        }
        // Contacts follow the same numbering, the phone on the odd key and the e-mail on the even
        // one.
        Contato_Cliente(carga, 2 * i - 1, i, 1, QStringLiteral("(31) 3%1").arg(i, 7, 10, QChar('0')));
        Contato_Cliente(carga, 2 * i, i, 2, QStringLiteral("cliente%1@exemplo.com.br").arg(i));
    }
    carga.termina();
}

// The same classification in part (so that some is found and some created), N other clients.
inline void Popula_Destino(db::Conexao& conexao, int n, bool tipos_tributarios = true) {
    Carga carga(conexao, kLinhasPorCommitDaCarga);
    // Half the categories (6), two thirds of the cities (200) and three quarters of the districts
    // (300); types, regions, sellers and contact types are loaded whole.
    Classificacao(carga, kCategorias / 2, kCidades * 2 / 3, kBairros * 3 / 4, tipos_tributarios);
    for (int i = 0; i < 5; ++i)
        carga.insere("SCA_UNIDADEFEDERATIVA",
                     {"UFE_CODIGO", "UFE_DESCRICAO", "UFE_CODIGO_USUARIO_INC", "UFE_DT_INCLUSAO", "UFE_HR_INCLUSAO"},
                     {kUfs[i], kUfs[i], 0, Data(2015, 1, 1), Data(1899, 12, 30)});
    for (int i = 1; i <= n; ++i) {
        const int codigo = 99000 + i;
        Cliente(carga, codigo, QStringLiteral("CLIENTE DESTINO %1").arg(i, 7, 10, QChar('0')), 22000000000000LL + i, 3);
        // The literals 300 and 200 are the district and city counts loaded above; if those
        // fractions or sizes change, these must follow, or addresses would point to keys that were
        // never loaded.
        Endereco_Correio(carga, i, QStringLiteral("RUA DA MATRIZ %1").arg(i), 1 + (i * 7) % 300, 1 + (i * 13) % 200,
                         kUfs[i % 5], Cep(i));
        Endereco_Cliente(carga, i, codigo, i, "COB", QString::number(1 + i % 900));
        Contato_Cliente(carga, i, codigo, 1, QStringLiteral("(31) 2%1").arg(i, 7, 10, QChar('0')));
        carga.insere("SCA_CLIENTEEMPRESAMASTER",
                     {"CEM_PK_CLIEMPRESAMASTER", "CEM_CODIGO_CLIENTE", "CEM_CODIGO_EMPRESAMASTER"}, {i, codigo, 1});
    }
    // the generators continue after the keys already used
    for (const char* gerador : {"GEN_ECO_PK_ENDERECOCORREIO", "GEN_ECL_PK_ENDERECOCLIENTE",
                                "GEN_CCI_PK_CONTATOCLIENTE", "GEN_CEM_EMPRESAMASTER"})
        conexao.executa(QStringLiteral("SET GENERATOR %1 TO %2").arg(gerador).arg(n), {});
    // Set to the origin's full 400 although only 300 districts are loaded here, so a district
    // created later through the generator gets 401 or more; cities likewise start at 301.
    conexao.executa(QStringLiteral("SET GENERATOR GEN_BAI_PK_BAIRRO TO %1").arg(kBairros), {});
    conexao.executa(QStringLiteral("SET GENERATOR GEN_CID_PK_CIDADE TO %1").arg(kCidades), {});
    conexao.executa(QStringLiteral("SET GENERATOR GEN_TTR_PK_TIPOTRIBUTARIO TO %1").arg(kTributarios), {});
    conexao.executa(QStringLiteral("SET GENERATOR GEN_REG_PK_REGIAO TO %1").arg(kRegioes), {});
    carga.termina();
}

}  // namespace unificacao::bench::clientes
