// A rerun finds what the run before it stored: the demonstration's sample merged twice, with the
// origin's searched texts carrying leading blanks, and the second run adds no row anywhere.

#include "amostra_teste.h"

#include "run/unificacao.h"

#include <gtest/gtest.h>

using namespace unificacao;
using namespace unificacao::teste;

namespace {

struct Coluna_Com_Brancos {
    const char* tabela;
    const char* coluna;
};

struct Caso_Brancos {
    // Also becomes the end of the test's name, where GoogleTest accepts only ASCII letters, digits
    // and underscores.
    const char* nome;
    std::vector<Coluna_Com_Brancos> colunas;  // origin columns given two leading blanks
};
// GoogleTest finds this by the argument's type and prints the name in its messages instead of the
// bytes of the structure.
void PrintTo(const Caso_Brancos& caso, std::ostream* os) { *os << caso.nome; }

// Two leading blanks on every value of the column that still fits its size.
void Poe_Brancos_A_Esquerda(db::Conexao& origem, const Coluna_Com_Brancos& c) {
    const QString tabela = QString::fromLatin1(c.tabela), coluna = QString::fromLatin1(c.coluna);
    // Stays 0 when the query returns no row, so a misspelt table or column stops at the check
    // below instead of changing nothing unnoticed.
    qint64 tamanho = 0;
    // Firebird keeps the size in the field definition that the column points to. The length in
    // characters is read, not in bytes, to agree with CHAR_LENGTH in the update.
    origem.executa(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
                                  "ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                  "WHERE R.RDB$RELATION_NAME = ? AND R.RDB$FIELD_NAME = ?"),
                   {tabela, coluna}, [&](std::vector<db::Valor>& linha) { tamanho = linha[0].inteiro64(); });
    ASSERT_GT(tamanho, 0) << c.tabela << "." << c.coluna;
    // In a column of 40 characters the limit is 38: a value of 38 grows to exactly 40, and one of
    // 39 is left as it was, since the update would fail on it. The names are put into the text
    // because a parameter cannot stand for a table or column.
    origem.executa(QStringLiteral("UPDATE %1 SET %2 = '  ' || %2 WHERE %2 IS NOT NULL AND CHAR_LENGTH(%2) <= %3")
                       .arg(tabela, coluna)
                       .arg(tamanho - 2),
                   {});
}

class Reexecucao : public ::testing::TestWithParam<Caso_Brancos> {};

TEST_P(Reexecucao, a_segunda_execucao_encontra_o_que_a_primeira_gravou) {
    const Amostra_Teste amostra;
    {
        db::Conexao conexao("ORIGEM");
        conexao.define_caminho(amostra.origem);
        conexao.abre();
        for (const Coluna_Com_Brancos& c : GetParam().colunas) Poe_Brancos_A_Esquerda(conexao, c);
        // Committed and closed before the first run, which opens the origin through a connection
        // of its own.
        conexao.commit();
        conexao.fecha();
    }
    const auto conteudo = [&] { return Amostra_Teste::Conteudo_De(amostra.destino); };
    // Each call builds a new base and a new operator, so the second run gets nothing from those of
    // the first and has to find the rows in the destination itself.
    const auto executa = [&] {
        Base_Unificacao base;
        Operador_Gravador operador;
        amostra.Opcoes(operador);
        EXPECT_TRUE(Executa_Unificacao(base, operador)) << operador.erros.join('\n').toStdString();
    };

    executa();
    // Taken between the two runs; the destination is not reset, so the second run meets all that
    // the first one stored.
    const Conteudo primeira = conteudo();
    executa();
    EXPECT_EQ(Linhas_A_Mais(primeira, conteudo()), (std::map<std::string, long long>{}));
}

// The case without columns leaves the origin untouched and serves as the baseline: if it fails
// too, the blanks are not the cause. The others group the columns by kind of record, which narrows
// down where a search went wrong.
INSTANTIATE_TEST_SUITE_P(
    Brancos_A_Esquerda, Reexecucao,
    ::testing::Values(
        Caso_Brancos{"sem_brancos", {}},
        Caso_Brancos{"clientes_e_fornecedores",
                     {{"SCA_CLIENTE", "CLI_NOME"},
                      {"SCA_CLIENTE", "CLI_CNPJ_CIC"},
                      {"SCA_CONTATOCLIENTE", "CCI_NOME"},
                      {"SCA_FORNECEDOR", "FOR_NOME"},
                      {"SCA_FORNECEDOR", "FOR_CNPJ_CIC"},
                      {"SCA_CONTATOFORNECEDOR", "CFO_NOME"}}},
        Caso_Brancos{"funcionarios", {{"SCA_FUNCIONARIO", "FUN_APELIDO"}, {"SCA_FUNCIONARIO", "FUN_NOME"}}},
        Caso_Brancos{"produtos",
                     {{"SCA_ITEM", "ITE_DESCRICAO"}, {"SCA_ITEM", "ITE_REFERENCIA"}, {"SCA_CODIGOBARRAS", "CBA_CODIGO"}}},
        Caso_Brancos{"descricoes_e_codigos_de_cadastros",
                     {{"SCA_CATEGORIACLIENTE", "CCL_DESCRICAO"},
                      {"SCA_TIPO", "TIP_DESCRICAO"},
                      {"SCA_TIPOTRIBUTARIO", "TTR_DESCRICAO"},
                      {"SCA_REGIAO", "REG_DESCRICAO"},
                      {"SCA_BAIRRO", "BAI_NOME"},
                      {"SCA_CIDADE", "CID_NOME"},
                      {"SCA_ENDERECOCORREIO", "ECO_ENDERECO"},
                      {"SCA_GRUPOPRODUTOS", "GPR_DESCRICAO"},
                      {"SCA_SUBGRUPO", "SGR_DESCRICAO"},
                      {"SCA_MARCA", "MAR_DESCRICAO"},
                      {"SCA_CLFISCAL", "CLF_CLASSIFICACAO"},
                      {"SCA_UNIDADE", "UNI_CODIGO"},
                      {"SCA_UNIDADE", "UNI_DESCRICAO"},
                      {"SCA_CENTROCUSTO", "CCU_DESCRICAO"},
                      {"SCA_GRADEPRECO", "GPR_DESCRICAO"},
                      {"SCA_TIPOPRECO", "TPR_DESCRICAO"},
                      {"SCA_LOCALARMAZENAMENTO", "LAR_CODIGO"},
                      {"SCA_NATUREZAOPERACAO", "NOP_CODIGO"},
                      {"SCA_NATUREZAOPERACAO", "NOP_DESCRICAO"},
                      {"SCA_OBSERVACAO", "OBS_DESCRICAO"}}}),
    [](const ::testing::TestParamInfo<Caso_Brancos>& info) { return std::string(info.param.nome); });

}  // namespace
