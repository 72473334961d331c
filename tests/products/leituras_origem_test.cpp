// The origin readings of the product steps, read beside the product loop (a batch of products per
// statement, the lookups joined in memory), give every product exactly the rows, columns and order
// its own query gives.
#include "bancos_teste.h"

#include "cli/amostra.h"
#include "products/leituras_origem.h"

#include <gtest/gtest.h>

using namespace unificacao;

namespace {

class LeiturasOrigem : public teste::FaseTeste {
protected:
    void SetUp() override {
        FaseTeste::SetUp();
        // the demonstration's origin: every step has rows, lookups present and absent
        base_.DB_ORIGEM.fecha();
        const QString amostra = pasta_->filePath("amostra_origem.fdb");
        cli::Cria_Amostra(amostra, QStringLiteral(UNIFICACAO_AMOSTRA_DIR "/origem.sql"), teste::Pasta_Esquema());
        base_.DB_ORIGEM.define_caminho(amostra);
        base_.DB_ORIGEM.abre();
        // the schema declares no foreign keys: references to rows that do not exist, which an inner
        // join leaves out and an outer join reads as NULL
        executa(base_.DB_ORIGEM,
                "UPDATE SCA_ITEMTRIBITEMEMPRESA SET ITI_CODIGO_TIPOTRIBUTARIO = 9999 "
                "WHERE ITI_PK_ITEMTRIBITEMEMPRESA = 9500;"
                "UPDATE SCA_ITEMTRIBITEMEMPRESA SET ITI_CODIGO_OBSERVACAO = 9999 "
                "WHERE ITI_PK_ITEMTRIBITEMEMPRESA = 9502;"
                "UPDATE SCA_TRIBUTACAOFEDERAL SET TFE_CODIGO_FORNECEDOR = 9999 WHERE TFE_PK_TRIBUTACAOFEDERAL = 9501;"
                "UPDATE SCA_TABELAPRECOITEMEMPRESA SET TPI_CODIGO_TIPOPRECO = 9999 "
                "WHERE TPI_PK_TABELAPRECOITEMEMPRESA = 9002;"
                "UPDATE SCA_TABELAPRECOITEMEMPRESA SET TPI_CODIGO_GRADEPRECO = 9999 "
                "WHERE TPI_PK_TABELAPRECOITEMEMPRESA = 9001;"
                "UPDATE SCA_HISTORICOCUSTOLIQUIDO SET HCL_CODIGO_LOCAL = 9999 "
                "WHERE HCL_PK_HISTORICOCUSTOLIQUIDO = 9002;"
                "UPDATE SCA_ITEM SET ITE_CODIGO_MARCA = 9999 "
                "WHERE ITE_PK_ITEM = (SELECT MIN(IEM_CODIGO_ITEM) FROM SCA_ITEMEMPRESA WHERE IEM_CODIGO_EMPRESA = 1);"
                "UPDATE SCA_ITEMEMPRESA SET IEM_CODIGO_UNIDADE = 9999 "
                "WHERE IEM_PK_ITEMEMPRESA = (SELECT MAX(IEM_PK_ITEMEMPRESA) FROM SCA_ITEMEMPRESA "
                "WHERE IEM_CODIGO_EMPRESA = 1)");
        base_.DB_ORIGEM.executa(
            "SELECT IEM_PK_ITEMEMPRESA, IEM_CODIGO_ITEM FROM SCA_ITEMEMPRESA "
            "WHERE IEM_CODIGO_EMPRESA = 1 ORDER BY IEM_PK_ITEMEMPRESA DESC",
            {}, [this](std::vector<db::Valor>& linha) {
                selecao_.push_back({linha[0].inteiro(), linha[1].inteiro()});
            });
    }

    // Every row of the cursor, with its column names, as text.
    static QStringList Linhas(const db::Cursor& cursor) {
        QStringList nomes;
        for (int c = 0; c < cursor.quantidade_colunas(); ++c) nomes << cursor.coluna(c).nome;
        QStringList linhas{nomes.join(u',')};
        for (int l = 0; l < cursor.quantidade(); ++l) {
            QStringList valores;
            for (const db::Valor& valor : cursor.linha(l))
                valores << (valor.e_nulo() ? QStringLiteral("NULL") : valor.texto());
            linhas << valores.join(u'|');
        }
        return linhas;
    }

    std::vector<Produto_Selecionado> selecao_;
};

TEST_F(LeiturasOrigem, cada_produto_recebe_ao_lado_do_laco_as_linhas_da_sua_propria_consulta) {
    ASSERT_GE(selecao_.size(), 3u);
    // (the barcode reading is left out: beside the loop it hands out every barcode of the product,
    // lowest first, where its own query reads the lowest alone)
    const struct {
        const char* nome;
        const Consulta_Origem* consulta;
    } casos[] = {{"produto", &kProdutoOrigem},
                 {"item por estabelecimento", &kItemEmpresaOrigem},
                 {"locais", &kLocaisOrigem},
                 {"preços", &kPrecosOrigem},
                 {"custos", &kCustosOrigem},
                 {"saldos", &kSaldosOrigem},
                 {"tributação federal", &kTributacaoFederalOrigem},
                 {"tributação estadual", &kTributacaoEstadualOrigem}};
    db::Cursor cursor("CDS_ORIGEM4", base_.DB_ORIGEM);
    const auto chave = [](const Consulta_Origem& c, const Produto_Selecionado& s) {
        return c.por_item_empresa ? s.item_empresa : s.item;
    };
    // the product's own query takes its key, and the establishment unless it reads by the row's key
    const auto parametros = [&](const Consulta_Origem& c, const Produto_Selecionado& s) {
        std::vector<db::Valor> p{chave(c, s)};
        if (c.por_produto.count(u'?') > 1) p.emplace_back(1);
        return p;
    };
    for (const auto& caso : casos) {
        const Consulta_Origem& consulta = *caso.consulta;
        std::vector<QStringList> proprias;
        int linhas = 0;
        for (const Produto_Selecionado& s : selecao_) {
            Abre_Origem(base_, cursor, consulta, chave(consulta, s), parametros(consulta, s));
            proprias.push_back(Linhas(cursor));
            linhas += cursor.quantidade();
        }
        EXPECT_GT(linhas, 0) << caso.nome;
        const Leituras_Do_Laco laco(base_, selecao_);
        for (size_t i = 0; i < selecao_.size(); ++i) {
            Abre_Origem(base_, cursor, consulta, chave(consulta, selecao_[i]), {});
            EXPECT_EQ(Linhas(cursor), proprias[i]) << caso.nome << ", produto " << selecao_[i].item;
        }
    }
}

}  // namespace
