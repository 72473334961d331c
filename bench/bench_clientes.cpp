// Client merge throughput against the database's own floor.
//
// Builds an origin with N clients (two addresses and two contacts each, a few hundred cities and
// districts, categories, types, tax types and regions) and a destination that already holds N
// other clients with their postal addresses, addresses, contacts and company links, both with
// forced writes on. One origin client in ten has the CNPJ of a destination client and is skipped.
// The destination's clients are coded from 99001 up, outside the merge numbering, so that the
// codes below 99000 are free for the merged clients; origin clients from 99000 up are never read,
// so a run merges at most 98 999 clients (89 100 of them new) whatever N.
// Runs the client phase through the engine and checks it (rows per table against what the
// generator implies; a second run over the same databases adds nothing). Then the floor: the very
// rows the merge wrote, inserted into a copy of the destination taken before the merge, through
// one prepared statement per table, with as many commit-retainings as the merge made (see
// bench_comum.h); and, for reference, as many rows into one keyed scratch table.
//
//   bench_clientes [--n N] [--confirmar-a-cada K] [--dobro] [--sem-piso] [--pasta DIR]
//                  [--servidor [--atraso-ms D]]
//
// --confirmar-a-cada K commits every K completed clients, as unificacao-cli's option (default 0:
// the merge's default, a commit about every second); the commits the merge actually sent are
// counted and the floors make as many. --dobro runs N and then 2N on fresh databases and prints
// time(2N)/time(N); --sem-piso leaves the floors out (for a memory reading at large N). The
// embedded engine keeps its lock files in FIREBIRD_LOCK (default /tmp/firebird).

#include "bench_comum.h"
#include "gerador_clientes.h"
#include "db/esquema.h"
#include "db/firebird.h"
#include "people/clientes.h"
#include "base/base_unificacao.h"
#include "util/erro.h"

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

// Runs the client phase with every other option off and reports nothing.
class Operador_Silencioso : public Operador {
public:
    Operador_Silencioso() { opcoes_.funcionarios = opcoes_.fornecedores = opcoes_.produtos = false; }
    Opcoes_Unificacao Opcoes() override { return opcoes_; }
    void Define_Codigo_Inicial_Funcionario(const QString&) override {}
    void Define_Numeracao_Maxima(const QString&) override {}
    QString Arquivo_Duplicados() override { return {}; }
    void Inicio_Execucao() override {}
    void Fim_Execucao() override {}
    void Mostra_Status(const QString&) override {}
    void Processa_Mensagens() override {}
    void Mostra_Contador(Contador, const QString&) override {}
    void Registra_Log(const QString&) override {}
    void Mostra_Mensagem(const QString&) override {}
    void Mostra_Erro(const QString&) override {}

private:
    Opcoes_Unificacao opcoes_;
};

using namespace bench::clientes;

const QStringList kTabelas = {"SCA_CLIENTE", "SCA_ENDERECOCLIENTE", "SCA_CONTATOCLIENTE", "SCA_BAIRRO", "SCA_CIDADE",
                              "SCA_UNIDADEFEDERATIVA", "SCA_ENDERECOCORREIO", "SCA_CATEGORIACLIENTE", "SCA_TIPO",
                              "SCA_TIPOTRIBUTARIO", "SCA_REGIAO", "SCA_CLIENTEEMPRESAMASTER"};

// What the merge must add, from the generator: every origin client below the reserved codes (at most
// 98 999 of them, whatever N) without a destination client's
// CNPJ, with its two addresses (each a postal address of its own: the CEP tells them apart), its two
// contacts and its company link; the districts, cities, states and categories the destination lacks.
// Types, tax types, regions and salesmen are all in the destination.
Contagem Esperado(int n) {
    Contagem e;
    std::set<int> bairros, cidades, ufs, categorias;
    for (int i = 1; i <= std::min(n, 98999); ++i) {
        if (i % 10 == 0) continue;  // found by CNPJ
        e["SCA_CLIENTE"] += 1;
        e["SCA_CLIENTEEMPRESAMASTER"] += 1;
        e["SCA_CONTATOCLIENTE"] += 2;
        if (1 + i % kCategorias > kCategorias / 2) categorias.insert(1 + i % kCategorias);
        for (int k = 0; k < 2; ++k) {
            const int chave = 2 * i - 1 + k;
            e["SCA_ENDERECOCLIENTE"] += 1;
            e["SCA_ENDERECOCORREIO"] += 1;
            if (const int b = 1 + (chave * 7) % kBairros; b > kBairros * 3 / 4) bairros.insert(b);
            if (const int c = 1 + (chave * 13) % kCidades; c > kCidades * 2 / 3) cidades.insert(c);
            if (chave % kUfs.size() >= 5) ufs.insert(chave % kUfs.size());
        }
    }
    e["SCA_BAIRRO"] = static_cast<qint64>(bairros.size());
    e["SCA_CIDADE"] = static_cast<qint64>(cidades.size());
    e["SCA_UNIDADEFEDERATIVA"] = static_cast<qint64>(ufs.size());
    e["SCA_CATEGORIACLIENTE"] = static_cast<qint64>(categorias.size());
    return e;
}

