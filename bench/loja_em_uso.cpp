// A merge into a shop at work: the field trial of what the merge promises a destination in use.
//
// Builds the databases of bench_clientes and bench_produtos in one origin and one destination (the
// destination's establishment 1 is the one merged into, so the products the merge recognises add
// their stock into balance rows the destination already has), served by a private Firebird 3 server
// on loopback. While the whole run goes (clients and products phases) through that server, K tills,
// each with its own connection, work on the destination in short transactions: they create clients
// numbered as the shop numbers them, create products with the next free code, move stock with
// relative updates of the balance rows the merge adds into, and now and then hold a balance row for a
// few seconds before committing. Afterwards it checks that nothing anyone committed was lost or
// given twice: no two products of the company share a code, every client a till committed is there
// as it committed it, every balance row holds what it held before plus the tills' committed moves plus
// the origin rows the merge's journal says it added; and a second run adds nothing of the merge's own.
//
// With --derruba the merge's attachment to the destination is deleted from MON$ATTACHMENTS at a
// random moment of the run: the run must end within seconds with the lost connection's line, and
// the next run must complete the destination, under the same checks.
//
//   loja_em_uso [--n PRODUTOS] [--clientes N] [--caixas K] [--semente S] [--pausa-ms P] [--derruba]
//               [--pasta DIR]
//
// Exit status 3 when a check fails. Not a test: its timing is the machine's, its races are real.

#include "bench_comum.h"
#include "gerador_clientes.h"
#include "gerador_produtos.h"
#include "base/base_unificacao.h"
#include "db/erro_banco.h"
#include "db/esquema.h"
#include "operador_gravador.h"
#include "run/unificacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <unistd.h>

using namespace unificacao;

namespace {

using bench::Data;
using bench::Segundos;
using Clock = std::chrono::steady_clock;

constexpr int kEmpresa = 1;  // the destination company and establishment merged into

struct Argumentos {
    int produtos = 3000, clientes = 5000, caixas = 4, pausa_ms = 20;
    std::uint32_t semente = std::random_device{}();
    bool derruba = false;
    QString pasta, carga;
};

bool Le_Argumentos(const QStringList& args, Argumentos& a) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        const bool tem_valor = i + 1 < args.size();
        if (args[i] == "--n" && tem_valor)
            a.produtos = args[++i].toInt();
        else if (args[i] == "--clientes" && tem_valor)
            a.clientes = args[++i].toInt();
        else if (args[i] == "--caixas" && tem_valor)
            a.caixas = args[++i].toInt();
        else if (args[i] == "--semente" && tem_valor)
            a.semente = args[++i].toUInt();
        else if (args[i] == "--pausa-ms" && tem_valor)
            a.pausa_ms = args[++i].toInt();
        else if (args[i] == "--derruba")
            a.derruba = true;
        else if (args[i] == "--pasta" && tem_valor)
            a.pasta = args[++i];
        else if (args[i] == "--carga" && tem_valor)
            a.carga = args[++i];
        else {
            std::fprintf(stderr,
                         "uso: loja_em_uso [--n PRODUTOS] [--clientes N] [--caixas K] [--semente S] [--pausa-ms P] "
                         "[--derruba] [--pasta DIR]\n");
            return false;
        }
    }
    if (a.produtos <= 0 || a.clientes <= 0 || a.caixas < 0 || a.pausa_ms < 0) {
        std::fprintf(stderr, "--n e --clientes precisam ser positivos; --caixas e --pausa-ms, 0 ou mais\n");
        return false;
    }
    return true;
}

// Both generators into the same pair of databases; the tax types come from the products' catalogue
// (same keys and descriptions as the clients'), which is loaded last so its generators stand.
void Cria_Bases(const QString& pasta, int produtos, int clientes) {
    const QString origem = QDir(pasta).filePath("origem.fdb"), destino = QDir(pasta).filePath("destino.fdb");
    for (const QString& caminho : {origem, destino}) db::Cria_Banco_Com_Esquema(caminho, UNIFICACAO_SCHEMA_DIR, true);
    db::Conexao o(QStringLiteral("CARGA_ORIGEM")), d(QStringLiteral("CARGA_DESTINO"));
    o.define_caminho(origem);
    o.abre();
    bench::clientes::Popula_Origem(o, clientes, false);
    bench::produtos::Popula(o, produtos, false);
    o.fecha();
    d.define_caminho(destino);
    d.abre();
    bench::clientes::Popula_Destino(d, clientes, false);
    bench::produtos::Popula(d, produtos, true);
    // the establishment merged into belongs to the company merged into
    d.executa(QStringLiteral("UPDATE SCA_EMPRESA SET EMP_CODIGO_EMPRESAMASTER = ?"), {kEmpresa});
    d.commit();
    d.fecha();
}

