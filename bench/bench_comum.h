#pragma once
// What both benchmark programs share: clocks, peak memory, their command line, the loading of the
// synthetic databases, the child process that builds them, and the two floors a merge is measured
// against.
//
// The same-rows floor: the destination file is copied after it is built, before the merge
// (`destino.fdb` → `destino_piso.fdb`). After the merge, a child process finds every row the merge
// added (by primary key, against the copy) and inserts the same rows into the copy through one
// prepared INSERT per table, with as many commit-retainings as the merge made, each table's rows
// spread evenly over the commits as the merge wrote them record after record (the tables a phase
// writes after its loop, in the last one). Same tables, same indexes, same pages to write at each
// commit: what the merge spends beyond it is its own work.
//
// The one-table floor, for reference: as many rows into one keyed scratch table.
//
// With `--servidor` the merge reaches its databases through a private Firebird server on loopback,
// the destination behind a relay that holds what crosses it `--atraso-ms` (a LAN's or a VPN's
// round trip) and counts its round trips; the floors write through the same relay.

#include "base/base_unificacao.h"
#include "db/conexao.h"
#include "db/conjunto.h"
#include "util/erro.h"
#include "rele_tcp.h"
#include "servidor_firebird.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace unificacao::bench {

inline double Memoria_Pico_MB() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return static_cast<double>(uso.ru_maxrss) / 1024.0;  // the kernel's VmHWM, in kB
}

inline double Cpu_Segundos() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    auto s = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return s(uso.ru_utime) + s(uso.ru_stime);
}

// How the run commits, for the first line of the figures.
inline QString Politica(int confirmar_a_cada, const char* registros) {
    return confirmar_a_cada > 0 ? QStringLiteral("confirmando a cada %1 %2(s)").arg(confirmar_a_cada).arg(registros)
                                : QStringLiteral("confirmando a cada segundo (padrão)");
}

inline double Segundos(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

inline QDateTime Data(int ano, int mes, int dia, int h = 0, int m = 0, int s = 0) {
    return db::Data_Hora(QDate(ano, mes, dia), QTime(h, m, s));
}

// `--linha-a-linha`: the merge sends each row on its own, as before its records travelled in blocks;
// `--em-bloco`: in blocks also without a server (by default only through one). For comparisons.
inline Base_Unificacao::Envio_Registros Gravacoes = Base_Unificacao::Envio_Registros::Automatico;

struct Argumentos {
    int n = 20000;
    int confirmar_a_cada = 0;  // 0: the merge's default, a commit about every second
    bool dobro = false;
    bool com_piso = true;
    bool servidor = false;
    int atraso_ms = 0;
    QString pasta;  // empty: the system's temporary folder, or the server's own with `servidor`
    QString carga;  // internal: the child process that builds the databases
    QString piso;   // internal: the child process that measures the floor in that folder
    qint64 commits = 0;  // internal: commits of the floor
    QString rota;   // internal: what the floor's process puts before a file to reach it
};

// False (after the usage on stderr) when the arguments are wrong.
inline bool Le_Argumentos(const QStringList& args, const char* programa, Argumentos& a) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == "--n" && i + 1 < args.size())
            a.n = args[++i].toInt();
        else if (args[i] == "--confirmar-a-cada" && i + 1 < args.size())
            a.confirmar_a_cada = args[++i].toInt();
        else if (args[i] == "--dobro")
            a.dobro = true;
        else if (args[i] == "--sem-piso")
            a.com_piso = false;
        else if (args[i] == "--servidor")
            a.servidor = true;
        else if (args[i] == "--linha-a-linha")
            Gravacoes = Base_Unificacao::Envio_Registros::Linha_A_Linha;
        else if (args[i] == "--em-bloco")
            Gravacoes = Base_Unificacao::Envio_Registros::Em_Bloco;
        else if (args[i] == "--atraso-ms" && i + 1 < args.size())
            a.atraso_ms = args[++i].toInt();
        else if (args[i] == "--pasta" && i + 1 < args.size())
            a.pasta = args[++i];
        else if (args[i] == "--carga" && i + 1 < args.size())
            a.carga = args[++i];
        else if (args[i] == "--piso" && i + 1 < args.size())
            a.piso = args[++i];
        else if (args[i] == "--commits" && i + 1 < args.size())
            a.commits = args[++i].toLongLong();
        else if (args[i] == "--rota" && i + 1 < args.size())
            a.rota = args[++i];
        else {
            std::fprintf(stderr,
                         "uso: %s [--n N] [--confirmar-a-cada K] [--dobro] [--sem-piso] [--pasta DIR] "
                         "[--servidor [--atraso-ms D]] [--linha-a-linha | --em-bloco]\n",
                         programa);
            return false;
        }
    }
    if (a.n <= 0 || a.confirmar_a_cada < 0 || a.atraso_ms < 0) {
        std::fprintf(stderr, "--n precisa ser positivo e --confirmar-a-cada e --atraso-ms, 0 ou mais\n");
        return false;
    }
    if (a.atraso_ms > 0 && !a.servidor) {
        std::fprintf(stderr, "--atraso-ms é o atraso do caminho até o servidor: vale só com --servidor\n");
        return false;
    }
    return true;
}

