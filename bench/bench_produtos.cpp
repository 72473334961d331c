// Product merge throughput against the database's own floor.
//
// Builds an origin with N products in establishment 1, each with a barcode, two storage
// locations, three sale prices, five net cost rows, two federal and four state taxation rows and
// two stock balances, over a few hundred groups, subgroups, brands, units, cost centres, fiscal
// classifications and natures; and a destination holding N other products of its establishment 1
// with their own rows, the same fiscal codes under other keys and part of the catalogue. One
// origin product in ten has the barcode of a destination product, one in ten its description and
// reference. The whole run is made with only the product phase checked, merging into the
// destination's establishment 2, with forced writes on. Then the floor: the very rows the merge
// wrote, inserted into a copy of the destination taken before the merge (same tables, same
// indexes, same pages to write), through one prepared statement per table, with as many
// commit-retainings as the merge made and each table's rows spread over them as the merge spread
// them. What is left between the two is the merge's own work: reading the origin, matching, the
// duplicate tests, the lookups. For reference, the former floor too: as many rows into one keyed
// scratch table. The merge is checked: rows per table against what the generator built, and a
// second run over the same databases adds nothing.
//
//   bench_produtos [--n N] [--confirmar-a-cada K] [--dobro] [--sem-piso] [--pasta DIR]
//                  [--servidor [--atraso-ms D]]

#include "bench_comum.h"
#include "gerador_produtos.h"
#include "db/esquema.h"
#include "db/firebird.h"
#include "base/base_unificacao.h"
#include "products/precos_custos_saldos.h"
#include "run/unificacao.h"
#include "util/erro.h"
#include "operador_gravador.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

using namespace unificacao;

