/*
 * Runs the whole supplier import against small databases and checks which suppliers are taken as
 * already present, how columns and types are translated, and what remains after an error. The
 * fixture puts one supplier type in the origin, and each test prepares the destination so that
 * this type is found, must be told from a client type, or has to be created. Results are read from
 * the destination as text, next to the counters and status kept by the operator stub.
 */
#include "bancos_teste.h"
#include "pessoas_dados.h"

#include "people/fornecedores.h"
#include "util/erro.h"

#include <QFile>
#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::teste;

namespace {

// The kind in tipo ("FOR", "CLI") is part of a type's identity, so the same description may occur
// once under each.
void Insere_Tipo(db::Conexao& conexao, int chave, const QString& tipo, const QString& descricao) {
    Insere(conexao, QStringLiteral("SCA_TIPO"),
           {{"TIP_PK_TIPO", chave}, {"TIP_TIPO", tipo}, {"TIP_DESCRICAO", descricao}});
}

class Fornecedores : public FaseTeste {
protected:
    void SetUp() override {
        FaseTeste::SetUp();
        // The blanks around the description are deliberate: the destination rows say "Atacadista",
        // so finding the type depends on trimming. Key 1 is the type the supplier builder writes
        // by default.
        Insere_Tipo(*origem_, 1, "FOR", "  Atacadista ");
    }
    // Lists the destination as code:name in code order, which shows both who was added and which
    // code each received.
    QString codigos() {
        return destino("SELECT LIST(FOR_CODIGO || ':' || FOR_NOME, ' ') FROM "
                       "(SELECT FOR_CODIGO, FOR_NOME FROM SCA_FORNECEDOR ORDER BY FOR_CODIGO)");
    }
};

// Of seven origin suppliers three are added: 11, 14 and 15 become 4, 5 and 6, following the
// highest code 3. A CNPJ, when there is one, decides alone, so 11 goes in beside its namesake; the
// name decides only without a CNPJ. Supplier 16 is skipped because 15 brought the same CNPJ
// moments earlier.
TEST_F(Fornecedores, presenca_pelo_cnpj_ou_pelo_nome_aparado_sem_relatorio) {
    Insere_Tipo(*destino_, 1, "FOR", "Atacadista");
    Insere_Fornecedor(*destino_, 1, "DISTRIBUIDORA SOL", {{"FOR_CNPJ_CIC", "11111111000111"}});
    Insere_Fornecedor(*destino_, 2, "FRIGORIFICO BOI", {{"FOR_CNPJ_CIC", "22222222000122"}});
    Insere_Fornecedor(*destino_, 3, "SEM CNPJ LTDA");
    Insere_Fornecedor(*origem_, 10, "OUTRO NOME", {{"FOR_CNPJ_CIC", "11111111000111"}});  // same CNPJ: skipped
    Insere_Fornecedor(*origem_, 11, "FRIGORIFICO BOI", {{"FOR_CNPJ_CIC", "33333333000133"}});  // other CNPJ: added
    Insere_Fornecedor(*origem_, 12, "  SEM CNPJ LTDA ");  // no CNPJ, trimmed name known: skipped
    Insere_Fornecedor(*origem_, 13, "   ");              // blank name: passed over, not counted
    Insere_Fornecedor(*origem_, 14, "NOVO SEM CNPJ");
    Insere_Fornecedor(*origem_, 15, "REPETIDO A", {{"FOR_CNPJ_CIC", "44444444000144"}});
    Insere_Fornecedor(*origem_, 16, "REPETIDO B", {{"FOR_CNPJ_CIC", "44444444000144"}});
    // The duplicates option is on and has a path, so the missing file checked below shows that the
    // supplier import ignores the option.
    operador_.opcoes.clientes_duplicados = true;
    operador_.arquivo_duplicados = pasta_->filePath("Duplicados.txt");

    Inclui_Fornecedores(base_);

    EXPECT_EQ(codigos(), "1:DISTRIBUIDORA SOL 2:FRIGORIFICO BOI 3:SEM CNPJ LTDA 4:FRIGORIFICO BOI 5:NOVO SEM CNPJ "
                         "6:REPETIDO A");
    EXPECT_EQ(base_.contexto.Fornecedores, 3);
    EXPECT_EQ(operador_.contadores[Contador::Fornecedores], "000003");
    EXPECT_FALSE(QFile::exists(operador_.arquivo_duplicados));
    // One space after the colon plus the three of the blank name: supplier 13 is announced
    // untrimmed before being passed over.
    EXPECT_TRUE(operador_.status.contains("Fornecedor:    "));
}

TEST_F(Fornecedores, colunas_copiadas_usuario_zero_e_tipos_traduzidos) {
    Insere_Tipo(*destino_, 1, "CLI", "Atacadista");  // a client type of that description is not a supplier type
    Insere_Tipo(*destino_, 2, "FOR", "Atacadista");
    Insere(*origem_, "SCA_TIPOTRIBUTARIO", {{"TTR_PK_TIPO", 5}, {"TTR_DESCRICAO", "Simples Nacional"}});
    // Values are chosen to tell copied columns from dropped ones: company 3 and CNAE 4 must end
    // null, and the apostrophes must survive.
    Insere_Fornecedor(*origem_, 40, "Comércio D'Ávila",
                      {{"FOR_CODIGO_TIPOTRIBUTARIO", 5}, {"FOR_NOME_FANTASIA", "D'Ávila"}, {"FOR_CODIGO_OLD", "A1"},
                       {"FOR_ATIVO", "S"}, {"FOR_INDICADOR_IE", 9}, {"FOR_DT_REAVALIACAO", QDate(2021, 7, 8)},
                       {"FOR_CODIGO_EMPRESA", 3}, {"FOR_CODIGO_CNAE", 4}});

    Inclui_Fornecedores(base_);

    // Code 40 becomes 1 in the empty destination, the builder's user 7 becomes 0, and type 1
    // becomes 2, the supplier type. The inclusion date and time stay those of the origin.
    EXPECT_EQ(destino("SELECT FOR_CODIGO || '|' || FOR_CODIGO_USUARIO_INC || '|' || FOR_CODIGO_TIPO || '|' || "
                      "FOR_NOME_FANTASIA || '|' || FOR_CODIGO_OLD || '|' || FOR_ATIVO || '|' || FOR_INDICADOR_IE || "
                      "'|' || FOR_DT_REAVALIACAO || '|' || FOR_DT_INCLUSAO || '|' || FOR_HR_INCLUSAO || '|' || "
                      "COALESCE(FOR_CODIGO_EMPRESA, 'NULL') || '|' || COALESCE(FOR_CODIGO_CNAE, 'NULL') "
                      "FROM SCA_FORNECEDOR"),
              "1|0|2|D'Ávila|A1|S|9|2021-07-08|2019-05-06 00:00:00.0000|1899-12-30 08:09:10.0000|NULL|NULL");
    // Only the origin was given this tax type, so finding its description through the supplier's
    // code shows that the import created it and translated the code.
    EXPECT_EQ(destino("SELECT TTR_DESCRICAO FROM SCA_TIPOTRIBUTARIO, SCA_FORNECEDOR WHERE TTR_PK_TIPO = "
                      "FOR_CODIGO_TIPOTRIBUTARIO"),
              "Simples Nacional");
    // the supplier type lookup leaves TBL_TIPO restricted to its last condition
    EXPECT_EQ(base_.TBL_TIPO.restricao(), "TIP_TIPO = 'FOR' AND TIP_DESCRICAO = 'Atacadista'");
    EXPECT_EQ(base_.TBL_TIPO.quantidade(), 1);
}

// A client type with the same description does not serve, so type 5 is created after key 4. BETA
// must reuse the one made for ALFA, hence a single new row and a single distinct code.
TEST_F(Fornecedores, tipo_que_falta_e_criado_como_de_fornecedor) {
    Insere_Tipo(*destino_, 4, "CLI", "Atacadista");
    Insere_Fornecedor(*origem_, 1, "ALFA");
    Insere_Fornecedor(*origem_, 2, "BETA");
    Inclui_Fornecedores(base_);
    EXPECT_EQ(destino("SELECT LIST(TIP_PK_TIPO || TIP_TIPO || TIP_DESCRICAO, ' ') FROM "
                      "(SELECT * FROM SCA_TIPO ORDER BY TIP_PK_TIPO)"),
              "4CLIAtacadista 5FORAtacadista");
    EXPECT_EQ(destino("SELECT LIST(DISTINCT FOR_CODIGO_TIPO) FROM SCA_FORNECEDOR"), "5");
}

TEST_F(Fornecedores, sem_data_de_fundacao_para_a_execucao_com_os_anteriores_gravados) {
    Insere_Tipo(*destino_, 1, "FOR", "Atacadista");
    // The origin schema refuses a null here, so the constraint is lifted, and committed, before
    // BETA can be written. The destination keeps its own constraint, which is what fails.
    executa(*origem_, "ALTER TABLE SCA_FORNECEDOR ALTER FOR_DT_NASCIMENTO_FUNDACAO DROP NOT NULL");
    origem_->commit();
    Insere_Fornecedor(*origem_, 1, "ALFA");
    Insere_Fornecedor(*origem_, 2, "BETA", {{"FOR_DT_NASCIMENTO_FUNDACAO", db::Valor()}});
    Insere_Fornecedor(*origem_, 3, "GAMA");
    try {
        Inclui_Fornecedores(base_);
        ADD_FAILURE() << "sem erro";
    } catch (const Erro& e) {
        // The first line names the supplier, table and column; the dataset's own error text
        // follows on the second.
        EXPECT_EQ(e.mensagem(), "Fornecedor BETA não foi incluído: a coluna FOR_DT_NASCIMENTO_FUNDACAO de SCA_FORNECEDOR "
                                "precisa de um valor e a origem não o tem\n"
                                "Field 'FOR_DT_NASCIMENTO_FUNDACAO' must have a value");
    }
    // read through another attachment, without committing anything more: ALFA was committed by the phase
    EXPECT_EQ(texto(*destino_, "SELECT LIST(FOR_NOME) FROM SCA_FORNECEDOR"), "ALFA");
}

TEST_F(Fornecedores, enderecos_e_contatos_copiados_e_conjunto_de_contatos_reaberto_acima_de_500) {
    Insere_Tipo(*destino_, 1, "FOR", "Atacadista");
    Insere_Tipo_Contato(*origem_, 1, "01", "FONE");
    // Key and description differ from the origin and only the code "01" agrees, so contacts must
    // be matched by code and move from type 1 to type 9.
    Insere_Tipo_Contato(*destino_, 9, "01", "TELEFONE");
    Insere_Bairro(*origem_, 1, "Centro");
    Insere_Cidade(*origem_, 1, "Uberaba");
    Insere_Endereco_Correio(*origem_, 1, "Rua das Flores, 10", 1, 1, "MG", "38010000");
    QString script;
    // Both suppliers share one postal address and have a blank house number, expected as "S/N" at
    // the end.
    for (int f = 1; f <= 2; ++f) {
        Insere_Fornecedor(*origem_, f, QStringLiteral("FORNECEDOR %1").arg(f));
        Insere(*origem_, "SCA_ENDERECOFORNECEDOR",
               {{"EFO_PK_ENDERECOFORNECEDOR", f}, {"EFO_CODIGO_FORNECEDOR", f}, {"EFO_CODIGO_END_CORREIO", 1},
                {"EFO_CODIGO_TIPO", "COM"}, {"EFO_NUMERO", " "}, {"EFO_CODIGO_USUARIO_INC", 0},
                {"EFO_DT_INCLUSAO", Data(2020, 1, 1)}, {"EFO_HR_INCLUSAO", Data(1899, 12, 30)}});
    }
    // 260 contacts for each supplier: the set passes 500 rows during the second one
    for (int f = 1; f <= 2; ++f)
        for (int c = 1; c <= 260; ++c)
            script += QStringLiteral(
                          "INSERT INTO SCA_CONTATOFORNECEDOR (CFO_PK_CONTATOFORNECEDOR, CFO_CODIGO_FORNECEDOR, "
                          "CFO_CODIGO_TIPO_CONTATO, CFO_NOME, CFO_CODIGO_USUARIO_INC, CFO_DT_INCLUSAO, CFO_HR_INCLUSAO) "
                          "VALUES (%1, %2, 1, 'CONTATO %3', 0, '01.01.2020', '30.12.1899');")
                          .arg(f * 1000 + c)
                          .arg(f)
                          .arg(c);
    // Keys run from 1001 to 1260 and from 2001 to 2260, so the two suppliers never collide.
    executa(*origem_, script);

    Inclui_Fornecedores(base_);

    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_CONTATOFORNECEDOR WHERE CFO_CODIGO_TIPO_CONTATO = 9"), 520);
    // All 520 contacts are in the table, yet the dataset holds fewer than 500, which is possible
    // only if it was reopened along the way.
    EXPECT_LT(base_.CDS_CONTATOFORNECEDOR.quantidade(), 500);
    EXPECT_EQ(destino("SELECT LIST(EFO_CODIGO_FORNECEDOR || EFO_CODIGO_TIPO || EFO_NUMERO, ' ') FROM "
                      "(SELECT * FROM SCA_ENDERECOFORNECEDOR ORDER BY EFO_CODIGO_FORNECEDOR)"),
              "1COMS/N 2COMS/N");
}

}  // namespace