// The balance columns the merge adds, at the scale it adds them.
const QStringList kSomados = {"SIE_SALDO_ANTERIOR",           "SIE_QTD_ENTRADAS",
                              "SIE_VLR_ENTRADAS",             "SIE_ACUMULA_ENTRADAS",
                              "SIE_QTD_SAIDAS_PESSOAJURIDICA", "SIE_QTD_SAIDAS_PESSOAFISICA",
                              "SIE_SALDO_ATUAL"};
constexpr int kAtual = 6;  // SIE_SALDO_ATUAL, the one the tills move
using Saldo = std::array<std::int64_t, 7>;

std::map<std::int32_t, Saldo> Le_Saldos(db::Conexao& conexao, const QString& onde = {}) {
    std::map<std::int32_t, Saldo> saldos;
    conexao.executa(QStringLiteral("SELECT SIE_PK_SALDOITEMEMPRESA, %1 FROM SCA_SALDOITEMEMPRESA %2")
                        .arg(kSomados.join(QStringLiteral(", ")), onde),
                    {}, [&](std::vector<db::Valor>& linha) {
                        Saldo s{};
                        for (size_t c = 0; c < s.size(); ++c) s[c] = linha[c + 1].decimal(4).valor;
                        saldos[linha[0].inteiro()] = s;
                    });
    return saldos;
}

QString Decimal_Texto(std::int64_t v) { return QString::number(static_cast<double>(v) / 1e4, 'f', 4); }

// What the tills committed, in all.
struct Feito_Caixas {
    std::mutex m;
    std::map<std::int32_t, QString> clientes;  // code → name
    std::map<std::int32_t, QString> produtos;  // ITE_PK_ITEM → code
    std::map<std::int32_t, double> ms_produto;  // ITE_PK_ITEM → ms from reading the highest code to the commit
    std::map<std::int32_t, std::int64_t> movimentos;  // balance row → sum of committed deltas (scale 4)
    std::set<std::int64_t> anexos;  // the tills' attachments, which the drop leaves alone
    std::uint64_t n_clientes = 0, n_produtos = 0, n_movimentos = 0, seguradas = 0;
    std::uint64_t chave_repetida = 0, bloqueios = 0, outras_falhas = 0;
    QStringList falhas;  // the first few failures of other kinds
};

// Where the merge stands, from the status line it shows (which product), for the tills to hold the
// rows it is about to read.
class Operador_Loja : public teste::Operador_Gravador {
public:
    void Mostra_Status(const QString& texto) override {
        static const QRegularExpression produto(QStringLiteral("^Produto: PRODUTO (ORIGEM|DESTINO) (\\d+)"));
        const auto m = produto.match(texto);
        if (m.hasMatch()) corrente.store((m.captured(1) == "DESTINO" ? -1 : 1) * m.captured(2).toInt());
    }
    // The origin product the loop is at: negative in the part of the loop whose products carry a
    // destination product's description; 0 before the product phase.
    std::atomic<int> corrente{0};
};

// The balance row of destination product `i` that the origin's balance at its first location adds
// into (the destination's products have one location, one balance each, keyed by their number).
bool Recebe_Saldo_Da_Origem(int i) { return bench::produtos::Casamento(i) != 0; }

class Caixa {
public:
    Caixa(int numero, const QString& destino, int produtos, int pausa_ms, std::uint32_t semente, Feito_Caixas& feito,
          std::mutex& numeracao, const Operador_Loja& operador)
        : numero_(numero), produtos_(produtos), pausa_ms_(pausa_ms), aleatorio_(semente), feito_(feito),
          numeracao_(numeracao), operador_(operador), conexao_(QStringLiteral("CAIXA%1").arg(numero), "destino") {
        conexao_.define_caminho(destino);
        conexao_.define_espera_bloqueio(5);
    }

    void trabalha(const std::atomic<bool>& fim) {
        abre();
        while (!fim.load()) {
            const int acao = sorteia(0, 99);
            try {
                if (acao < 25)
                    cria_cliente();
                else if (acao < 40)
                    cria_produto();
                else
                    move_estoque(acao == 99);
            } catch (const db::Erro_Banco& e) {
                falhou(e);
            } catch (const std::exception& e) {
                std::lock_guard l(feito_.m);
                ++feito_.outras_falhas;
                if (feito_.falhas.size() < 5) feito_.falhas << QString::fromUtf8(e.what()).section(u'\n', 0, 1);
                desfaz();
            }
            if (pausa_ms_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(sorteia(0, 2 * pausa_ms_)));
        }
        conexao_.fecha();
    }

private:
    int sorteia(int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(aleatorio_); }

    void abre() {
        conexao_.abre();
        std::int64_t anexo = 0;
        conexao_.executa(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"), {},
                         [&](std::vector<db::Valor>& linha) { anexo = linha[0].inteiro64(); });
        conexao_.commit();
        std::lock_guard l(feito_.m);
        feito_.anexos.insert(anexo);
    }

