/*
 * Loads one side of the product benchmark, origin or destination, through a single Carga passed by
 * reference. Popula writes the establishment, then the catalogue, then each product with its
 * dependent rows, so that a row comes after those it refers to. Everything is computed from the
 * product number: Chaves_Do_Produto picks the catalogue keys and Casamento decides which origin
 * products copy a destination product's identity. The benchmark calls these same functions to work
 * out how many rows the merge must add, so a change here moves both the data and the expectation.
 */
#pragma once
// The synthetic catalogue of bench_produtos: an origin with N products in establishment 1 and a
// destination with N other products of its establishment 1, the same fiscal codes under other keys
// and half of the catalogue. One origin product in ten has the barcode of a destination product,
// one in ten its description and reference. Shared by the programs that build these databases.

#include "bench_comum.h"

namespace unificacao::bench::produtos {

// Takes the unscaled integer and its number of decimals: Numero(2250, 3) is 2.250.
inline db::Valor Numero(std::int64_t valor, int escala) { return db::Valor(db::Decimal{valor, escala}); }

// Sizes of the catalogue; the destination holds the first half of each (same descriptions, keys
// moved by kDesvio), the rest is created by the merge when a new product uses it.
constexpr int kGrupos = 300, kSubGrupos = 200, kMarcas = 300, kUnidades = 40, kCentros = 100, kClassificacoes = 300,
              kNaturezas = 20, kLocais = 6, kCfops = 10, kTipos = 4, kAliquotas = 5, kTiposPreco = 3;
// Larger than any catalogue size above, so origin keys (at most 300) and destination keys (from
// 1001) never overlap. An origin key carried over untranslated would therefore miss the
// destination's catalogue instead of hitting a plausible row.
constexpr int kDesvio = 1000;
const QStringList kUfs = {"MG", "SP", "RJ", "BA"};

// Takes the origin's unshifted key. The half is an integer division, so of 300 brands the
// destination has 1 to 150. The benchmark counts the rows to be created with this same test.
inline bool Presente_No_Destino(int chave, int total) { return chave <= total / 2; }

// The time of day is held as a date-time on the fixed day 1899-12-30.
const QDateTime kInclusao = Data(2015, 6, 1), kHora = Data(1899, 12, 30, 9, 30);

// Descriptions are built from i and keys from i + d, so the same entry differs only in its
// numbers: GRUPO 007 has key and code 7 at the origin, 1007 at the destination.
inline void Catalogo(Carga& c, bool origem) {
    const int d = origem ? 0 : kDesvio;
    auto parte = [&](int i, int total) { return origem || Presente_No_Destino(i, total); };
    for (int i = 1; i <= kGrupos; ++i)
        if (parte(i, kGrupos))
            c.insere("SCA_GRUPOPRODUTOS",
                     {"GPR_PK_GRUPOPRODUTO", "GPR_CODIGO", "GPR_DESCRICAO", "GPR_TIPO", "GPR_CODIGO_USUARIO_INC",
                      "GPR_DT_INCLUSAO", "GPR_HR_INCLUSAO"},
                     {i + d, i + d, QStringLiteral("GRUPO %1").arg(i, 3, 10, QChar('0')), "RE", 1, kInclusao, kHora});
    for (int i = 1; i <= kSubGrupos; ++i)
        if (parte(i, kSubGrupos))
            c.insere("SCA_SUBGRUPO",
                     {"SGR_PK_SUBGRUPO", "SGR_CODIGO", "SGR_DESCRICAO", "SGR_CODIGO_USUARIO_INC", "SGR_DT_INCLUSAO",
                      "SGR_HR_INCLUSAO"},
                     {i + d, i + d, QStringLiteral("SUBGRUPO %1").arg(i, 3, 10, QChar('0')), 1, kInclusao, kHora});
    for (int i = 1; i <= kMarcas; ++i)
        if (parte(i, kMarcas))
            c.insere("SCA_MARCA",
                     {"MAR_PK_MARCA", "MAR_DESCRICAO", "MAR_CODIGO_USUARIO_INC", "MAR_DT_INCLUSAO", "MAR_HR_INCLUSAO"},
                     {i + d, QStringLiteral("MARCA %1").arg(i, 3, 10, QChar('0')), 1, kInclusao, kHora});
    // The code doesn't take the shift: entry 5 is 22000005 in both databases, under key 5 in one
    // and 1005 in the other.
    for (int i = 1; i <= kClassificacoes; ++i)
        if (parte(i, kClassificacoes))
            c.insere("SCA_CLFISCAL",
                     {"CLF_PK_CLFISCAL", "CLF_CLASSIFICACAO", "CLF_CODIGO_USUARIO_INC", "CLF_DT_INCLUSAO",
                      "CLF_HR_INCLUSAO", "CLF_VERSAO"},
                     {i + d, QString::number(22000000 + i), 1, kInclusao, kHora, 1});
    for (int i = 1; i <= kUnidades; ++i)
        if (parte(i, kUnidades))
            c.insere("SCA_UNIDADE",
                     {"UNI_PK_UNIDADE", "UNI_CODIGO", "UNI_DESCRICAO", "UNI_CODIGO_USUARIO_INC", "UNI_DT_INCLUSAO",
                      "UNI_HR_INCLUSAO"},
                     {i + d, QStringLiteral("U%1").arg(i, 2, 10, QChar('0')), QStringLiteral("UNIDADE %1").arg(i), 1,
                      kInclusao, kHora});
    // cost centres of the origin establishment; the destination's are its establishment 1's
    for (int i = 1; i <= kCentros; ++i)
        if (parte(i, kCentros))
            c.insere("SCA_CENTROCUSTO",
                     {"CCU_PK_CENTROCUSTO", "CCU_CODIGO_EMPRESA_MASTER", "CCU_CODIGO_EMPRESA", "CCU_CODIGO",
                      "CCU_CENTROCUSTO", "CCU_DESCRICAO", "CCU_CODIGO_USUARIO_INC", "CCU_DT_INCLUSAO",
                      "CCU_HR_INCLUSAO", "CCU_CODIGO_PAI"},
                     {i + d, 1, 1, QStringLiteral("%1").arg(i, 3, 10, QChar('0')),
                      QStringLiteral("001%1").arg(i, 3, 10, QChar('0')), QStringLiteral("CENTRO %1").arg(i), 1,
                      kInclusao, kHora, 0});
    for (int i = 1; i <= kNaturezas; ++i)
        if (parte(i, kNaturezas))
            c.insere("SCA_NATUREZAOPERACAO",
                     {"NOP_PK_NATUREZAOPERACAO", "NOP_CODIGO", "NOP_DESCRICAO", "NOP_CODIGO_USUARIO_INC",
                      "NOP_DT_INCLUSAO", "NOP_HR_INCLUSAO", "NOP_PERMITIDO_PERDAVENDA"},
                     {i + d, QStringLiteral("%1").arg(i, 2, 10, QChar('0')), QStringLiteral("NATUREZA %1").arg(i), 1,
                      kInclusao, kHora, "N"});
    // Unlike the tables above, the locations are loaded whole on both sides, all under
    // establishment 1.
    for (int i = 1; i <= kLocais; ++i)
        c.insere("SCA_LOCALARMAZENAMENTO",
                 {"LAR_PK_LOCALARMAZENAMENTO", "LAR_CODIGO_EMPRESA_MASTER", "LAR_CODIGO_EMPRESA", "LAR_CODIGO",
                  "LAR_DESCRICAO", "LAR_CODIGO_USUARIO_INC", "LAR_DT_INCLUSAO", "LAR_PERMITIDO_NFENTRADA",
                  "LAR_PERMITIDO_NFEMITIDA"},
                 {i + d, 1, 1, QStringLiteral("L%1").arg(i), QStringLiteral("LOCAL %1").arg(i), 1, kInclusao, "S",
                  "S"});
    // fiscal codes and price types: in both databases, so that no taxation row fails
    for (int i = 1; i <= kCfops; ++i)
        c.insere("SCA_CFOPANALITICO", {"CFA_PK_CFOPANALITICO", "CFA_CODIGO"}, {i + d, QStringLiteral("5.1%1").arg(i, 2, 10, QChar('0'))});
    // The order is relied on by Produto, which uses keys 1 and 2 (PC) for PIS and COFINS, 3 and 4
    // (IP) for IPI, and 5 and 6 (IC) for the state rows.
    const char* situacoes[][2] = {{"PC", "01"}, {"PC", "04"}, {"IP", "50"}, {"IP", "53"}, {"IC", "00"}, {"IC", "20"}};
    for (int i = 0; i < 6; ++i)
        c.insere("SCA_SITUACAOTRIBUTARIA", {"STR_PK_SITUACAOTRIBUTARIA", "STR_TIPO", "STR_CODIGO"},
                 {i + 1 + d, situacoes[i][0], situacoes[i][1]});
    for (int i = 1; i <= kAliquotas; ++i)
        c.insere("SCA_ALIQUOTAICMS", {"AIC_PK_ALIQUOTAICMS", "AIC_CODIGO"}, {i + d, QStringLiteral("T%1").arg(10 + i)});
    for (int i = 1; i <= kTipos; ++i)
        c.insere("SCA_TIPOTRIBUTARIO", {"TTR_PK_TIPO", "TTR_DESCRICAO"}, {i + d, QStringLiteral("TRIBUTACAO %1").arg(i)});
    for (int i = 1; i <= kTiposPreco; ++i)
        c.insere("SCA_TIPOPRECO",
                 {"TPR_PK_TIPOPRECO", "TPR_CODIGO", "TPR_DESCRICAO", "TPR_ATIVO", "TPR_CODIGO_USUARIO_INC",
                  "TPR_DT_INCLUSAO", "TPR_HR_INCLUSAO"},
                 {i + d, QStringLiteral("P%1").arg(i), QStringLiteral("PRECO %1").arg(i), "S", 1, kInclusao, kHora});
}

// How an origin product finds its destination product: 0 none, 1 by barcode, 2 by description
// and reference; the destination product of origin product i is i.
inline int Casamento(int i) { return i % 10 == 0 ? 1 : i % 10 == 5 ? 2 : 0; }
// The two series are 90 billion apart, more than an int can bridge, so barcodes are equal only
// when the caller asks for the destination's series on the origin side.
inline QString Barras(int i, bool destino) { return QString::number((destino ? 7800000000000LL : 7890000000000LL) + i); }
inline QString Descricao(int i, bool destino) {
    return QStringLiteral("PRODUTO %1 %2").arg(destino ? "DESTINO" : "ORIGEM").arg(i, 7, 10, QChar('0'));
}

// Catalogue keys of origin product i.
struct Chaves {
    // Chaves_Do_Produto fills these by position and all are int, so swapping two members would
    // still compile and silently mix up the keys.
    int grupo, subgrupo, marca, classificacao, unidade, centro, local1, local2;
    // Gives consecutive natures for consecutive k, wrapping after 20: group 18 yields 19, 20, 1
    // and 2.
    int natureza(int k) const { return 1 + (grupo + k) % kNaturezas; }
};
// A pure function of i, with keys before any destination shift. Product 10 gets group 11, subgroup
// 4, brand 71, classification 111, unit 11, centre 2 and locations 5 and 6. The two locations
// always differ, being neighbours modulo 6.
inline Chaves Chaves_Do_Produto(int i) {
    return {1 + i % kGrupos,      1 + (i / 3) % kSubGrupos, 1 + (i * 7) % kMarcas, 1 + (i * 11) % kClassificacoes,
            1 + i % kUnidades, 1 + (i / 7) % kCentros,   1 + i % kLocais,       1 + (i + 1) % kLocais};
}

inline void Produto(Carga& c, int i, bool destino) {
    const Chaves k = Chaves_Do_Produto(i);
    // Locations, price types and fiscal codes are loaded whole on both sides, so their keys below
    // only need this shift; the halved tables also need cat to fold the key.
    const int d = destino ? kDesvio : 0;
    // the destination's products on the half of the catalogue it has
    auto cat = [&](int chave, int total) { return destino ? 1 + (chave - 1) % (total / 2) + d : chave; };
    // Such a product carries the destination's description but keeps its own barcode, so the
    // barcode can't find it: product 5 is PRODUTO DESTINO 0000005 with barcode 7890000000005.
    const bool pela_descricao = !destino && Casamento(i) == 2;
    // The reference is REF plus i on both sides for every product, so it is the description that
    // separates matching products from the rest. The alternative codes never coincide: D5 against
    // 0000000005. As an example of cat, brand 200 of 300 becomes 1 + 199 % 150 + 1000 = 1050 at
    // the destination.
    c.insere("SCA_ITEM",
             {"ITE_PK_ITEM", "ITE_CODIGO_EMPRESA_MASTER", "ITE_CODIGO_ALTERNATIVO", "ITE_DESCRICAO", "ITE_REFERENCIA",
              "ITE_CODIGO_GRUPO", "ITE_CODIGO_SUBGRUPO", "ITE_CODIGO_MARCA", "ITE_CODIGO_CLASSIFICACAO_FISCAL",
              "ITE_IMOBILIZADO", "ITE_PESO_LIQUIDO", "ITE_CODIGO_USUARIO_INC", "ITE_DT_INCLUSAO", "ITE_HR_INCLUSAO",
              "ITE_SOLICITAR_NRSERIE_NFENTRADA"},
             {i, 1, destino ? QStringLiteral("D%1").arg(i) : QStringLiteral("%1").arg(i, 10, 10, QChar('0')),
              Descricao(i, destino || pela_descricao), QStringLiteral("REF%1").arg(i), cat(k.grupo, kGrupos),
              cat(k.subgrupo, kSubGrupos), cat(k.marca, kMarcas), cat(k.classificacao, kClassificacoes), "N",
              Numero(1000 + i % 5000, 4), 1, Data(2012 + i % 10, 1 + i % 12, 1 + i % 28), Data(1899, 12, 30, i % 24, 15),
              "N"});
    // Product 10 has barcode 7800000000010 in both databases, while its description stays the
    // origin's own.
    c.insere("SCA_CODIGOBARRAS",
             {"CBA_CODIGO_EMPRESA_MASTER", "CBA_CODIGO", "CBA_CODIGO_ITEM", "CBA_CODIGO_USUARIO_INC", "CBA_DT_INCLUSAO",
              "CBA_HR_INCLUSAO"},
             {1, Barras(i, destino || Casamento(i) == 1), i, 1, kInclusao, kHora});
    c.insere("SCA_ITEMEMPRESA",
             {"IEM_PK_ITEMEMPRESA", "IEM_CODIGO_EMPRESA_MASTER", "IEM_CODIGO_EMPRESA", "IEM_CODIGO_ITEM",
              "IEM_CODIGO_EVENTO_ANALITICO_EST", "IEM_CODIGO_CENTRO_CUSTO", "IEM_CODIGO_UNIDADE",
              "IEM_CODIGO_USUARIO_INC", "IEM_DT_INCLUSAO", "IEM_HR_INCLUSAO", "IEM_ATIVO"},
             {i, 1, 1, i, 1, cat(k.centro, kCentros), cat(k.unidade, kUnidades), 1, kInclusao, kHora, "S"});
    // Also the step of the location and balance keys: product 3 owns rows 5 and 6 at the origin
    // but only row 3 at the destination.
    const int locais = destino ? 1 : 2;
    for (int l = 0; l < locais; ++l)
        c.insere("SCA_ITEMLOCALEMPRESA",
                 {"ILE_PK_ITEMLOCALEMPRESA", "ILE_CODIGO_ITEMEMPRESA", "ILE_CODIGO_LOCALARMAZENAMENTO", "ILE_CODIGO_ITEM",
                  "ILE_CODIGO_USUARIO_INC", "ILE_DT_INCLUSAO", "ILE_HR_INCLUSAO"},
                 {locais * (i - 1) + l + 1, i, (l ? k.local2 : k.local1) + d, i, 1, kInclusao, kHora});
    // The key step is 3 on both sides, so the destination, with one price each, uses 1, 4, 7 and
    // so on. At the origin each of the three prices has its own type, date and value: product 1
    // has 1.99010, 1.99011 and 1.99012.
    for (int p = 0; p < (destino ? 1 : 3); ++p)
        c.insere("SCA_TABELAPRECOITEMEMPRESA",
                 {"TPI_PK_TABELAPRECOITEMEMPRESA", "TPI_CODIGO_EMPRESA_MASTER", "TPI_CODIGO_EMPRESA",
                  "TPI_CODIGO_TIPOPRECO", "TPI_CODIGO_ITEM", "TPI_CODIGO_ITEMEMPRESA", "TPI_DT_VALIDADE", "TPI_PRECO",
                  "TPI_CODIGO_USUARIO_INC", "TPI_DT_INCLUSAO", "TPI_HR_INCLUSAO", "TPI_LOCAL_INCLUSAO", "TPI_ALTERADO"},
                 {3 * (i - 1) + p + 1, 1, 1, p + 1 + d, i, i, Data(2024, 3, 1 + p), Numero(199000 + i * 10 + p, 5), 1,
                  Data(2024, 2, 28), Data(1899, 12, 30, 10, p), "PRC", "N"});
    // The cost rows hang on the product's first location row, locais * (i - 1) + 1, and name the
    // same location, k.local1. Their dates are two months apart, from January to September 2023,
    // so that the five are distinct.
    for (int h = 0; h < (destino ? 1 : 5); ++h)
        c.insere("SCA_HISTORICOCUSTOLIQUIDO",
                 {"HCL_PK_HISTORICOCUSTOLIQUIDO", "HCL_CODIGO_EMPRESA_MASTER", "HCL_CODIGO_EMPRESA", "HCL_CODIGO_ITEM",
                  "HCL_CODIGO_ITEMEMPRESA", "HCL_CODIGO_ITEMLOCAL", "HCL_VLR_CUSTOLIQUIDO", "HCL_VLR_UNITARIO",
                  "HCL_VLR_EFETIVO", "HCL_CODIGO_USUARIO_INC", "HCL_DT_INCLUSAO", "HCL_HR_INCLUSAO", "HCL_CODIGO_LOCAL"},
                 {5 * (i - 1) + h + 1, 1, 1, i, i, locais * (i - 1) + 1, Numero(1050000 + h, 5), Numero(1100000, 5),
                  Numero(1075000, 5), 1, Data(2023, 1 + 2 * h, 10), Data(1899, 12, 30, 11, h), k.local1 + d});
    // Row f uses situations 1 + f and 3 + f and its own month, so the two rows of an origin
    // product differ in codes as well as in date.
    for (int f = 0; f < (destino ? 1 : 2); ++f)
        c.insere("SCA_TRIBUTACAOFEDERAL",
                 {"TFE_PK_TRIBUTACAOFEDERAL", "TFE_CODIGO_EMPRESAMASTER", "TFE_CODIGO_EMPRESA", "TFE_CODIGO_ITEM",
                  "TFE_CODIGO_CFOP", "TFE_CODIGO_CST_PIS", "TFE_CODIGO_CST_COFINS", "TFE_CODIGO_CST_IPI",
                  "TFE_CODIGO_USUARIO_INC", "TFE_DT_INCLUSAO", "TFE_HR_INCLUSAO", "TFE_DATA"},
                 {2 * (i - 1) + f + 1, 1, 1, i, 1 + (i + f) % kCfops + d, 1 + f + d, 1 + f + d, 3 + f + d, 1,
                  Data(2021, 1, 2), Data(1899, 12, 30, 11, 12), QDate(2022, 2 + f, 1)});
    // One row per entry of kUfs, so e must not go past its four states. The origin's rows use four
    // different natures, some of which the destination may lack; the destination's single row
    // always uses nature 1001.
    for (int e = 0; e < (destino ? 1 : 4); ++e)
        c.insere("SCA_ITEMTRIBITEMEMPRESA",
                 {"ITI_PK_ITEMTRIBITEMEMPRESA", "ITI_CODIGO_EMPRESA", "ITI_CODIGO_ITEM", "ITI_CODIGO_ITEMEMPRESA",
                  "ITI_CODIGO_UF", "ITI_CODIGO_TIPOTRIBUTARIO", "ITI_CODIGO_NATUREZAOPERACAO",
                  "ITI_CODIGO_SITUACAOTRIBUTARIA", "ITI_CODIGO_CFOP", "ITI_CODIGO_ALIQUOTA", "ITI_DT_VALIDADE",
                  "ITI_CODIGO_USUARIO_INC", "ITI_DT_INCLUSAO", "ITI_HR_INCLUSAO"},
                 {4 * (i - 1) + e + 1, 1, i, i, kUfs[e], 1 + (i + e) % kTipos + d,
                  destino ? 1 + d : k.natureza(e), 5 + e % 2 + d, 1 + (i + e) % kCfops + d, 1 + (i + e) % kAliquotas + d,
                  Data(2022, 3, 1), 1, Data(2021, 1, 2), Data(1899, 12, 30, 11, 13)});
    // One balance per location row, both with the same key number. The figures agree with each
    // other: 1.000 + 2.000 - 0.500 - 0.250 = 2.250, and 30.00 for 2.000 received is a price of
    // 15.00000.
    for (int s = 0; s < locais; ++s)
        c.insere("SCA_SALDOITEMEMPRESA",
                 {"SIE_PK_SALDOITEMEMPRESA", "SIE_CODIGO_ITEMEMPRESA", "SIE_CODIGO_ITEMLOCALEMPRESA", "SIE_DT_LANCAMENTO",
                  "SIE_SALDO_ANTERIOR", "SIE_QTD_ENTRADAS", "SIE_VLR_ENTRADAS", "SIE_ACUMULA_ENTRADAS",
                  "SIE_QTD_SAIDAS_PESSOAJURIDICA", "SIE_QTD_SAIDAS_PESSOAFISICA", "SIE_SALDO_ATUAL", "SIE_PRECO_MEDIO"},
                 {locais * (i - 1) + s + 1, i, locais * (i - 1) + s + 1, Data(2024, 4, 5), Numero(1000, 3),
                  Numero(2000, 3), Numero(3000, 2), Numero(4000, 2), Numero(500, 3), Numero(250, 3), Numero(2250, 3),
                  Numero(1500000, 5)});
}

inline void Popula(db::Conexao& conexao, int n, bool destino) {
    Carga c(conexao);
    c.insere("SCA_EMPRESA", {"EMP_CODIGO", "EMP_NOME"}, {1, destino ? "MATRIZ" : "LOJA CENTRO"});
    // Mind the opposite flags: Catalogo asks whether this is the origin, Produto whether it is the
    // destination.
    Catalogo(c, !destino);
    for (int i = 1; i <= n; ++i) Produto(c, i, destino);
    // Only the destination receives new rows in the merge. Each product generator is set to n
    // times the key step used in Produto, for instance 3 * n for prices, whose last key is 3n - 2.
    // Catalogue generators go to 2000, above the highest loaded key, 1150, so created entries are
    // easy to tell from loaded ones.
    if (destino) {
        // the generators continue after the keys already used
        const std::pair<const char*, int> geradores[] = {
            {"GEN_ITE_PK_ITEM", n}, {"GEN_IEM_PK_ITEMEMPRESA", n}, {"GEN_ILE_PK_ITEMLOCALEMPRESA", n},
            {"GEN_TPI_PK_TABELAPRITEMEMP", 3 * n}, {"GEN_HCL_PK_HISTORICOCUSTO", 5 * n},
            {"GEN_SCA_TRIBUTACAOFEDERAL_ID", 2 * n}, {"GEN_ITI_PK_ITEMTRIBITEMEMP", 4 * n},
            {"GEN_SIE_PK_SALDOITEMEMPRESA", n}, {"GEN_GPR_PK_GRUPOPRODUTOS", 2 * kDesvio},
            {"GEN_SGR_PK_SUBGRUPO", 2 * kDesvio}, {"GEN_CLF_PK_CLFISCAL", 2 * kDesvio},
            {"GEN_UNI_PK_UNIDADE", 2 * kDesvio}, {"GEN_CCU_PK_CENTROCUSTO", 2 * kDesvio},
            {"GEN_NOP_PK_NATUREZAOPERACAO", 2 * kDesvio}, {"GEN_LAR_PK_LOCALARMAZEN", 2 * kDesvio},
            {"GEN_TPR_PK_TIPOPRECO", 2 * kDesvio}, {"GEN_TTR_PK_TIPOTRIBUTARIO", 2 * kDesvio}};
        for (const auto& [gerador, valor] : geradores) {
            // The try is inside the loop, so a generator that fails with Erro is reported on
            // stderr and the remaining ones are still set; the load goes on.
            try {
                conexao.executa(QStringLiteral("SET GENERATOR %1 TO %2").arg(gerador).arg(valor), {});
            } catch (const Erro& e) {
                std::fprintf(stderr, "gerador %s: %s\n", gerador, qPrintable(QString(e.what())));
            }
        }
    }
    c.termina();
}

}  // namespace unificacao::bench::produtos
