#pragma once
// Everything a run works on: the two connections, every record set of the window's list, the
// duplicates report, the run-wide state and the operator. The window owns one for the
// program's lifetime, so its grids can show the staging sets between runs.

#include "db/chaves.h"
#include "db/conjuntos.h"
#include "db/erro_banco.h"
#include "base/contexto.h"
#include "base/operador.h"
#include "base/produto_corrente.h"
#include "base/textos_destino.h"
#include "util/erro.h"

#include <QFile>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace unificacao {

// The duplicates report: WIN1252 text with CR LF line ends. Each line goes to the file as it is
// written, so a full disk ends the run at the client that could not be listed.
class Arquivo_Duplicados {
public:
    void abre(const QString& caminho);  // creates or truncates; writes the heading, if any
    // A first line written at every open (a dry run says so at the top of its report).
    void define_cabecalho(const QString& linha) { cabecalho_ = linha; }
    void escreve_linha(const QString& linha);
    // Flushes to disk and closes; never raises (it also runs while an error is on its way): a
    // failure is kept for `conclui`. Closing a closed file does nothing.
    void fecha();
    // Closes, then raises the failure to flush or close the report, naming the file.
    void conclui();
    bool aberto() const { return arquivo_.isOpen(); }

private:
    QFile arquivo_;
    QString falha_;
    QString cabecalho_;
};

// An origin record the run found already in the destination and therefore did not add.
struct Registro_Reconhecido {
    QString tipo;      // "Funcionário", "Cliente", "Fornecedor", "Produto"
    QString registro;  // the origin record: code and name or description
    QString motivo;    // what matched, with the value and the destination record
};

// An origin record that failed and was left out of the destination, with the reason.
struct Registro_Com_Falha {
    QString registro;  // as the status bar names it: "Produto: 12 - COCA", "Cliente: ANA"
    QString mensagem;  // the database's message, or what the origin lacks
};

// Answers of lookups that, once a row is found, hold for the rest of the run: nothing the run
// does removes or changes the rows they read, but for what an undone record wrote, so every
// answer is forgotten when a record is undone, and when either connection commits in full,
// rolls back or closes. An answer that found no row is never kept: the run may create the row; a
// row found keeps its answer, NULL included.
class Respostas_Guardadas : public db::Fechavel {
public:
    // Column `coluna` of the first row of `sql` with `parametros`, run on `consulta` unless
    // already answered; NULL when no row (or the row holds NULL).
    db::Valor primeiro(db::Consulta& consulta, const QString& sql, const std::vector<db::Valor>& parametros,
                       const QString& coluna);
    // The whole numbers in the first column of every row of `sql` with `parametros`, read on
    // `conexao` unless already read.
    const std::unordered_set<std::int64_t>& inteiros(db::Conexao& conexao, const QString& sql,
                                                     const std::vector<db::Valor>& parametros);
    // A row the run has just written that `sql` with `parametros` finds: its number joins the
    // answer of `inteiros`, when one is kept (and goes with it when it is forgotten).
    void acrescenta_inteiro(db::Conexao& conexao, const QString& sql, const std::vector<db::Valor>& parametros,
                            std::int64_t valor);
    void esquece() {
        respostas_.clear();
        inteiros_.clear();
    }
    void fecha() override { esquece(); }

private:
    std::unordered_map<std::string, db::Valor> respostas_;
    std::unordered_map<std::string, std::unordered_set<std::int64_t>> inteiros_;
    std::string chave_;
    void chave_inteiros(const db::Conexao& conexao, const QString& sql, const std::vector<db::Valor>& parametros);
};

class Base_Unificacao {
public:
    Base_Unificacao();
    ~Base_Unificacao();

    // The operator of the run in progress (set by the run driver).
    Operador& operador() { return *operador_; }
    void define_operador(Operador* operador) { operador_ = operador; }

    // Status text, then lets the window process its messages; a close asked meanwhile ends the run.
    void Mensagem_Status(const QString& texto);
    void Processa_Mensagens();
    // Adds 1 to the counter and shows it with six digits.
    void Atualiza_Contador(Contador contador);
    void Registra_Log(const QString& linha) {
        if (log_adiado_ativo_)
            log_adiado_.push_back(linha);
        else
            operador_->Registra_Log(linha);
    }

    Contexto_Unificacao contexto;
    // The origin product being merged and what it has become in the destination.
    Produto_Corrente Produto;
    // The template of the product phase's new per-establishment rows.
    Modelo_Estabelecimento Modelo_Estab;
    // Lookups answered once per run (see Respostas_Guardadas).
    Respostas_Guardadas Respostas;