// How the merge reaches its databases: by file, through the embedded engine; or through a private
// Firebird server on 127.0.0.1, the destination behind a relay with the round-trip delay asked,
// the origin behind one without delay. The destination is where a merge's statements go one by
// one, each a round trip in the field; the origin is read in batches, and is often a copy brought
// to the machine: its round trips are counted apart, not delayed.
class Rota {
public:
    Rota(bool servidor, int atraso_ms) {
        if (!servidor) return;
        servidor_ = std::make_unique<teste::Servidor_Firebird>();
        if (!servidor_->ativo())
            throw Erro(QStringLiteral("O servidor Firebird não iniciou: ") + servidor_->falha());
        destino_ = std::make_unique<teste::Rele_Tcp>("127.0.0.1", servidor_->porta(), atraso_ms);
        origem_ = std::make_unique<teste::Rele_Tcp>("127.0.0.1", servidor_->porta(), 0);
    }
    bool pelo_servidor() const { return static_cast<bool>(servidor_); }
    // Where the databases are made: a folder the server can open.
    QString pasta_bancos() const { return servidor_ ? servidor_->pasta_bancos() : QDir::tempPath(); }
    QString destino(const QString& arquivo) const { return pelo(destino_.get(), arquivo); }
    QString origem(const QString& arquivo) const { return pelo(origem_.get(), arquivo); }
    // Straight to the server, for the counts around a measurement.
    QString direto(const QString& arquivo) const { return servidor_ ? servidor_->caminho(arquivo) : arquivo; }
    // What the floor's process puts before a file to reach it as the merge reached the destination.
    QString prefixo_destino() const { return destino(QString()); }
    std::uint64_t idas_e_voltas_destino() const { return destino_ ? destino_->idas_e_voltas() : 0; }
    std::uint64_t idas_e_voltas_origem() const { return origem_ ? origem_->idas_e_voltas() : 0; }
    int atraso_ms() const { return destino_ ? destino_->atraso_ms() : 0; }

private:
    static QString pelo(const teste::Rele_Tcp* rele, const QString& arquivo) {
        return rele ? QStringLiteral("127.0.0.1/%1:%2").arg(rele->porta()).arg(arquivo) : arquivo;
    }
    std::unique_ptr<teste::Servidor_Firebird> servidor_;
    std::unique_ptr<teste::Rele_Tcp> destino_, origem_;
};

// Round trips of a measurement through the relays.
struct Idas_E_Voltas {
    std::uint64_t destino = 0, origem = 0;
    static Idas_E_Voltas De(const Rota& rota) { return {rota.idas_e_voltas_destino(), rota.idas_e_voltas_origem()}; }
    Idas_E_Voltas desde(const Idas_E_Voltas& antes) const { return {destino - antes.destino, origem - antes.origem}; }
};

// The lines a measurement through the server adds after its statements per record.
inline void Mostra_Idas_E_Voltas(const Rota& rota, const Idas_E_Voltas& idas, double registros, const char* registro) {
    if (!rota.pelo_servidor()) return;
    const QString rotulo = QStringLiteral("idas e voltas por %1 ").arg(QString::fromLatin1(registro));
    std::printf("  %s%s %.1f  (origem, sem atraso: %.2f)\n", qPrintable(rotulo),
                qPrintable(QString(std::max<int>(0, 28 - static_cast<int>(rotulo.size())), u'.')),
                static_cast<double>(idas.destino) / registros, static_cast<double>(idas.origem) / registros);
    std::printf("  caminho até o destino ...... servidor em 127.0.0.1, relé de %d ms por ida e volta\n",
                rota.atraso_ms());
}

