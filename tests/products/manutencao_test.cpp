/*
 * Exercises two maintenance operations on the destination: adding the group/subgroup links that
 * the item tables use but the link table lacks, and renumbering the products in order of
 * description while keeping each earlier code in ITE_CODIGO_ANTERIOR. Each test seeds rows, runs
 * one operation and compares compact texts read back from the database. Transaction state is
 * checked as well, because the link update should commit only when it wrote something and the
 * renumbering must not leave its unit open. The fixture drops the previous-code column, so
 * codigos() can be used only once a test or the renumbering has added it.
 */
#include "estab_dados.h"

#include "products/manutencao.h"
#include "util/erro.h"

#include <gtest/gtest.h>

using namespace unificacao;
using namespace unificacao::teste;
using namespace unificacao::teste::estab;

namespace {

class Manutencao : public EstabTeste {
protected:
    void SetUp() override {
        EstabTeste::SetUp();
        // a destination never renumbered before: the first renumbering adds the column
        executa(*destino_, "ALTER TABLE SCA_ITEM DROP ITE_CODIGO_ANTERIOR");
    }
    QString ligacoes() {
        return destino("SELECT LIST(P, ' ') FROM (SELECT SGG_CODIGO_GRUPO || '/' || SGG_CODIGO_SUBGRUPO AS P "
                       "FROM SCA_SUBGRUPOXGRUPO ORDER BY SGG_CODIGO_GRUPO, SGG_CODIGO_SUBGRUPO)");
    }
    // code|previous code of every product, in order of description
    QString codigos() {
        return destino("SELECT LIST(C, ' ') FROM (SELECT ITE_DESCRICAO || '=' || ITE_CODIGO_ALTERNATIVO || '<' || "
                       "COALESCE(ITE_CODIGO_ANTERIOR, '') AS C FROM SCA_ITEM ORDER BY ITE_DESCRICAO)");
    }
    // For the states in which ITE_CODIGO_ANTERIOR does not exist: codigos() names that column and
    // its query would fail.
    QString codigos_sem_anterior() {
        return destino("SELECT LIST(C, ' ') FROM (SELECT ITE_DESCRICAO || '=' || ITE_CODIGO_ALTERNATIVO AS C "
                       "FROM SCA_ITEM ORDER BY ITE_DESCRICAO)");
    }
    // Reads type and length from the Firebird system tables: "37/15" is a VARCHAR (type 37) of 15
    // characters. When the column is absent the join finds no row and the text is empty.
    QString coluna_anterior() {
        return destino("SELECT F.RDB$FIELD_TYPE || '/' || F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R "
                       "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                       "WHERE R.RDB$RELATION_NAME = 'SCA_ITEM' AND R.RDB$FIELD_NAME = 'ITE_CODIGO_ANTERIOR'");
    }
    // Keys and descriptions are in different orders (ABACATE has key 2, BANANA key 1), so
    // numbering by key instead of by description would show.
    void insere_catalogo() {
        Insere_Item(*destino_, 1, "B1", "BANANA");
        Insere_Item(*destino_, 2, "77", "ABACATE");
        Insere_Item(*destino_, 3, "X", "CAQUI");
    }
};

void Insere_Par(db::Conexao& conexao, const QString& tabela, const QString& prefixo, int chave, const db::Valor& grupo,
                const db::Valor& subgrupo) {
    // mid(4) drops the "SCA_" of the table name to form the key column: SCA_ITEMCONSUMO with ICO
    // gives ICO_PK_ITEMCONSUMO.
    Insere(conexao, tabela,
           {{prefixo + QStringLiteral("_PK_") + tabela.mid(4), chave},
            {prefixo + QStringLiteral("_CODIGO_GRUPO"), grupo},
            {prefixo + QStringLiteral("_CODIGO_SUBGRUPO"), subgrupo}});
}

TEST_F(Manutencao, ligacoes_de_todas_as_tabelas_de_itens_uma_vez_cada_sem_chave_zero) {
    const db::Valor nulo;
    // Across the four tables the complete pairs are 1/1, 1/2, 3/3, 4/4 and 5/5, some of them
    // repeated. 2/NULL, 0/6, NULL/4 and 7/0 each have a side that is null or zero and must give no
    // link.
    Insere_Item(*destino_, 1, "1", "A", {{"ITE_CODIGO_GRUPO", 1}, {"ITE_CODIGO_SUBGRUPO", 1}});
    Insere_Item(*destino_, 2, "2", "B", {{"ITE_CODIGO_GRUPO", 1}, {"ITE_CODIGO_SUBGRUPO", 1}});
    Insere_Item(*destino_, 3, "3", "C", {{"ITE_CODIGO_GRUPO", 1}, {"ITE_CODIGO_SUBGRUPO", 2}});
    Insere_Item(*destino_, 4, "4", "D", {{"ITE_CODIGO_GRUPO", 2}, {"ITE_CODIGO_SUBGRUPO", nulo}});
    Insere_Item(*destino_, 5, "5", "E", {{"ITE_CODIGO_GRUPO", 0}, {"ITE_CODIGO_SUBGRUPO", 6}});
    Insere_Par(*destino_, "SCA_ITEMMATERIAPRIMA", "IMP", 1, 1, 2);
    Insere_Par(*destino_, "SCA_ITEMMATERIAPRIMA", "IMP", 2, 3, 3);
    Insere_Par(*destino_, "SCA_ITEMMATERIAPRIMA", "IMP", 3, nulo, 4);
    Insere_Par(*destino_, "SCA_ITEMCONSUMO", "ICO", 1, 4, 4);
    Insere_Par(*destino_, "SCA_ITEMCONSUMO", "ICO", 2, 7, 0);
    Insere_Par(*destino_, "SCA_ITEMCOMPRAS", "ITP", 1, 5, 5);
    Insere_Par(*destino_, "SCA_ITEMCOMPRAS", "ITP", 2, 1, 1);
    // 1/1 is linked beforehand, so the update has to add four links and leave this one single.
    Insere(*destino_, "SCA_SUBGRUPOXGRUPO", {{"SGG_CODIGO_GRUPO", 1}, {"SGG_CODIGO_SUBGRUPO", 1}});

    Atualiza_SubGrupo_x_Grupo(base_);
    EXPECT_FALSE(base_.DB_DESTINO.transacao_ativa());  // committed
    EXPECT_EQ(ligacoes(), "1/1 1/2 3/3 4/4 5/5");

    // nothing new: no row, no commit
    base_.QR_DEST.seleciona("SELECT 1 FROM RDB$DATABASE");
    Atualiza_SubGrupo_x_Grupo(base_);
    // The SELECT just before opened a transaction. A commit inside the update would have closed
    // it, so finding it still active shows that none took place.
    EXPECT_TRUE(base_.DB_DESTINO.transacao_ativa());
    EXPECT_EQ(ligacoes(), "1/1 1/2 3/3 4/4 5/5");
}

TEST_F(Manutencao, itens_sem_par_completo_nao_gravam_nem_confirmam) {
    Insere_Item(*destino_, 1, "1", "A", {{"ITE_CODIGO_GRUPO", 3}});
    Insere_Par(*destino_, "SCA_ITEMCOMPRAS", "ITP", 1, 0, 5);
    base_.QR_DEST.seleciona("SELECT 1 FROM RDB$DATABASE");
    Atualiza_SubGrupo_x_Grupo(base_);
    EXPECT_TRUE(base_.DB_DESTINO.transacao_ativa());
    // LIST over an empty table gives NULL, which reads here as an empty text.
    EXPECT_EQ(ligacoes(), "");
}

TEST_F(Manutencao, renumera_em_ordem_de_descricao_guardando_o_codigo_anterior_duas_vezes) {
    insere_catalogo();
    // statements prepared before the column exists must not hide it afterwards
    base_.QR_DEST.seleciona("SELECT * FROM SCA_ITEM");

    Renumera_Cadastro_Produtos(base_);
    EXPECT_EQ(coluna_anterior(), "37/15");
    EXPECT_EQ(codigos(), "ABACATE=0000000001<77 BANANA=0000000002<B1 CAQUI=0000000003<X");
    base_.QR_DEST.seleciona("SELECT * FROM SCA_ITEM");
    // A fresh SELECT * must list the new column even though the same statement had been prepared
    // before it existed.
    EXPECT_GE(base_.QR_DEST.indice_coluna("ITE_CODIGO_ANTERIOR"), 0);

    // the second renumbering keeps the codes of the first as the previous ones
    Insere_Item(*destino_, 4, "NOVO", "AMEIXA");
    Renumera_Cadastro_Produtos(base_);
    // AMEIXA enters second and pushes the others down: BANANA goes from 2 to 3, the code CAQUI
    // still holds until it becomes 4. New codes can therefore overlap codes in use, which is why
    // provisional codes come in between.
    EXPECT_EQ(codigos(), "ABACATE=0000000001<0000000001 AMEIXA=0000000002<NOVO BANANA=0000000003<0000000002 "
                         "CAQUI=0000000004<0000000003");
    EXPECT_FALSE(base_.DB_DESTINO.em_unidade());
}

TEST_F(Manutencao, renumera_so_os_nao_imobilizados_da_empresa_sem_tomar_um_numero_de_patrimonio) {
    insere_catalogo();
    Insere_Item(*destino_, 4, "0000000002", "MESA", {{"ITE_IMOBILIZADO", "S"}});
    Insere_Item(*destino_, 5, "9", "OUTRA EMPRESA", {{"ITE_CODIGO_EMPRESA_MASTER", 2}});

    // the refusal counts the same products: three
    Renumera_Cadastro_Produtos(base_, 3);

    // MESA is immobilised and keeps 0000000002, so BANANA skips to 3. MESA and the product of
    // company 2 are not renumbered and have no previous code. Of the five rows only three count
    // towards the limit of 3.
    EXPECT_EQ(codigos(), "ABACATE=0000000001<77 BANANA=0000000003<B1 CAQUI=0000000004<X MESA=0000000002< "
                         "OUTRA EMPRESA=9<");
}

TEST_F(Manutencao, catalogo_vazio_so_ganha_a_coluna) {
    Renumera_Cadastro_Produtos(base_);
    EXPECT_EQ(coluna_anterior(), "37/15");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_ITEM"), 0);
    EXPECT_FALSE(base_.DB_DESTINO.em_unidade());
}

TEST_F(Manutencao, coluna_que_ja_existe_e_usada_como_esta) {
    executa(*destino_, "ALTER TABLE SCA_ITEM ADD ITE_CODIGO_ANTERIOR VARCHAR(30)");
    insere_catalogo();
    Renumera_Cadastro_Produtos(base_);
    // The length stays 30 instead of the 15 of a column the renumbering creates itself.
    EXPECT_EQ(coluna_anterior(), "37/30");
    EXPECT_EQ(codigos(), "ABACATE=0000000001<77 BANANA=0000000002<B1 CAQUI=0000000003<X");
}

TEST_F(Manutencao, recusa_na_segunda_passagem_deixa_todos_os_codigos_como_estavam) {
    insere_catalogo();
    // ABACATE can take 0000000001, but BANANA's final code 0000000002 is refused. The provisional
    // codes pass this check, so the failure comes after rows have already been changed.
    executa(*destino_, "ALTER TABLE SCA_ITEM ADD CONSTRAINT CK_TESTE_CODIGO CHECK (ITE_CODIGO_ALTERNATIVO <> '0000000002')");
    const QString erro = Erro_De([&] { Renumera_Cadastro_Produtos(base_); });
    EXPECT_TRUE(erro.startsWith("Falha ao gravar na tabela SCA_ITEM")) << erro.toStdString();
    EXPECT_TRUE(erro.contains("CK_TESTE_CODIGO")) << erro.toStdString();
    EXPECT_FALSE(base_.DB_DESTINO.em_unidade());
    // The previous codes are empty again, so they were undone together with the codes. The column
    // itself remains, or this query could not run.
    EXPECT_EQ(codigos(), "ABACATE=77< BANANA=B1< CAQUI=X<");
}

TEST_F(Manutencao, catalogo_acima_do_limite_e_recusado_antes_de_qualquer_mudanca) {
    insere_catalogo();
    EXPECT_EQ(Erro_De([&] { Renumera_Cadastro_Produtos(base_, 2); }),
              "O cadastro de produtos não foi renumerado: tem 3 produtos, e a renumeração comporta no máximo 2 (o "
              "código provisório \"CONV\" + 6 dígitos não caberia nos 10 caracteres do código)");
    // No column yet: the limit is checked before the table is altered, not just before codes are
    // written.
    EXPECT_EQ(coluna_anterior(), "");
    EXPECT_EQ(codigos_sem_anterior(), "ABACATE=77 BANANA=B1 CAQUI=X");

    // The limit is inclusive: three products pass with a maximum of 3.
    Renumera_Cadastro_Produtos(base_, 3);
    EXPECT_EQ(codigos_sem_anterior(), "ABACATE=0000000001 BANANA=0000000002 CAQUI=0000000003");
}

}  // namespace