void Cria_Bases(const QString& pasta, int n) {
    const QString origem = QDir(pasta).filePath("origem.fdb"), destino = QDir(pasta).filePath("destino.fdb");
    for (const QString& caminho : {origem, destino}) db::Cria_Banco_Com_Esquema(caminho, UNIFICACAO_SCHEMA_DIR, true);
    db::Conexao o(QStringLiteral("CARGA_ORIGEM")), d(QStringLiteral("CARGA_DESTINO"));
    o.define_caminho(origem);
    o.abre();
    Popula_Origem(o, n);
    o.fecha();
    d.define_caminho(destino);
    d.abre();
    Popula_Destino(d, n);
    d.fecha();
}

// One client phase over the databases, as the run makes it (the lookup tables opened whole before
// the phases, the last clients committed after it).
struct Fusao {
    qint64 clientes = 0, inseridas = 0, linhas = 0, commits = 0, comandos = 0;
    double segundos = 0, cpu = 0;
    bench::Idas_E_Voltas idas;
};

Fusao Funde(const Bases& bases, int confirmar_a_cada, const bench::Rota& rota) {
    Fusao f;
    Base_Unificacao base;
    Operador_Silencioso operador;
    base.define_operador(&operador);
    base.DB_ORIGEM.define_caminho(rota.origem(bases.origem()));
    base.DB_ORIGEM.abre();
    base.DB_DESTINO.define_caminho(rota.destino(bases.destino()));
    base.DB_DESTINO.abre();
    base.contexto.Codigo_Estab_Origem = base.contexto.Codigo_Estab_Destino = base.contexto.Codigo_Empresa_Destino = 1;
    base.Confirmar_A_Cada = confirmar_a_cada;
    base.Gravacoes = bench::Gravacoes;
    const std::uint64_t commits_antes = base.DB_DESTINO.confirmacoes();

    const double cpu = Cpu_Segundos();
    const std::uint64_t comandos = db::fb::Comandos_Executados();
    const auto idas = bench::Idas_E_Voltas::De(rota);
    QElapsedTimer relogio;
    relogio.start();
    for (db::TabelaPesquisa* tabela :
         {&base.TBL_FUNCIONARIO, &base.TBL_CATEGORIA, &base.TBL_TIPOTRIBUTARIO, &base.TBL_TIPO, &base.TBL_REGIAO})
        tabela->restringe(QString());
    Inclui_Clientes(base);
    base.Confirma_Registros();
    f.segundos = Segundos(relogio);
    f.idas = bench::Idas_E_Voltas::De(rota).desde(idas);
    f.cpu = Cpu_Segundos() - cpu;
    f.comandos = static_cast<qint64>(db::fb::Comandos_Executados() - comandos);
    f.commits = static_cast<qint64>(base.DB_DESTINO.confirmacoes() - commits_antes);
    f.clientes = base.contexto.Clientes;
    for (const auto& [tabela, l] : base.DB_DESTINO.linhas_por_tabela()) {
        f.linhas += l.incluidas + l.alteradas;
        f.inseridas += l.incluidas;
    }
    base.DB_DESTINO.fecha();
    base.DB_ORIGEM.fecha();
    return f;
}

struct Medida {
    int n = 0;
    int confirmar_a_cada = 0;
    Fusao fusao;
    double carga = 0;
    double memoria = 0;  // peak of this process after the merge, in MB
    bench::Conferencia conferencia;
};