// Rows through one cached INSERT per table (the SQL text is the same for every row of a table),
// committed every `confirmar_a_cada` rows (0: only at the end).
class Carga {
public:
    explicit Carga(db::Conexao& conexao, qint64 confirmar_a_cada = 0)
        : conexao_(conexao), confirmar_a_cada_(confirmar_a_cada) {}
    void insere(const QString& tabela, const QStringList& colunas, const std::vector<db::Valor>& valores) {
        auto& sql = sql_[tabela];
        if (sql.isEmpty())
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(tabela, colunas.join(QStringLiteral(", ")),
                           QStringList(colunas.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        conexao_.executa(sql, valores);
        if (confirmar_a_cada_ > 0 && ++linhas_ % confirmar_a_cada_ == 0) conexao_.commit_retaining();
    }
    void termina() { conexao_.commit(); }

private:
    db::Conexao& conexao_;
    qint64 confirmar_a_cada_ = 0;
    qint64 linhas_ = 0;
    std::map<QString, QString> sql_;
};

// Databases of one measurement, built by a child process (`--carga`): the peak memory read here is
// then the merge's own, and no engine of this process is running while another one writes the
// files. With the floor, the destination as the merge finds it is copied beside it.
struct Bases {
    int n = 0;
    std::unique_ptr<QTemporaryDir> pasta;
    double segundos = 0;
    QString origem() const { return pasta->filePath(QStringLiteral("origem.fdb")); }
    QString destino() const { return pasta->filePath(QStringLiteral("destino.fdb")); }
};

inline Bases Prepara(int n, const QString& pasta_base, bool com_piso, const char* programa) {
    Bases b;
    b.n = n;
    b.pasta = std::make_unique<QTemporaryDir>(QDir(pasta_base).filePath(QString::fromLatin1(programa) + "-XXXXXX"));
    if (!b.pasta->isValid()) throw Erro(QStringLiteral("Não foi possível criar a pasta em %1").arg(pasta_base));
    QElapsedTimer relogio;
    relogio.start();
    QProcess carga;
    carga.setProcessChannelMode(QProcess::ForwardedChannels);
    carga.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--carga"), b.pasta->path(), QStringLiteral("--n"), QString::number(n)});
    if (!carga.waitForFinished(-1) || carga.exitStatus() != QProcess::NormalExit || carga.exitCode() != 0)
        throw Erro(QStringLiteral("A carga das bases falhou"));
    if (com_piso && !QFile::copy(b.destino(), b.pasta->filePath(QStringLiteral("destino_piso.fdb"))))
        throw Erro(QStringLiteral("Não foi possível copiar o destino para o piso"));
    b.segundos = Segundos(relogio);
    return b;
}

// Rows per table of the database at `caminho`.
using Contagem = std::map<QString, qint64>;

inline Contagem Conta(const QString& caminho, const QStringList& tabelas) {
    db::Conexao conexao(QStringLiteral("CONTAGEM"));
    conexao.define_caminho(caminho);
    conexao.abre();
    Contagem c;
    for (const QString& tabela : tabelas)
        conexao.executa(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela), {},
                        [&](std::vector<db::Valor>& linha) { c[tabela] = linha[0].inteiro64(); });
    conexao.fecha();
    return c;
}

// What a measurement checked, and its floors.
struct Conferencia {
    QStringList divergencias;  // tables whose new rows differ from what the generator implies
    qint64 linhas_segunda = -1;  // rows a second run over the same databases added
    double piso = 0, piso_uma_tabela = 0;
    qint64 linhas_piso = 0;
    bool conforme() const { return divergencias.isEmpty() && linhas_segunda == 0; }
};

// The rows the merge added (`antes` → `depois`) against what the generator implies.
inline QStringList Divergencias(const Contagem& antes, const Contagem& depois, const Contagem& esperado) {
    QStringList divergencias;
    for (const auto& [tabela, total] : depois) {
        const qint64 novas = total - antes.at(tabela);
        const qint64 devidas = esperado.count(tabela) ? esperado.at(tabela) : 0;
        if (novas != devidas)
            divergencias << QStringLiteral("%1: %2 linhas novas, esperadas %3").arg(tabela).arg(novas).arg(devidas);
    }
    return divergencias;
}

inline qint64 Linhas_Acrescentadas(const Contagem& antes, const Contagem& depois) {
    qint64 novas = 0;
    for (const auto& [tabela, total] : depois) novas += total - antes.at(tabela);
    return novas;
}

// The lines that follow the merge's own figures; `inseridas` the rows the merge inserted.
inline void Mostra_Conferencia(const Conferencia& c, double fusao, qint64 inseridas) {
    std::printf("  conferência ................ %s\n",
                c.divergencias.isEmpty() ? "linhas por tabela conforme o gerador"
                                         : qPrintable(c.divergencias.join(QStringLiteral("; "))));
    std::printf("  segunda execução ........... %lld linha(s) nova(s)%s\n", static_cast<long long>(c.linhas_segunda),
                c.linhas_segunda == 0 ? "" : "  << DUPLICOU");
    if (c.piso <= 0) return;
    std::printf("  piso, mesmas linhas ........ %.2f s  (piso / fusão %.3f)%s\n", c.piso, c.piso / fusao,
                c.linhas_piso == inseridas ? "" : "  << LINHAS DIFERENTES DA FUSÃO");
    std::printf("  piso, uma tabela ........... %.2f s  (piso / fusão %.3f)\n", c.piso_uma_tabela,
                c.piso_uma_tabela / fusao);
}

// A row's identity, to find the rows of a table that the merge added: its key columns encoded as
// the record sets encode rows.
inline std::string Chave_Da_Linha(const std::vector<db::Valor>& linha, const std::vector<int>& colunas) {
    std::vector<db::Valor> chave;
    for (const int c : colunas) chave.push_back(linha[static_cast<size_t>(c)]);
    std::string codificada;
    db::Codifica(chave, codificada);
    return codificada;
}

// Rows a table of `depois` has that the same table of `antes` lacks, by primary key (by the whole
// row where the table has none), in key order: the order the merge inserted them.
struct Linhas_Novas {
    QString tabela;
    QString insere;
    std::vector<std::vector<db::Valor>> linhas;
};

inline Linhas_Novas Novas_Da_Tabela(db::Conexao& antes, db::Conexao& depois, const QString& tabela) {
    Linhas_Novas r;
    r.tabela = tabela;
    QStringList colunas;
    for (const auto& c : depois.colunas_da_tabela(tabela)) colunas << c.nome;
    std::vector<int> chave;
    for (const QString& pk : depois.chave_primaria(tabela)) chave.push_back(static_cast<int>(colunas.indexOf(pk)));
    if (chave.empty())
        for (int c = 0; c < colunas.size(); ++c) chave.push_back(c);
    QStringList ordem;
    for (const int c : chave) ordem << colunas[c];
    const QString seleciona = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                  .arg(colunas.join(QStringLiteral(", ")), tabela, ordem.join(QStringLiteral(", ")));
    std::unordered_map<std::string, int> presentes;  // a count, for tables keyed by the whole row
    antes.executa(seleciona, {}, [&](std::vector<db::Valor>& linha) { ++presentes[Chave_Da_Linha(linha, chave)]; });
    depois.executa(seleciona, {}, [&](std::vector<db::Valor>& linha) {
        const auto p = presentes.find(Chave_Da_Linha(linha, chave));
        if (p != presentes.end() && p->second > 0)
            --p->second;
        else
            r.linhas.push_back(std::move(linha));
    });
    r.insere = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(tabela, colunas.join(QStringLiteral(", ")),
                        QStringList(colunas.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    return r;
}

// The same-rows floor, in its own process (so that its memory is not the merge's): the rows the
// merge added to `destino.fdb` inserted into `destino_piso.fdb`, through one prepared INSERT per
// table, with `commits` commit-retainings; each table's rows are spread evenly over the commits,
// except those of `fechamento` (written by the phase's closing step, after its loop), which go in
// the last one. Prints the seconds and the rows.
inline int Mede_Piso(const QString& pasta, qint64 commits, const QStringList& fechamento, const QString& rota) {
    db::Conexao antes(QStringLiteral("PISO")), depois(QStringLiteral("FUSAO"));
    antes.define_caminho(rota + QDir(pasta).filePath("destino_piso.fdb"));
    depois.define_caminho(rota + QDir(pasta).filePath("destino.fdb"));
    antes.abre();
    depois.abre();
    const auto tabelas_de = [](db::Conexao& conexao) {
        QStringList tabelas;
        conexao.executa(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
                                       "AND RDB$VIEW_BLR IS NULL ORDER BY RDB$RELATION_NAME"),
                        {}, [&](std::vector<db::Valor>& linha) { tabelas << linha[0].texto().trimmed(); });
        return tabelas;
    };
    const QStringList da_copia = tabelas_de(antes);
    QStringList tabelas = tabelas_de(depois);
    std::vector<Linhas_Novas> por_registro, no_fechamento;
    qint64 total = 0;
    // A work table the merge creates for itself (a row or so per run) is not in the copy taken
    // before it: its rows are counted as the floor's, not written.
    tabelas.removeIf([&](const QString& tabela) {
        if (da_copia.contains(tabela)) return false;
        depois.executa(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela), {},
                       [&](std::vector<db::Valor>& linha) { total += linha[0].inteiro64(); });
        return true;
    });
    for (const QString& tabela : tabelas) {
        Linhas_Novas novas = Novas_Da_Tabela(antes, depois, tabela);
        if (novas.linhas.empty()) continue;
        total += static_cast<qint64>(novas.linhas.size());
        (fechamento.contains(tabela) ? no_fechamento : por_registro).push_back(std::move(novas));
    }
    depois.fecha();
    antes.commit_retaining();

    commits = std::max<qint64>(commits, 1);
    QElapsedTimer relogio;
    relogio.start();
    for (qint64 j = 0; j < commits; ++j) {
        for (const auto& t : por_registro) {
            const auto n = static_cast<qint64>(t.linhas.size());
            for (qint64 i = j * n / commits; i < (j + 1) * n / commits; ++i)
                antes.executa(t.insere, t.linhas[static_cast<size_t>(i)]);
        }
        if (j == commits - 1)
            for (const auto& t : no_fechamento)
                for (const auto& linha : t.linhas) antes.executa(t.insere, linha);
        antes.commit_retaining();
    }
    const double s = Segundos(relogio);
    antes.commit();
    antes.fecha();
    std::printf("%.6f %lld\n", s, static_cast<long long>(total));
    return 0;
}

// Runs the floor's process (`--piso`) over the databases of `pasta`, reached as the merge reached
// its destination; its seconds and rows.
inline std::pair<double, qint64> Piso(const QString& pasta, qint64 commits, const Rota& rota) {
    QProcess piso;
    piso.setProcessChannelMode(QProcess::SeparateChannels);
    piso.setReadChannel(QProcess::StandardOutput);
    piso.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--piso"), pasta, QStringLiteral("--commits"), QString::number(commits),
                QStringLiteral("--rota"), rota.prefixo_destino()});
    if (!piso.waitForFinished(-1) || piso.exitStatus() != QProcess::NormalExit || piso.exitCode() != 0)
        throw Erro(QStringLiteral("O piso falhou: ") + QString::fromLocal8Bit(piso.readAllStandardError()));
    const QStringList partes = QString::fromLatin1(piso.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
    if (partes.size() != 2) throw Erro(QStringLiteral("O piso não disse seus números"));
    return {partes[0].toDouble(), partes[1].trimmed().toLongLong()};
}

