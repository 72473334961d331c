/*
 * Runs the data sets of the db layer against a real Firebird database made for the test, and
 * checks both what each set holds in memory and what reaches the tables. A staging set or
 * destination cursor takes a row through insere or edita, define and grava, and sends it to the
 * database only at aplica; a lookup table writes at grava. The sets share the connection destino_
 * and its transaction, so a full commit closes some of them while commit_retaining closes none.
 * Several tests therefore read the same data twice, once through the set and once by a separate
 * SELECT.
 */
#include "bancos_teste.h"

#include "db/conjuntos.h"
#include "tabelas/pessoas.h"
#include "tabelas/produtos.h"
#include "util/erro.h"
#include "util/win1252.h"

#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::db;
using ::testing::HasSubstr;

namespace {

// Adds one lazily made staging set for customers to the shared database fixture; the other sets
// are built inside the tests that need them.
class Conjuntos : public teste::BancosTeste {
protected:
    // Hands back the same set on each call within a test, opened. Opening happens here and not in
    // the test, so an error raised by the opening comes out of this call, which the test of the
    // missing columns relies on.
    ConjuntoInclusao& clientes() {
        // The condition on code 0 makes the set start empty, since these tests insert customers
        // from code 1 up; rows counted in it later are the ones staged by the test.
        if (!CDS_CLIENTE)
            CDS_CLIENTE = std::make_unique<ConjuntoInclusao>("CDS_CLIENTE", *destino_, tabelas::SCA_CLIENTE,
                                                             "SELECT * FROM SCA_CLIENTE WHERE CLI_CODIGO = 0");
        CDS_CLIENTE->abre();
        return *CDS_CLIENTE;
    }
    void poe_cliente(ConjuntoInclusao& cds, int codigo, const QString& nome) { teste::Poe_Cliente(cds, codigo, nome); }
    qint64 clientes_no_banco() { return numero(*destino_, "SELECT COUNT(*) FROM SCA_CLIENTE"); }

