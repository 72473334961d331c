/*
 * Checks the table model behind the grids directly on in-memory sets, without a window. The model
 * keeps its own view of a set's size: rows added to the set or removed by closing it do not appear
 * until atualiza() is called, which returns whether anything changed. The tests find columns by
 * title through the helpers, because hidden columns make the model's numbering differ from the
 * set's.
 */
#include "app/modelo_conjunto.h"
#include "bancos_teste.h"

using namespace unificacao;
using namespace unificacao::db;
using app::Modelo_Conjunto;

namespace {

class ModeloConjunto : public teste::FaseTeste {
protected:
    void poe_cliente(int codigo, const QString& nome) {
        teste::Poe_Cliente(base_.CDS_CLIENTE, codigo, nome);
        base_.CDS_CLIENTE.grava();
    }
    static QStringList titulos(const Modelo_Conjunto& modelo) {
        QStringList nomes;
        for (int i = 0; i < modelo.columnCount(); ++i) nomes << modelo.headerData(i, Qt::Horizontal).toString();
        return nomes;
    }
    // An unknown name records a failure and returns -1 without ending the test, so the message
    // names the missing column.
    static int coluna(const Modelo_Conjunto& modelo, const QString& nome) {
        const int i = static_cast<int>(titulos(modelo).indexOf(nome));
        if (i < 0) ADD_FAILURE() << "coluna ausente: " << nome.toStdString();
        return i;
    }
};

TEST_F(ModeloConjunto, mostra_as_linhas_de_um_conjunto_de_inclusao_com_todas_as_colunas_na_ordem) {
    base_.CDS_CLIENTE.abre();
    poe_cliente(10, "ANA");
    poe_cliente(11, "BIA");
    Modelo_Conjunto modelo(base_.CDS_CLIENTE);

    const ConjuntoMemoria& cds = base_.CDS_CLIENTE;
    QStringList esperados;
    for (int i = 0; i < cds.quantidade_colunas(); ++i) esperados << cds.coluna(i).nome;
    EXPECT_EQ(titulos(modelo), esperados);
    ASSERT_EQ(modelo.rowCount(), 2);
    EXPECT_EQ(modelo.data(modelo.index(1, coluna(modelo, "CLI_NOME"))).toString(), "BIA");
    EXPECT_EQ(modelo.data(modelo.index(0, coluna(modelo, "CLI_CODIGO"))).toString(), "10");
    EXPECT_EQ(modelo.data(modelo.index(0, coluna(modelo, "CLI_CODIGO_VENDEDOR"))).toString(), "");  // NULL
    EXPECT_FALSE(modelo.flags(modelo.index(0, 0)) & Qt::ItemIsEditable);

    // the run keeps staging: the grid follows at the next look, and only then
    poe_cliente(12, "CAIO");
    EXPECT_EQ(modelo.rowCount(), 2);
    EXPECT_TRUE(modelo.atualiza());
    EXPECT_EQ(modelo.rowCount(), 3);
    EXPECT_EQ(modelo.data(modelo.index(2, coluna(modelo, "CLI_NOME"))).toString(), "CAIO");
    // Nothing was added since the last call, so a caller can skip repainting.
    EXPECT_FALSE(modelo.atualiza());

    base_.CDS_CLIENTE.fecha();
    // Closing the set counts as a change too: from 3 rows to 0.
    EXPECT_TRUE(modelo.atualiza());
    EXPECT_EQ(modelo.rowCount(), 0);
}

TEST_F(ModeloConjunto, tabela_de_funcionarios_sem_a_coluna_da_senha) {
    executa(base_.DB_DESTINO,
            "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, "
            "FUN_OPERADOR_ECF) VALUES (7, 'JOSE DA SILVA', 'ZE', 'SEGREDO', 'S', 'N')");
    base_.TBL_FUNCIONARIO.abre();
    // The second argument lists the columns to leave out.
    Modelo_Conjunto modelo(base_.TBL_FUNCIONARIO, {"FUN_SENHA"});

    const QStringList nomes = titulos(modelo);
    EXPECT_EQ(nomes.size(), base_.TBL_FUNCIONARIO.quantidade_colunas() - 1);
    EXPECT_FALSE(nomes.contains("FUN_SENHA"));
    ASSERT_EQ(modelo.rowCount(), 1);
    EXPECT_EQ(modelo.data(modelo.index(0, coluna(modelo, "FUN_APELIDO"))).toString(), "ZE");
    // Looks through every cell, as a wrong column mapping could drop the title and still show the
    // value under another one.
    for (int i = 0; i < modelo.columnCount(); ++i)
        EXPECT_NE(modelo.data(modelo.index(0, i)).toString(), "SEGREDO") << nomes[i].toStdString();
}

}  // namespace