// The one-table floor: `linhas` rows through one prepared statement into a table with a generator
// key, a primary key and an owner index like most rows of a merge (`por_dono` rows per owner, from
// `dono` up), with `commits` commit-retainings spread evenly over them. Each commit writes three or
// four pages here against the tens of pages of the tables a merged record touches, so it only shows
// what the disk allows for one table.
inline double Piso_Uma_Tabela(const QString& caminho, qint64 linhas, qint64 commits, qint64 dono, int por_dono) {
    db::Conexao conexao(QStringLiteral("PISO"));
    conexao.define_caminho(caminho);
    conexao.abre();
    for (const char* comando :
         {"CREATE TABLE BENCH_PISO (ID INTEGER NOT NULL PRIMARY KEY, DONO INTEGER, TIPO SMALLINT, NOME VARCHAR(60), "
          "VALOR NUMERIC(15,5), USUARIO INTEGER, DT_INCLUSAO TIMESTAMP, HR_INCLUSAO TIMESTAMP)",
          "CREATE INDEX IDX_BENCH_PISO ON BENCH_PISO (DONO)", "CREATE GENERATOR GEN_BENCH_PISO"}) {
        conexao.executa(QString::fromLatin1(comando), {});
        conexao.commit_retaining();
    }
    const QString insere = QStringLiteral("INSERT INTO BENCH_PISO VALUES (GEN_ID(GEN_BENCH_PISO, 1), ?, ?, ?, ?, ?, ?, ?)");
    const QDateTime dt = Data(2024, 1, 1), hr = Data(1899, 12, 30, 12);
    QElapsedTimer relogio;
    relogio.start();
    qint64 feitos = 0;
    for (qint64 i = 0; i < linhas; ++i) {
        conexao.executa(insere, {static_cast<std::int64_t>(dono + i / por_dono), 1,
                                 QStringLiteral("LINHA DO PISO %1").arg(i),
                                 db::Valor(db::Decimal{100000 + i, 5}), 0, dt, hr});
        const qint64 devidos = (i + 1) * commits / std::max<qint64>(linhas, 1);
        for (; feitos < devidos; ++feitos) conexao.commit_retaining();
    }
    for (; feitos < commits; ++feitos) conexao.commit_retaining();
    const double s = Segundos(relogio);
    conexao.commit();
    conexao.fecha();
    return s;
}

}  // namespace unificacao::bench
