// The accounting columns of the per-establishment rows the product loop writes into a destination
// establishment come from one template, chosen before its first product: never from a product the
// merge itself wrote, and the same whatever an earlier run that stopped half way left there.
#include "bancos_teste.h"
#include "estab_dados.h"
#include "produtos_dados.h"

#include "products/produtos.h"

#include <gtest/gtest.h>
#include <functional>

using namespace unificacao;
using namespace unificacao::teste;
namespace dp = unificacao::teste::dados_produto;

namespace {

const char* const kContabeis[] = {"IEM_CODIGO_EVENTO_ANALITICO_REC", "IEM_CODIGO_EVENTO_ANALITICO_EST",
                                  "IEM_CODIGO_EVENTO_ANALITICO_CMV", "IEM_EVENTO_DEPRECIACAOACUMULADA",
                                  "IEM_EVENTO_APLICACAO_DIRETA",     "IEM_CODIGO_APLICACAO",
                                  "IEM_CODIGO_DEPARTAMENTO"};

Colunas Contabeis(std::initializer_list<db::Valor> valores) {
    Colunas colunas;
    const db::Valor* v = valores.begin();
    for (const char* nome : kContabeis) colunas.push_back({nome, *v++});
    return colunas;
}

// Origin establishment 1: ARROZ with every accounting column and the direct-application event
// E210, which the destination has (key 210); FEIJAO, read after it, with only the required one
// and an event the destination lacks.
class ModeloEstabelecimento : public FaseTeste {
protected:
    void SetUp() override {
        FaseTeste::SetUp();
        auto& o = operador_.opcoes;
        o.preco_venda = o.historico_custo = o.tributacao_federal = o.tributacao_estadual = o.saldo_estoque = false;
        dp::Insere_Catalogo(*origem_);
        estab::Insere_Evento(*origem_, 21, "E210");
        estab::Insere_Evento(*origem_, 22, "E999");
        dp::Insere_Produto(*origem_, 1, "1", "ARROZ", {}, Contabeis({11, 12, 13, 14, 21, 16, 17}));
        const db::Valor n;
        dp::Insere_Produto(*origem_, 2, "2", "FEIJAO", {}, Contabeis({n, 22, n, n, 22, n, n}));
    }

    // A destination without a row in establishment 1; `da_empresa`: with one of company 1 in
    // establishment 3, which leaves the application, department and direct-application event empty.
    QString novo_destino(const QString& nome, bool da_empresa) {
        const QString caminho = cria_banco(nome + QStringLiteral(".fdb"));
        db::Conexao destino(QStringLiteral("DB_DESTINO"));
        destino.define_caminho(caminho);
        destino.abre();
        estab::Insere_Evento(destino, 210, "E210");
        if (da_empresa) {
            const db::Valor n;
            dp::Insere_Item(destino, 900, "900", "OUTRO");
            dp::Insere_Item_Empresa(destino, 900, 900, 3, Contabeis({91, 92, 93, 94, n, n, n}));
        }
        executa(destino, "SET GENERATOR GEN_IEM_PK_ITEMEMPRESA TO 1000; SET GENERATOR GEN_ITE_PK_ITEM TO 1000");
        destino.fecha();
        return caminho;
    }

    void ativo(int item, bool sim) {
        executa(*origem_, QStringLiteral("UPDATE SCA_ITEMEMPRESA SET IEM_ATIVO = '%1' WHERE IEM_CODIGO_ITEM = %2")
                              .arg(sim ? QStringLiteral("S") : QStringLiteral("N"))
                              .arg(item));
    }

    // The product phase into `destino`, as a run of its own.
    void unifica(const QString& destino) {
        base_.DB_DESTINO.fecha();
        base_.DB_DESTINO.define_caminho(destino);
        base_.DB_DESTINO.abre();
        Inclui_Produtos(base_);
        base_.DB_DESTINO.fecha();
    }

    // A first run into `destino` that stops in the middle of its `produto`-th product as a power cut
    // would: what it had committed stays, the rest is lost.
    void unifica_ate_cair(const QString& destino, int produto) {
        int contados = 0;
        operador_.ao_contar = [&](Contador c) {
            if (c == Contador::Produtos_Estab && ++contados == produto) throw Execucao_Interrompida();
        };
        base_.DB_DESTINO.fecha();
        base_.DB_DESTINO.define_caminho(destino);
        base_.DB_DESTINO.abre();
        EXPECT_THROW(Inclui_Produtos(base_), Execucao_Interrompida);
        operador_.ao_contar = nullptr;
        base_.DB_DESTINO.rollback();
        base_.DB_DESTINO.fecha();
    }

