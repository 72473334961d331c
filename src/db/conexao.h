#pragma once
// A database connection with its one transaction: read committed, record versions, started on
// first use. A row another user holds locked is waited for up to `espera_bloqueio()` seconds (a
// shop's databases are in use during a merge); after that the statement fails with the engine's
// lock time-out. Commit-retaining keeps everything open; a full commit closes the
// connection's scratch queries and lookup tables; disconnecting commits.
//
// Dry run (`define_simulacao(true)`): the run goes through every statement as usual but nothing
// is ever committed. Commit-retaining does nothing; a full commit only closes the scratch
// queries and lookup tables (they read again inside the same transaction and see its rows);
// savepoints and record units work as usual; disconnecting rolls the transaction back.
// Generator keys are taken from the generator's current value plus a count kept here, since
// GEN_ID acts outside the transaction: the generators are left as they were.
// DDL is refused while simulating, with an error naming the statement: its effect reaches later
// statements only once committed, which a dry run never does, so what follows it would fail or
// read the old structure. A step that runs DDL (adds a column, creates a work table) asks
// `simulacao()` first and skips it or emulates its effect (takes the old value from where the
// new column would, keeps the table's rows in memory...), so that every other statement of
// the step still runs.

#include "db/colunas.h"
#include "db/comandos_preparados.h"
#include "db/envio_em_bloco.h"
#include "db/erro_banco.h"
#include "db/fila_paralela.h"
#include "db/posse.h"
#include "db/valor.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
}  // namespace Firebird

namespace unificacao::db {

namespace fb {
class Comando;
}

// Record sets that a full commit or a disconnection closes (scratch queries, lookup tables).
class Fechavel {
public:
    virtual ~Fechavel() = default;
    virtual void fecha() = 0;
};

// A column as the database describes it.
struct ColunaBanco {
    QString nome;
    TipoColuna tipo = TipoColuna::Texto;
    int tamanho = 0;
    int escala = 0;
    QString relacao;  // table the column comes from, empty for expressions
};

// The rows a record unit kept to send together were refused, or could not be sent as one block:
// nothing of them stayed, and the record is to run again with its statements sent one at a time,
// so that the refusal reaches the step that wrote the row, as it always did. Not an exception of
// the program's kinds: no step of a record catches it for a refusal of its own.
struct Falha_Adiada {
    Erro_Banco erro;
};

// Rows a table received through one connection: INSERT and UPDATE statements the database
// accepted (staging-set applies, lookup-table posts, destination-cursor edits, plain statements).
struct Linhas_Tabela {
    std::int64_t incluidas = 0;
    std::int64_t alteradas = 0;
    bool operator==(const Linhas_Tabela&) const = default;
};

class Conexao {
public:
    // `lado`: "origem" or "destino", how the operator's messages name this database.
    explicit Conexao(QString nome, QString lado = {});
    ~Conexao();
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    const QString& nome() const { return nome_; }
    const QString& lado() const { return lado_; }
    // "banco de origem", "banco de destino"; the internal name when the side is not set.
    QString descricao() const;
    void define_caminho(const QString& caminho) { caminho_ = caminho; }
    const QString& caminho() const { return caminho_; }

    static constexpr int kEsperaBloqueioPadrao = 30;
    // Seconds a statement waits for a row locked by another transaction (at least 1); takes
    // effect from the next transaction.
    void define_espera_bloqueio(int segundos);
    int espera_bloqueio() const { return espera_bloqueio_; }

    // Connects with the user of ISC_USER (default "SYSDBA") and the password of ISC_PASSWORD.
    void abre();
    // Closes the scratch queries and lookup tables, commits an active transaction, disconnects.
    // The handles are let go even when the database refuses the commit or the disconnection
    // (the refusal is raised afterwards), so the connection can be opened again.
    //
    // Once the engine reports the attachment lost (shut down, connection or network lost: see
    // E_Conexao_Perdida), nothing more is sent on it: every later statement, commit or rollback
    // raises that first error again, a record unit is not undone (the server undoes the dropped
    // attachment's transaction), and closing only lets the handles go.
    void fecha();
    bool aberta() const { return static_cast<bool>(anexo_); }
    // The attachment the connection holds (or last held): a number no other opening of any
    // connection of the process had. What a record set read of a database (its columns and their
    // sizes, its query's key values) belongs to the attachment it was read on; 0 before the first.
    std::uint64_t anexo_atual() const { return anexo_atual_; }
    bool transacao_ativa() const { return static_cast<bool>(transacao_); }