    void desfaz() {
        try {
            conexao_.rollback();
        } catch (const std::exception&) {
        }
        if (!conexao_.aberta()) abre();
    }

    void falhou(const db::Erro_Banco& e) {
        {
            std::lock_guard l(feito_.m);
            if (db::E_Chave_Repetida(e))
                ++feito_.chave_repetida;
            else if (db::E_Registro_Em_Uso(e))
                ++feito_.bloqueios;
            else {
                ++feito_.outras_falhas;
                if (feito_.falhas.size() < 5) feito_.falhas << e.mensagem().section(u'\n', 0, 1);
            }
        }
        desfaz();
    }

    std::int64_t um_numero(const QString& sql, const std::vector<db::Valor>& parametros = {}) {
        std::int64_t n = 0;
        conexao_.executa(sql, parametros, [&](std::vector<db::Valor>& linha) {
            n = linha[0].e_nulo() ? 0 : linha[0].inteiro64();
        });
        return n;
    }

    // As a till numbers a client: one above the highest code under the reserve, again when another
    // user took that code first.
    void cria_cliente() {
        const QString nome = QStringLiteral("CLIENTE CAIXA %1 %2").arg(numero_).arg(++clientes_);
        for (int tentativa = 0; tentativa < 20; ++tentativa) {
            const auto codigo = static_cast<std::int32_t>(
                um_numero(QStringLiteral("SELECT MAX(CLI_CODIGO) FROM SCA_CLIENTE WHERE CLI_CODIGO < 99000")) + 1);
            try {
                conexao_.executa(QStringLiteral("INSERT INTO SCA_CLIENTE (CLI_CODIGO, CLI_NOME, CLI_CODIGO_CATEGORIA, "
                                                "CLI_CODIGO_TIPO, CLI_CODIGO_USUARIO_INC, CLI_GRAU_INSTRUCAO, "
                                                "CLI_DT_INCLUSAO, CLI_HR_INCLUSAO) VALUES (?, ?, 1, 1, 7, 1, "
                                                "CURRENT_DATE, CURRENT_TIMESTAMP)"),
                                 {codigo, nome});
                conexao_.commit();
            } catch (const db::Erro_Banco& e) {
                if (!db::E_Chave_Repetida(e)) throw;
                {
                    std::lock_guard l(feito_.m);
                    ++feito_.chave_repetida;
                }
                desfaz();
                continue;
            }
            std::lock_guard l(feito_.m);
            feito_.clientes[codigo] = nome;
            ++feito_.n_clientes;
            return;
        }
    }

    // The next free code of the company: the highest numeric code + 1, ten digits. The tills take
    // their numbers one at a time among themselves (a shop's own program would); what is tried here
    // is the merge against them.
    void cria_produto() {
        std::lock_guard vez(numeracao_);
        const auto inicio = Clock::now();
        const std::int64_t ultimo = um_numero(
            QStringLiteral("SELECT MAX(CAST(ITE_CODIGO_ALTERNATIVO AS BIGINT)) FROM SCA_ITEM WHERE "
                           "ITE_CODIGO_EMPRESA_MASTER = ? AND ITE_CODIGO_ALTERNATIVO SIMILAR TO '[0-9]{1,10}'"),
            {kEmpresa});
        const QString codigo = QStringLiteral("%1").arg(ultimo + 1, 10, 10, QChar('0'));
        const auto chave = static_cast<std::int32_t>(
            um_numero(QStringLiteral("SELECT GEN_ID(GEN_ITE_PK_ITEM, 1) FROM RDB$DATABASE")));
        conexao_.executa(QStringLiteral("INSERT INTO SCA_ITEM (ITE_PK_ITEM, ITE_CODIGO_EMPRESA_MASTER, "
                                        "ITE_CODIGO_ALTERNATIVO, ITE_DESCRICAO, ITE_CODIGO_GRUPO, "
                                        "ITE_CODIGO_CLASSIFICACAO_FISCAL, ITE_IMOBILIZADO, ITE_CODIGO_USUARIO_INC, "
                                        "ITE_DT_INCLUSAO, ITE_HR_INCLUSAO, ITE_SOLICITAR_NRSERIE_NFENTRADA) VALUES "
                                        "(?, ?, ?, ?, 1001, 1001, 'N', 7, CURRENT_DATE, CURRENT_TIMESTAMP, 'N')"),
                         {chave, kEmpresa, codigo, QStringLiteral("PRODUTO CAIXA %1 %2").arg(numero_).arg(++produtos_feitos_)});
        conexao_.commit();
        std::lock_guard l(feito_.m);
        feito_.produtos[chave] = codigo;
        feito_.ms_produto[chave] = std::chrono::duration<double, std::milli>(Clock::now() - inicio).count();
        ++feito_.n_produtos;
    }

