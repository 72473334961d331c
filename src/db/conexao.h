#pragma once
// A database connection with its one transaction: read committed, record versions, no wait,
// started on first use. Commit-retaining keeps everything open; a full commit closes the
// connection's scratch queries and lookup tables; disconnecting commits.

#include "db/colunas.h"
#include "db/valor.h"

#include <QString>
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
    void fecha();
    bool aberta() const { return anexo_ != nullptr; }
    bool transacao_ativa() const { return transacao_ != nullptr; }

    // Inside a record unit a commit-retaining only marks the work as pending: the unit commits
    // once, when its record is complete.
    void commit_retaining();
    void commit();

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
    // Drops the prepared statements and the column lists read so far: after DDL they describe
    // tables as they were.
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

    QString nome_;
    QString caminho_;
    bool em_unidade_ = false;
    Firebird::IAttachment* anexo_ = nullptr;
    Firebird::ITransaction* transacao_ = nullptr;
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