    std::unique_ptr<ConjuntoInclusao> CDS_CLIENTE;
};

// A required column left empty is caught by grava, before anything is sent. The test then shows
// that the abandoned row is neither applied nor carried along with the next one.
TEST_F(Conjuntos, coluna_obrigatoria_vazia_falha_no_post_e_a_linha_abandonada_nunca_e_gravada) {
    auto& cds = clientes();
    poe_cliente(cds, 1, "ANA");
    cds.define("CLI_NOME", "");  // empty text counts as no value
    // The whole message is compared, both lines of it, so a change to either wording breaks this
    // test.
    EXPECT_EQ(teste::Erro_De([&] { cds.grava(); }), "A coluna CLI_NOME de SCA_CLIENTE precisa de um valor e a origem não o tem.\n"
                                                "Field 'CLI_NOME' must have a value");
    // Zero rows applied: the row that failed in grava never became pending.
    EXPECT_EQ(cds.aplica(), 0);
    EXPECT_EQ(clientes_no_banco(), 0);

    poe_cliente(cds, 2, "BIA");  // a later row in the same set
    cds.grava();
    EXPECT_EQ(cds.aplica(), 1);
    destino_->commit_retaining();
    EXPECT_EQ(texto(*destino_, "SELECT LIST(CLI_CODIGO) FROM SCA_CLIENTE"), "2");
    // Only customer 2 is held; the refused customer 1 has left the set as well as the database.
    EXPECT_EQ(cds.quantidade(), 1);
}

// The window keeps its staging sets from run to run: on a connection opened again (here on another
// database) a set reads its columns, their sizes and its query as a new set would.
TEST_F(Conjuntos, conjunto_aberto_noutro_banco_le_colunas_tamanhos_e_consulta_de_novo) {
    // Widens the name to 80 characters in the first database only. The second one keeps 60, so a
    // name of 70 fits in one and not in the other, which shows whose sizes the set is using.
    executa(*destino_, "ALTER TABLE SCA_CLIENTE ALTER CLI_NOME TYPE VARCHAR(80)");
    const QString outro = cria_banco("outro.fdb");
    const QString longo = QString(70, u'A');
    // A connection of its own, because its path is changed halfway while the same set stays bound
    // to it.
    Conexao banco("DB_DESTINO");
    ConjuntoInclusao cds("CDS_CLIENTE", banco, tabelas::SCA_CLIENTE, "SELECT * FROM SCA_CLIENTE WHERE CLI_CODIGO = 0");
    banco.define_caminho(caminho_destino_);
    banco.abre();
    cds.abre();
    poe_cliente(cds, 1, longo);
    cds.grava();
    EXPECT_EQ(cds.aplica(), 1);
    // Leaves the set with a query that finds customer 1, so that the second half can tell whether
    // this query survives the change of database.
    cds.substitui_consulta("SELECT * FROM SCA_CLIENTE WHERE CLI_CODIGO = ?", {1});
    cds.fecha();
    cds.abre();
    EXPECT_EQ(cds.quantidade(), 1);
    banco.fecha();

    banco.define_caminho(outro);
    banco.abre();
    cds.fecha();
    cds.abre_sem_linhas();
    poe_cliente(cds, 2, "BIA");
    // The size is checked by define itself, before grava or the database sees the value. A set
    // still using the sizes of the first database would accept 70 characters here.
    EXPECT_THAT(teste::Erro_De([&] { cds.define("CLI_NOME", longo); }).toStdString(),
                HasSubstr("não cabe na coluna CLI_NOME da tabela SCA_CLIENTE do banco de destino: tem 70 caracteres e "
                          "a coluna comporta 60"));
    // Drops the row being filled in, customer 2, so that the next one starts from nothing.
    cds.cancela();
    // the key of the other database is not looked for here: the set opens on its row-less query
    teste::Poe_Cliente(cds, 1, "CAIO");
    cds.grava();
    EXPECT_EQ(cds.aplica(), 1);
    cds.fecha();
    cds.abre();
    // Customer 1 does exist in this database by now, so a set still asking for code 1 would hold
    // one row. Zero shows that it went back to the query it was built with.
    EXPECT_EQ(cds.quantidade(), 0);
    banco.fecha();
}

// One bad row in a batch raises the database's error, yet the rows before it stay written and
// those after it can still be applied by a second call.
TEST_F(Conjuntos, linha_rejeitada_levanta_o_erro_do_banco_e_nao_bloqueia_as_seguintes) {
    executa(*destino_,
            "INSERT INTO SCA_CLIENTE (CLI_CODIGO, CLI_CODIGO_CATEGORIA, CLI_CODIGO_TIPO, CLI_NOME, CLI_DT_INCLUSAO,"
            " CLI_HR_INCLUSAO, CLI_CODIGO_USUARIO_INC, CLI_GRAU_INSTRUCAO) VALUES (1, 1, 1, 'JA EXISTE', "
            "'01.01.2020', '30.12.1899 00:00:00', 0, '1')");
    auto& cds = clientes();
    // Code 1 is already taken and sits in the middle on purpose: 3 is written, 1 is refused, and 4
    // has not been tried when the error is raised.
    for (int codigo : {3, 1, 4}) {
        poe_cliente(cds, codigo, QStringLiteral("CLIENTE %1").arg(codigo));
        cds.grava();
    }
    const QString erro = teste::Erro_De([&] { cds.aplica(); });
    EXPECT_THAT(erro.toStdString(), HasSubstr("SCA_CLIENTE"));
    EXPECT_THAT(erro.toStdString(), HasSubstr("violation of PRIMARY or UNIQUE KEY"));
    EXPECT_EQ(cds.quantidade(), 2);  // the rejected row left the set
    // The one still pending is customer 4.
    EXPECT_EQ(cds.pendentes(), 1);

    // Returns 1 and not 2, because customer 3 was written by the call that failed and is not sent
    // again.
    EXPECT_EQ(cds.aplica(), 1);
    poe_cliente(cds, 5, "CLIENTE 5");
    cds.grava();
    EXPECT_EQ(cds.aplica(), 1);
    EXPECT_EQ(texto(*destino_, "SELECT LIST(CLI_CODIGO) FROM (SELECT CLI_CODIGO FROM SCA_CLIENTE ORDER BY 1)"),
              "1,3,4,5");
    // The row that was there first keeps its name: the refused insert did not overwrite it.
    EXPECT_EQ(texto(*destino_, "SELECT CLI_NOME FROM SCA_CLIENTE WHERE CLI_CODIGO = 1"), "JA EXISTE");
}

// A staging set is emptied by reopening once it holds more than 500 rows, which keeps it from
// growing through a long load. What it reopens on is its current query, here first the empty one
// and then two that find a row.
TEST_F(Conjuntos, regra_dos_500_reabre_o_conjunto_na_consulta_atual) {
    auto& cds = clientes();
    for (int codigo = 1; codigo <= 501; ++codigo) {
        poe_cliente(cds, codigo, QStringLiteral("C%1").arg(codigo));
        cds.grava();
        cds.aplica();
        const bool reiniciou = cds.reinicia_se_cheio();
        // The limit is passed, not reached: 500 rows leave the set alone and the 501st restarts
        // it. Each row is applied before the question is asked, so none is pending when the set is
        // emptied.
        EXPECT_EQ(reiniciou, codigo == 501) << codigo;
    }
    EXPECT_EQ(cds.quantidade(), 0);
    // The restart empties only the set; the 501 rows stay in the database.
    EXPECT_EQ(clientes_no_banco(), 501);

    cds.substitui_consulta("SELECT * FROM SCA_CLIENTE WHERE CLI_CODIGO = 7");
    cds.fecha();
    cds.abre();
    ASSERT_EQ(cds.quantidade(), 1);
    EXPECT_EQ(cds.campo("CLI_NOME").texto(), "C7");

    // with parameters, a reopen runs the same prepared statement again with them
    cds.substitui_consulta("SELECT * FROM SCA_CLIENTE WHERE CLI_CODIGO = ?", {42});
    cds.fecha();
    cds.abre();
    ASSERT_EQ(cds.quantidade(), 1);
    EXPECT_EQ(cds.campo("CLI_NOME").texto(), "C42");
    // Closed and opened once more without giving the parameter again: the set keeps 42 along with
    // the query.
    cds.fecha();
    cds.abre();
    EXPECT_EQ(cds.campo("CLI_NOME").texto(), "C42");
}

// The lookup ignores letter case, accented letters included, but not blanks, and may use several
// columns separated by semicolons. The four rows differ in just these points.
TEST_F(Conjuntos, localiza_pelo_indice_com_as_regras_de_comparacao) {
    executa(*destino_,
            "INSERT INTO SCA_TIPO VALUES (1, 'CLI', 'Atacado');"
            "INSERT INTO SCA_TIPO VALUES (2, 'FOR', 'atacado');"
            "INSERT INTO SCA_TIPO VALUES (3, 'CLI', 'Água ');"
            "INSERT INTO SCA_TIPO VALUES (4, 'CLI', 'straße')");
    TabelaPesquisa tbl("TBL_TIPO", *destino_, tabelas::SCA_TIPO);
    tbl.abre();
    struct Caso {
        const char* colunas;
        std::vector<Valor> valores;
        int achado;  // 0: not found, the current row stays
    };
    const Caso casos[] = {
        {"TIP_DESCRICAO", {"ATACADO"}, 1},          // the first of equal keys, letter case ignored
        {"TIP_TIPO;TIP_DESCRICAO", {"for", "ATACADO"}, 2},
        {"TIP_DESCRICAO", {"ÁGUA"}, 0},             // the trailing blank is part of the value
        {"TIP_DESCRICAO", {"água "}, 3},            // accented letters match their capitals
        {"TIP_DESCRICAO", {"STRASSE"}, 4},          // full upper-casing
        {"TIP_PK_TIPO", {"2"}, 2},                  // compared by value in the column's kind
        {"TIP_DESCRICAO", {"varejo"}, 0},
    };
    // Carries the row last found from case to case, so that a failed search is also checked to
    // leave the table where it was. After "for" and "ATACADO" find row 2, for example, "ÁGUA"
    // without its blank finds nothing and the table must still be on row 2.
    int atual = tbl.campo("TIP_PK_TIPO").inteiro();
    for (const auto& c : casos) {
        const bool achou = tbl.localiza(c.colunas, c.valores);
        EXPECT_EQ(achou, c.achado != 0) << c.colunas << " " << c.valores[0].texto().toStdString();
        if (achou) atual = c.achado;
        EXPECT_EQ(tbl.campo("TIP_PK_TIPO").inteiro(), atual) << c.colunas;
    }

    // rows inserted through the table are found at once
    tbl.insere();
    tbl.define("TIP_PK_TIPO", 5);
    tbl.define("TIP_TIPO", "CLI");
    tbl.define("TIP_DESCRICAO", "Varejo");
    tbl.grava();
    // Moves off the row just inserted; otherwise the search could seem to succeed merely because
    // the table was already standing on it.
    tbl.primeiro();
    EXPECT_TRUE(tbl.localiza("TIP_DESCRICAO", {"VAREJO"}));
    EXPECT_EQ(tbl.campo("TIP_PK_TIPO").inteiro(), 5);
    // Four rows from the script and one from grava: a lookup table writes at once, with no aplica.
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_TIPO"), 5);
}

// BIA is inserted without an e-mail, so her column is NULL. Searching for NULL must find her,
// while searching for empty text must find nobody.
TEST_F(Conjuntos, localiza_null_igual_a_null_mas_nao_a_texto_vazio) {
    executa(*destino_,
            "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, "
            "FUN_OPERADOR_ECF, FUN_EMAIL) VALUES (1, 'ANA', 'ANA', 'X', 'S', 'N', 'ana@x.com');"
            "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, "
            "FUN_OPERADOR_ECF) VALUES (2, 'BIA', 'BIA', 'X', 'S', 'N')");
    TabelaPesquisa tbl("TBL_FUNCIONARIO", *destino_, tabelas::SCA_FUNCIONARIO);
    tbl.abre();
    EXPECT_TRUE(tbl.localiza("FUN_EMAIL", {Valor()}));
    EXPECT_EQ(tbl.campo("FUN_CODIGO").inteiro(), 2);
    EXPECT_FALSE(tbl.localiza("FUN_EMAIL", {""}));
    // Both columns have to match, each without regard to letter case.
    EXPECT_TRUE(tbl.localiza("FUN_APELIDO;FUN_EMAIL", {"ana", "ANA@X.COM"}));
    EXPECT_EQ(tbl.campo("FUN_CODIGO").inteiro(), 1);
}

// Writing through a lookup table turns empty text into NULL, and a row the database refuses is
// thrown away and does not linger in the table.
TEST_F(Conjuntos, tabela_grava_texto_vazio_como_null_e_recusa_sem_perder_a_proxima) {
    TabelaPesquisa tbl("TBL_FUNCIONARIO", *destino_, tabelas::SCA_FUNCIONARIO);
    // Fills the required columns and leaves the e-mail as empty text. The code is the key, so
    // calling it twice with the same one provokes the refusal.
    auto novo = [&](int codigo, const QString& apelido) {
        tbl.insere();
        tbl.define("FUN_CODIGO", codigo);
        tbl.define("FUN_NOME", apelido);
        tbl.define("FUN_APELIDO", apelido);
        tbl.define("FUN_SENHA", "X");
        tbl.define("FUN_VENDEDOR", "S");
        tbl.define("FUN_OPERADOR_ECF", "N");
        tbl.define("FUN_EMAIL", "");
        tbl.grava();
    };
    novo(1, "ANA");
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_FUNCIONARIO WHERE FUN_EMAIL IS NULL"), 1);
    EXPECT_THAT(teste::Erro_De([&] { novo(1, "DUPLICADA"); }).toStdString(),
                HasSubstr("violation of PRIMARY or UNIQUE KEY"));
    EXPECT_EQ(tbl.quantidade(), 1);
    novo(2, "BIA");  // the refused row is discarded, not written with this one
    EXPECT_EQ(texto(*destino_, "SELECT LIST(FUN_APELIDO) FROM SCA_FUNCIONARIO"), "ANA,BIA");
}

// A restriction limits both the rows held and what localiza can find, outlives a commit that
// closes the table, and goes only when another replaces it.
TEST_F(Conjuntos, restricao_vale_ate_ser_trocada) {
    executa(*destino_,
            "INSERT INTO SCA_TIPO VALUES (1, 'CLI', 'ATACADO');"
            "INSERT INTO SCA_TIPO VALUES (2, 'FOR', 'ATACADO');"
            "INSERT INTO SCA_TIPO VALUES (3, 'FOR', 'SERVICOS')");
    TabelaPesquisa tbl("TBL_TIPO", *destino_, tabelas::SCA_TIPO);
    // the same column list (one text, asked again) locates among the rows held at the time
    const QString descricao = QStringLiteral("TIP_DESCRICAO");
    // There is no call to abre before this one, and the rows are readable right after it.
    tbl.restringe("TIP_TIPO = 'FOR'");
    EXPECT_EQ(tbl.quantidade(), 2);
    EXPECT_TRUE(tbl.localiza(descricao, {"ATACADO"}));
    // Row 1 has the same description but is of type CLI, so the search must pass it over.
    EXPECT_EQ(tbl.campo("TIP_PK_TIPO").inteiro(), 2);

    destino_->commit();  // closes the table; reopening keeps the restriction
    EXPECT_FALSE(tbl.ativo());
    tbl.abre();
    EXPECT_EQ(tbl.quantidade(), 2);
    // Code 1 is in the database but outside the restriction, hence not found.
    EXPECT_FALSE(tbl.localiza("TIP_PK_TIPO", {1}));

    tbl.restringe("TIP_TIPO = 'CLI'");
    EXPECT_EQ(tbl.quantidade(), 1);
    EXPECT_TRUE(tbl.localiza(descricao, {"ATACADO"}));
    // The same search gave row 2 before. An index kept from the earlier rows under the same column
    // list would give a wrong answer here.
    EXPECT_EQ(tbl.campo("TIP_PK_TIPO").inteiro(), 1);
    // Empty text lifts the restriction and brings back all three rows.
    tbl.restringe("");
    EXPECT_EQ(tbl.quantidade(), 3);
    EXPECT_FALSE(tbl.vazio());
}

// Opens one set of each kind and ends the transaction both ways. After the full commit the query
// and the lookup table are closed, while the cursor and the staging set keep their rows in memory.
TEST_F(Conjuntos, commit_retaining_mantem_tudo_aberto_e_commit_fecha_consultas_e_tabelas) {
    Consulta qr("QR_DEST", *destino_);
    TabelaPesquisa tbl("TBL_TIPO", *destino_, tabelas::SCA_TIPO);
    Cursor cursor("CDS_DESTINO1", *destino_);
    auto& cds = clientes();
    qr.seleciona("SELECT 7 AS SETE FROM RDB$DATABASE");
    tbl.abre();
    cursor.abre("SELECT * FROM SCA_TIPO");
    poe_cliente(cds, 1, "ANA");
    cds.grava();
    cds.aplica();

    destino_->commit_retaining();
    EXPECT_TRUE(qr.ativo());
    EXPECT_EQ(qr.campo("SETE").inteiro(), 7);
    EXPECT_TRUE(tbl.ativo());
    EXPECT_TRUE(destino_->transacao_ativa());

    destino_->commit();
    EXPECT_FALSE(qr.ativo());
    EXPECT_FALSE(tbl.ativo());
    // Has to be asked before the count at the end, which starts a transaction of its own.
    EXPECT_FALSE(destino_->transacao_ativa());
    EXPECT_TRUE(cursor.ativo());
    EXPECT_TRUE(cds.ativo());
    EXPECT_EQ(cds.quantidade(), 1);
    EXPECT_EQ(clientes_no_banco(), 1);  // the next use starts a new transaction
}

// NULL reads as empty text or zero, so only e_nulo tells it from a real empty or zero value.
TEST_F(Conjuntos, acesso_aos_valores_e_consulta_vazia) {
    executa(*destino_, "INSERT INTO SCA_TIPO VALUES (1, 'CLI', 'X')");
    Consulta qr("QR_DEST", *destino_);
    qr.seleciona("SELECT CAST(NULL AS VARCHAR(5)) AS T, CAST(NULL AS INTEGER) AS I, CAST(12.5 AS NUMERIC(18,2)) AS N "
                 "FROM RDB$DATABASE");
    EXPECT_EQ(qr.campo("T").texto(), "");
    EXPECT_EQ(qr.campo("I").inteiro(), 0);
    EXPECT_TRUE(qr.campo("I").e_nulo());
    EXPECT_DOUBLE_EQ(qr.campo("N").real(), 12.5);
    // With two decimal places the number is held as an integer in hundredths: 12.5 becomes 1250.
    EXPECT_EQ(qr.campo("N").decimal(2).valor, 1250);

    qr.seleciona("SELECT TIP_PK_TIPO FROM SCA_TIPO WHERE TIP_PK_TIPO = ?", {99});
    EXPECT_TRUE(qr.vazio());
    // With no row to read, a known column gives NULL and does not fail; a name the query does not
    // have is an error even then.
    EXPECT_TRUE(qr.campo("TIP_PK_TIPO").e_nulo());
    EXPECT_THAT(teste::Erro_De([&] { qr.campo("NAO_EXISTE"); }).toStdString(), HasSubstr("NAO_EXISTE"));
}

// A cursor loaded in turn by statements of different columns (the same names at other places, a
// name only one of them reads, lower-case names) reads each load by its own columns.
TEST_F(Conjuntos, cursor_carregado_por_comandos_alternados_le_as_colunas_de_cada_um) {
    Cursor cursor("CDS_ORIGEM4", *destino_);
    const QString a = "SELECT 1 AS X, 'a' AS Y FROM RDB$DATABASE";
    const QString b = "SELECT 'b' AS Y, 2 AS X, 3 AS Z FROM RDB$DATABASE";
    // Three rounds, so that each statement is also loaded again after the other one, when column
    // positions remembered from the previous load would be wrong.
    for (int vez = 0; vez < 3; ++vez) {
        cursor.fecha();
        cursor.abre(a);
        EXPECT_EQ(cursor.campo("X").inteiro(), 1);
        EXPECT_EQ(cursor.campo("y").texto(), "a");
        // From the second round on, the cursor has already held a Z from the other statement; it
        // must not be found in this one.
        EXPECT_EQ(cursor.indice_coluna("Z"), -1);
        cursor.fecha();
        cursor.abre(b);
        EXPECT_EQ(cursor.campo("X").inteiro(), 2);
        EXPECT_EQ(cursor.campo("y").texto(), "b");
        EXPECT_EQ(cursor.campo("Z").inteiro(), 3);
    }
}

TEST_F(Conjuntos, valores_que_nao_cabem_na_coluna_sao_recusados_com_clareza) {
    auto& cds = clientes();
    poe_cliente(cds, 1, "ANA");
    // 40000 is above 32767, the largest 16-bit integer. The value is refused when it is set, with
    // the column named, and not later by the database.
    EXPECT_THAT(teste::Erro_De([&] { cds.define("CLI_CODIGO_REGIAO", 40000); }).toStdString(),
                HasSubstr("CLI_CODIGO_REGIAO"));
    // 3000000000 is above 2147483647, the largest 32-bit integer, so it has to be handed over as a
    // 64-bit value to arrive whole.
    EXPECT_THAT(teste::Erro_De([&] { cds.define("CLI_CODIGO", std::int64_t{3000000000}); }).toStdString(),
                HasSubstr("CLI_CODIGO"));
    EXPECT_EQ(teste::Erro_De([&] { cds.define("CLI_CODIGO", "12a"); }), "''12a'' is not a valid integer value");
}

// Unlike the plain cursor, this one can change what it read. Edits and inserts are gathered row by
// row and sent together by a single aplica.
TEST_F(Conjuntos, cursor_de_destino_altera_pela_chave_e_insere) {
    executa(*destino_, "INSERT INTO SCA_TIPO VALUES (1, 'CLI', 'A'); INSERT INTO SCA_TIPO VALUES (2, 'CLI', 'B')");
    CursorDestino cursor("CDS_DESTINO1", *destino_);
    cursor.abre("SELECT * FROM SCA_TIPO ORDER BY TIP_PK_TIPO");
    for (cursor.primeiro(); !cursor.fim(); cursor.proximo()) {
        cursor.edita();
        cursor.define("TIP_DESCRICAO", "NOVO " + cursor.campo("TIP_DESCRICAO").texto());
        cursor.grava();
    }
    cursor.insere();
    cursor.define("TIP_PK_TIPO", 3);
    cursor.define("TIP_TIPO", "FOR");
    cursor.define("TIP_DESCRICAO", "C");
    cursor.grava();
    // Two rows changed plus one inserted.
    EXPECT_EQ(cursor.aplica(), 3);
    // LIST joins the values in the order it meets them, so the rows are sorted in an inner query
    // first.
    EXPECT_EQ(texto(*destino_, "SELECT LIST(TIP_DESCRICAO, '|') FROM (SELECT TIP_DESCRICAO FROM SCA_TIPO ORDER BY TIP_PK_TIPO)"),
              "NOVO A|NOVO B|C");
}

// Sends each byte value from 1 to 255 through the database as text and expects the same bytes
// back, by parameter and also by literal.
TEST_F(Conjuntos, todo_o_code_page_win1252_vai_e_volta_pelo_banco) {
    executa(*destino_, "CREATE TABLE T_TEXTO (ID INTEGER NOT NULL PRIMARY KEY, T VARCHAR(300))");
    std::string bytes;
    // Starts at 1, leaving out the zero byte. The 255 characters fit in the column of 300.
    for (int b = 1; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    const QString todos = util::De_Win1252(bytes);
    CursorDestino cursor("CDS_DESTINO1", *destino_);
    cursor.abre("SELECT * FROM T_TEXTO");
    cursor.insere();
    cursor.define("ID", 1);
    cursor.define("T", todos);
    cursor.grava();
    cursor.aplica();
    // also as a literal inside the statement text
    destino_->executa("INSERT INTO T_TEXTO VALUES (2, '€ Š “ção” Ÿ')", {});

    Consulta qr("QR_DEST", *destino_);
    qr.seleciona("SELECT T FROM T_TEXTO WHERE ID = 1");
    EXPECT_EQ(qr.campo("T").texto(), todos);
    // Compared as bytes too: Windows-1252 assigns no character to 81, 8D, 8F, 90 and 9D
    // (hexadecimal), and those must also survive the trip.
    EXPECT_EQ(util::Para_Win1252(qr.campo("T").texto()), bytes);
    // The row was written with the text inside the statement and is looked up with the same text
    // as a parameter, so both ways must encode it alike.
    qr.seleciona("SELECT T FROM T_TEXTO WHERE T = ?", {QStringLiteral("€ Š “ção” Ÿ")});
    EXPECT_FALSE(qr.vazio());
}

// A table that lacks a declared column is refused when it is opened, with the column named, before
// any row is read or written. Both a lookup table and a staging set are tried.
TEST_F(Conjuntos, coluna_declarada_que_a_tabela_nao_tem_impede_a_abertura) {
    executa(*destino_, "ALTER TABLE SCA_TIPO DROP TIP_DESCRICAO; ALTER TABLE SCA_CLIENTE DROP CLI_RETEM_ISS");
    destino_->commit();
    TabelaPesquisa tbl("TBL_TIPO", *destino_, tabelas::SCA_TIPO);
    EXPECT_THAT(teste::Erro_De([&] { tbl.abre(); }).toStdString(), HasSubstr("TIP_DESCRICAO"));
    EXPECT_THAT(teste::Erro_De([&] { clientes(); }).toStdString(), HasSubstr("CLI_RETEM_ISS"));
}

// Opens every declared table in this list against the reference schema, so a column list that
// disagrees with it shows up here. A newly declared table is covered only once it is added to the
// list.
TEST_F(Conjuntos, todas_as_listas_de_colunas_abrem_no_esquema_de_referencia) {
    const TabelaFixa* tabelas[] = {
        &tabelas::SCA_FUNCIONARIO, &tabelas::SCA_CATEGORIACLIENTE, &tabelas::SCA_TIPO,
        &tabelas::SCA_TIPOTRIBUTARIO, &tabelas::SCA_REGIAO, &tabelas::SCA_UNIDADEFEDERATIVA,
        &tabelas::SCA_CIDADE, &tabelas::SCA_BAIRRO, &tabelas::SCA_ENDERECOCORREIO, &tabelas::SCA_TIPOCONTATO,
        &tabelas::SCA_CLIENTE, &tabelas::SCA_ENDERECOCLIENTE, &tabelas::SCA_CONTATOCLIENTE,
        &tabelas::SCA_FORNECEDOR, &tabelas::SCA_ENDERECOFORNECEDOR, &tabelas::SCA_CONTATOFORNECEDOR,
        &tabelas::SCA_ITEM, &tabelas::SCA_ITEMEMPRESA, &tabelas::SCA_ITEMLOCALEMPRESA,
        &tabelas::SCA_CODIGOBARRAS, &tabelas::SCA_TABELAPRECOITEMEMPRESA, &tabelas::SCA_HISTORICOCUSTOLIQUIDO,
        &tabelas::SCA_TRIBUTACAOFEDERAL, &tabelas::SCA_ITEMTRIBITEMEMPRESA, &tabelas::SCA_SALDOITEMEMPRESA,
        &tabelas::SCA_ITEMFORNECEDOR, &tabelas::SCA_GRUPOPRODUTOS, &tabelas::SCA_SUBGRUPO, &tabelas::SCA_MARCA,
        &tabelas::SCA_CLFISCAL, &tabelas::SCA_GRADEPRECO, &tabelas::SCA_UNIDADE, &tabelas::SCA_CENTROCUSTO,
        &tabelas::SCA_CONVENIOITEM, &tabelas::SCA_LOCALARMAZENAMENTO, &tabelas::SCA_TIPOPRECO,
        &tabelas::SCA_NATUREZAOPERACAO, &tabelas::SCA_OBSERVACAO,
    };
    for (const TabelaFixa* t : tabelas) {
        TabelaPesquisa tbl("TBL", *destino_, *t);
        EXPECT_NO_THROW(tbl.abre()) << t->tabela;
        // Must hold before the loop below, which uses the position in one list as an index into
        // the other.
        ASSERT_EQ(tbl.quantidade_colunas(), static_cast<int>(t->colunas.size()));
        for (int i = 0; i < tbl.quantidade_colunas(); ++i)
            EXPECT_EQ(tbl.coluna(i).tipo, t->colunas[static_cast<size_t>(i)].tipo) << t->colunas[static_cast<size_t>(i)].nome;
    }
}

// Statements built with their values in the text are all different and would fill the cache of
// prepared statements without end if none were dropped.
TEST_F(Conjuntos, comandos_montados_com_literais_nao_se_acumulam) {
    Consulta qr("QR_DEST", *destino_);
    for (int i = 0; i < 600; ++i) qr.seleciona(QStringLiteral("SELECT %1 AS N FROM RDB$DATABASE").arg(i));
    // The 600 texts of the loop are more than the 512 allowed, so the check can pass only if older
    // ones were discarded. If the limit changes, both numbers need to change with it.
    EXPECT_LE(destino_->comandos_preparados(), 512u);
    qr.seleciona("SELECT 0 AS N FROM RDB$DATABASE");  // dropped long ago, prepared again
    EXPECT_EQ(qr.campo("N").inteiro(), 0);
}

}  // namespace
