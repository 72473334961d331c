#include "bancos_teste.h"

#include "db/conjuntos.h"
#include "db/erro_banco.h"
#include "db/leitor.h"
#include "util/erro.h"

#include <firebird/Interface.h>
#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::db;
using ::testing::HasSubstr;

namespace {

class Leitores : public teste::BancosTeste {
protected:
    void SetUp() override {
        BancosTeste::SetUp();
        for (int i = 1; i <= 5; ++i)
            executa(*origem_, QStringLiteral("INSERT INTO SCA_TIPO VALUES (%1, 'CLI', 'TIPO %1')").arg(i));
    }
};

TEST_F(Leitores, le_linha_a_linha_na_ordem_da_consulta_com_os_valores_de_um_cursor) {
    const QString sql = QStringLiteral(
        "SELECT TIP_PK_TIPO, TIP_DESCRICAO, CAST(TIP_PK_TIPO * 1.5 AS NUMERIC(9,2)) AS METADE, "
        "CAST(NULL AS VARCHAR(3)) AS NADA FROM SCA_TIPO WHERE TIP_PK_TIPO > ? ORDER BY TIP_PK_TIPO DESC");
    Cursor cursor("CDS_ORIGEM1", *origem_);
    cursor.abre(sql, {1});
    Leitor leitor("CDS_ORIGEM1", *origem_);
    leitor.abre(sql, {1});
    int linhas = 0;
    for (cursor.primeiro(); !cursor.fim(); cursor.proximo(), ++linhas) {
        ASSERT_TRUE(leitor.proxima());
        for (const char* coluna : {"TIP_PK_TIPO", "TIP_DESCRICAO", "METADE", "NADA"})
            EXPECT_EQ(leitor.campo(coluna), cursor.campo(coluna)) << coluna;
    }
    EXPECT_EQ(linhas, 4);
    EXPECT_EQ(leitor.valor(leitor.coluna("tip_pk_tipo")).inteiro(), 2);  // the last row stays current
    EXPECT_FALSE(leitor.proxima());
    EXPECT_FALSE(leitor.proxima());
    EXPECT_EQ(leitor.indice_coluna("NAO_EXISTE"), -1);
    EXPECT_THAT(teste::Erro_De([&] { leitor.coluna("NAO_EXISTE"); }).toStdString(), HasSubstr("NAO_EXISTE"));

    // a text longer than the column it is compared with finds nothing, as a cursor would
    leitor.abre("SELECT TIP_PK_TIPO FROM SCA_TIPO WHERE TIP_DESCRICAO = ?", {QString(40, u'X')});
    EXPECT_FALSE(leitor.proxima());
}

TEST_F(Leitores, anda_junto_de_outros_comandos_e_recusa_seguir_depois_do_fim_da_transacao) {
    Leitor leitor("CDS_ORIGEM2", *origem_);
    leitor.abre("SELECT TIP_PK_TIPO FROM SCA_TIPO ORDER BY TIP_PK_TIPO");
    ASSERT_TRUE(leitor.proxima());
    // the connection goes on with other statements, and commits keeping its transaction
    origem_->executa("UPDATE SCA_TIPO SET TIP_DESCRICAO = 'OUTRO' WHERE TIP_PK_TIPO = 5", {});
    origem_->commit_retaining();
    std::vector<std::int64_t> lidos{leitor.valor(0).inteiro64()};
    ASSERT_TRUE(leitor.proxima());
    lidos.push_back(leitor.valor(0).inteiro64());
    EXPECT_EQ(lidos, (std::vector<std::int64_t>{1, 2}));

    // a full commit ends the transaction the reader walks: it says so rather than end the loop early
    origem_->commit();
    EXPECT_THAT(teste::Erro_De([&] { leitor.proxima(); }).toStdString(), HasSubstr("CDS_ORIGEM2"));
    leitor.abre("SELECT COUNT(*) FROM SCA_TIPO WHERE TIP_DESCRICAO = 'OUTRO'");
    ASSERT_TRUE(leitor.proxima());
    EXPECT_EQ(leitor.valor(0).inteiro(), 1);
}

// Rows are read ahead a few dozen at a time: every row comes in its order across those readings,
// and a row that cannot be read fails when the loop asks for it, not before.
TEST_F(Leitores, le_adiante_e_a_falha_de_uma_linha_chega_quando_o_laco_pede_essa_linha) {
    const int falha = 2 * static_cast<int>(Leitor::kAdiante) + 10;
    for (int i = 6; i <= falha + 5; ++i)
        executa(*origem_, QStringLiteral("INSERT INTO SCA_TIPO VALUES (%1, 'CLI', 'TIPO %1')").arg(i));
    Leitor leitor("CDS_ORIGEM3", *origem_);
    leitor.abre(QStringLiteral("SELECT TIP_PK_TIPO, 1 / (TIP_PK_TIPO - %1) AS Q FROM SCA_TIPO ORDER BY TIP_PK_TIPO")
                    .arg(falha));
    for (int esperado = 1; esperado < falha; ++esperado) {
        ASSERT_TRUE(leitor.proxima()) << esperado;
        ASSERT_EQ(leitor.valor(0).inteiro(), esperado);
    }
    try {
        leitor.proxima();
        FAIL() << "a linha que não se lê foi entregue";
    } catch (const Erro_Banco& e) {
        EXPECT_TRUE(e.contem(isc_arith_except)) << e.what();
    }
}

}  // namespace
