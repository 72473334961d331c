// The connection when the database refuses a commit or changes its metadata, its prepared
// statements, what it reads from the head of a statement, the kinds database errors are raised
// as, and the holder of the client library's handles.

#include "bancos_teste.h"

#include "db/conjuntos.h"
#include "db/erro_banco.h"
#include "db/firebird.h"
#include "db/leitor_sql.h"
#include "db/posse.h"
#include "util/erro.h"

#include <gmock/gmock.h>
#include <ibase.h>

#include <chrono>
#include <thread>

using namespace unificacao;
using namespace unificacao::db;
using ::testing::HasSubstr;

namespace {

class Conexao_Banco : public teste::BancosTeste {
protected:
    // A commit trigger that refuses any transaction which leaves a row in RECUSA.
    void cria_recusa_de_commit() {
        destino_->executa("CREATE TABLE RECUSA (X INTEGER)", {});
        destino_->executa("CREATE EXCEPTION E_RECUSA 'confirmação recusada pelo teste'", {});
        destino_->commit_retaining();
        destino_->executa("CREATE TRIGGER T_RECUSA ON TRANSACTION COMMIT AS BEGIN "
                          "IF (EXISTS(SELECT 1 FROM RECUSA)) THEN EXCEPTION E_RECUSA; END",
                          {});
        destino_->commit_retaining();
    }
    std::vector<QString> nomes_das_colunas(const QString& tabela) {
        std::vector<QString> nomes;
        for (const auto& c : destino_->colunas_da_tabela(tabela)) nomes.push_back(c.nome);
        return nomes;
    }
};

TEST_F(Conexao_Banco, commit_recusado_desfaz_a_transacao_solta_o_handle_e_a_conexao_segue) {
    cria_recusa_de_commit();
    Consulta qr("QR_DEST", *destino_);
    destino_->executa("INSERT INTO RECUSA VALUES (1)", {});
    qr.seleciona("SELECT COUNT(*) AS N FROM RECUSA");

    EXPECT_THAT(teste::Erro_De([&] { destino_->commit(); }).toStdString(),
                HasSubstr("confirmação recusada pelo teste"));
    EXPECT_FALSE(destino_->transacao_ativa());
    EXPECT_FALSE(qr.ativo());  // closed as by any full commit
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM RECUSA"), 0);
    destino_->executa("INSERT INTO SCA_TIPO VALUES (1, 'CLI', 'VAREJO')", {});
    destino_->commit();
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_TIPO"), 1);
}

TEST_F(Conexao_Banco, fechar_com_commit_recusado_desconecta_mesmo_assim_e_reabre) {
    cria_recusa_de_commit();
    destino_->executa("INSERT INTO RECUSA VALUES (2)", {});
    EXPECT_THAT(teste::Erro_De([&] { destino_->fecha(); }).toStdString(), HasSubstr("confirmação recusada"));
    EXPECT_FALSE(destino_->aberta());
    EXPECT_FALSE(destino_->transacao_ativa());
    EXPECT_EQ(destino_->comandos_preparados(), 0u);

    destino_->abre();
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM RECUSA"), 0);
    destino_->fecha();
    EXPECT_FALSE(destino_->aberta());
}

TEST_F(Conexao_Banco, ddl_descarta_comandos_e_colunas_guardados) {
    destino_->executa("CREATE TABLE T_DDL (A INTEGER)", {});
    destino_->commit_retaining();
    destino_->executa("INSERT INTO T_DDL (A) VALUES (1)", {});
    EXPECT_EQ(nomes_das_colunas("T_DDL"), (std::vector<QString>{"A"}));

    // a statement prepared after the change but before its commit still sees the old shape:
    // the commit drops it too
    destino_->executa("ALTER TABLE T_DDL ADD B VARCHAR(10)", {});
    EXPECT_EQ(nomes_das_colunas("T_DDL"), (std::vector<QString>{"A"}));
    destino_->commit_retaining();
    EXPECT_EQ(nomes_das_colunas("T_DDL"), (std::vector<QString>{"A", "B"}));

    std::vector<Valor> linha;
    destino_->executa("SELECT * FROM T_DDL", {}, [&](std::vector<Valor>& l) { linha = l; });
    ASSERT_EQ(linha.size(), 2u);
    EXPECT_EQ(linha[0].inteiro(), 1);
    EXPECT_TRUE(linha[1].e_nulo());

    // a table with a statement still prepared on it can be dropped
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM T_DDL"), 1);
    destino_->executa("DROP TABLE T_DDL", {});
    destino_->commit();
    EXPECT_THROW(numero(*destino_, "SELECT COUNT(*) FROM T_DDL"), Erro);

    destino_->executa("SELECT 1 FROM RDB$DATABASE", {});
    EXPECT_GT(destino_->comandos_preparados(), 0u);
    destino_->esquece_comandos();
    EXPECT_EQ(destino_->comandos_preparados(), 0u);
    EXPECT_EQ(numero(*destino_, "SELECT 1 FROM RDB$DATABASE"), 1);
}

TEST_F(Conexao_Banco, erro_no_meio_da_leitura_fecha_o_cursor_e_o_comando_serve_de_novo) {
    const QString sql = "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS";
    for (int vez = 0; vez < 3; ++vez)
        EXPECT_THROW(destino_->executa(sql, {}, [](std::vector<Valor>&) { throw Erro("parou"); }), Erro);
    int linhas = 0;
    destino_->executa(sql, {}, [&](std::vector<Valor>&) { ++linhas; });
    EXPECT_GT(linhas, 10);
}

// A statement run again is the one prepared before; beyond the cache's size the least recently
// used statement is dropped, and one used since stays.
TEST_F(Conexao_Banco, comando_repetido_e_o_ja_preparado_e_o_menos_usado_sai_alem_do_maximo) {
    auto sql = [](size_t i) { return QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(i); };
    destino_->esquece_comandos();
    std::vector<std::uint64_t> preparacoes;
    for (size_t i = 0; i < Comandos_Preparados::kMaximo; ++i)
        preparacoes.push_back(destino_->comando(sql(i)).preparacao());
    EXPECT_EQ(destino_->comandos_preparados(), Comandos_Preparados::kMaximo);
    EXPECT_EQ(destino_->comando(sql(0)).preparacao(), preparacoes[0]);

    // one more: the first was used last, so the second goes
    destino_->comando(sql(Comandos_Preparados::kMaximo));
    EXPECT_EQ(destino_->comandos_preparados(), Comandos_Preparados::kMaximo);
    EXPECT_EQ(destino_->comando(sql(0)).preparacao(), preparacoes[0]);
    EXPECT_NE(destino_->comando(sql(1)).preparacao(), preparacoes[1]);
    EXPECT_EQ(destino_->comandos_preparados(), Comandos_Preparados::kMaximo);

    // a statement taken from the cache still runs and counts its rows
    std::vector<Valor> linha;
    destino_->executa(sql(7), {}, [&](std::vector<Valor>& l) { linha = l; });
    EXPECT_EQ(linha.at(0).inteiro(), 7);

    // the same text asked again (found by where its characters are) or an equal text built anew
    // is the same statement; once it has left the cache, it is prepared again, and a text held by
    // the cache is never taken for another
    const QString mantido = sql(9999);
    const std::uint64_t preparacao = destino_->comando(mantido).preparacao();
    EXPECT_EQ(destino_->comando(mantido).preparacao(), preparacao);
    EXPECT_EQ(destino_->comando(sql(9999)).preparacao(), preparacao);
    for (size_t i = 0; i < Comandos_Preparados::kMaximo; ++i) destino_->comando(sql(20000 + i));
    EXPECT_NE(destino_->comando(mantido).preparacao(), preparacao);
    destino_->executa(mantido, {}, [&](std::vector<Valor>& l) { linha = l; });
    EXPECT_EQ(linha.at(0).inteiro(), 9999);
    destino_->executa(sql(20001), {}, [&](std::vector<Valor>& l) { linha = l; });
    EXPECT_EQ(linha.at(0).inteiro(), 20001);
}

// What a connection reads from the head of a statement: the table and kind of rows written, for
// the rows counted per table, and DDL, which a dry run refuses.
// Tasks on the connection's reading thread run one after another in the order given, a failure
// stays with its task, and nothing ends the transaction while one still runs.
TEST_F(Conexao_Banco, tarefas_em_paralelo_na_ordem_e_cada_fim_da_transacao_espera_por_elas) {
    std::vector<int> feitas;  // written by the reading thread only until each wait below
    const auto tarefa = [&](int n) {
        return destino_->em_paralelo([&feitas, n] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            feitas.push_back(n);
        });
    };
    tarefa(1);
    std::future<void> falha = destino_->em_paralelo([] { throw Erro(QStringLiteral("falha da tarefa")); });
    tarefa(2);
    EXPECT_THROW(falha.get(), Erro);
    const std::vector<std::pair<const char*, std::function<void()>>> fins = {
        {"commit-retaining", [&] { destino_->commit_retaining(); }},
        {"commit", [&] { destino_->commit(); }},
        {"rollback", [&] { destino_->rollback(); }},
        {"ddl", [&] { destino_->executa("CREATE TABLE TAREFA (X INTEGER)", {}); }},
        {"desconexão", [&] { destino_->fecha(); }},
    };
    int n = 2;
    for (const auto& [nome, fim] : fins) {
        SCOPED_TRACE(nome);
        destino_->transacao();  // each one ends an open transaction
        tarefa(++n);
        fim();
        ASSERT_EQ(feitas.size(), static_cast<size_t>(n));
    }
    EXPECT_EQ(feitas, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

// Firebird 4's own types, where a statement undoes the connection's request for Firebird 3's:
// read with their value, or refused naming the column and the type, never read as NULL.
TEST_F(Conexao_Banco, tipos_do_firebird4_lidos_com_seu_valor_ou_recusados_pela_coluna) {
    QString versao;
    destino_->executa("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE", {},
                      [&](std::vector<Valor>& linha) { versao = linha[0].texto(); });
    if (versao.section(u'.', 0, 0).toInt() < 4)
        GTEST_SKIP() << "o motor " << versao.toStdString() << " não tem os tipos do Firebird 4";
    auto le = [&](const QString& sql) {
        Valor lido;
        destino_->executa(sql, {}, [&](std::vector<Valor>& linha) { lido = linha[0]; });
        return lido;
    };
    auto recusa = [&](const QString& sql) -> std::string {
        try {
            le(sql);
        } catch (const Erro_Interno& e) {
            return e.mensagem().toStdString();
        }
        return "lido sem erro";
    };
    for (const char* nativo : {"SET BIND OF INT128 TO NATIVE", "SET BIND OF DECFLOAT TO NATIVE",
                               "SET BIND OF TIME ZONE TO NATIVE"})
        destino_->executa(nativo, {});
    EXPECT_EQ(le("SELECT CAST(-123456789012345678 AS INT128) FROM RDB$DATABASE"), Valor(std::int64_t{-123456789012345678}));
    EXPECT_EQ(le("SELECT CAST(-12.345 AS NUMERIC(38,3)) FROM RDB$DATABASE"), Valor(Decimal{-12345, 3}));
    EXPECT_THAT(recusa("SELECT CAST('170141183460469231731687303715884105727' AS INT128) AS GRANDE FROM RDB$DATABASE"),
                HasSubstr("A coluna GRANDE tem um valor INT128 que não cabe em 64 bits"));
    EXPECT_THAT(recusa("SELECT CAST(1 AS DECFLOAT(16)) AS DF FROM RDB$DATABASE"),
                HasSubstr("A coluna DF é de um tipo que este programa não lê (DECFLOAT(16))"));
    // a time zone given as an offset: the time of day the value reads in that zone
    EXPECT_EQ(le("SELECT TIMESTAMP '2024-05-06 23:30:00.1234 +02:00' FROM RDB$DATABASE"),
              Valor(Data_Hora_Exata{QDate(2024, 5, 6), (23 * 3600 + 30 * 60) * kFracoesPorSegundo + 1234}));
    EXPECT_EQ(le("SELECT TIME '00:15:00 -03:00' FROM RDB$DATABASE"), Valor(Hora_Exata{15 * 60 * kFracoesPorSegundo}));
    EXPECT_THAT(recusa("SELECT TIMESTAMP '2024-05-06 10:00:00 America/Sao_Paulo' AS TR FROM RDB$DATABASE"),
                HasSubstr("A coluna TR é TIMESTAMP WITH TIME ZONE com o fuso de uma região"));
    // the extended forms carry the region's offset with the value
    destino_->executa("SET BIND OF TIME ZONE TO EXTENDED", {});
    EXPECT_EQ(le("SELECT TIMESTAMP '2024-01-06 23:00:00 America/Sao_Paulo' FROM RDB$DATABASE"),
              Valor(Data_Hora_Exata{QDate(2024, 1, 6), 23 * 3600 * kFracoesPorSegundo}));
}

TEST(Leitor_Sql, tabela_e_tipo_da_escrita_e_ddl_pela_cabeca_do_comando) {
    struct Caso {
        const char* sql;
        Tipo_Escrita tipo;
        const char* tabela;
    };
    const Caso casos[] = {
        {"SELECT * FROM SCA_TIPO", Tipo_Escrita::Nenhuma, ""},
        {"SAVEPOINT UNIDADE_REGISTRO", Tipo_Escrita::Nenhuma, ""},
        {"INSERT INTO SCA_TIPO (TIP_PK_TIPO, TIP_DESCRICAO) VALUES (?, ?)", Tipo_Escrita::Inclusao_Uma_Linha,
         "SCA_TIPO"},
        {"insert into sca_tipo default values", Tipo_Escrita::Inclusao_Uma_Linha, "SCA_TIPO"},
        {"INSERT INTO SCA_TIPO (TIP_PK_TIPO) SELECT REG_PK_REGIAO FROM SCA_REGIAO", Tipo_Escrita::Inclusao,
         "SCA_TIPO"},
        {"  -- nota\n/* (a) */ UPDATE \"Tabela Citada\" SET A = 1", Tipo_Escrita::Alteracao, "Tabela Citada"},
        {"update sca_item set ite_descricao = ?", Tipo_Escrita::Alteracao, "SCA_ITEM"},
        {"UPDATE OR INSERT INTO SCA_TIPO (TIP_PK_TIPO) VALUES (1)", Tipo_Escrita::Nenhuma, ""},
        {"DELETE FROM SCA_TIPO", Tipo_Escrita::Nenhuma, ""},
        {"INSERT SCA_TIPO VALUES (1)", Tipo_Escrita::Nenhuma, ""},
        {"", Tipo_Escrita::Nenhuma, ""},
    };
    for (const Caso& c : casos) {
        const Escrita_Sql escrita = Escrita_Do_Comando(QString::fromUtf8(c.sql));
        EXPECT_EQ(escrita.tipo, c.tipo) << c.sql;
        if (c.tipo != Tipo_Escrita::Nenhuma) {
            EXPECT_EQ(escrita.tabela, QString::fromUtf8(c.tabela)) << c.sql;
        }
        EXPECT_FALSE(E_Ddl(QString::fromUtf8(c.sql))) << c.sql;
    }
    for (const char* ddl : {"  create table T_X (A INTEGER)", "/* x */ RECREATE TABLE T_X (A INTEGER)",
                            "-- x\nDROP TABLE SCA_TIPO", "SET GENERATOR GEN_X TO 1", "alter table T add B integer"})
        EXPECT_TRUE(E_Ddl(ddl)) << ddl;
}

// A database error is raised as the kind its codes make it. A failure of the environment is at
// once a database error whose codes can still be read and an error that ends the run; any other
// is a database error only. Each is caught as the one Erro it is.
TEST(Erro_Banco, falha_de_ambiente_e_lancada_como_erro_que_encerra_a_execucao) {
    const std::pair<std::intptr_t, bool> casos[] = {
        {isc_network_error, true}, {isc_io_error, true}, {isc_bad_trans_handle, true}, {isc_db_corrupt, true},
        {isc_lock_conflict, false}, {isc_unique_key_violation, false}, {isc_not_valid, false},
    };
    for (const auto& [codigo, encerra] : casos) {
        const Erro_Banco erro("mensagem do motor", {isc_dsql_error, codigo});
        bool encerrou = false;
        try {
            Lanca_Erro_Banco(erro);
        } catch (const Encerra_Execucao& e) {
            encerrou = true;
            const auto* banco = dynamic_cast<const Erro_Banco*>(&e);
            ASSERT_NE(banco, nullptr) << codigo;
            EXPECT_TRUE(banco->contem(codigo)) << codigo;
        } catch (const Erro_Banco& e) {
            EXPECT_TRUE(e.contem(codigo)) << codigo;
        }
        EXPECT_EQ(encerrou, encerra) << codigo;
        EXPECT_EQ(teste::Erro_De([&] { Lanca_Erro_Banco(erro); }), "mensagem do motor") << codigo;
    }
}

// The holder of a handle, on a stand-in interface that counts what is done to it.
struct Contada {
    int* liberacoes;
    int release() { return --*liberacoes; }
};
struct Descartavel {
    int* descartes;
    void dispose() { ++*descartes; }
};

TEST(Posse, solta_uma_vez_ao_sair_segue_quem_move_e_esquece_o_que_foi_encerrado) {
    int contagem = 0;
    Contada a{&contagem}, b{&contagem};
    {
        fb::Posse<Contada> p(&a);
        fb::Posse<Contada> q(std::move(p));
        EXPECT_FALSE(p);
        EXPECT_EQ(q.get(), &a);
        q = fb::Posse<Contada>(&b);  // the first is released when replaced
        EXPECT_EQ(contagem, -1);
        fb::Posse<Contada> r(&a);
        EXPECT_EQ(r.larga(), &a);  // freed by the library itself: nothing more to release
    }
    EXPECT_EQ(contagem, -2);

    int descartes = 0;
    Descartavel d{&descartes};
    { fb::Posse<Descartavel> construtor(&d); }
    EXPECT_EQ(descartes, 1);
}

}  // namespace

namespace {

// The first line names what the engine refused by the arguments of its status codes.
TEST_F(Conexao_Banco, coluna_e_tabela_desconhecidas_nomeadas_na_primeira_linha) {
    struct Caso {
        const char* sql;
        const char* tabela;
        const char* esperado;
    };
    const Caso casos[] = {
        {"SELECT NAO_EXISTE FROM SCA_ITEM", "SCA_ITEM",
         "A coluna NAO_EXISTE não existe no banco de destino (tabela SCA_ITEM)"},
        {"SELECT 1 FROM NAO_EXISTE", "NAO_EXISTE", "A tabela NAO_EXISTE não existe no banco de destino"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.sql);
        try {
            destino_->executa(QString::fromUtf8(caso.sql), {});
            ADD_FAILURE() << "sem erro";
        } catch (const Erro_Banco& e) {
            const Erro_Banco contexto = e.Com_Contexto(QStringLiteral("destino"), QString::fromUtf8(caso.tabela));
            EXPECT_THAT(QString::fromUtf8(contexto.what()).section(u'\n', 0, 0).toStdString(), HasSubstr(caso.esperado));
        }
    }
}

}  // namespace

namespace {

// The check before a commit runs at every commit sent, never inside a record unit nor in a dry
// run (which sends none), and a check that fails keeps the commit from being sent.
TEST_F(Conexao_Banco, verificacao_antes_de_cada_commit_enviado) {
    destino_->executa("CREATE TABLE T (X INTEGER)", {});
    destino_->commit();
    int verificacoes = 0;
    bool recusa = false;
    destino_->define_antes_de_confirmar([&] {
        ++verificacoes;
        if (recusa) throw Erro("recusado pela verificação");
    });
    destino_->inicia_unidade();
    destino_->executa("INSERT INTO T VALUES (1)", {});
    destino_->commit_retaining();  // inside the unit: only marks the work pending
    EXPECT_EQ(verificacoes, 0);
    destino_->conclui_unidade(true);
    EXPECT_EQ(verificacoes, 1);
    destino_->commit();
    EXPECT_EQ(verificacoes, 2);

    recusa = true;
    destino_->executa("INSERT INTO T VALUES (2)", {});
    const std::uint64_t confirmacoes = destino_->confirmacoes();
    EXPECT_EQ(teste::Erro_De([&] { destino_->commit_retaining(); }), "recusado pela verificação");
    EXPECT_EQ(teste::Erro_De([&] { destino_->commit(); }), "recusado pela verificação");
    EXPECT_EQ(destino_->confirmacoes(), confirmacoes);
    destino_->rollback();
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM T"), 1);

    recusa = false;
    destino_->commit();
    destino_->define_simulacao(true);
    verificacoes = 0;
    destino_->executa("INSERT INTO T VALUES (3)", {});
    destino_->commit_retaining();
    destino_->commit();
    EXPECT_EQ(verificacoes, 0);
    destino_->rollback();
}

}  // namespace
