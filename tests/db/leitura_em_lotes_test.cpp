#include "bancos_teste.h"

#include "db/erro_banco.h"
#include "db/firebird.h"
#include "db/leitura_em_lotes.h"

#include <firebird/Interface.h>

#include <gtest/gtest.h>

#include <map>

using namespace unificacao;
using namespace unificacao::db;

namespace {

// Origin units stand in for any table read beside a loop: their owner column,
// UNI_CODIGO_USUARIO_INC, is the loop's key.
class LeituraEmLotes : public teste::BancosTeste {
protected:
    void insere_unidades(const std::map<int, int>& linhas_por_chave) {
        for (const auto& [chave, linhas] : linhas_por_chave)
            for (int i = 0; i < linhas; ++i) {
                const int unidade = ++unidades_;
                executa(*origem_, QStringLiteral("INSERT INTO SCA_UNIDADE (UNI_PK_UNIDADE, UNI_CODIGO, UNI_DESCRICAO, "
                                                 "UNI_FRACIONARIA, UNI_CODIGO_USUARIO_INC, UNI_DT_INCLUSAO, "
                                                 "UNI_HR_INCLUSAO) VALUES (%1, '%3', 'G%2', 'N', %2, "
                                                 "'01.01.2020', '30.12.1899 00:00:00')")
                                      .arg(unidade)
                                      .arg(chave)
                                      .arg(QString::number(unidade, 36)));
            }
        origem_->commit_retaining();
    }

    void laco(const std::vector<std::int64_t>& chaves) {
        chaves_ = chaves;
        posicao_.clear();
        for (size_t i = 0; i < chaves_.size(); ++i) posicao_[chaves_[i]] = static_cast<std::int64_t>(i);
    }

    Leitura_Em_Lotes nova_leitura() {
        return Leitura_Em_Lotes(*origem_,
                                "SELECT UNI_PK_UNIDADE, UNI_CODIGO_USUARIO_INC FROM SCA_UNIDADE "
                                "WHERE UNI_CODIGO_USUARIO_INC IN (%1) AND UNI_FRACIONARIA = ? ORDER BY UNI_PK_UNIDADE",
                                {Valor("N")}, "UNI_CODIGO_USUARIO_INC", chaves_, posicao_);
    }

    // Keys 1 to n, one unit each, the loop asking them in that order.
    void um_por_chave(int n) {
        std::map<int, int> linhas;
        std::vector<std::int64_t> chaves;
        for (int chave = 1; chave <= n; ++chave) {
            linhas[chave] = 1;
            chaves.push_back(chave);
        }
        insere_unidades(linhas);
        laco(chaves);
    }

    static QString Chaves(Cursor& cursor) {
        QStringList chaves;
        for (cursor.primeiro(); !cursor.fim(); cursor.proximo())
            chaves << cursor.campo("UNI_PK_UNIDADE").texto();
        return chaves.join(u',');
    }

