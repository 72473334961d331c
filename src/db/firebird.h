#pragma once
// The one place that talks to the Firebird OO API's status vector: every call goes through
// Chama(), which turns the client's exception into an Erro with the client's own message.

#include "db/posse.h"
#include "db/erro_banco.h"
#include "db/leitor_sql.h"
#include "db/valor.h"
#include "util/erro.h"

#include <cstdint>
#include <firebird/Interface.h>

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace unificacao::db::fb {

// Types of Firebird 4 that a Firebird 3 client's headers do not name. Each connection asks for
// them as Firebird 3 types; a Firebird 4 client still meets them where a statement asks for them.
inline constexpr unsigned kSqlInt128 = 32752;
inline constexpr unsigned kSqlDecFloat16 = 32760;
inline constexpr unsigned kSqlDecFloat34 = 32762;
inline constexpr unsigned kSqlHoraFuso = 32756;
inline constexpr unsigned kSqlDataHoraFuso = 32754;
inline constexpr unsigned kSqlHoraFusoEx = 32750;
inline constexpr unsigned kSqlDataHoraFusoEx = 32748;

Firebird::IMaster* Mestre();

// The client's message text (lines joined by "\n-"), converted to UTF-8.
QString Texto_Status(const Firebird::IStatus* status);

// A call on an attachment whose state `anexo` keeps: refused without being sent once it is lost,
// and its own failure marks it lost when it tells so.
template <class F>
auto Chama(Estado_Anexo* anexo, F&& f) {
    if (anexo) anexo->confere();
    Posse<Firebird::IStatus> vetor(Mestre()->getStatus());
    Firebird::ThrowStatusWrapper status(vetor.get());
    try {
        return f(&status);
    } catch (const Firebird::FbException& e) {
        const Erro_Banco erro = Erro_Do_Status(e.getStatus());
        if (anexo) anexo->observa(erro);
        Lanca_Erro_Banco(erro);
    }
}
// A call that sends nothing to a database (builders, metadata) or whose attachment is not kept.
template <class F>
auto Chama(F&& f) {
    return Chama(static_cast<Estado_Anexo*>(nullptr), std::forward<F>(f));
}

// The table a statement works on: the one after INSERT INTO, UPDATE, DELETE FROM or the first
// FROM; empty when none is found.
QString Tabela_Do_Comando(const QString& sql);

// Layout of one message (input parameters or output row).
struct Layout {
    Posse<Firebird::IMessageMetadata> meta;
    unsigned tamanho = 0;
    struct Campo {
        unsigned tipo = 0;  // SQL_xxx without the nullable bit
        int subtipo = 0;
        unsigned comprimento = 0;
        int escala = 0;
        unsigned charset = 0;
        unsigned deslocamento = 0;
        unsigned deslocamento_nulo = 0;
        QString nome, relacao, campo;
    };
    std::vector<Campo> campos;

    Layout() = default;
    explicit Layout(Posse<Firebird::IMessageMetadata> m);
};

// A prepared statement, kept in its connection's cache for the connection's lifetime.
// Statements executed (and cursors opened) by this process, on every connection: the benchmarks'
// count of the statements a merged record costs.
std::uint64_t Comandos_Executados();

class Comando {
public:
    // `lado`: "origem" or "destino", for the operator's line of a failure (none for tools);
    // `estado`: the attachment's, shared by every statement prepared on it.
    Comando(Firebird::IAttachment* anexo, Firebird::ITransaction* transacao, const QString& sql,
            const QString& lado = {}, std::shared_ptr<Estado_Anexo> estado = {});
    // Frees the statement; when the attachment is gone, only the handle is dropped, and when it is
    // lost not even that (see Posse).
    ~Comando();
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;

    const QString& sql() const { return sql_; }
    // Unique to this preparation in the process: a statement prepared again (after DDL, or once
    // dropped from its connection's cache) gets another, even at the same address.
    std::uint64_t preparacao() const { return preparacao_; }
    bool devolve_linhas() const { return devolve_linhas_; }
    // A SELECT that locks the rows it reads (WITH LOCK, FOR UPDATE): it changes them as a write would.
    bool bloqueia() const { return bloqueia_; }
    // A SELECT of generators alone (SELECT GEN_ID(...) FROM RDB$DATABASE): it reads no row of any table.
    bool so_geradores() const { return so_geradores_; }
    // The tables a SELECT names (Tabelas_Lidas), read from its text the first time asked.
    const std::vector<QString>& tabelas_lidas();
    // CREATE, ALTER, DROP...: the shapes of the statements prepared before it may change.
    bool e_ddl() const { return e_ddl_; }
    const Layout& saida() const { return *saida_; }
    // The parameters as the database described them.
    const Layout& entrada() const { return *entrada_base_; }
    // What the statement writes, read from its text the first time it is asked.
    const Escrita_Sql& escrita() {
        if (!escrita_) escrita_ = Escrita_Do_Comando(sql_);
        return *escrita_;
    }

    // Runs the statement; each row of a SELECT is handed to `linha` (the vector is reused).
    void executa(Firebird::ITransaction* transacao, const std::vector<Valor>& parametros,
                 const std::function<void(std::vector<Valor>&)>& linha = {});
    // Rows the last execution inserted, updated or deleted, as the database counts them.
    std::uint64_t linhas_afetadas();

    // A SELECT read row by row, for a loop that walks its rows instead of holding them:
    // `abre_cursor` opens it, `proxima` fetches the next row (false at the end, the cursor then
    // closed), `fecha_cursor` lets it go and never raises. While it is open the statement runs
    // nothing else.
    void abre_cursor(Firebird::ITransaction* transacao, const std::vector<Valor>& parametros);
    bool proxima(Firebird::ITransaction* transacao, std::vector<Valor>& linha);
    void fecha_cursor() noexcept;

private:
    template <class F>
    auto No_Contexto(F&& f);
    bool parametro_maior_que_a_coluna(const std::vector<Valor>& parametros) const;
    void executa_sem_contexto(Firebird::ITransaction* transacao, const std::vector<Valor>& parametros,
                              const std::function<void(std::vector<Valor>&)>& linha);
    // Fills the input buffer with the parameters; the metadata to pass (none without parameters).
    Firebird::IMessageMetadata* prepara_entrada(Firebird::ITransaction* transacao,
                                                const std::vector<Valor>& parametros);
    const Layout& entrada_para(const std::vector<Valor>& parametros);
    void preenche_entrada(Firebird::ITransaction* transacao, const Layout& layout,
                          const std::vector<Valor>& parametros, unsigned char* buffer);
    void le_saida(Firebird::ITransaction* transacao, const unsigned char* buffer, std::vector<Valor>& linha);

    Firebird::IAttachment* anexo_;
    std::shared_ptr<Estado_Anexo> estado_;  // before the handles: they look at it as they go
    Posse<Firebird::IStatement> comando_;
    QString sql_;
    std::uint64_t preparacao_ = 0;
    QString lado_;
    bool devolve_linhas_ = false;
    bool bloqueia_ = false;
    bool so_geradores_ = false;
    bool e_ddl_ = false;
    std::unique_ptr<Layout> entrada_base_;
    std::unique_ptr<Layout> saida_;
    std::map<std::string, std::unique_ptr<Layout>> entradas_;  // per shape of the parameters
    // entrada_para's scratch, kept from call to call: the shape of the parameters and their lengths
    std::string forma_;
    std::vector<unsigned> comprimentos_;
    std::vector<Valor> vistos_;  // the last value other than NULL of each place (entrada_para)
    const std::string* ultima_forma_ = nullptr;  // key in `entradas_` of the layout last used
    const Layout* ultima_entrada_ = nullptr;
    std::vector<std::int64_t> buffer_entrada_, buffer_saida_;
    Posse<Firebird::IResultSet> cursor_;  // the one abre_cursor opened
    std::optional<Escrita_Sql> escrita_;
    std::optional<std::vector<QString>> tabelas_lidas_;
};

}  // namespace unificacao::db::fb
