#pragma once
// The five kinds of record set the phases read and write through: scratch query, origin
// cursor, destination cursor, staging set and lookup table.

#include "db/conexao.h"
#include "db/conjunto.h"

#include <string>
#include <unordered_map>

namespace unificacao::db {

// An INSERT of some columns of a record set, and where their values are in its rows.
struct Forma_Insercao {
    QString sql;
    std::vector<int> indices;
};

// The INSERTs a record set sends, one per set of columns given a value, each built once: row after
// row of a table gives the same few.
class Formas_Insercao {
public:
    const Forma_Insercao& de(const QString& tabela, const ConjuntoMemoria& conjunto, const std::vector<bool>& colunas);

private:
    std::unordered_map<std::string, Forma_Insercao> formas_;  // by '0'/'1' per column
    std::uint64_t geracao_ = 0;  // of the columns they were built for
};

// Scratch query: a one-off SELECT (a code, a count, a MAX) or a statement without result.
// A full commit of its connection closes it.
class Consulta : public ConjuntoMemoria, public Fechavel {
public:
    Consulta(QString nome, Conexao& conexao);
    ~Consulta() override;
    // Closes, replaces the statement and opens it; columns are read by name (an empty result
    // reads as NULL).
    void seleciona(const QString& sql, const std::vector<Valor>& parametros = {});
    void executa(const QString& sql, const std::vector<Valor>& parametros = {});
    void fecha() override;
    Conexao& conexao() const { return conexao_; }

private:
    Conexao& conexao_;
};

// Origin cursor: the whole result of its SELECT, fetched at open.
class Cursor : public ConjuntoMemoria {
public:
    Cursor(QString nome, Conexao& conexao);
    void abre(const QString& sql, const std::vector<Valor>& parametros = {});
    // Holds `linhas`, rows `comando` read on this cursor's connection and encoded (`Codifica`)
    // elsewhere (see Leitura_Em_Lotes).
    void abre_com(const fb::Comando& comando, const std::vector<std::string>& linhas) {
        carrega_linhas(comando, conexao_, linhas);
    }
    void fecha();

protected:
    Conexao& conexao_;
};

// A record set whose posted rows wait in memory until they are applied to the destination.
class ConjuntoAplicavel : public ConjuntoMemoria {
public:
    void insere();
    void edita() { ConjuntoMemoria::edita(); }
    void define(const QString& coluna, const Valor& valor) { ConjuntoMemoria::define(coluna, valor); }
    void cancela() { ConjuntoMemoria::cancela(); }
    // Post: checks the required columns; the row joins the pending rows, nothing is sent.
    void grava();
    // Sends the pending rows in the order they were posted. A row the database rejects is
    // dropped from the set and raises an error with the database's message and the table;
    // the rows applied before it stay, the rows after it stay pending.
    int aplica();
    int pendentes() const { return static_cast<int>(pendentes_.size()); }

protected:
    ConjuntoAplicavel(QString nome, Conexao& conexao) : ConjuntoMemoria(std::move(nome)), conexao_(conexao) {}
    virtual void prepara_para_inserir() {}
    QString tabela_de_escrita() const;
    void descarta_pendentes() { pendentes_.clear(); }

    Conexao& conexao_;

private:
    struct Alteracao {
        bool insercao = true;
        int linha = 0;
        std::vector<bool> colunas;
        std::string original;
    };
    void envia(const Alteracao& alteracao);
    std::vector<Alteracao> pendentes_;
    Formas_Insercao formas_;
};

// Destination cursor: reads like an origin cursor; rows can be edited or inserted and applied.
class CursorDestino : public ConjuntoAplicavel {
public:
    CursorDestino(QString nome, Conexao& conexao) : ConjuntoAplicavel(std::move(nome), conexao) {}
    void abre(const QString& sql, const std::vector<Valor>& parametros = {});
    void fecha();
};

// Staging set over one destination table, opened on a row-less query.
class ConjuntoInclusao : public ConjuntoAplicavel {
public:
    ConjuntoInclusao(QString nome, Conexao& conexao, const TabelaFixa& tabela, QString consulta);
    const TabelaFixa& tabela() const { return tabela_; }
    void abre();  // on the current query; an open set stays as it is
    // Opens without asking the database, for a query the caller knows finds no row (a search
    // under a key just generated); the first open of the set still asks, for its columns.
    void abre_sem_linhas();
    void fecha();
    // The next open runs this SELECT instead, with these parameters (kept for every reopen on the
    // same attachment).
    void substitui_consulta(const QString& sql, std::vector<Valor> parametros = {});
    const QString& consulta() const { return consulta_; }
    // The 500-row rule: when the set holds more than 500 rows, close and reopen it.
    bool reinicia_se_cheio();

protected:
    void prepara_para_inserir() override { abre(); }

private:
    // The set's columns (their sizes), rows and pending rows, and a query it was given, belong to
    // the attachment they were read or given on: once the connection has reached a database anew
    // (another one, or the same path reopened), the set starts as a new set would.
    void confere_anexo();

    const TabelaFixa& tabela_;
    const QString consulta_inicial_;
    QString consulta_;
    std::vector<Valor> parametros_;
    std::uint64_t anexo_ = 0;           // the columns' attachment
    static constexpr std::uint64_t kProximoAnexo = ~std::uint64_t{0};
    std::uint64_t anexo_consulta_ = 0;  // the replaced query's; 0 while the initial one is in force
};

// Lookup table: a destination table read once and searched in memory; a posted row is
// written to the database at once. A full commit of its connection closes it.
class TabelaPesquisa : public ConjuntoMemoria, public Fechavel {
public:
    TabelaPesquisa(QString nome, Conexao& conexao, const TabelaFixa& tabela);
    ~TabelaPesquisa() override;
    const TabelaFixa& tabela() const { return tabela_; }
    void abre();  // an open table stays as it is
    void fecha() override;
    // Reads the table again with `condicao` as its WHERE clause; it stays in force for every
    // later open, locate, count and insert until another one replaces it ("" = whole table).
    void restringe(const QString& condicao);
    const QString& restricao() const { return restricao_; }

    // A table a full commit has closed is read again before it is searched.
    bool localiza(const QString& colunas, const std::vector<Valor>& valores,
                  Brancos_Finais brancos = Brancos_Finais::Contam) {
        abre();
        return ConjuntoMemoria::localiza(colunas, valores, brancos);
    }
    void insere();
    void define(const QString& coluna, const Valor& valor) { ConjuntoMemoria::define(coluna, valor); }
    void cancela() { ConjuntoMemoria::cancela(); }
    // Checks the required columns and writes the row to the database at once; a rejection
    // raises the database's error and leaves the row unposted.
    void grava();

private:
    Conexao& conexao_;
    const TabelaFixa& tabela_;
    QString restricao_;
    // A restriction holds on the attachment it was set on; the table's rows, on the one they were
    // read on.
    std::uint64_t anexo_restricao_ = 0, anexo_ = 0;
    Formas_Insercao formas_;
};

}  // namespace unificacao::db