    // A balance row the merge adds into: half the time one of the next few the loop will reach,
    // otherwise any.
    std::int32_t linha_de_saldo(bool adiante) {
        const int corrente = operador_.corrente.load();
        if (corrente != 0 && (adiante || sorteia(0, 1) == 0)) {
            // the loop walks each part in description order, i.e. by number: the next matched ones
            int i = std::abs(corrente);
            const int resto = corrente < 0 ? 5 : 0;
            while (i % 10 != resto) ++i;
            i += 10 * (adiante ? sorteia(1, 3) : sorteia(0, 4));
            if (i <= produtos_) return i;
        }
        for (;;) {
            const int i = sorteia(1, produtos_);
            if (Recebe_Saldo_Da_Origem(i)) return i;
        }
    }

    void move_estoque(bool segura) {
        const std::int32_t linha = linha_de_saldo(segura);
        const int delta = sorteia(-5, 5) == 0 ? 7 : sorteia(-5, 5);
        conexao_.executa(QStringLiteral("UPDATE SCA_SALDOITEMEMPRESA SET SIE_SALDO_ATUAL = SIE_SALDO_ATUAL + ? "
                                        "WHERE SIE_PK_SALDOITEMEMPRESA = ?"),
                         {db::Decimal{delta * 1000LL, 3}, linha});
        if (segura) std::this_thread::sleep_for(std::chrono::milliseconds(sorteia(1000, 3000)));
        conexao_.commit();
        std::lock_guard l(feito_.m);
        feito_.movimentos[linha] += delta * 10000LL;
        ++feito_.n_movimentos;
        if (segura) ++feito_.seguradas;
    }

    int numero_, produtos_, pausa_ms_;
    std::mt19937 aleatorio_;
    Feito_Caixas& feito_;
    std::mutex& numeracao_;
    const Operador_Loja& operador_;
    db::Conexao conexao_;
    int clientes_ = 0, produtos_feitos_ = 0;
};

// The tills at work for as long as they live.
class Loja {
public:
    Loja(int caixas, const QString& destino, int produtos, int pausa_ms, std::uint32_t semente, Feito_Caixas& feito,
         const Operador_Loja& operador) {
        for (int k = 0; k < caixas; ++k)
            caixas_.push_back(std::make_unique<Caixa>(k + 1, destino, produtos, pausa_ms, semente + 7919u * (k + 1),
                                                      feito, numeracao_, operador));
        for (auto& c : caixas_) threads_.emplace_back([this, &c] { c->trabalha(fim_); });
    }
    ~Loja() { fecha(); }
    void fecha() {
        fim_.store(true);
        for (auto& t : threads_)
            if (t.joinable()) t.join();
    }

private:
    std::atomic<bool> fim_{false};
    std::mutex numeracao_;
    std::vector<std::unique_ptr<Caixa>> caixas_;
    std::vector<std::thread> threads_;
};

// The DBA's hand: deletes, at `apos` from now, the attachments of this process to the destination
// that are neither the tills' nor its own, i.e. the merge's; the moment it did.
class Derrubada {
public:
    Derrubada(const QString& destino, std::chrono::milliseconds apos, Feito_Caixas& feito, const std::atomic<bool>& fim)
        : thread_([=, this, &feito, &fim] {
              const auto ate = Clock::now() + apos;
              while (!fim.load() && Clock::now() < ate) std::this_thread::sleep_for(std::chrono::milliseconds(20));
              if (fim.load()) return;
              try {
                  db::Conexao monitor(QStringLiteral("MONITOR"));
                  monitor.define_caminho(destino);
                  monitor.abre();
                  std::set<std::int64_t> caixas;
                  {
                      std::lock_guard l(feito.m);
                      caixas = feito.anexos;
                  }
                  std::vector<std::int64_t> alvos;
                  monitor.executa(QStringLiteral("SELECT MON$ATTACHMENT_ID FROM MON$ATTACHMENTS WHERE "
                                                 "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0 AND "
                                                 "MON$REMOTE_PID = ?"),
                                  {static_cast<std::int64_t>(getpid())}, [&](std::vector<db::Valor>& linha) {
                                      if (!caixas.count(linha[0].inteiro64())) alvos.push_back(linha[0].inteiro64());
                                  });
                  for (const std::int64_t a : alvos)
                      monitor.executa(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), {a});
                  monitor.commit();
                  monitor.fecha();
                  anexos_ = static_cast<int>(alvos.size());
                  quando_ = Clock::now();
                  feito_ = true;
              } catch (const std::exception& e) {
                  falha_ = QString::fromUtf8(e.what());
              }
          }) {}
    ~Derrubada() { espera(); }
    void espera() {
        if (thread_.joinable()) thread_.join();
    }
    bool feito() const { return feito_; }
    int anexos() const { return anexos_; }
    Clock::time_point quando() const { return quando_; }
    const QString& falha() const { return falha_; }

private:
    bool feito_ = false;
    int anexos_ = 0;
    Clock::time_point quando_;
    QString falha_;
    std::thread thread_;
};