    // Record units. A merged record (an employee; a client or supplier with its children; a
    // product with everything hanging on it) is written whole or not at all: `Em_Registro`
    // takes a savepoint, runs `registro`, and releases it once it is complete; any error goes back
    // to the savepoint, makes every lookup table and staging set forget what the record wrote, and
    // goes on. Completed records are committed in groups (see `Confirmar_A_Cada`).
    //
    // When `Em_Bloco_Agora` (a destination through the network, by default) the record's rows travel
    // together (see db::Conexao::inicia_unidade): one round trip for a record that only writes. When the
    // database refuses them, the record is undone and runs again as above, each row sent on its
    // own, after `antes_de_repetir` has put back what the phase's loop keeps of it: every step
    // then meets the refusal of its own row, as it always did, and the operator reads the same
    // lines. Log lines of the first attempt are held until it ends, and dropped if it runs again.
    template <class F, class R>
    void Em_Registro(F&& registro, R&& antes_de_repetir) {
        if (!Em_Bloco_Agora()) {
            Registro_Um_A_Um(registro);
            return;
        }
        const Produto_Corrente produto = Produto;
        const db::Chaves_Em_Bloco::Marca chaves = Chaves_Bloco.marca();
        const Tentativa tentativa = Inicia_Tentativa();
        try {
            registro();
            DB_DESTINO.envia_unidade();
        } catch (const db::Falha_Adiada&) {
            Desfaz_Tentativa(tentativa);
            Produto = produto;
            // nothing of the attempt stayed: its rows take the same keys row by row
            Chaves_Bloco.volta_a(chaves);
            DB_DESTINO.devolve_chaves_anotadas();
            antes_de_repetir();
            try {
                Registro_Um_A_Um(registro);
            } catch (...) {
                DB_DESTINO.esquece_chaves_anotadas();
                throw;
            }
            DB_DESTINO.esquece_chaves_anotadas();
            return;
        } catch (...) {
            DB_DESTINO.esquece_chaves_anotadas();
            Solta_Log_Adiado();
            Desfaz_Registro();
            Relanca_Do_Registro();
        }
        DB_DESTINO.esquece_chaves_anotadas();
        Solta_Log_Adiado();
        Conclui_Registro();
    }
    template <class F>
    void Em_Registro(F&& registro) {
        Em_Registro(std::forward<F>(registro), [] {});
    }
    // How records reach the destination. Blocks save round trips; without a network (the embedded
    // engine) they only add the time to prepare each shape, so by default they are used when the
    // destination is a server's. UNIFICACAO_TESTE_EM_BLOCO=1 takes them everywhere (the test suite
    // runs once so).
    enum class Envio_Registros { Automatico, Em_Bloco, Linha_A_Linha };
    Envio_Registros Gravacoes = Envio_Registros::Automatico;
    bool Em_Bloco_Agora() const;
    // Records whose rows the database refused in a block and that ran again row by row.
    std::int64_t Registros_Repetidos() const { return registros_repetidos_; }
    void Inicia_Registro(bool em_bloco = false);
    void Conclui_Registro();
    void Desfaz_Registro();
    // What the status bar showed when the last record undone began ("Cliente: ANA"), for the
    // message that ends the run; empty when no record was undone.
    const QString& Registro_Desfeito() const { return registro_desfeito_; }
    // A phase that goes on after a failed record (the product loop) has told the failure itself.
    void Esquece_Registro_Desfeito() { registro_desfeito_.clear(); }
    // Completed records not yet committed are committed (before the closing steps or any step
    // outside records).
    void Confirma_Registros();
    // When completed records are committed: every `Confirmar_A_Cada` records; with 0 (the default),
    // at the first record completed once `kIntervaloConfirmacao` has passed since the last commit.
    // Each phase commits at its end and the closing steps commit what is left, also after an
    // interruption. A kill loses only the records completed since the last commit, which the next
    // run merges again.
    static constexpr std::chrono::milliseconds kIntervaloConfirmacao{1000};
    int Confirmar_A_Cada = 0;

    // Dry run: both connections go through the whole run and commit nothing; the closing steps
    // roll both transactions back (db::Conexao says what a dry run refuses and emulates). Set
    // before the run, with both connections closed; it also puts the dry-run heading on the
    // duplicates report.
    void Define_Simulacao(bool simulacao);
    bool Simulacao() const { return DB_DESTINO.simulacao(); }