    // Inside a record unit a commit-retaining only marks the work as pending: the unit commits
    // once, when its record is complete.
    void commit_retaining();
    // A commit the database refuses undoes the transaction and lets its handle go, then raises.
    void commit();
    // Runs right before every commit sent outside a record unit (commit-retaining or full; a dry
    // run sends none), so that what the work must hold once others see it is confirmed then; an
    // error it raises keeps the commit from being sent. An empty function: none.
    void define_antes_de_confirmar(std::function<void()> verificacao) { antes_de_confirmar_ = std::move(verificacao); }
    // Commits actually sent to the database (commit-retaining or full).
    std::uint64_t confirmacoes() const { return confirmacoes_; }
    // Time since the last commit (or since the transaction began).
    std::chrono::steady_clock::duration desde_confirmacao() const {
        return std::chrono::steady_clock::now() - ultima_confirmacao_;
    }
    // Rolls the transaction back; like a full commit it closes the scratch queries and lookup
    // tables.
    void rollback();

    // Dry run: set while no transaction is active (an error otherwise, since a later commit
    // would keep what was simulated or a rollback would lose what was not). Kept across
    // disconnections until changed.
    void define_simulacao(bool simulacao);
    bool simulacao() const { return simulacao_; }
    // In a dry run, the key `GEN_ID(gerador, 1)` would have given, on top of `atual`
    // (`GEN_ID(gerador, 0)`).
    std::int64_t proximo_valor_simulado(const QString& gerador, std::int64_t atual);

    // Rows sent per table (upper-case name) since the connection was opened; kept after it is
    // closed until the next open. Rows written inside a record unit count once the unit ends
    // whole; a unit undone takes its rows back. INSERT ... SELECT and UPDATE count the rows the
    // database reports; other statements (UPDATE OR INSERT, MERGE, EXECUTE BLOCK) are not counted.
    const std::map<QString, Linhas_Tabela>& linhas_por_tabela() const { return linhas_; }
    // A new run counts from nothing, also when it ends before this connection is opened.
    void esquece_linhas() { linhas_.clear(); }

    // Record unit: a savepoint on the open transaction. The unit ends by `conclui_unidade`
    // (the savepoint released; `confirma` commits with commit-retaining) or by `desfaz_unidade`
    // (back to the savepoint: every row written since is gone).
    //
    // A unit `em_bloco` keeps its single-row INSERTs in memory (Envio_Em_Bloco) and sends them
    // together: at `envia_unidade`, or before any other statement of the unit, which may read
    // them. Its savepoint is sent only when something of the unit must reach the database before
    // its end (a read after rows kept, an UPDATE, rows that need more than one block); a unit
    // whose rows fit one block is that one statement, whole or not at all, and undoing it before
    // then only drops what it kept. A refusal of rows kept raises Falha_Adiada.
    void inicia_unidade(bool em_bloco = false);
    // Sends what the unit kept (see inicia_unidade); the unit stays open.
    void envia_unidade();
    bool unidade_em_bloco() const { return em_unidade_ && em_bloco_; }
    std::uint64_t blocos_enviados() const { return envio_.blocos_enviados(); }
    std::uint64_t blocos_preparados() const { return envio_.blocos_preparados(); }
    // Keys drawn one at a time from generators (Proximo_Valor_Gerador) while `anota_chaves` is on
    // are noted; `devolve_chaves_anotadas` hands them out again, generator by generator in the
    // order drawn, before any new one: a record none of whose rows stayed, run again, takes the
    // keys it took the first time. `esquece_chaves_anotadas` ends both.
    void anota_chaves();
    void devolve_chaves_anotadas();
    void esquece_chaves_anotadas();
    std::optional<std::int64_t> chave_devolvida(const QString& gerador);
    void chave_tirada(const QString& gerador, std::int64_t valor);
    void conclui_unidade(bool confirma);
    void desfaz_unidade();
    bool em_unidade() const { return em_unidade_; }

    // For the record sets of this connection.
    fb::Comando& comando(const QString& sql);
    // A statement of the caller's own, which the connection's cache never drops.
    std::unique_ptr<fb::Comando> prepara(const QString& sql);
    size_t comandos_preparados() const { return comandos_.quantidade(); }
    // Drops every prepared statement and the column and key lists read from the database. Done
    // by itself around each DDL statement and at its commit.
    void esquece_comandos();
    // Runs `tarefa` on the connection's reading thread, after the tasks given before it, and
    // returns at once. A task reads through statements of its own (never one `comando()` keeps)
    // on the transaction open when it was given; the engine takes one call of a connection at a
    // time. Every end of the transaction (commit, commit-retaining, rollback, disconnection) and
    // every DDL statement first waits for the tasks given.
    std::future<void> em_paralelo(std::function<void()> tarefa) { return paralela_.envia(std::move(tarefa)); }