struct Execucao {
    Resultado_Unificacao resultado = Resultado_Unificacao::Falhou;
    QStringList erros, log;
    double segundos = 0;
    double apos_derrubada = -1;  // seconds from the drop to the run's end
    int derrubados = 0;
};

const char* Nome(Resultado_Unificacao r) {
    switch (r) {
        case Resultado_Unificacao::Concluida: return "concluída";
        case Resultado_Unificacao::Concluida_Com_Falhas: return "concluída com falhas";
        case Resultado_Unificacao::Falhou: return "falhou";
        case Resultado_Unificacao::Interrompida: return "interrompida";
    }
    return "?";
}

// One whole run, clients and products, into establishment 1, while the tills work.
Execucao Executa(const bench::Rota& rota, const QString& origem, const QString& destino, const Argumentos& a,
                 std::uint32_t semente, Feito_Caixas& feito, bool derruba) {
    Base_Unificacao base;
    Operador_Loja operador;
    operador.sem_fases();
    operador.opcoes.clientes = operador.opcoes.produtos = true;
    operador.opcoes.caminho_origem = rota.origem(origem);
    operador.opcoes.caminho_destino = rota.destino(destino);
    operador.opcoes.estab_destino = QString::number(kEmpresa);
    operador.opcoes.empresa_destino = QString::number(kEmpresa);
    operador.arquivo_duplicados = QDir(QFileInfo(destino).path()).filePath("Duplicados.txt");

    Execucao r;
    std::atomic<bool> fim{false};
    Loja loja(a.caixas, rota.direto(destino), a.produtos, a.pausa_ms, semente, feito, operador);
    std::mt19937 aleatorio(semente);
    std::unique_ptr<Derrubada> derrubada;
    if (derruba)
        derrubada = std::make_unique<Derrubada>(
            rota.direto(destino), std::chrono::milliseconds(std::uniform_int_distribution<int>(2000, 25000)(aleatorio)),
            feito, fim);
    QElapsedTimer relogio;
    relogio.start();
    r.resultado = Executa_Unificacao_Com_Resultado(base, operador);
    const auto terminou = Clock::now();
    r.segundos = Segundos(relogio);
    fim.store(true);
    loja.fecha();
    if (derrubada) {
        derrubada->espera();
        if (derrubada->feito()) {
            r.apos_derrubada = std::chrono::duration<double>(terminou - derrubada->quando()).count();
            r.derrubados = derrubada->anexos();
        } else if (!derrubada->falha().isEmpty()) {
            r.erros << QStringLiteral("(a derrubada falhou: %1)").arg(derrubada->falha());
        }
    }
    r.erros << operador.erros;
    r.log = operador.log;
    return r;
}

// Rows of the tables the merge writes, the tills' own clients and products left out.
const QStringList kTabelasContadas = {
    "SCA_CLIENTE WHERE CLI_NOME NOT STARTING WITH 'CLIENTE CAIXA'",
    "SCA_ITEM WHERE ITE_DESCRICAO NOT STARTING WITH 'PRODUTO CAIXA'", "SCA_ENDERECOCLIENTE", "SCA_CONTATOCLIENTE",
    "SCA_BAIRRO", "SCA_CIDADE", "SCA_UNIDADEFEDERATIVA", "SCA_ENDERECOCORREIO", "SCA_CATEGORIACLIENTE",
    "SCA_CLIENTEEMPRESAMASTER", "SCA_CODIGOBARRAS", "SCA_ITEMEMPRESA", "SCA_ITEMLOCALEMPRESA",
    "SCA_TABELAPRECOITEMEMPRESA", "SCA_HISTORICOCUSTOLIQUIDO", "SCA_TRIBUTACAOFEDERAL", "SCA_ITEMTRIBITEMEMPRESA",
    "SCA_SALDOITEMEMPRESA", "SCA_GRUPOPRODUTOS", "SCA_SUBGRUPO", "SCA_MARCA", "SCA_CLFISCAL", "SCA_UNIDADE",
    "SCA_CENTROCUSTO", "SCA_NATUREZAOPERACAO", "SCA_LOCALARMAZENAMENTO", "SCA_SUBGRUPOXGRUPO",
    "UNIFICACAO_SALDO_INCLUIDO"};

struct Conferencia {
    QStringList falhas;
    QStringList notas;
    void confere(bool ok, const QString& falha) {
        if (!ok) falhas << falha;
    }
};