    // Records an origin record that a phase recognised as already in the destination, at the
    // moment the phase decides not to add it.
    // `tipo` is the kind of record as the status bar names it ("Funcionário", "Cliente",
    // "Fornecedor", "Produto"); `registro` the origin record as "code - name" (or description);
    // `motivo` what matched, starting with "pelo"/"pela" and naming the value and, when known,
    // the destination record: "pelo CNPJ/CPF 123 (cliente 10 do destino)", "pelo nome",
    // "pelo apelido ANA", "pelo código de barras 789...", "pela descrição e referência",
    // "pela descrição", "pelo número de patrimônio 55". The summary at the end of the run lists them.
    void Registra_Reconhecido(const QString& tipo, const QString& registro, const QString& motivo);
    const std::vector<Registro_Reconhecido>& Reconhecidos() const { return reconhecidos_; }
    // A record that failed and was left out: counted in contexto.Falhas and kept for the report.
    void Registra_Falha(const QString& registro, const QString& mensagem);
    const std::vector<Registro_Com_Falha>& Falhas() const { return falhas_; }
    // The line that says the destination establishment exists already and receives the origin's
    // records; empty when the run creates it (or has not yet looked).
    QString Estabelecimento_Existente;
    // A new run: the counters, the rows counted by both connections and the lists of recognised
    // and failed records start empty.
    void Inicia_Execucao();

    // Runs `passo`, statements that read the rows they change themselves (a read WITH LOCK and the
    // writes after it, an UPDATE relative to the row's own values), again when another user's
    // change, committed while the statement waited for the row, makes the engine report an update
    // conflict: the new attempt reads the row as that user left it. Attempts go on while the wait
    // `conexao` allows for a locked row has not run out since the first one; after that the row is
    // taken as still held and the conflict is raised. Never for a write of values read earlier
    // without a lock: an attempt again would write over the other user's change.
    template <class F>
    void Relendo(db::Conexao& conexao, F&& passo) {
        const auto inicio = std::chrono::steady_clock::now();
        for (;;) {
            try {
                passo();
                return;
            } catch (const db::Erro_Banco& e) {
                if (!Tenta_De_Novo(conexao, e, inicio)) throw;
            }
        }
    }
    // For tests: run by the stock balance step between its read of the destination row it adds
    // into and its write of the sum, as another user's commit could come; nothing in a run.
    std::function<void()> Teste_Entre_Leitura_E_Soma;
    // Attempts `Relendo` made again in this run.
    std::int64_t Leituras_Repetidas() const { return leituras_repetidas_; }

    db::Conexao DB_ORIGEM{QStringLiteral("DB_ORIGEM"), QStringLiteral("origem")};
    db::Conexao DB_DESTINO{QStringLiteral("DB_DESTINO"), QStringLiteral("destino")};

    db::Consulta QR_ORIG{QStringLiteral("QR_ORIG"), DB_ORIGEM};
    db::Consulta QR_DEST{QStringLiteral("QR_DEST"), DB_DESTINO};
    db::Consulta QR_PROXIMO{QStringLiteral("QR_PROXIMO"), DB_DESTINO};
    // The barcodes and product descriptions of the destination's company, read by the product
    // phase for its loop: a product whose barcode or description is certainly not there is not
    // looked for by it.
    Textos_Do_Destino Barras_Do_Destino, Descricoes_Do_Destino, Codigos_Do_Destino;
    // Keys of the rows a record takes one per origin row: a product's prices, costs, taxation...,
    // a client's or supplier's addresses and contacts (see db::Chaves_Em_Bloco).
    db::Chaves_Em_Bloco Chaves_Bloco{QR_PROXIMO};

    db::Cursor CDS_ORIGEM1{QStringLiteral("CDS_ORIGEM1"), DB_ORIGEM};
    db::Cursor CDS_ORIGEM2{QStringLiteral("CDS_ORIGEM2"), DB_ORIGEM};
    db::Cursor CDS_ORIGEM3{QStringLiteral("CDS_ORIGEM3"), DB_ORIGEM};
    db::Cursor CDS_ORIGEM4{QStringLiteral("CDS_ORIGEM4"), DB_ORIGEM};
    db::CursorDestino CDS_DESTINO1{QStringLiteral("CDS_DESTINO1"), DB_DESTINO};

    db::ConjuntoInclusao CDS_CLIENTE;
    db::ConjuntoInclusao CDS_ENDERECOCLIENTE;
    db::ConjuntoInclusao CDS_CONTATOCLIENTE;
    db::ConjuntoInclusao CDS_FORNECEDOR;
    db::ConjuntoInclusao CDS_ENDERECOFORNECEDOR;
    db::ConjuntoInclusao CDS_CONTATOFORNECEDOR;
    db::ConjuntoInclusao CDS_ITEM;
    db::ConjuntoInclusao CDS_ITEMEMPRESA;
    db::ConjuntoInclusao CDS_ITEMLOCAL;
    db::ConjuntoInclusao CDS_CODIGOBARRA;
    db::ConjuntoInclusao CDS_PRECOVENDA;
    db::ConjuntoInclusao CDS_PRECOCUSTO;
    db::ConjuntoInclusao CDS_TRIBUTACAOFEDERAL;
    db::ConjuntoInclusao CDS_TRIBUTACAOESTADUAL;
    db::ConjuntoInclusao CDS_SALDO;
    db::ConjuntoInclusao CDS_ITEMFORNECEDOR;