    // "description: columns" of each per-establishment row of establishment 1.
    static std::vector<std::string> linhas(db::Conexao& destino) {
        QStringList colunas;
        for (const char* nome : kContabeis) colunas << QStringLiteral("COALESCE(CAST(%1 AS VARCHAR(9)), '-')").arg(nome);
        std::vector<std::string> linhas;
        destino.executa(QStringLiteral("SELECT ITE_DESCRICAO || ': ' || ") + colunas.join(QStringLiteral(" || ' ' || ")) +
                            QStringLiteral(" FROM SCA_ITEMEMPRESA JOIN SCA_ITEM ON ITE_PK_ITEM = IEM_CODIGO_ITEM "
                                           "WHERE IEM_CODIGO_EMPRESA = 1 ORDER BY ITE_DESCRICAO"),
                        {}, [&](std::vector<db::Valor>& linha) { linhas.push_back(linha[0].texto().toStdString()); });
        return linhas;
    }
    static std::vector<std::string> linhas(const QString& caminho) {
        db::Conexao destino(QStringLiteral("DB_DESTINO"));
        destino.define_caminho(caminho);
        destino.abre();
        return linhas(destino);
    }
};

TEST_F(ModeloEstabelecimento, produto_nao_leva_as_colunas_de_outro_e_retomada_da_o_mesmo_que_uma_execucao) {
    const struct {
        const char* nome;
        bool da_empresa;
        std::vector<std::string> esperado;
    } casos[] = {
        // no template: each product its own origin numbers, the event translated or left empty
        {"destino sem linha por estabelecimento", false, {"ARROZ: 11 12 13 14 210 16 17", "FEIJAO: - 22 - - - - -"}},
        // the company's row where it has a value, the product's own origin numbers elsewhere
        {"linha da empresa em outro estabelecimento", true, {"ARROZ: 91 92 93 94 210 16 17", "FEIJAO: 91 92 93 94 - - -"}},
    };
    // How a first run stopped half way, before the run that completes it.
    const struct {
        const char* nome;
        std::function<void(const QString&)> primeira;
        std::size_t deixa;  // per-establishment rows it leaves
    } paradas[] = {
        {"so o FEIJAO unificado (o ARROZ inativo entao)",
         [&](const QString& destino) {
             ativo(1, false);
             unifica(destino);
             ativo(1, true);
         },
         1},
        {"queda no meio do primeiro produto", [&](const QString& destino) { unifica_ate_cair(destino, 1); }, 0},
        {"queda no meio do segundo produto", [&](const QString& destino) { unifica_ate_cair(destino, 2); }, 1},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString limpo = novo_destino(QStringLiteral("limpo%1").arg(n++), c.da_empresa);
        unifica(limpo);
        EXPECT_EQ(linhas(limpo), c.esperado);
        for (const auto& p : paradas) {
            SCOPED_TRACE(p.nome);
            const QString retomado = novo_destino(QStringLiteral("retomado%1").arg(n++), c.da_empresa);
            p.primeira(retomado);
            EXPECT_EQ(linhas(retomado).size(), p.deixa);
            unifica(retomado);
            EXPECT_EQ(linhas(retomado), c.esperado);
        }
    }
}

// A dry run chooses the template as the real run does, and leaves no table behind.
TEST_F(ModeloEstabelecimento, simulacao_escolhe_o_mesmo_modelo_e_nao_deixa_a_tabela) {
    const QString destino = novo_destino(QStringLiteral("simulado"), true);
    base_.DB_ORIGEM.fecha();
    base_.DB_DESTINO.fecha();
    base_.Define_Simulacao(true);
    base_.DB_ORIGEM.abre();
    base_.DB_DESTINO.define_caminho(destino);
    base_.DB_DESTINO.abre();
    Inclui_Produtos(base_);
    EXPECT_EQ(linhas(base_.DB_DESTINO),
              (std::vector<std::string>{"ARROZ: 91 92 93 94 210 16 17", "FEIJAO: 91 92 93 94 - - -"}));
    base_.DB_DESTINO.fecha();

    db::Conexao depois(QStringLiteral("DB_DESTINO"));
    depois.define_caminho(destino);
    depois.abre();
    EXPECT_EQ(texto(depois, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING WITH 'UNIFICACAO'"), "0");
    EXPECT_EQ(linhas(depois), std::vector<std::string>{});
}

}  // namespace