// What the destination holds after a completed run, against what everyone committed.
Conferencia Confere(const bench::Rota& rota, const QString& origem, const QString& destino, const Argumentos& a,
                    const std::map<std::int32_t, Saldo>& saldos_antes, Feito_Caixas& feito,
                    const bench::Contagem& contagem_antes) {
    Conferencia c;
    db::Conexao d(QStringLiteral("CONFERE")), o(QStringLiteral("CONFERE_ORIGEM"));
    d.define_caminho(rota.direto(destino));
    o.define_caminho(rota.direto(origem));
    d.abre();
    o.abre();
    std::lock_guard l(feito.m);

    // codes given twice
    QStringList repetidos;
    d.executa(QStringLiteral("SELECT I.ITE_CODIGO_ALTERNATIVO, I.ITE_PK_ITEM, I.ITE_DESCRICAO FROM SCA_ITEM I WHERE "
                             "I.ITE_CODIGO_EMPRESA_MASTER = ? AND EXISTS (SELECT 1 FROM SCA_ITEM J WHERE "
                             "J.ITE_CODIGO_EMPRESA_MASTER = I.ITE_CODIGO_EMPRESA_MASTER AND J.ITE_CODIGO_ALTERNATIVO = "
                             "I.ITE_CODIGO_ALTERNATIVO AND J.ITE_PK_ITEM <> I.ITE_PK_ITEM) ORDER BY 1, 2"),
              {kEmpresa}, [&](std::vector<db::Valor>& linha) {
                  const auto ms = feito.ms_produto.find(linha[1].inteiro());
                  repetidos << QStringLiteral("%1 (%2 %3%4)")
                                   .arg(linha[0].texto(), QString::number(linha[1].inteiro()), linha[2].texto().trimmed(),
                                        ms == feito.ms_produto.end()
                                            ? QString()
                                            : QStringLiteral(", número lido %1 ms antes do commit").arg(ms->second, 0, 'f', 1));
              });
    c.confere(repetidos.isEmpty(), QStringLiteral("produtos com o mesmo código: %1").arg(repetidos.join("; ")));

    // the tills' clients and products as they committed them
    std::map<std::int32_t, QString> clientes;
    d.executa(QStringLiteral("SELECT CLI_CODIGO, CLI_NOME FROM SCA_CLIENTE WHERE CLI_NOME STARTING WITH 'CLIENTE CAIXA'"),
              {}, [&](std::vector<db::Valor>& linha) { clientes[linha[0].inteiro()] = linha[1].texto().trimmed(); });
    c.confere(clientes == feito.clientes, QStringLiteral("clientes dos caixas: %1 confirmados, %2 no destino como "
                                                         "confirmados")
                                              .arg(feito.clientes.size())
                                              .arg(std::count_if(clientes.begin(), clientes.end(), [&](const auto& p) {
                                                  const auto f = feito.clientes.find(p.first);
                                                  return f != feito.clientes.end() && f->second == p.second;
                                              })));
    std::map<std::int32_t, QString> produtos;
    d.executa(QStringLiteral("SELECT ITE_PK_ITEM, ITE_CODIGO_ALTERNATIVO FROM SCA_ITEM WHERE ITE_DESCRICAO STARTING "
                             "WITH 'PRODUTO CAIXA'"),
              {}, [&](std::vector<db::Valor>& linha) { produtos[linha[0].inteiro()] = linha[1].texto().trimmed(); });
    c.confere(produtos == feito.produtos,
              QStringLiteral("produtos dos caixas: %1 confirmados, %2 no destino").arg(feito.produtos.size()).arg(produtos.size()));

    // the merge's own records, as the generators imply
    const bench::Contagem contagem = bench::Conta(rota.direto(destino), kTabelasContadas);
    int clientes_novos = 0, produtos_novos = 0;
    for (int i = 1; i <= std::min(a.clientes, 98999); ++i) clientes_novos += i % 10 != 0;
    for (int i = 1; i <= a.produtos; ++i) produtos_novos += bench::produtos::Casamento(i) == 0;
    const qint64 clientes_fundidos = contagem.at(kTabelasContadas[0]) - contagem_antes.at(kTabelasContadas[0]);
    const qint64 produtos_fundidos = contagem.at(kTabelasContadas[1]) - contagem_antes.at(kTabelasContadas[1]);
    c.confere(clientes_fundidos == clientes_novos,
              QStringLiteral("clientes da unificação: %1, esperados %2").arg(clientes_fundidos).arg(clientes_novos));
    c.confere(produtos_fundidos == produtos_novos,
              QStringLiteral("produtos novos da unificação: %1, esperados %2").arg(produtos_fundidos).arg(produtos_novos));

    // every balance: before + the tills' moves + the origin rows the journal says were added
    const std::map<std::int32_t, Saldo> da_origem = Le_Saldos(o);
    std::map<std::int32_t, Saldo> esperado = saldos_antes;
    std::set<std::int32_t> origens;
    qint64 diario = 0;
    d.executa(QStringLiteral("SELECT USI_SALDO_ORIGEM, USI_SALDO_DESTINO FROM UNIFICACAO_SALDO_INCLUIDO WHERE "
                             "USI_EMPRESA_ORIGEM = 1 AND USI_EMPRESA_DESTINO = ?"),
              {kEmpresa}, [&](std::vector<db::Valor>& linha) {
                  ++diario;
                  origens.insert(linha[0].inteiro());
                  const auto s = da_origem.find(linha[0].inteiro());
                  if (s == da_origem.end()) return;
                  Saldo& e = esperado[linha[1].inteiro()];
                  for (size_t k = 0; k < e.size(); ++k) e[k] += s->second[k];
              });
    for (const auto& [linha, delta] : feito.movimentos) esperado[linha][kAtual] += delta;
    c.confere(diario == static_cast<qint64>(da_origem.size()) && origens.size() == da_origem.size(),
              QStringLiteral("diário de saldos: %1 linhas (%2 saldos da origem distintos), a origem tem %3")
                  .arg(diario).arg(origens.size()).arg(da_origem.size()));
    const std::map<std::int32_t, Saldo> depois = Le_Saldos(d);
    QStringList saldos_errados;
    int errados = 0;
    for (const auto& [linha, s] : depois) {
        const auto e = esperado.find(linha);
        const Saldo devido = e == esperado.end() ? Saldo{} : e->second;
        if (s == devido) continue;
        if (++errados > 5) continue;
        QStringList colunas;
        for (size_t k = 0; k < s.size(); ++k)
            if (s[k] != devido[k])
                colunas << QStringLiteral("%1 %2, esperado %3 (antes %4, caixas %5)")
                               .arg(kSomados[static_cast<qsizetype>(k)], Decimal_Texto(s[k]), Decimal_Texto(devido[k]),
                                    Decimal_Texto(saldos_antes.count(linha) ? saldos_antes.at(linha)[k] : 0),
                                    Decimal_Texto(k == kAtual && feito.movimentos.count(linha)
                                                      ? feito.movimentos.at(linha) : 0));
        saldos_errados << QStringLiteral("SIE %1: %2").arg(linha).arg(colunas.join(", "));
    }
    for (const auto& [linha, s] : esperado)
        if (!depois.count(linha) && s != Saldo{}) saldos_errados << QStringLiteral("SIE %1 sumiu").arg(linha), ++errados;
    c.confere(errados == 0, QStringLiteral("%1 saldo(s) diferente(s) do devido: %2").arg(errados).arg(saldos_errados.join("; ")));
    c.notas << QStringLiteral("%1 saldos conferidos, %2 movidos pelos caixas").arg(depois.size()).arg(feito.movimentos.size());
    d.fecha();
    o.fecha();
    return c;
}

