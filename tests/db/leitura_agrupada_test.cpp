#include "bancos_teste.h"

#include "db/leitura_agrupada.h"

#include <gtest/gtest.h>

#include <map>

using namespace unificacao;
using namespace unificacao::db;

namespace {

// Origin units stand in for any table read beside a loop: grouped by UNI_FRACIONARIA's owner
// column, here UNI_CODIGO_USUARIO_INC, ordered by it and the key.
class LeituraAgrupada : public teste::BancosTeste {
protected:
    void SetUp() override {
        teste::BancosTeste::SetUp();
        int chave = 0;
        for (const auto& [grupo, linhas] : std::map<int, int>{{10, 2}, {20, 1}, {30, 3}, {40, 1}, {99, 2}})
            for (int i = 0; i < linhas; ++i)
                executa(*origem_, QStringLiteral("INSERT INTO SCA_UNIDADE (UNI_PK_UNIDADE, UNI_CODIGO, UNI_DESCRICAO, "
                                                 "UNI_FRACIONARIA, UNI_CODIGO_USUARIO_INC, UNI_DT_INCLUSAO, "
                                                 "UNI_HR_INCLUSAO) VALUES (%1, 'U%1', 'G%2', 'N', %2, "
                                                 "'01.01.2020', '30.12.1899 00:00:00')")
                                      .arg(++chave)
                                      .arg(grupo));
        origem_->commit_retaining();
    }

    // The loop asks for groups 10, 20, 30, 40 in this order; 99 is no group of the loop.
    static std::int64_t Posicao(std::int64_t grupo) {
        switch (grupo) {
            case 10: return 0;
            case 20: return 1;
            case 30: return 2;
            case 40: return 3;
            default: return -1;
        }
    }

    Leitura_Agrupada nova_leitura() {
        return Leitura_Agrupada(*origem_,
                                "SELECT UNI_PK_UNIDADE, UNI_CODIGO_USUARIO_INC FROM SCA_UNIDADE "
                                "WHERE UNI_FRACIONARIA = ? ORDER BY UNI_CODIGO_USUARIO_INC, UNI_PK_UNIDADE",
                                {Valor("N")}, "UNI_CODIGO_USUARIO_INC", &Posicao);
    }

    static QString Chaves(Cursor& cursor) {
        QStringList chaves;
        for (cursor.primeiro(); !cursor.fim(); cursor.proximo())
            chaves << cursor.campo("UNI_PK_UNIDADE").texto();
        return chaves.join(u',');
    }
};

TEST_F(LeituraAgrupada, entrega_cada_grupo_na_ordem_do_laco_e_recusa_o_que_ja_passou) {
    Leitura_Agrupada leitura = nova_leitura();
    Cursor cursor("CDS_ORIGEM4", *origem_);

    ASSERT_TRUE(leitura.carrega(cursor, 10));
    EXPECT_EQ(Chaves(cursor), "1,2");
    // other statements on the same connection, and a commit, leave the reading open
    EXPECT_EQ(numero(*origem_, "SELECT COUNT(*) FROM SCA_UNIDADE"), 9);
    origem_->commit_retaining();
    // a group the loop skipped is passed over
    ASSERT_TRUE(leitura.carrega(cursor, 30));
    EXPECT_EQ(Chaves(cursor), "4,5,6");
    // asked again, or behind: not served, the cursor keeps what it had
    EXPECT_FALSE(leitura.carrega(cursor, 30));
    EXPECT_FALSE(leitura.carrega(cursor, 20));
    EXPECT_FALSE(leitura.carrega(cursor, 99));
    EXPECT_EQ(Chaves(cursor), "4,5,6");
    ASSERT_TRUE(leitura.carrega(cursor, 40));
    EXPECT_EQ(Chaves(cursor), "7");
    EXPECT_EQ(cursor.campo("UNI_CODIGO_USUARIO_INC").inteiro(), 40);
}

TEST_F(LeituraAgrupada, grupo_sem_linhas_chega_vazio_tambem_depois_do_fim_da_consulta) {
    executa(*origem_, "DELETE FROM SCA_UNIDADE WHERE UNI_CODIGO_USUARIO_INC IN (20, 40)");
    origem_->commit_retaining();
    Leitura_Agrupada leitura = nova_leitura();
    Cursor cursor("CDS_ORIGEM4", *origem_);
    for (const auto& [grupo, esperado] : std::vector<std::pair<int, QString>>{{10, "1,2"}, {20, ""}, {30, "4,5,6"},
                                                                              {40, ""}}) {
        ASSERT_TRUE(leitura.carrega(cursor, grupo)) << grupo;
        EXPECT_EQ(Chaves(cursor), esperado) << grupo;
        EXPECT_EQ(cursor.vazio(), esperado.isEmpty()) << grupo;
    }
}

}  // namespace
