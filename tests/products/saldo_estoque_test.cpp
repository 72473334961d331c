/*
 * Exercises the merge of stock balances from an origin database into a destination database, and
 * checks that repeating it does not count a balance twice. The fixtures insert matching products
 * and locations on both sides, prepare a journal of the balances already added, make one product
 * current and run Inclui_Saldo_Estoque_Produto inside a record. The journal has to be prepared
 * before the first balance and outside a record, and a record that fails takes its balance rows
 * and journal rows with it. Results are read back from the destination as rows of pipe-joined
 * text, so expected values are compared as strings.
 */
#include "precos_dados.h"

#include "outro_usuario.h"
#include "products/precos_custos_saldos.h"
#include "util/erro.h"

#include <QFile>
#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::teste;
using namespace unificacao::teste::precos;
using ::testing::ElementsAre;

namespace {

// Ordered by posting date because ElementsAre compares rows by position.
const QString kSomas = QStringLiteral(
    "SELECT SIE_CODIGO_ITEMEMPRESA, SIE_CODIGO_ITEMLOCALEMPRESA, SIE_DT_LANCAMENTO, SIE_SALDO_ANTERIOR, "
    "SIE_QTD_ENTRADAS, SIE_VLR_ENTRADAS, SIE_ACUMULA_ENTRADAS, SIE_QTD_SAIDAS_PESSOAJURIDICA, "
    "SIE_QTD_SAIDAS_PESSOAFISICA, SIE_SALDO_ATUAL, SIE_PRECO_MEDIO FROM SCA_SALDOITEMEMPRESA "
    "ORDER BY SIE_DT_LANCAMENTO");

// Origin products 10 and 11 (per establishment 100 and 101) both have an item location at "A1";
// both are merged into destination product 20 (per establishment 200, item location 700 at "a1").
class SaldoEstoque : public PrecosTeste {
protected:
    // The current product's balances added in a record that then fails and is undone.
    void Saldo_Em_Registro_Desfeito() {
        // Comparing the message proves that the failure is the one thrown here: had the merge
        // itself failed first, another text would come back. The caller must have chosen the
        // current product beforehand, since this method does not.
        EXPECT_EQ(Erro_De([&] {
                      No_Registro([&] {
                          Inclui_Saldo_Estoque_Produto(base_);
                          throw Erro("falha depois do saldo");
                      });
                  }).toStdString(),
                  "falha depois do saldo");
    }
    void SetUp() override {
        PrecosTeste::SetUp();
        Insere_Produto(*origem_, 10, 100);
        Insere_Produto(*origem_, 11, 101);
        Insere_Local(*origem_, 5, 1, "A1");
        Insere_Item_Local(*origem_, 500, 100, 5, 10);
        Insere_Item_Local(*origem_, 501, 101, 5, 11);
        Insere_Produto(*destino_, 20, 200);
        // Lower case on purpose: the origin's "A1" has to find this location, so the match by name
        // must ignore case.
        Insere_Local(*destino_, 7, 1, "a1");
        Insere_Item_Local(*destino_, 700, 200, 7, 20);
        // Without this step the merge refuses to add anything, as SaldoSemDiario shows. It runs
        // here, outside a record, because preparing inside one is an error.
        Prepara_Diario_Saldos(base_);
    }
    // The balances of origin product 10 (or 11) in a record unit of their own.
    void Saldos(int item_origem) {
        // Any item other than 10 is paired with establishment item 101, so the method suits just
        // the two origin products of this fixture. The destination is 20/200 for both, which is
        // what lets two origin products meet in one balance row.
        Produto_Corrente(item_origem, item_origem == 10 ? 100 : 101, 20, 200);
        No_Registro([&] { Inclui_Saldo_Estoque_Produto(base_); });
    }
    // The path is changed while the connection is closed, so the next open reaches the new file.
    // The journal is not prepared again here; the caller does that when the new base needs it.
    void Reabre_Origem(const QString& caminho) {
        base_.DB_ORIGEM.fecha();
        base_.DB_ORIGEM.define_caminho(caminho);
        base_.DB_ORIGEM.abre();
    }
};

// With no destination row for the day, the balance is inserted under the destination's item keys,
// 200 and 700, with its time of day kept.
TEST_F(SaldoEstoque, saldo_novo_copia_a_origem_com_nulos_como_zero) {
    Insere_Saldo(*origem_, 1, 100, 500, {{"SIE_DT_LANCAMENTO", Data(2024, 4, 5, 10, 30, 0)}});
    // All the quantities and the price are null here, and each must arrive as 0 rather than null,
    // so that later sums on the row still give a number.
    Insere_Saldo(*origem_, 2, 100, 500,
                 {{"SIE_DT_LANCAMENTO", Data(2024, 4, 6)}, {"SIE_SALDO_ANTERIOR", db::Valor()},
                  {"SIE_QTD_ENTRADAS", db::Valor()}, {"SIE_VLR_ENTRADAS", db::Valor()},
                  {"SIE_ACUMULA_ENTRADAS", db::Valor()}, {"SIE_QTD_SAIDAS_PESSOAJURIDICA", db::Valor()},
                  {"SIE_QTD_SAIDAS_PESSOAFISICA", db::Valor()}, {"SIE_SALDO_ATUAL", db::Valor()},
                  {"SIE_PRECO_MEDIO", db::Valor()}});
    // Belongs to establishment item 101, so merging product 10 must leave it out: two rows are
    // expected below, not three.
    Insere_Saldo(*origem_, 3, 101, 501);  // another product

    Saldos(10);

    EXPECT_THAT(Linhas(kSomas), ElementsAre("200|700|2024-04-05 10:30:00.000|1|2|30|40|0.5|0.25|2.25|15",
                                            "200|700|2024-04-06 00:00:00.000|0|0|0|0|0|0|0|0"));
    // The join goes through the destination key held in the journal, so it also proves that each
    // journal row points at the balance row created for it.
    EXPECT_THAT(Linhas(QStringLiteral("SELECT USI_EMPRESA_ORIGEM, USI_SALDO_ORIGEM, SIE_DT_LANCAMENTO FROM ") +
                       kDiarioSaldos + " JOIN SCA_SALDOITEMEMPRESA ON SIE_PK_SALDOITEMEMPRESA = USI_SALDO_DESTINO "
                                       "ORDER BY USI_SALDO_ORIGEM"),
                ElementsAre("1|1|2024-04-05 10:30:00.000", "1|2|2024-04-06 00:00:00.000"));
}

// When the destination already has a row for the item location and day, the merge updates it. The
// new price is the average of both prices weighted by the balances, where a balance that is not
// positive weighs nothing. For "ponderado": (10 x 5 + 30 x 7) / 40 = 6.5.
TEST_F(SaldoEstoque, saldo_existente_soma_as_quantidades_e_pondera_o_preco_medio) {
    // The second argument of Numero is the count of decimal places: Numero(25, 1) is 2.5 and
    // Numero(500, 2) is 5. The last two fields are the expected balance and price as text, the
    // price rounded to five places.
    const struct {
        const char* nome;
        db::Valor saldo_destino, preco_destino, saldo_origem, preco_origem;
        const char* saldo, *preco;
    } casos[] = {
        {"ponderado", Numero(10, 0), Numero(5, 0), Numero(30, 0), Numero(7, 0), "40", "6.5"},
        {"soma_zero_mantem_o_destino", Numero(10, 0), Numero(5, 0), Numero(-10, 0), Numero(9, 0), "0", "5"},
        {"destino_sem_saldo_nem_preco", db::Valor(), db::Valor(), Numero(4, 0), Numero(25, 1), "4", "2.5"},
        {"terco_arredondado", Numero(1, 0), Numero(1, 0), Numero(2, 0), Numero(0, 0), "3", "0.33333"},
        // a negative balance holds nothing at a price: only the positive side weighs
        {"destino_negativo_pesa_so_a_origem", Numero(-10, 0), Numero(500, 2), Numero(9, 0), Numero(600, 2), "-1", "6"},
        {"origem_negativa_pesa_so_o_destino", Numero(10, 0), Numero(5, 0), Numero(-4, 0), Numero(9, 0), "6", "5"},
        {"nenhum_positivo_mantem_o_destino", Numero(-3, 0), Numero(5, 0), Numero(-2, 0), Numero(7, 0), "-5", "5"},
    };
    // One counter gives each case its own day, origin key and destination key (900 + chave), so a
    // single merge handles all the cases without their rows meeting.
    int chave = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ++chave;
        const QDateTime dia = Data(2024, 5, chave);
        Insere_Saldo(*destino_, 900 + chave, 200, 700,
                     {{"SIE_DT_LANCAMENTO", dia}, {"SIE_SALDO_ATUAL", caso.saldo_destino},
                      {"SIE_PRECO_MEDIO", caso.preco_destino}});
        // Posted at 17:00 while the destination row is at 00:00 of the same day: rows are matched
        // by day, not by exact time.
        Insere_Saldo(*origem_, chave, 100, 500,
                     {{"SIE_DT_LANCAMENTO", dia.addSecs(3600 * 17)}, {"SIE_SALDO_ATUAL", caso.saldo_origem},
                      {"SIE_PRECO_MEDIO", caso.preco_origem}});
    }