    // Runs `sql` and hands every row to `linha`.
    void executa(const QString& sql, const std::vector<Valor>& parametros,
                 const std::function<void(std::vector<Valor>&)>& linha = {});
    Firebird::ITransaction* transacao();
    // The transaction for running `comando` (a record set's statement): what a unit in blocks
    // kept is sent first when the statement may read it or writes (see inicia_unidade).
    Firebird::ITransaction* transacao_para(fb::Comando& comando);
    // While one lives, the reads of the connection leave what a unit in blocks kept unsent: for a
    // read the caller knows no row of the unit can answer (a duplicate test whose values no row of
    // the unit has). Writes still send it.
    class Leitura_Sem_Envio {
    public:
        explicit Leitura_Sem_Envio(Conexao& conexao) : conexao_(conexao) { ++conexao_.leituras_sem_envio_; }
        ~Leitura_Sem_Envio() { --conexao_.leituras_sem_envio_; }
        Leitura_Sem_Envio(const Leitura_Sem_Envio&) = delete;
        Leitura_Sem_Envio& operator=(const Leitura_Sem_Envio&) = delete;

    private:
        Conexao& conexao_;
    };
    Firebird::IAttachment* anexo();
    const std::vector<ColunaBanco>& colunas_da_tabela(const QString& tabela);
    const std::vector<QString>& chave_primaria(const QString& tabela);
    void registra(Fechavel* conjunto);
    void remove(Fechavel* conjunto);

    // Who the database is, whatever path, link or server it was reached by: the engine's identity
    // of the file with the database's creation moment. Two connections with the same identity are
    // the same database.
    QString identidade();

    // A new empty database (WIN1252, dialect 3) at `caminho`; forced writes as asked.
    static void Cria_Banco(const QString& caminho, bool escrita_forcada);

private:
    void fecha_conjuntos();
    void confirmado();
    void desfaz_transacao();  // rollback; the handle goes even when the rollback fails
    void confere_simulacao(const QString& sql) const;
    void conta_linhas(fb::Comando& comando);
    // The transaction, started when needed, with nothing of a unit in blocks sent first.
    Firebird::ITransaction* transacao_sem_envio();
    // Before a statement of a unit in blocks runs: what the unit kept is sent, under its
    // savepoint, when the statement may read it (`le`) or writes (`escreve`).
    void antes_de_executar(bool le, bool escreve);
    void antes_de_executar(fb::Comando& comando);
    // Whether `tabela` has triggers of its own, active (asked once per table and opening).
    bool tem_gatilhos(const QString& tabela);
    void salva_unidade();
    void envia_guardados();
    void antes_de_confirmar();

    template <class F>
    void No_Contexto(F&& f);

    QString nome_;
    QString lado_;
    QString caminho_;
    int espera_bloqueio_ = kEsperaBloqueioPadrao;
    bool em_unidade_ = false;
    bool em_bloco_ = false;          // the open unit keeps its INSERTs (inicia_unidade)
    bool unidade_salva_ = false;     // its savepoint was sent
    Envio_Em_Bloco envio_;
    bool anotando_chaves_ = false;
    std::vector<std::pair<QString, std::int64_t>> chaves_anotadas_, chaves_a_devolver_;
    int leituras_sem_envio_ = 0;
    std::unordered_map<QString, bool> gatilhos_;
    std::thread::id dono_unidade_;   // the thread that opened the unit
    bool simulacao_ = false;
    std::map<QString, Linhas_Tabela> linhas_;
    // The open record unit's rows, by table: the few tables of one record, searched in turn and
    // emptied at each record without giving their memory back.
    std::vector<std::pair<QString, Linhas_Tabela>> linhas_da_unidade_;
    std::unordered_map<QString, std::int64_t> geradores_simulados_;
    bool ddl_pendente_ = false;
    std::uint64_t anexo_atual_ = 0;
    std::uint64_t confirmacoes_ = 0;
    std::chrono::steady_clock::time_point ultima_confirmacao_ = std::chrono::steady_clock::now();
    // The attachment's, new at each opening; before the handles, which look at it as they go.
    std::shared_ptr<fb::Estado_Anexo> estado_;
    fb::Posse<Firebird::IAttachment> anexo_;
    fb::Posse<Firebird::ITransaction> transacao_;
    Comandos_Preparados comandos_;
    std::unordered_map<QString, std::vector<ColunaBanco>> colunas_;
    std::unordered_map<QString, std::vector<QString>> chaves_;
    std::vector<Fechavel*> conjuntos_;
    Fila_Paralela paralela_;
    std::function<void()> antes_de_confirmar_;
    bool confirmando_ = false;  // a commit asked for by the check itself does not check again
};

// Converts a database column description into the kinds of the fixed column lists.
TipoColuna Tipo_Da_Coluna(unsigned tipo_sql, int subtipo, int escala);

}  // namespace unificacao::db