int Linhas_Com(const QStringList& log, const QString& trecho) {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const QString& l) { return l.contains(trecho); }));
}

void Mostra_Execucao(const char* titulo, const Execucao& r) {
    std::printf("%s: %s em %.1f s\n", titulo, Nome(r.resultado), r.segundos);
    if (r.derrubados > 0 || r.apos_derrubada >= 0)
        std::printf("  anexo(s) da unificação derrubado(s): %d; a execução terminou %.2f s depois\n", r.derrubados,
                    r.apos_derrubada);
    for (const QString& e : r.erros) std::printf("  erro: %s\n", qPrintable(e.section(u'\n', 0, 2)));
    const int clientes = Linhas_Com(r.log, QStringLiteral("foi dado por outro usuário ao cliente"));
    const int produtos = Linhas_Com(r.log, QStringLiteral("foi dado por outro usuário ao produto"));
    std::printf("  log: %d linha(s); códigos dados de novo: %d cliente(s), %d produto(s)\n",
                static_cast<int>(r.log.size()), clientes, produtos);
    for (const QString& l : r.log)
        if (l.contains(QStringLiteral("lidos de novo")) || l.contains(QStringLiteral("não foi incluído")) ||
            l.contains(QStringLiteral("Registro em uso")))
            std::printf("  log: %s\n", qPrintable(l.section(u'\n', 0, 1)));
    int exemplos = 0;
    for (const QString& l : r.log)
        if (l.contains(QStringLiteral("foi dado por outro usuário")) && exemplos++ < 2)
            std::printf("  log: %s\n", qPrintable(l));
}

void Mostra_Caixas(Feito_Caixas& f) {
    std::lock_guard l(f.m);
    std::printf("  caixas: %llu cliente(s), %llu produto(s), %llu movimento(s) de estoque (%llu segurando a linha "
                "1-3 s); chave repetida %llu, bloqueio %llu, outras falhas %llu\n",
                static_cast<unsigned long long>(f.n_clientes), static_cast<unsigned long long>(f.n_produtos),
                static_cast<unsigned long long>(f.n_movimentos), static_cast<unsigned long long>(f.seguradas),
                static_cast<unsigned long long>(f.chave_repetida), static_cast<unsigned long long>(f.bloqueios),
                static_cast<unsigned long long>(f.outras_falhas));
    for (const QString& falha : f.falhas) std::printf("  caixa, falha: %s\n", qPrintable(falha));
}

