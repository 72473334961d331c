// A connection in a dry run: everything runs inside one transaction that is never committed,
// and the rows each table receives are counted.

#include "bancos_teste.h"
#include "conteudo_banco.h"

#include "db/chaves.h"
#include "db/conjuntos.h"
#include "tabelas/pessoas.h"
#include "util/erro.h"

#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::db;
using ::testing::HasSubstr;

namespace {

// Turns the counters into text by table name, so that a whole map can be compared at once. A table
// without counters gives an empty text when indexed, which simply fails the comparison.
std::map<std::string, std::string> Linhas(const Conexao& conexao) {
    std::map<std::string, std::string> linhas;
    for (const auto& [tabela, l] : conexao.linhas_por_tabela())
        linhas[tabela.toStdString()] = std::to_string(l.incluidas) + " incluídas, " + std::to_string(l.alteradas) +
                                       " alteradas";
    return linhas;
}

// conexao_ is a second connection to the destination, beside destino_. What it writes reaches
// destino_ only after a real commit, so the tests compare the two views to tell pending rows from
// stored ones.
class Simulacao : public teste::BancosTeste {
protected:
    void SetUp() override {
        BancosTeste::SetUp();
        executa(*destino_, "INSERT INTO SCA_TIPO VALUES (1, 'CLI', 'A'); SET GENERATOR GEN_REG_PK_REGIAO TO 5");
        conexao_.define_caminho(caminho_destino_);
    }
    void TearDown() override {
        if (conexao_.aberta()) conexao_.fecha();
        BancosTeste::TearDown();
    }
    // Key and description joined, such as "1A 2B". The inner SELECT orders by key because LIST
    // itself promises no order.
    QString tipos(Conexao& c) {
        return texto(c, "SELECT LIST(TIP_PK_TIPO || TIP_DESCRICAO, ' ') FROM (SELECT * FROM SCA_TIPO ORDER BY 1)");
    }
    void insere_tipo(TabelaPesquisa& tbl, int chave, const QString& descricao) {
        tbl.insere();
        tbl.define("TIP_PK_TIPO", chave);
        tbl.define("TIP_TIPO", "CLI");
        tbl.define("TIP_DESCRICAO", descricao);
        tbl.grava();
    }

