#pragma once
// A database connection with its one transaction: read committed, record versions, no wait,
// started on first use. Commit-retaining keeps everything open; a full commit closes the
// connection's scratch queries and lookup tables; disconnecting commits.

#include "db/colunas.h"
#include "db/posse.h"
#include "db/valor.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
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

class Conexao {
public:
    explicit Conexao(QString nome);
    ~Conexao();
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    const QString& nome() const { return nome_; }
    void define_caminho(const QString& caminho) { caminho_ = caminho; }
    const QString& caminho() const { return caminho_; }

    // Connects with the user of ISC_USER (default "SYSDBA") and the password of ISC_PASSWORD.
    void abre();
    // Closes the scratch queries and lookup tables, commits an active transaction, disconnects.
    // The handles are let go even when the database refuses the commit or the disconnection
    // (the refusal is raised afterwards), so the connection can be opened again.
    void fecha();
    bool aberta() const { return static_cast<bool>(anexo_); }
    bool transacao_ativa() const { return static_cast<bool>(transacao_); }

    // Inside a record unit a commit-retaining only marks the work as pending: the unit commits
    // once, when its record is complete.
    void commit_retaining();
    // A commit the database refuses undoes the transaction and lets its handle go, then raises.
    void commit();
    // Commits actually sent to the database (commit-retaining or full).
    std::uint64_t confirmacoes() const { return confirmacoes_; }

    // Record unit: a savepoint on the open transaction. The unit ends by `conclui_unidade`
    // (the savepoint released; `confirma` commits with commit-retaining) or by `desfaz_unidade`
    // (back to the savepoint: every row written since is gone).
    void inicia_unidade();
    void conclui_unidade(bool confirma);
    void desfaz_unidade();
    bool em_unidade() const { return em_unidade_; }

    // For the record sets of this connection.
    fb::Comando& comando(const QString& sql);
    size_t comandos_preparados() const { return comandos_.size(); }
    // Drops every prepared statement and the column and key lists read from the database. Done
    // by itself around each DDL statement and at its commit.
    void esquece_comandos();
    // Runs `sql` and hands every row to `linha`.
    void executa(const QString& sql, const std::vector<Valor>& parametros,
                 const std::function<void(std::vector<Valor>&)>& linha = {});
    Firebird::ITransaction* transacao();
    Firebird::IAttachment* anexo();
    const std::vector<ColunaBanco>& colunas_da_tabela(const QString& tabela);
    const std::vector<QString>& chave_primaria(const QString& tabela);
    void registra(Fechavel* conjunto);
    void remove(Fechavel* conjunto);

    // A new empty database (WIN1252, dialect 3) at `caminho`; forced writes as asked.
    static void Cria_Banco(const QString& caminho, bool escrita_forcada);

private:
    void fecha_conjuntos();
    void confirmado();
    void desfaz_transacao();  // rollback; the handle goes even when the rollback fails

    QString nome_;
    QString caminho_;
    bool em_unidade_ = false;
    bool ddl_pendente_ = false;
    std::uint64_t confirmacoes_ = 0;
    fb::Posse<Firebird::IAttachment> anexo_;
    fb::Posse<Firebird::ITransaction> transacao_;
    // Prepared statements by SQL text, the least recently used dropped beyond kMaximoComandos:
    // statements built with literals (one per client code, say) must not pile up for a whole run.
    static constexpr size_t kMaximoComandos = 512;
    struct ComandoGuardado {
        std::unique_ptr<fb::Comando> comando;
        std::list<QString>::iterator uso;
    };
    std::unordered_map<QString, ComandoGuardado> comandos_;
    std::list<QString> usos_;  // most recent first
    std::unordered_map<QString, std::vector<ColunaBanco>> colunas_;
    std::unordered_map<QString, std::vector<QString>> chaves_;
    std::vector<Fechavel*> conjuntos_;
};

// Converts a database column description into the kinds of the fixed column lists.
TipoColuna Tipo_Da_Coluna(unsigned tipo_sql, int subtipo, int escala);

}  // namespace unificacao::db
