// Round trips to a destination a network hop away, counted on the wire by the relay: a merged
// record's rows travel together, so a product costs a few round trips and a client about one,
// where each row and savepoint was one (28 a product, 10 a client). Not timed: the count is the
// same on any machine.

#include "gerador_clientes.h"
#include "gerador_produtos.h"
#include "db/esquema.h"
#include "operador_gravador.h"

#include "run/unificacao.h"

#include <gtest/gtest.h>

using namespace unificacao;

namespace {

struct Caso {
    const char* nome;
    bool produtos;  // the product phase; the client phase otherwise
    int n;
    double limite;  // round trips per record to the destination
};

class IdasEVoltas : public ::testing::TestWithParam<Caso> {};

TEST_P(IdasEVoltas, por_registro_pelo_rele) {
    const Caso& caso = GetParam();
    bench::Rota rota(true, 0);
    const QString origem = QDir(rota.pasta_bancos()).filePath(QStringLiteral("rt_origem_%1.fdb").arg(caso.nome));
    const QString destino = QDir(rota.pasta_bancos()).filePath(QStringLiteral("rt_destino_%1.fdb").arg(caso.nome));
    for (const QString& caminho : {origem, destino}) db::Cria_Banco_Com_Esquema(caminho, UNIFICACAO_SCHEMA_DIR, false);
    {
        db::Conexao o(QStringLiteral("CARGA_ORIGEM")), d(QStringLiteral("CARGA_DESTINO"));
        o.define_caminho(origem);
        o.abre();
        d.define_caminho(destino);
        d.abre();
        // the establishments and tax types come with the products' catalogue
        bench::clientes::Popula_Origem(o, caso.produtos ? 10 : caso.n, false);
        bench::produtos::Popula(o, caso.produtos ? caso.n : 10, false);
        bench::clientes::Popula_Destino(d, caso.produtos ? 10 : caso.n, false);
        bench::produtos::Popula(d, caso.produtos ? caso.n : 10, true);
        o.fecha();
        d.fecha();
    }

    Base_Unificacao base;
    teste::Operador_Gravador operador;
    operador.sem_fases();
    (caso.produtos ? operador.opcoes.produtos : operador.opcoes.clientes) = true;
    operador.opcoes.caminho_origem = rota.origem(origem);
    operador.opcoes.caminho_destino = rota.destino(destino);
    operador.opcoes.estab_destino = "2";
    const std::uint64_t antes = rota.idas_e_voltas_destino();
    ASSERT_TRUE(Executa_Unificacao(base, operador)) << operador.erros.join('\n').toStdString();
    const double por_registro =
        static_cast<double>(rota.idas_e_voltas_destino() - antes) / static_cast<double>(caso.n);
    EXPECT_GT(caso.produtos ? base.contexto.Produtos : base.contexto.Clientes, caso.n / 2);
    std::printf("%s: %.2f idas e voltas por registro (%d registros)\n", caso.nome, por_registro, caso.n);
    EXPECT_LE(por_registro, caso.limite);
    // nothing was refused: every record went in its blocks
    EXPECT_EQ(base.Registros_Repetidos(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rele, IdasEVoltas,
                         ::testing::Values(Caso{"produtos", true, 2000, 7.0}, Caso{"clientes", false, 2000, 1.6}),
                         [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

}  // namespace