    Conexao conexao_{"DB_DESTINO"};
};

TEST_F(Simulacao, percorre_commits_e_registros_sem_gravar_e_desfaz_tudo_ao_desconectar) {
    const teste::Conteudo antes = teste::Conteudo_Banco(*destino_);
    conexao_.define_simulacao(true);
    conexao_.abre();
    TabelaPesquisa tbl("TBL_TIPO", conexao_, tabelas::SCA_TIPO);
    Consulta QR_PROXIMO("QR_PROXIMO", conexao_);

    insere_tipo(tbl, 2, "B");
    conexao_.commit_retaining();
    EXPECT_EQ(tipos(*destino_), "1A");  // nothing reached the database
    EXPECT_EQ(tipos(conexao_), "1A 2B");

    // a full commit closes the lookup tables as usual; they read again inside the same transaction
    conexao_.commit();
    EXPECT_FALSE(tbl.ativo());
    EXPECT_TRUE(conexao_.transacao_ativa());
    EXPECT_TRUE(tbl.localiza("TIP_PK_TIPO", {2}));

    // keys as a real run would draw them, the generator untouched
    EXPECT_EQ(Proximo_Valor_Gerador(QR_PROXIMO, "GEN_REG_PK_REGIAO"), 6);
    // The name in lower case shares the counter of the first call: the generator stands at 5, so
    // the draws give 6 and then 7. Firebird generators are outside transaction control and a real
    // draw would survive the rollback, so the value read with GEN_ID(..., 0), which adds nothing,
    // must still be 5.
    EXPECT_EQ(Proximo_Valor_Gerador(QR_PROXIMO, "gen_reg_pk_regiao"), 7);
    EXPECT_EQ(numero(*destino_, "SELECT GEN_ID(GEN_REG_PK_REGIAO, 0) FROM RDB$DATABASE"), 5);

    // record units go back to their savepoint as usual
    conexao_.inicia_unidade();
    insere_tipo(tbl, 3, "C");
    conexao_.desfaz_unidade();
    conexao_.inicia_unidade();
    insere_tipo(tbl, 4, "D");
    conexao_.conclui_unidade(true);
    EXPECT_EQ(tipos(conexao_), "1A 2B 4D");
    EXPECT_EQ(tipos(*destino_), "1A");

    EXPECT_THAT(teste::Erro_De([&] { conexao_.define_simulacao(false); }).toStdString(),
                HasSubstr("sem transação em andamento"));
    conexao_.fecha();
    EXPECT_EQ(teste::Conteudo_Banco(*destino_), antes);

    // the next connection starts counting keys from the generator again
    conexao_.abre();
    // Two keys were drawn before closing, yet the next one is again 5 + 1 = 6 and not 8: simulated
    // draws last for one opening of the connection.
    Consulta outra("QR_PROXIMO", conexao_);
    EXPECT_EQ(Proximo_Valor_Gerador(outra, "GEN_REG_PK_REGIAO"), 6);
}

TEST_F(Simulacao, ddl_e_recusado_com_o_comando_no_erro) {
    conexao_.define_simulacao(true);
    conexao_.abre();
    // The statements differ in what comes before the keyword: blanks, lower case, a block comment
    // or a line comment must not hide it. SET GENERATOR is listed because its effect would outlive
    // a rollback.
    for (const char* sql : {"ALTER TABLE SCA_TIPO ADD TIP_X INTEGER", "  create table T_X (A INTEGER)",
                            "/* renumeração */ RECREATE TABLE T_X (A INTEGER)", "-- x\nDROP TABLE SCA_TIPO",
                            "SET GENERATOR GEN_REG_PK_REGIAO TO 90"}) {
        const QString erro = teste::Erro_De([&] { conexao_.executa(sql, {}); });
        EXPECT_THAT(erro.toStdString(), HasSubstr("A simulação não executa comandos que mudam a estrutura do "))
            << sql;
        // The error quotes the statement with its white space collapsed: the line break in the
        // fourth one becomes a blank, so its first 20 characters are "-- x DROP TABLE SCA_".
        EXPECT_THAT(erro.toStdString(), HasSubstr(QString(sql).simplified().left(20).toStdString())) << sql;
    }
    conexao_.fecha();

    // outside a dry run the same statement runs
    conexao_.define_simulacao(false);
    conexao_.abre();
    conexao_.executa("CREATE TABLE T_X (A INTEGER)", {});
    conexao_.fecha();
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T_X'"), 1);
}

TEST_F(Simulacao, linhas_por_tabela_contam_o_que_o_banco_aceitou_e_os_registros_concluidos) {
    conexao_.abre();
    ConjuntoInclusao clientes("CDS_CLIENTE", conexao_, tabelas::SCA_CLIENTE,
                              "SELECT * FROM SCA_CLIENTE WHERE CLI_CODIGO = 0");
    clientes.abre();
    for (int codigo : {1, 2}) {
        teste::Poe_Cliente(clientes, codigo, QStringLiteral("C%1").arg(codigo));
        clientes.grava();
    }
    clientes.aplica();
    teste::Poe_Cliente(clientes, 1, "REPETIDO");  // rejected by the primary key: not counted
    clientes.grava();
    EXPECT_NE(teste::Erro_De([&] { clientes.aplica(); }), "(nenhum erro)");

    TabelaPesquisa tbl("TBL_TIPO", conexao_, tabelas::SCA_TIPO);
    insere_tipo(tbl, 2, "B");
    CursorDestino cursor("CDS_DESTINO1", conexao_);
    cursor.abre("SELECT * FROM SCA_TIPO WHERE TIP_PK_TIPO = 1");
    cursor.edita();
    cursor.define("TIP_DESCRICAO", "A2");
    cursor.grava();
    cursor.aplica();

    // plain statements: the rows the database reports; UPDATE OR INSERT is left out
    conexao_.executa("insert into sca_tipo (tip_pk_tipo, tip_tipo, tip_descricao) "
                     "select tip_pk_tipo + 10, tip_tipo, tip_descricao from sca_tipo",
                     {});
    // The INSERT ... SELECT copied keys 1 and 2 to 11 and 12, so this changes two rows. The next
    // UPDATE matches none and adds nothing to the count.
    conexao_.executa("UPDATE SCA_TIPO SET TIP_TIPO = 'FOR' WHERE TIP_PK_TIPO > ?", {10});
    conexao_.executa("UPDATE SCA_TIPO SET TIP_TIPO = 'FOR' WHERE TIP_PK_TIPO > 100", {});
    conexao_.executa("UPDATE OR INSERT INTO SCA_TIPO (TIP_PK_TIPO, TIP_TIPO, TIP_DESCRICAO) VALUES (50, 'CLI', 'E')",
                     {});
    conexao_.executa("INSERT INTO \"SCA_TIPO\" VALUES (51, 'CLI', 'F')", {});

    // a record's rows count when it ends whole
    conexao_.inicia_unidade();
    insere_tipo(tbl, 60, "DESFEITO");
    conexao_.desfaz_unidade();
    conexao_.inicia_unidade();
    insere_tipo(tbl, 61, "G");
    insere_tipo(tbl, 62, "H");
    // Four inserted: 2, 11, 12 and 51. Three altered: 1 through the cursor, 11 and 12 by the
    // UPDATE. Key 60 went with its unit, and 61 and 62 wait for theirs to end.
    EXPECT_EQ(Linhas(conexao_)["SCA_TIPO"], "4 incluídas, 3 alteradas");
    conexao_.conclui_unidade(false);

    const std::map<std::string, std::string> esperado{
        {"SCA_CLIENTE", "2 incluídas, 0 alteradas"},
        {"SCA_TIPO", "6 incluídas, 3 alteradas"},
    };
    EXPECT_EQ(Linhas(conexao_), esperado);
    conexao_.fecha();
    EXPECT_EQ(Linhas(conexao_), esperado);  // still there to be shown after the run
    // Eight rows against six counted: key 1 came from SetUp and key 50 from the UPDATE OR INSERT.
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_TIPO"), 8);
    // It is the next opening, not the closing, that clears the counters.
    conexao_.abre();
    EXPECT_TRUE(conexao_.linhas_por_tabela().empty());
}

}  // namespace