    Saldos(10);

    // the existing rows keep their key and posting date; every quantity is the destination's plus the origin's
    const auto linhas = Linhas("SELECT SIE_PK_SALDOITEMEMPRESA, SIE_DT_LANCAMENTO, SIE_SALDO_ANTERIOR, SIE_QTD_ENTRADAS, "
                               "SIE_VLR_ENTRADAS, SIE_ACUMULA_ENTRADAS, SIE_QTD_SAIDAS_PESSOAJURIDICA, "
                               "SIE_QTD_SAIDAS_PESSOAFISICA, SIE_SALDO_ATUAL, SIE_PRECO_MEDIO FROM SCA_SALDOITEMEMPRESA "
                               "ORDER BY SIE_PK_SALDOITEMEMPRESA");
    // Equal sizes mean that every origin balance went into an existing row and none was inserted
    // beside it. It must be an ASSERT because the loop indexes linhas by case number.
    ASSERT_EQ(linhas.size(), std::size(casos));
    // The fixed middle part is twice the default row: 1, 2, 30, 40, 0.5 and 0.25 become 2, 4, 60,
    // 80, 1 and 0.5. Row i has key 901 + i and day i + 1, padded to two digits.
    for (size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(linhas[i], QStringLiteral("%1|2024-05-%2 00:00:00.000|2|4|60|80|1|0.5|%3|%4")
                                 .arg(901 + i)
                                 .arg(i + 1, 2, 10, QChar(u'0'))
                                 .arg(QString::fromUtf8(casos[i].saldo), QString::fromUtf8(casos[i].preco))
                                 .toStdString())
            << casos[i].nome;
}

// A shop keeps selling while the merge adds into its balance rows: a sale of 4 on destination row
// 901 (balance 10 at 5) and the origin's 30 at 7 both stay, whenever the sale is committed.
class SaldoComLojaAberta : public SaldoEstoque {
protected:
    void SetUp() override {
        SaldoEstoque::SetUp();
        // Neither this row nor the origin's names a date, so both take the helper's default and
        // fall on the same day; the merge therefore updates row 901 instead of inserting another.
        Insere_Saldo(*destino_, 901, 200, 700,
                     {{"SIE_SALDO_ATUAL", Numero(10, 0)}, {"SIE_PRECO_MEDIO", Numero(5, 0)}});
        Insere_Saldo(*origem_, 1, 100, 500, {{"SIE_SALDO_ATUAL", Numero(30, 0)}, {"SIE_PRECO_MEDIO", Numero(7, 0)}});
        // A separate connection to the same destination file, so its transaction can compete with
        // the merge for the row.
        loja_ = std::make_unique<Outro_Usuario>(caminho_destino_);
    }
    void TearDown() override {
        // The second connection is released before the base fixture takes down the databases it
        // was opened on.
        loja_.reset();
        SaldoEstoque::TearDown();
    }
    // The update is relative to the values in the row, so a sale and a merge can be applied in
    // either order and both count. It does not commit; each test chooses when that happens.
    static constexpr const char* kVenda =
        "UPDATE SCA_SALDOITEMEMPRESA SET SIE_SALDO_ATUAL = SIE_SALDO_ATUAL - 4, "
        "SIE_QTD_SAIDAS_PESSOAFISICA = SIE_QTD_SAIDAS_PESSOAFISICA + 4 WHERE SIE_PK_SALDOITEMEMPRESA = 901";
    // 10 - 4 + 30; 0.25 + 4 + 0.25; the average price of what was there when the origin's came in
    void Confere_Venda_E_Origem(const std::string& preco) {
        EXPECT_THAT(Linhas("SELECT SIE_SALDO_ATUAL, SIE_QTD_SAIDAS_PESSOAFISICA, SIE_PRECO_MEDIO "
                           "FROM SCA_SALDOITEMEMPRESA"),
                    ElementsAre("36|4.5|" + preco));
    }
    std::unique_ptr<Outro_Usuario> loja_;
};

TEST_F(SaldoComLojaAberta, venda_confirmada_enquanto_a_unificacao_espera_pela_linha_fica_somada) {
    // Left uncommitted, the sale keeps row 901 locked, and the merge has to wait when it reaches
    // that row.
    loja_->executa(kVenda);
    // The text identifies the merge's read of the balance row; the sale is committed once that
    // statement is seen waiting. The merge must then go on with the balance of 6, not the 10 from
    // before the sale.
    loja_->quando_esperarem("SIE_PK_SALDOITEMEMPRESA, SIE_SALDO_ANTERIOR", [&] { loja_->conexao().commit(); });
    EXPECT_EQ(Erro_De([&] { Saldos(10); }).toStdString(), "(nenhum erro)");
    // Without this check the test could pass with no wait at all, and would then prove nothing
    // about concurrency.
    EXPECT_TRUE(loja_->viu_esperando());
    EXPECT_EQ(loja_->falha(), "");
    Confere_Venda_E_Origem("6.66667");  // (6 x 5 + 30 x 7) / 36
}

TEST_F(SaldoComLojaAberta, venda_entre_a_leitura_e_a_escrita_da_soma_espera_e_nao_e_sobrescrita) {
    std::string recusa;
    // The hook runs inside the merge, after the row has been read and before the sum is written,
    // which is where a sale could otherwise be lost.
    base_.Teste_Entre_Leitura_E_Soma = [&] {
        // the merge holds the row from its read on: the sale waits, in vain, until the record is committed
        recusa = Erro_De([&] {
                     loja_->executa(kVenda);
                     loja_->conexao().commit();
                 }).toStdString();
    };
    Saldos(10);
    // The hook holds a reference to the local recusa, while base_ outlives this test body, so it
    // is cleared before that variable goes away.
    base_.Teste_Entre_Leitura_E_Soma = nullptr;
    EXPECT_THAT(recusa, ::testing::HasSubstr("update conflicts with concurrent update"));
    // The refused sale changed nothing, so it is repeated now that the merge's record is
    // committed. It takes 4 from the balance of 40 and leaves the price alone.
    loja_->executa(kVenda);
    loja_->conexao().commit();
    Confere_Venda_E_Origem("6.5");  // (10 x 5 + 30 x 7) / 40, then the sale
}

// Two different failures: B2 exists in the destination but product 20 has no item location there,
// while Z9 does not exist there at all.
TEST_F(SaldoEstoque, local_ausente_ou_produto_sem_o_local_falha_o_produto_sem_deixar_nada_dele) {
    Insere_Local(*origem_, 6, 1, "B2");
    Insere_Local(*origem_, 8, 1, "Z9");
    Insere_Item_Local(*origem_, 506, 100, 6, 10);
    Insere_Item_Local(*origem_, 508, 100, 8, 10);
    Insere_Local(*destino_, 9, 1, "B2");  // the location exists, the product has no item location there

    const struct {
        int item_local_origem;
        const char* mensagem;
    } casos[] = {{506, "Falha ao buscar cadastrar item no Local B2"}, {508, "Local de armazenamento não encontrado: Z9"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        executa(*origem_, "DELETE FROM SCA_SALDOITEMEMPRESA");
        // This balance could be merged on its own; it is here to show that it is undone together
        // with the one that fails.
        Insere_Saldo(*origem_, 1, 100, 500);
        Insere_Saldo(*origem_, 2, 100, caso.item_local_origem, {{"SIE_DT_LANCAMENTO", Data(2024, 4, 7)}});
        EXPECT_EQ(Erro_De([&] { Saldos(10); }).toStdString(), caso.mensagem);
        // RDB$DATABASE holds a single row, so both counts come back in one line. Zero in the
        // journal matters as much as zero balances: a leftover entry would make a later run skip a
        // balance that was never kept.
        EXPECT_THAT(Linhas(QStringLiteral("SELECT (SELECT COUNT(*) FROM SCA_SALDOITEMEMPRESA), (SELECT COUNT(*) FROM ") +
                           kDiarioSaldos + ") FROM RDB$DATABASE"),
                    ElementsAre("0|0"));
    }
}

// A balance added earlier in the same run is skipped as one added by an earlier run; one whose
// record was undone is gone from the destination and is added again.
TEST_F(SaldoEstoque, saldo_somado_na_mesma_execucao_e_pulado_e_o_de_registro_desfeito_nao) {
    Insere_Saldo(*origem_, 1, 100, 500);
    Produto_Corrente(10, 100, 20, 200);
    // Has to come first: if the undone record left its journal entry behind, the two merges below
    // would both skip the balance and the count would be 0.
    Saldo_Em_Registro_Desfeito();
    // The first pass adds the balance and the second must skip it without an error. Adding it
    // twice would give 4.5 instead of 2.25.
    for (int vez = 1; vez <= 2; ++vez) EXPECT_EQ(Erro_De([&] { Saldos(10); }).toStdString(), "(nenhum erro)") << vez;

    EXPECT_THAT(Linhas(QStringLiteral("SELECT (SELECT COUNT(*) FROM SCA_SALDOITEMEMPRESA), (SELECT SUM(SIE_SALDO_ATUAL) FROM "
                                      "SCA_SALDOITEMEMPRESA), "
                                      "(SELECT LIST(USI_SALDO_ORIGEM) FROM ") +
                       kDiarioSaldos + ") FROM RDB$DATABASE"),
                ElementsAre("1|2.25|1"));
}

// How the first run goes before a second, complete run over both products.
enum class Primeira { Completa, Parou_Apos_O_Primeiro_Produto, Falhou_No_Segundo_Produto };

struct Caso_Reexecucao {
    const char* nome;
    bool dois_produtos;
    Primeira primeira;
    const char* somas;  // COUNT and SUM(SIE_SALDO_ATUAL) of a clean run
};

class Reexecucao : public SaldoEstoque, public ::testing::WithParamInterface<Caso_Reexecucao> {
protected:
    void Todos() {
        Saldos(10);
        if (GetParam().dois_produtos) Saldos(11);
    }
};

TEST_P(Reexecucao, cada_saldo_da_origem_e_somado_uma_vez) {
    const Caso_Reexecucao& caso = GetParam();
    Insere_Saldo(*origem_, 1, 100, 500, {{"SIE_DT_LANCAMENTO", Data(2024, 4, 5, 10, 30, 0)}});
    // A different time on the same day, so both origin balances end up in one destination row:
    // 2.25 + 2.25 = 4.5 with a count of 1.
    if (caso.dois_produtos) Insere_Saldo(*origem_, 2, 101, 501, {{"SIE_DT_LANCAMENTO", Data(2024, 4, 5, 16, 0, 0)}});

    switch (caso.primeira) {
        case Primeira::Completa: Todos(); break;
        case Primeira::Parou_Apos_O_Primeiro_Produto: Saldos(10); break;
        case Primeira::Falhou_No_Segundo_Produto:
            // The first product is committed in its own record, so the failure of the second
            // leaves it in place. The next run must then skip balance 1 and add balance 2;
            // counting the first again would give 6.75.
            Saldos(10);
            Produto_Corrente(11, 101, 20, 200);
            Saldo_Em_Registro_Desfeito();
            break;
    }
    Nova_Execucao();
    Todos();
    // Taken after the second run and compared after a third, which shows that repeating a complete
    // merge leaves the snapshot as it was.
    const auto segunda = Retrato();
    EXPECT_THAT(Linhas("SELECT COUNT(*), SUM(SIE_SALDO_ATUAL) FROM SCA_SALDOITEMEMPRESA"), ElementsAre(caso.somas));

    Nova_Execucao();
    Todos();
    EXPECT_EQ(Retrato(), segunda);
}

// The lambda turns each nome into the test's name, so a new case needs a unique nome made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    SaldoEstoque, Reexecucao,
    ::testing::Values(Caso_Reexecucao{"saldo_com_hora", false, Primeira::Completa, "1|2.25"},
                      Caso_Reexecucao{"dois_produtos_num_produto_do_destino", true, Primeira::Completa, "1|4.5"},
                      Caso_Reexecucao{"parou_apos_o_primeiro_produto", true, Primeira::Parou_Apos_O_Primeiro_Produto,
                                      "1|4.5"},
                      Caso_Reexecucao{"falhou_no_meio_do_segundo_produto", true, Primeira::Falhou_No_Segundo_Produto,
                                      "1|4.5"}),
    [](const ::testing::TestParamInfo<Caso_Reexecucao>& info) { return std::string(info.param.nome); });

// The origin is recognised by an identity stored inside its own database, not by its path. A
// copied file carries that identity along, so its balances count as already added.
TEST_F(SaldoEstoque, copia_do_arquivo_de_origem_e_a_mesma_origem_outra_base_nao) {
    Insere_Saldo(*origem_, 1, 100, 500);
    Saldos(10);
    Nova_Execucao();

    // the technician copies the origin file and runs again from the copy
    base_.DB_ORIGEM.fecha();
    // Both connections to the origin are closed before the file is copied, so nothing is writing
    // to it at that moment.
    origem_->fecha();
    const QString copia = pasta_->filePath("copia.fdb");
    ASSERT_TRUE(QFile::copy(caminho_origem_, copia));
    Reabre_Origem(copia);
    // Run again because the origin connection was reopened on another file; the identity found in
    // the copy is the one already in the journal.
    Prepara_Diario_Saldos(base_);
    Saldos(10);
    EXPECT_THAT(Linhas("SELECT COUNT(*), SUM(SIE_SALDO_ATUAL) FROM SCA_SALDOITEMEMPRESA"), ElementsAre("1|2.25"));

    // another database whose balance rows happen to have the same keys is another origin
    Nova_Execucao();
    // Removing the identity turns the copy into an unknown origin. The next preparation gives it a
    // new one, so balance 1 is no longer found in the journal and is added to the same row: 2.25 +
    // 2.25 = 4.5.
    base_.QR_ORIG.executa(QStringLiteral("DELETE FROM ") + kIdentidadeOrigem);
    base_.DB_ORIGEM.commit_retaining();
    Prepara_Diario_Saldos(base_);
    Saldos(10);
    EXPECT_THAT(Linhas("SELECT COUNT(*), SUM(SIE_SALDO_ATUAL) FROM SCA_SALDOITEMEMPRESA"), ElementsAre("1|4.5"));
}

TEST_F(SaldoEstoque, preparo_do_diario_e_feito_uma_vez_e_fora_de_um_registro) {
    const auto identidade = [&] {
        // LIST joins all identities with commas, so a second one would show: one is 36 characters
        // long, two would be 73.
        base_.QR_ORIG.seleciona(QStringLiteral("SELECT LIST(UID_BASE) FROM ") + kIdentidadeOrigem);
        return base_.QR_ORIG.campo("LIST").texto();
    };
    const QString primeira = identidade();
    EXPECT_EQ(primeira.size(), 36);
    Prepara_Diario_Saldos(base_);
    EXPECT_EQ(identidade(), primeira);

    EXPECT_EQ(Erro_De([&] { No_Registro([&] { Prepara_Diario_Saldos(base_); }); }).toStdString(),
              "O controle dos saldos já incluídos não pode ser preparado durante um registro");
}

// The same origin establishment merged into a second destination establishment gets its balances
// there too, with a journal created now and with one written before the journal recorded the
// destination establishment (its row then counts for the establishment of its balance row).
TEST_F(SaldoEstoque, outro_estabelecimento_do_destino_recebe_os_saldos_uma_vez) {
    // Gives product 20 a second establishment item with its own "a1" location, so the same origin
    // balance has somewhere to go in establishment 2.
    Insere_Item_Empresa(*destino_, 201, 20, 2);
    Insere_Local(*destino_, 8, 2, "a1");
    Insere_Item_Local(*destino_, 701, 201, 8, 20);
    Insere_Saldo(*origem_, 1, 100, 500);
    // Used in place of Saldos, which is tied to item 200. The context's establishment and the
    // current item must agree, so both are set from the same argument; each call ends by starting
    // a new run, so a later skip has to come from the stored journal.
    const auto no_estabelecimento = [&](int estabelecimento) {
        base_.contexto.Codigo_Estab_Destino = estabelecimento;
        Produto_Corrente(10, 100, 20, estabelecimento == 1 ? 200 : 201);
        No_Registro([&] { Inclui_Saldo_Estoque_Produto(base_); });
        Nova_Execucao();
    };
    const QString saldos = QStringLiteral(
        "SELECT SIE_CODIGO_ITEMEMPRESA, SIE_SALDO_ATUAL FROM SCA_SALDOITEMEMPRESA ORDER BY SIE_CODIGO_ITEMEMPRESA");
    const QString diario = QStringLiteral("SELECT USI_SALDO_ORIGEM, USI_EMPRESA_DESTINO FROM ") + kDiarioSaldos +
                           QStringLiteral(" ORDER BY USI_EMPRESA_DESTINO");

    for (const bool diario_antigo : {false, true}) {
        SCOPED_TRACE(diario_antigo ? "diario_de_antes_do_estabelecimento" : "diario_novo");
        // Both tables are emptied for each pass: a leftover journal row would make the merge skip
        // the balance, and a leftover balance row would be summed into.
        for (const char* tabela : {"SCA_SALDOITEMEMPRESA", kDiarioSaldos})
            base_.QR_DEST.executa(QStringLiteral("DELETE FROM ") + tabela);
        no_estabelecimento(1);
        // Rebuilds the journal in its older shape around the row just written, keeping the real
        // identity and destination key so that the entry still refers to an existing balance.
        if (diario_antigo) {
            // the journal as it was written before: no destination establishment, keyed without it
            base_.QR_DEST.seleciona(QStringLiteral("SELECT USI_BASE_ORIGEM, USI_SALDO_DESTINO FROM ") + kDiarioSaldos);
            const db::Valor identidade = base_.QR_DEST.campo("USI_BASE_ORIGEM");
            const db::Valor saldo_destino = base_.QR_DEST.campo("USI_SALDO_DESTINO");
            // The values needed are already copied, and an open query on the journal could block
            // the DROP TABLE.
            base_.QR_DEST.fecha();
            destino_->fecha();  // lets go of its statements on the journal
            for (const QString& sql :
                 {QStringLiteral("DROP TABLE ") + kDiarioSaldos,
                  QStringLiteral("CREATE TABLE ") + kDiarioSaldos +
                      " (USI_BASE_ORIGEM VARCHAR(36) NOT NULL, USI_EMPRESA_ORIGEM INTEGER NOT NULL, "
                      "USI_SALDO_ORIGEM INTEGER NOT NULL, USI_SALDO_DESTINO INTEGER NOT NULL, CONSTRAINT PK_" +
                      kDiarioSaldos + " PRIMARY KEY (USI_BASE_ORIGEM, USI_EMPRESA_ORIGEM, USI_SALDO_ORIGEM))"}) {
                base_.QR_DEST.executa(sql);
                // Each statement is committed separately because Firebird applies table changes at
                // commit: the old table must be gone before its name is reused, and the new one
                // must exist before the insert.
                base_.DB_DESTINO.commit_retaining();
            }
            base_.QR_DEST.executa(QStringLiteral("INSERT INTO ") + kDiarioSaldos + " VALUES (?, 1, 1, ?)",
                                  {identidade, saldo_destino});
            Nova_Execucao();
            destino_->abre();
            // Upgrades the older journal: the establishment column appears and is filled with 1,
            // found through the balance row of item 200.
            Prepara_Diario_Saldos(base_);
            EXPECT_THAT(Linhas(diario), ElementsAre("1|1"));
        }

        // Skipped in both passes, so the balance stays at 2.25; with the older journal this
        // depends on the establishment just filled in.
        no_estabelecimento(1);
        EXPECT_THAT(Linhas(saldos), ElementsAre("200|2.25"));
        // The first call adds the balance to item 201, and the second must skip it. Going back to
        // establishment 1 afterwards checks that the new entry did not replace the first one.
        no_estabelecimento(2);
        no_estabelecimento(2);
        no_estabelecimento(1);
        EXPECT_THAT(Linhas(saldos), ElementsAre("200|2.25", "201|2.25"));
        EXPECT_THAT(Linhas(diario), ElementsAre("1|1", "1|2"));
    }
}

// Derives straight from PrecosTeste so that the SetUp that prepares the journal does not run.
class SaldoSemDiario : public PrecosTeste {};

TEST_F(SaldoSemDiario, sem_o_preparo_nenhum_saldo_e_somado) {
    Insere_Produto(*origem_, 10, 100);
    Insere_Local(*origem_, 5, 1, "A1");
    Insere_Item_Local(*origem_, 500, 100, 5, 10);
    Insere_Saldo(*origem_, 1, 100, 500);
    Produto_Corrente(10, 100, 20, 200);
    // The test inserts no destination location, yet the expected error is the journal's, so the
    // journal is consulted before locations are looked up. The text after the colon is left
    // unchecked.
    EXPECT_THAT(Erro_De([&] { No_Registro([&] { Inclui_Saldo_Estoque_Produto(base_); }); }).toStdString(),
                ::testing::StartsWith("O controle dos saldos já incluídos não foi preparado: "));
}

}  // namespace