    db::TabelaPesquisa TBL_FUNCIONARIO;
    db::TabelaPesquisa TBL_CATEGORIA;
    db::TabelaPesquisa TBL_TIPO;
    db::TabelaPesquisa TBL_TIPOTRIBUTARIO;
    db::TabelaPesquisa TBL_REGIAO;
    db::TabelaPesquisa TBL_TIPOCONTATO;
    db::TabelaPesquisa TBL_UF;
    db::TabelaPesquisa TBL_CIDADE;
    db::TabelaPesquisa TBL_BAIRRO;
    db::TabelaPesquisa TBL_ENDERECOCORREIO;
    db::TabelaPesquisa TBL_GRUPO;
    db::TabelaPesquisa TBL_SUBGRUPO;
    db::TabelaPesquisa TBL_MARCA;
    db::TabelaPesquisa TBL_CLFISCAL;
    db::TabelaPesquisa TBL_GRADEPRECO;
    db::TabelaPesquisa TBL_UNIDADE;
    db::TabelaPesquisa TBL_CENTROCUSTO;
    db::TabelaPesquisa TBL_CONVENIO;
    db::TabelaPesquisa TBL_LOCAL;
    db::TabelaPesquisa TBL_TIPOPRECO;
    db::TabelaPesquisa TBL_OPERACAO;
    db::TabelaPesquisa TBL_OBSERVACAO;
    // Fiscal codes of the product taxation, read only.
    db::TabelaPesquisa TBL_CFOP;
    db::TabelaPesquisa TBL_SITUACAOTRIBUTARIA;
    db::TabelaPesquisa TBL_ALIQUOTAICMS;

    // The duplicates report of the client phase.
    Arquivo_Duplicados Txt;

private:
    void Mostra_Contadores();
    // Inside the catch block of a record's error: raises it again, a required column without a
    // value with the record named first ("Produto X não foi incluído: a coluna ...").
    [[noreturn]] void Relanca_Do_Registro() const;

    bool Tenta_De_Novo(const db::Conexao& conexao, const db::Erro_Banco& erro,
                       std::chrono::steady_clock::time_point inicio);

    Operador* operador_ = nullptr;
    int registros_sem_confirmar_ = 0;
    std::int64_t leituras_repetidas_ = 0;
    std::int64_t registros_repetidos_ = 0;
    // Whether the destination is a server's, for the opening it was read for (Em_Bloco_Agora).
    mutable std::uint64_t pela_rede_anexo_ = ~std::uint64_t{0};
    mutable bool pela_rede_ = false;
    // The log lines of a record's attempt in blocks, until it ends (see Em_Registro).
    bool log_adiado_ativo_ = false;
    std::vector<QString> log_adiado_;
    // What a record's attempt in blocks may add to the run's lists, counted when it began.
    struct Tentativa {
        size_t reconhecidos = 0, falhas = 0;
        std::int32_t contagem_falhas = 0;
    };
    Tentativa Inicia_Tentativa();
    void Desfaz_Tentativa(const Tentativa& tentativa);
    void Solta_Log_Adiado();
    template <class F>
    void Registro_Um_A_Um(F& registro) {
        Inicia_Registro();
        try {
            registro();
        } catch (...) {
            Desfaz_Registro();
            Relanca_Do_Registro();
        }
        Conclui_Registro();
    }
    // The counters as they stood when the record in progress began: a record undone is not imported.
    Contexto_Unificacao contadores_do_registro_;
    QString ultimo_status_, registro_em_andamento_, registro_desfeito_;
    std::vector<Registro_Reconhecido> reconhecidos_;
    std::vector<Registro_Com_Falha> falhas_;
};

// Going back to a record's savepoint failed, or a completed record could not be concluded (its
// savepoint released or its commit refused): the destination cannot be trusted to hold only
// whole records, so the run ends.
class Falha_Ao_Desfazer : public Encerra_Execucao {
public:
    explicit Falha_Ao_Desfazer(const QString& mensagem) : Erro(mensagem) {}
};

// The error that ends a run when the operator closes the window during it.
class Execucao_Interrompida : public Encerra_Execucao {
public:
    Execucao_Interrompida() : Erro("Unificação interrompida: a janela foi fechada durante a execução") {}
};

// The operator answered no to the run's question before its first write: nothing was written.
class Execucao_Recusada : public Execucao_Interrompida {
public:
    // the virtual base takes this message, not the interruption's
    explicit Execucao_Recusada(const QString& mensagem) : Erro(mensagem) {}
};

}  // namespace unificacao