Medida Mede(const Bases& bases, bool com_piso, int confirmar_a_cada, const bench::Rota& rota) {
    Medida m;
    m.n = bases.n;
    m.confirmar_a_cada = confirmar_a_cada;
    m.carga = bases.segundos;
    auto& c = m.conferencia;
    const Contagem antes = bench::Conta(rota.direto(bases.destino()), kTabelas);
    m.fusao = Funde(bases, confirmar_a_cada, rota);
    m.memoria = Memoria_Pico_MB();
    const Contagem depois = bench::Conta(rota.direto(bases.destino()), kTabelas);
    c.divergencias = bench::Divergencias(antes, depois, Esperado(bases.n));
    Funde(bases, confirmar_a_cada, rota);
    c.linhas_segunda = bench::Linhas_Acrescentadas(depois, bench::Conta(rota.direto(bases.destino()), kTabelas));
    if (com_piso) {
        std::tie(c.piso, c.linhas_piso) = bench::Piso(bases.pasta->path(), m.fusao.commits, rota);
        c.piso_uma_tabela = bench::Piso_Uma_Tabela(rota.destino(bases.destino()), m.fusao.linhas, m.fusao.commits, m.n, 8);
    }
    return m;
}

void Mostra(const Medida& m, const bench::Rota& rota) {
    const Fusao& f = m.fusao;
    const double clientes = static_cast<double>(std::max<qint64>(f.clientes, 1));
    std::printf("N = %d, %s\n", m.n, qPrintable(bench::Politica(m.confirmar_a_cada, "cliente")));
    std::printf("  carga das bases ............ %.1f s\n", m.carga);
    std::printf("  clientes incluídos ......... %lld\n", static_cast<long long>(f.clientes));
    std::printf("  linhas gravadas / commits .. %lld / %lld\n", static_cast<long long>(f.linhas),
                static_cast<long long>(f.commits));
    std::printf("  commits por cliente ........ %.3f\n", static_cast<double>(f.commits) / clientes);
    std::printf("  comandos por cliente ....... %.1f\n", static_cast<double>(f.comandos) / clientes);
    bench::Mostra_Idas_E_Voltas(rota, f.idas, clientes, "cliente");
    std::printf("  fusão ...................... %.2f s  (%.0f clientes/s)\n", f.segundos,
                static_cast<double>(f.clientes) / f.segundos);
    std::printf("  CPU da fusão ............... %.2f s\n", f.cpu);
    std::printf("  memória de pico (VmHWM) .... %.1f MB\n", m.memoria);
    bench::Mostra_Conferencia(m.conferencia, f.segundos, f.inseridas);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::Argumentos a;
    if (!bench::Le_Argumentos(app.arguments(), "bench_clientes", a)) return 2;
    try {
        if (!a.carga.isEmpty()) {
            Cria_Bases(a.carga, a.n);
            return 0;
        }
        if (!a.piso.isEmpty()) return bench::Mede_Piso(a.piso, a.commits, {}, a.rota);
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        const bench::Rota rota(a.servidor, a.atraso_ms);
        const QString pasta = a.pasta.isEmpty() ? rota.pasta_bancos() : a.pasta;
        Bases b = bench::Prepara(a.n, pasta, a.com_piso, "bench_clientes");
        const Medida m = Mede(b, a.com_piso, a.confirmar_a_cada, rota);
        Mostra(m, rota);
        bool conforme = m.conferencia.conforme();
        b.pasta.reset();
        if (a.dobro) {
            Bases b2 = bench::Prepara(2 * a.n, pasta, a.com_piso, "bench_clientes");
            const Medida m2 = Mede(b2, a.com_piso, a.confirmar_a_cada, rota);
            Mostra(m2, rota);
            std::printf("tempo(2N) / tempo(N) ......... %.3f\n", m2.fusao.segundos / m.fusao.segundos);
            // the same in CPU time, which other work on the machine disturbs less
            std::printf("CPU(2N) / CPU(N) ............. %.3f\n", m2.fusao.cpu / m.fusao.cpu);
            conforme = conforme && m2.conferencia.conforme();
        }
        return conforme ? 0 : 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "falha: %s\n", e.what());
        return 1;
    }
}
