// A record unit in blocks: its INSERTs wait and travel as one EXECUTE BLOCK; a read that may find
// them sends them first, a read of other tables does not; what the database refuses comes back
// as Falha_Adiada with nothing left written; values arrive as the INSERT alone would write them.

#include "bancos_teste.h"
#include "db/envio_em_bloco.h"
#include "db/firebird.h"

#include <gtest/gtest.h>

using namespace unificacao;
using namespace unificacao::db;

namespace {

TEST(Envio_Em_Bloco, tabelas_lidas_e_marcas_de_parametro_pelo_texto) {
    struct Caso {
        const char* sql;
        std::vector<QString> tabelas;
    };
    const Caso casos[] = {
        {"SELECT A FROM SCA_ITEM WHERE B = ?", {"SCA_ITEM"}},
        {"select a from sca_item i join sca_grupo g on g.k = i.g left join X on 1=1", {"SCA_ITEM", "SCA_GRUPO", "X"}},
        {"SELECT (SELECT MAX(K) FROM T2) FROM T1", {"T2", "T1"}},
        {"SELECT * FROM (SELECT K FROM T3) D", {"T3"}},
        {"SELECT 'FROM NADA' FROM T4", {"T4"}},
        {"SELECT GEN_ID(G, 1) FROM RDB$DATABASE", {"RDB$DATABASE"}},
        {"SELECT 1", {}},                        // not understood: may read anything
        {"SELECT K FROM \"Tabela\"", {}},        // a quoted name
        {"SELECT K FROM T5 -- comentário", {}},  // a comment
    };
    for (const Caso& caso : casos) EXPECT_EQ(Tabelas_Lidas(QString::fromUtf8(caso.sql)), caso.tabelas) << caso.sql;

    EXPECT_EQ(Marcas_De_Parametro("INSERT INTO T (A, B) VALUES (?, 'a?b')"), (std::vector<qsizetype>{29}));
    EXPECT_EQ(Marcas_De_Parametro("INSERT INTO T (A) VALUES (/* ? */ ?) -- ?\n"), (std::vector<qsizetype>{34}));
    EXPECT_EQ(Marcas_De_Parametro("INSERT INTO \"T?\" (A) VALUES (?)"), (std::vector<qsizetype>{29}));
}

class EnvioEmBloco : public teste::BancosTeste {
protected:
    void SetUp() override {
        BancosTeste::SetUp();
        executa(*destino_,
                "CREATE TABLE T_BLOCO (K INTEGER NOT NULL PRIMARY KEY, N NUMERIC(18,4), D DOUBLE PRECISION, "
                "S VARCHAR(30), C CHAR(3), DT DATE, HR TIME, TS TIMESTAMP, B BLOB SUB_TYPE TEXT, SM SMALLINT);"
                "CREATE TABLE T_OUTRA (K INTEGER NOT NULL PRIMARY KEY)");
    }
    void insere(int k) { destino_->executa(kInsere, {Valor(k), {}, {}, {}, {}, {}, {}, {}, {}, {}}); }
    qint64 conta(const char* sql) {
        qint64 n = -1;
        destino_->executa(sql, {}, [&](std::vector<Valor>& linha) { n = linha[0].inteiro64(); });
        return n;
    }
    static inline const QString kInsere =
        QStringLiteral("INSERT INTO T_BLOCO (K, N, D, S, C, DT, HR, TS, B, SM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
};

TEST_F(EnvioEmBloco, leitura_da_tabela_envia_o_guardado_a_de_outra_nao_e_desfazer_antes_nada_envia) {
    destino_->inicia_unidade(true);
    insere(1);
    insere(2);
    const auto comandos = fb::Comandos_Executados();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM T_OUTRA"), 0);
    EXPECT_EQ(fb::Comandos_Executados() - comandos, 1u);  // the read alone: nothing was sent
    EXPECT_EQ(destino_->blocos_enviados(), 0u);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM T_BLOCO"), 2);  // the rows kept went first, under the unit's savepoint
    EXPECT_EQ(destino_->blocos_enviados(), 1u);
    insere(3);
    destino_->desfaz_unidade();  // back to the savepoint: the rows sent go too
    EXPECT_EQ(conta("SELECT COUNT(*) FROM T_BLOCO"), 0);

    destino_->inicia_unidade(true);
    insere(4);
    const auto antes = fb::Comandos_Executados();
    destino_->desfaz_unidade();  // nothing was sent: nothing to undo
    EXPECT_EQ(fb::Comandos_Executados(), antes);

    destino_->inicia_unidade(true);
    insere(5);
    insere(6);
    const auto antes_do_fim = fb::Comandos_Executados();
    destino_->envia_unidade();
    destino_->conclui_unidade(false);
    EXPECT_EQ(fb::Comandos_Executados() - antes_do_fim, 1u);  // one block, no savepoint
    EXPECT_EQ(conta("SELECT COUNT(*) FROM T_BLOCO"), 2);
}

TEST_F(EnvioEmBloco, bloco_recusado_nada_deixa_e_volta_como_falha_adiada_com_o_erro_do_banco) {
    insere(7);  // outside a unit: at once
    for (const int linhas : {2, 100}) {  // one block; several, under the unit's savepoint
        SCOPED_TRACE(linhas);
        destino_->inicia_unidade(true);
        for (int k = 0; k < linhas - 1; ++k) insere(100 + k);
        insere(7);  // a repeated key
        try {
            destino_->envia_unidade();
            ADD_FAILURE() << "o bloco foi aceito";
        } catch (const Falha_Adiada& falha) {
            EXPECT_TRUE(falha.erro.contem(isc_unique_key_violation)) << falha.erro.what();
        }
        destino_->desfaz_unidade();
        EXPECT_EQ(conta("SELECT COUNT(*) FROM T_BLOCO"), 1);
    }
}

TEST_F(EnvioEmBloco, valores_chegam_como_o_insert_sozinho_os_grava) {
    const std::vector<Valor> valores = {Valor(1),
                                        Valor(Decimal{12345678901234, 4}),
                                        Valor(0.1),
                                        Valor(QStringLiteral("AÇÚCAR CRISTAL 5KG")),
                                        Valor(QStringLiteral("UN")),
                                        Valor(QDate(2024, 2, 29)),
                                        Valor(Hora_Exata{(13 * 3600 + 5 * 60 + 7) * 10000 + 1234}),
                                        Valor(Data_Hora_Exata{QDate(1899, 12, 30), 12345678}),
                                        Valor(QString(5000, u'x')),
                                        Valor()};
    destino_->inicia_unidade(true);
    destino_->executa(kInsere, valores);
    auto segunda = valores;
    segunda[0] = Valor(2);
    destino_->executa(kInsere, segunda);
    destino_->envia_unidade();
    destino_->conclui_unidade(false);
    EXPECT_EQ(destino_->blocos_enviados(), 1u);
    auto sozinha = valores;  // the same values by the INSERT alone, outside a unit
    sozinha[0] = Valor(3);
    destino_->executa(kInsere, sozinha);
    std::vector<std::vector<Valor>> linhas;
    destino_->executa(QStringLiteral("SELECT N, D, S, C, DT, HR, TS, B, SM FROM T_BLOCO ORDER BY K"), {},
                      [&](std::vector<Valor>& linha) { linhas.push_back(linha); });
    ASSERT_EQ(linhas.size(), 3u);
    for (size_t i = 0; i + 1 < valores.size(); ++i) {
        EXPECT_EQ(linhas[0][i].tipo(), linhas[2][i].tipo()) << i;
        EXPECT_EQ(linhas[0][i].texto(), linhas[2][i].texto()) << i;
        EXPECT_EQ(linhas[1][i].texto(), linhas[2][i].texto()) << i;
    }
    EXPECT_EQ(linhas[0][0].texto(), QStringLiteral("1234567890.1234"));
    EXPECT_EQ(linhas[0][2].texto(), valores[3].texto());
}

}  // namespace