namespace {

using bench::Bases;
using bench::Carga;
using bench::Contagem;
using bench::Cpu_Segundos;
using bench::Data;
using bench::Memoria_Pico_MB;
using bench::Segundos;

using namespace bench::produtos;

const QStringList kTabelas = {
    "SCA_ITEM", "SCA_CODIGOBARRAS", "SCA_ITEMEMPRESA", "SCA_ITEMLOCALEMPRESA", "SCA_TABELAPRECOITEMEMPRESA",
    "SCA_HISTORICOCUSTOLIQUIDO", "SCA_TRIBUTACAOFEDERAL", "SCA_ITEMTRIBITEMEMPRESA", "SCA_SALDOITEMEMPRESA",
    "SCA_GRUPOPRODUTOS", "SCA_SUBGRUPO", "SCA_MARCA", "SCA_CLFISCAL", "SCA_UNIDADE", "SCA_CENTROCUSTO",
    "SCA_NATUREZAOPERACAO", "SCA_LOCALARMAZENAMENTO", "SCA_CFOPANALITICO", "SCA_SITUACAOTRIBUTARIA",
    "SCA_ALIQUOTAICMS", "SCA_TIPOTRIBUTARIO", "SCA_TIPOPRECO", "SCA_GRADEPRECO", "SCA_OBSERVACAO", "SCA_EMPRESA"};

// What the merge must add, from the generator: every origin product comes into the destination's
// establishment 2 with all its rows (with its cost centre, under the establishment's root); only
// the new ones bring their master record, barcode, group and subgroup, and the brands and fiscal
// classifications the destination lacks.
Contagem Esperado(int n) {
    Contagem e;
    std::set<int> grupos, subgrupos, marcas, classificacoes, unidades, centros, naturezas;
    auto falta = [](std::set<int>& s, int chave, int total) {
        if (!Presente_No_Destino(chave, total)) s.insert(chave);
    };
    for (int i = 1; i <= n; ++i) {
        const Chaves k = Chaves_Do_Produto(i);
        const bool novo = Casamento(i) == 0;
        if (novo) {
            e["SCA_ITEM"] += 1;
            // groups and subgroups come in marked as the origin's, never matched to the destination's own
            grupos.insert(k.grupo);
            subgrupos.insert(k.subgrupo);
            falta(marcas, k.marca, kMarcas);
            falta(classificacoes, k.classificacao, kClassificacoes);
        }
        if (Casamento(i) != 1) e["SCA_CODIGOBARRAS"] += 1;  // a product found by description gets the origin's barcode
        e["SCA_ITEMEMPRESA"] += 1;
        e["SCA_ITEMLOCALEMPRESA"] += 2;
        e["SCA_TABELAPRECOITEMEMPRESA"] += 3;
        e["SCA_HISTORICOCUSTOLIQUIDO"] += 5;
        e["SCA_TRIBUTACAOFEDERAL"] += 2;
        e["SCA_ITEMTRIBITEMEMPRESA"] += 4;
        e["SCA_SALDOITEMEMPRESA"] += 2;
        falta(unidades, k.unidade, kUnidades);
        centros.insert(k.centro);  // the destination establishment's own centre under its root
        for (int s = 0; s < 4; ++s) falta(naturezas, k.natureza(s), kNaturezas);
    }
    e["SCA_GRUPOPRODUTOS"] = static_cast<qint64>(grupos.size());
    e["SCA_SUBGRUPO"] = static_cast<qint64>(subgrupos.size());
    e["SCA_MARCA"] = static_cast<qint64>(marcas.size());
    e["SCA_CLFISCAL"] = static_cast<qint64>(classificacoes.size());
    e["SCA_UNIDADE"] = static_cast<qint64>(unidades.size());
    e["SCA_CENTROCUSTO"] = static_cast<qint64>(centros.size()) + 1;  // and the root
    e["SCA_NATUREZAOPERACAO"] = static_cast<qint64>(naturezas.size());
    e["SCA_LOCALARMAZENAMENTO"] = kLocais;  // the origin's locations, for establishment 2
    e["SCA_EMPRESA"] = 1;                    // establishment 2 registered
    return e;
}

struct Medida {
    int n = 0;
    int confirmar_a_cada = 0;
    qint64 produtos = 0, linhas = 0, commits = 0, comandos = 0;
    qint64 inseridas = 0;
    double carga = 0, fusao = 0, cpu_fusao = 0, memoria = 0;
    bench::Idas_E_Voltas idas;
    bench::Conferencia conferencia;
};

// Written by the merge's closing step, after the product loop, in one go.
const QStringList kTabelasDoFechamento = {"SCA_SUBGRUPOXGRUPO"};

void Cria_Bases(const QString& pasta, int n) {
    const QString origem = QDir(pasta).filePath("origem.fdb"), destino = QDir(pasta).filePath("destino.fdb");
    for (const QString& caminho : {origem, destino}) db::Cria_Banco_Com_Esquema(caminho, UNIFICACAO_SCHEMA_DIR, true);
    db::Conexao o(QStringLiteral("CARGA_ORIGEM")), d(QStringLiteral("CARGA_DESTINO"));
    o.define_caminho(origem);
    o.abre();
    Popula(o, n, false);
    o.fecha();
    d.define_caminho(destino);
    d.abre();
    Popula(d, n, true);
    d.fecha();
    // The stock journal the merge creates before its first product, created here so that the
    // floor's copy of the destination has it too.
    Base_Unificacao base;
    base.DB_ORIGEM.define_caminho(origem);
    base.DB_DESTINO.define_caminho(destino);
    base.DB_ORIGEM.abre();
    base.DB_DESTINO.abre();
    Prepara_Diario_Saldos(base);
    base.DB_ORIGEM.commit();
    base.DB_DESTINO.commit();
    base.DB_ORIGEM.fecha();
    base.DB_DESTINO.fecha();
}

// One whole run with only the product phase checked and the window's other defaults.
struct Execucao {
    bool ok = false;
    std::map<QString, db::Linhas_Tabela> linhas;
    std::uint64_t commits = 0;
    qint64 produtos = 0;
    QStringList erros, log;
};

Execucao Executa(const QString& origem, const QString& destino, int confirmar_a_cada) {
    Base_Unificacao base;
    teste::Operador_Gravador operador;
    operador.sem_fases();
    operador.opcoes.produtos = true;
    operador.opcoes.caminho_origem = origem;
    operador.opcoes.caminho_destino = destino;
    operador.opcoes.estab_destino = "2";
    base.Confirmar_A_Cada = confirmar_a_cada;
    base.Gravacoes = bench::Gravacoes;
    Execucao r;
    r.ok = Executa_Unificacao(base, operador);
    r.linhas = base.DB_DESTINO.linhas_por_tabela();
    r.commits = base.DB_DESTINO.confirmacoes();
    r.produtos = base.contexto.Produtos;
    r.erros = operador.erros;
    r.log = operador.log;
    return r;
}

Medida Mede(const Bases& bases, bool com_piso, int confirmar_a_cada, const bench::Rota& rota) {
    const QString origem = bases.pasta->filePath("origem.fdb"), destino = bases.pasta->filePath("destino.fdb");
    Medida m;
    m.n = bases.n;
    m.confirmar_a_cada = confirmar_a_cada;
    m.carga = bases.segundos;
    auto& c = m.conferencia;
    const Contagem antes = bench::Conta(rota.direto(destino), kTabelas);

    const auto idas = bench::Idas_E_Voltas::De(rota);
    QElapsedTimer relogio;
    const double cpu = Cpu_Segundos();
    const std::uint64_t comandos = db::fb::Comandos_Executados();
    relogio.start();
    const Execucao r = Executa(rota.origem(origem), rota.destino(destino), confirmar_a_cada);
    m.fusao = Segundos(relogio);
    m.idas = bench::Idas_E_Voltas::De(rota).desde(idas);
    m.comandos = static_cast<qint64>(db::fb::Comandos_Executados() - comandos);
    m.cpu_fusao = Cpu_Segundos() - cpu;
    m.memoria = Memoria_Pico_MB();
    if (!r.ok) throw Erro(QStringLiteral("A unificação falhou: ") + r.erros.join('\n'));
    m.produtos = r.produtos;
    m.commits = static_cast<qint64>(r.commits);
    for (const auto& [tabela, l] : r.linhas) {
        m.linhas += l.incluidas + l.alteradas;
        m.inseridas += l.incluidas;
    }

    // what the merge wrote, table by table, against what the generator built
    const Contagem depois = bench::Conta(rota.direto(destino), kTabelas);
    c.divergencias = bench::Divergencias(antes, depois, Esperado(bases.n));
    if (!r.log.isEmpty() && r.log.size() != bases.n / 10)  // one line per product found by description
        c.divergencias << QStringLiteral("%1 linhas no log, esperadas %2: %3")
                              .arg(r.log.size()).arg(bases.n / 10).arg(r.log.mid(0, 3).join(" | "));

    // a second run over the same databases adds nothing
    const Execucao segunda = Executa(rota.origem(origem), rota.destino(destino), confirmar_a_cada);
    if (!segunda.ok) throw Erro(QStringLiteral("A segunda unificação falhou: ") + segunda.erros.join('\n'));
    c.linhas_segunda = bench::Linhas_Acrescentadas(depois, bench::Conta(rota.direto(destino), kTabelas));

    if (com_piso) {
        std::tie(c.piso, c.linhas_piso) = bench::Piso(bases.pasta->path(), m.commits, rota);
        c.piso_uma_tabela = bench::Piso_Uma_Tabela(rota.destino(destino), m.linhas, m.commits, m.n, 20);
    }
    return m;
}

void Mostra(const Medida& m, const bench::Rota& rota) {
    std::printf("N = %d, %s\n", m.n, qPrintable(bench::Politica(m.confirmar_a_cada, "produto")));
    std::printf("  carga das bases ............ %.1f s\n", m.carga);
    std::printf("  produtos novos ............. %lld\n", static_cast<long long>(m.produtos));
    std::printf("  linhas gravadas / commits .. %lld / %lld\n", static_cast<long long>(m.linhas),
                static_cast<long long>(m.commits));
    std::printf("  commits por produto ........ %.3f\n",
                static_cast<double>(m.commits) / static_cast<double>(std::max(m.n, 1)));
    std::printf("  comandos por produto ....... %.1f\n",
                static_cast<double>(m.comandos) / static_cast<double>(std::max(m.n, 1)));
    bench::Mostra_Idas_E_Voltas(rota, m.idas, static_cast<double>(std::max(m.n, 1)), "produto");
    std::printf("  fusão ...................... %.2f s  (%.0f produtos/s, %.0f linhas/s)\n", m.fusao,
                static_cast<double>(m.n) / m.fusao, static_cast<double>(m.linhas) / m.fusao);
    std::printf("  CPU da fusão ............... %.2f s\n", m.cpu_fusao);
    std::printf("  memória de pico (VmHWM) .... %.1f MB\n", m.memoria);
    bench::Mostra_Conferencia(m.conferencia, m.fusao, m.inseridas);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::Argumentos a;
    if (!bench::Le_Argumentos(app.arguments(), "bench_produtos", a)) return 2;
    const int n = a.n, confirmar_a_cada = a.confirmar_a_cada;
    const bool dobro = a.dobro, com_piso = a.com_piso;
    const QString carga = a.carga;
    try {
        if (!carga.isEmpty()) {
            Cria_Bases(carga, n);
            return 0;
        }
        if (!a.piso.isEmpty()) return bench::Mede_Piso(a.piso, a.commits, kTabelasDoFechamento, a.rota);
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        const bench::Rota rota(a.servidor, a.atraso_ms);
        const QString pasta = a.pasta.isEmpty() ? rota.pasta_bancos() : a.pasta;
        bool conforme = true;
        Bases b = bench::Prepara(n, pasta, com_piso, "bench_produtos");
        const Medida m = Mede(b, com_piso, confirmar_a_cada, rota);
        Mostra(m, rota);
        conforme = m.conferencia.conforme();
        b.pasta.reset();
        if (dobro) {
            Bases b2 = bench::Prepara(2 * n, pasta, com_piso, "bench_produtos");
            const Medida m2 = Mede(b2, com_piso, confirmar_a_cada, rota);
            Mostra(m2, rota);
            std::printf("tempo(2N) / tempo(N) ......... %.3f\n", m2.fusao / m.fusao);
            conforme = conforme && m2.conferencia.conforme();
        }
        return conforme ? 0 : 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "falha: %s\n", e.what());
        return 1;
    }
}