    int unidades_ = 0;
    std::vector<std::int64_t> chaves_;
    std::unordered_map<std::int64_t, std::int64_t> posicao_;
};

TEST_F(LeituraEmLotes, entrega_cada_grupo_na_ordem_do_laco_e_recusa_o_que_ja_passou) {
    // the loop's order is not the keys' order; 20 and 40 have no rows, 99 is no key of the loop
    insere_unidades({{10, 2}, {30, 3}, {50, 1}, {99, 2}});
    laco({30, 10, 20, 50, 40});
    Leitura_Em_Lotes leitura = nova_leitura();
    Cursor cursor("CDS_ORIGEM4", *origem_);

    ASSERT_TRUE(leitura.carrega(cursor, 30));
    EXPECT_EQ(Chaves(cursor), "3,4,5");
    // other statements on the same connection, and a commit, change nothing
    EXPECT_EQ(numero(*origem_, "SELECT COUNT(*) FROM SCA_UNIDADE"), 8);
    origem_->commit_retaining();
    // a key the loop skipped is passed over; one without rows comes empty
    ASSERT_TRUE(leitura.carrega(cursor, 20));
    EXPECT_TRUE(cursor.vazio());
    // asked again, or behind, or not the loop's: not served, the cursor keeps what it had
    ASSERT_TRUE(leitura.carrega(cursor, 50));
    EXPECT_EQ(Chaves(cursor), "6");
    for (const std::int64_t chave : {50, 10, 99}) EXPECT_FALSE(leitura.carrega(cursor, chave)) << chave;
    EXPECT_EQ(Chaves(cursor), "6");
    ASSERT_TRUE(leitura.carrega(cursor, 40));
    EXPECT_TRUE(cursor.vazio());
}

// A loop longer than a batch: one statement per batch, each key's rows whole, the short last batch too.
TEST_F(LeituraEmLotes, le_um_comando_por_lote) {
    const int n = 2 * Leitura_Em_Lotes::kLote + Leitura_Em_Lotes::kLote / 2;
    std::map<int, int> linhas;
    std::vector<std::int64_t> chaves;
    for (int chave = 1; chave <= n; ++chave) {
        linhas[chave] = chave % 3;  // 0, 1 or 2 rows
        chaves.push_back(n + 1 - chave);
    }
    insere_unidades(linhas);
    laco(chaves);
    Leitura_Em_Lotes leitura = nova_leitura();
    Cursor cursor("CDS_ORIGEM4", *origem_);

    const std::uint64_t antes = fb::Comandos_Executados();
    int lidas = 0;
    for (const std::int64_t chave : chaves) {
        ASSERT_TRUE(leitura.carrega(cursor, chave)) << chave;
        int do_grupo = 0;
        for (cursor.primeiro(); !cursor.fim(); cursor.proximo(), ++do_grupo)
            ASSERT_EQ(cursor.campo("UNI_CODIGO_USUARIO_INC").inteiro(), chave);
        ASSERT_EQ(do_grupo, chave % 3) << chave;
        lidas += do_grupo;
    }
    EXPECT_EQ(lidas, unidades_);
    EXPECT_EQ(fb::Comandos_Executados() - antes, 3u);
}

// The next batch is read on the connection's other thread while the loop works on the current
// one: a failure there is the loop's only when it asks for a key of that batch, raised then as
// the database's error; a key further on is read on its own, and the failure never shows.
TEST_F(LeituraEmLotes, falha_do_lote_lido_adiante_so_quando_o_laco_chega_a_ele) {
    um_por_chave(3 * Leitura_Em_Lotes::kLote);
    // the row of key 40 (second batch) cannot be read: a division by zero
    const QString sql = QStringLiteral(
        "SELECT UNI_PK_UNIDADE, UNI_CODIGO_USUARIO_INC, 1 / (UNI_CODIGO_USUARIO_INC - 40) AS QUOCIENTE "
        "FROM SCA_UNIDADE WHERE UNI_CODIGO_USUARIO_INC IN (%1) ORDER BY UNI_PK_UNIDADE");
    for (const bool chega : {true, false}) {
        SCOPED_TRACE(chega ? "chega ao lote" : "passa adiante");
        Leitura_Em_Lotes leitura(*origem_, sql, {}, "UNI_CODIGO_USUARIO_INC", chaves_, posicao_);
        Cursor cursor("CDS_ORIGEM4", *origem_);
        for (std::int64_t chave = 1; chave <= Leitura_Em_Lotes::kLote; ++chave)
            ASSERT_TRUE(leitura.carrega(cursor, chave));
        if (chega) {
            try {
                leitura.carrega(cursor, 33);
                FAIL() << "o lote com a divisão por zero foi entregue";
            } catch (const Erro_Banco& e) {
                EXPECT_TRUE(e.contem(isc_arith_except)) << e.what();
            }
        } else {
            ASSERT_TRUE(leitura.carrega(cursor, 2 * Leitura_Em_Lotes::kLote + 1));
            EXPECT_EQ(Chaves(cursor), QString::number(2 * Leitura_Em_Lotes::kLote + 1));
        }
    }
}

// The transaction's end and a new connection in the middle of the loop: the reading waits for
// what it reads ahead, then reads again, through the connection as it is now.
TEST_F(LeituraEmLotes, continua_depois_de_confirmar_ou_reconectar) {
    const int n = 4 * Leitura_Em_Lotes::kLote;
    um_por_chave(n);
    Leitura_Em_Lotes leitura = nova_leitura();
    Cursor cursor("CDS_ORIGEM4", *origem_);
    const auto confere = [&](std::int64_t chave) {
        ASSERT_TRUE(leitura.carrega(cursor, chave));
        EXPECT_EQ(Chaves(cursor), QString::number(chave));
    };
    confere(1);
    origem_->commit();
    confere(Leitura_Em_Lotes::kLote + 1);
    origem_->rollback();
    confere(2 * Leitura_Em_Lotes::kLote + 1);
    origem_->fecha();
    origem_->abre();
    confere(3 * Leitura_Em_Lotes::kLote + 1);
    confere(n);
}

}  // namespace