bool Mostra_Conferencia(const Conferencia& c) {
    for (const QString& n : c.notas) std::printf("  %s\n", qPrintable(n));
    for (const QString& f : c.falhas) std::printf("  FALHA: %s\n", qPrintable(f));
    if (c.falhas.isEmpty()) std::printf("  conferência: nada perdido, nada dado duas vezes\n");
    return c.falhas.isEmpty();
}

bool Concluiu(const Execucao& r) {
    return r.resultado == Resultado_Unificacao::Concluida || r.resultado == Resultado_Unificacao::Concluida_Com_Falhas;
}

int Principal(const Argumentos& a) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bench::Rota rota(true, 0);
    auto pasta = std::make_unique<QTemporaryDir>(
        QDir(a.pasta.isEmpty() ? rota.pasta_bancos() : a.pasta).filePath("loja_em_uso-XXXXXX"));
    if (!pasta->isValid()) throw Erro(QStringLiteral("Não foi possível criar a pasta dos bancos"));
    QProcess carga;
    carga.setProcessChannelMode(QProcess::ForwardedChannels);
    carga.start(QCoreApplication::applicationFilePath(),
                {"--carga", pasta->path(), "--n", QString::number(a.produtos), "--clientes", QString::number(a.clientes)});
    if (!carga.waitForFinished(-1) || carga.exitStatus() != QProcess::NormalExit || carga.exitCode() != 0)
        throw Erro(QStringLiteral("A carga das bases falhou"));
    const QString origem = pasta->filePath("origem.fdb"), destino = pasta->filePath("destino.fdb");
    std::printf("loja_em_uso: %d produtos, %d clientes, %d caixa(s), semente %u, pausa %d ms%s\n", a.produtos,
                a.clientes, a.caixas, a.semente, a.pausa_ms, a.derruba ? ", derrubando a conexão" : "");

    std::map<std::int32_t, Saldo> saldos_antes;
    {
        db::Conexao d(QStringLiteral("ANTES"));
        d.define_caminho(rota.direto(destino));
        d.abre();
        saldos_antes = Le_Saldos(d);
        d.fecha();
    }
    const bench::Contagem inicial = bench::Conta(rota.direto(destino), {kTabelasContadas[0], kTabelasContadas[1]});

    Feito_Caixas feito;
    bool conforme = true;
    std::uint32_t semente = a.semente;
    Execucao r = Executa(rota, origem, destino, a, semente++, feito, a.derruba);
    Mostra_Execucao(a.derruba ? "execução derrubada" : "execução", r);
    Mostra_Caixas(feito);
    if (a.derruba) {
        const bool perdida = std::any_of(r.erros.begin(), r.erros.end(), [](const QString& e) {
            return e.contains(QStringLiteral("A conexão com o banco de destino foi perdida"));
        });
        if (r.derrubados == 0) {
            std::printf("  (a unificação terminou antes da derrubada: nada a derrubar)\n");
        } else if (!perdida || r.apos_derrubada > 5) {
            std::printf("  FALHA: depois da derrubada a execução devia terminar em segundos com a conexão perdida\n");
            conforme = false;
        }
        r = Executa(rota, origem, destino, a, semente++, feito, false);
        Mostra_Execucao("execução seguinte", r);
        Mostra_Caixas(feito);
    }
    if (!Concluiu(r)) {
        std::printf("resultado: NÃO CONFORME (a execução que devia completar o destino não concluiu)\n");
        return 3;
    }
    conforme = Mostra_Conferencia(Confere(rota, origem, destino, a, saldos_antes, feito, inicial)) && conforme;

    // again: nothing of the merge's own is added; only the tills' rows differ
    const bench::Contagem antes = bench::Conta(rota.direto(destino), kTabelasContadas);
    const Execucao segunda = Executa(rota, origem, destino, a, semente++, feito, false);
    Mostra_Execucao("segunda execução", segunda);
    Mostra_Caixas(feito);
    const bench::Contagem depois = bench::Conta(rota.direto(destino), kTabelasContadas);
    QStringList novas;
    for (const auto& [tabela, total] : depois)
        if (total != antes.at(tabela)) novas << QStringLiteral("%1: %2").arg(tabela.section(' ', 0, 0)).arg(total - antes.at(tabela));
    std::printf("  linhas novas da unificação: %s\n", novas.isEmpty() ? "nenhuma" : qPrintable(novas.join(", ")));
    conforme = conforme && novas.isEmpty() && Concluiu(segunda);
    conforme = Mostra_Conferencia(Confere(rota, origem, destino, a, saldos_antes, feito, inicial)) && conforme;
    std::printf("resultado: %s\n", conforme ? "conforme" : "NÃO CONFORME");
    return conforme ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Argumentos a;
    if (!Le_Argumentos(app.arguments(), a)) return 2;
    try {
        if (!a.carga.isEmpty()) {
            Cria_Bases(a.carga, a.produtos, a.clientes);
            return 0;
        }
        return Principal(a);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "falha: %s\n", e.what());
        return 1;
    }
}
