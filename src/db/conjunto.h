#pragma once
// The in-memory record set every kind is built on: columns, rows held compactly, a current
// row, navigation, locate through hash indexes, and the insert/edit/post protocol.

#include "db/colunas.h"
#include "db/conexao.h"
#include "db/valor.h"
#include "util/erro.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace unificacao::db {
namespace fb {
class Comando;
}  // namespace fb

// A row in the compact encoding record sets keep (a tag byte and a payload per column): two rows
// encode alike exactly when every value is equal.
void Codifica(const std::vector<Valor>& valores, std::string& s);

// The encoded rows of a record set, back to back in blocks: a row costs its own bytes and twelve
// more, without an allocation of its own. Origin cursors and lookup tables hold hundreds of
// thousands of rows.
class Linhas_Codificadas {
public:
    size_t size() const { return refs_.size(); }
    bool empty() const { return refs_.empty(); }
    std::string_view operator[](size_t i) const;
    void push_back(std::string_view linha);
    // The new bytes go to the end; the old ones stay unused until clear().
    void substitui(size_t i, std::string_view linha);
    void erase(size_t i);
    void clear();

private:
    struct Ref {
        std::uint32_t bloco = 0, inicio = 0, tamanho = 0;
    };
    Ref guarda(std::string_view linha);

    std::vector<std::unique_ptr<char[]>> blocos_;
    size_t capacidade_ultimo_ = 0;  // bytes of the last block
    size_t livre_ = 0;              // bytes still free at its end
    std::vector<Ref> refs_;
};

// Whether trailing blanks of a text take part in a locate. The database's own comparison ignores
// them; a locate by default does not.
enum class Brancos_Finais { Contam, Ignorados };

struct ColunaConjunto {
    QString nome;
    TipoColuna tipo = TipoColuna::Texto;
    int tamanho = 0;
    int escala = 0;
    bool obrigatoria = false;
    QString relacao;  // table the column is written to; empty when it cannot be written
};

class ConjuntoMemoria {
public:
    explicit ConjuntoMemoria(QString nome);
    virtual ~ConjuntoMemoria();
    ConjuntoMemoria(const ConjuntoMemoria&) = delete;
    ConjuntoMemoria& operator=(const ConjuntoMemoria&) = delete;

    const QString& nome() const { return nome_; }
    bool ativo() const { return ativo_; }

    int quantidade_colunas() const { return static_cast<int>(colunas_.size()); }
    const ColunaConjunto& coluna(int i) const { return colunas_[static_cast<size_t>(i)]; }
    int indice_coluna(const QString& nome) const;  // -1 when absent

    int quantidade() const { return static_cast<int>(linhas_.size()); }
    bool vazio() const { return linhas_.empty(); }
    void primeiro();
    void proximo();
    bool fim() const;
    int posicao() const { return posicao_; }
    void posiciona(int linha);

    // Value of a column of the current row (the row being inserted or edited, if any).
    Valor campo(const QString& nome) const;
    // Any cell, for the grids.
    Valor valor(int linha, int coluna) const;
    // A whole row, decoded.
    std::vector<Valor> linha(int linha) const;

    // First row whose columns (";"-separated) equal the values: text without regard to
    // letter case (and, when asked, to trailing blanks), NULL equal to NULL. Not found keeps the
    // current row.
    bool localiza(const QString& colunas, const std::vector<Valor>& valores,
                  Brancos_Finais brancos = Brancos_Finais::Contam);

    // Increases whenever rows change, so that views know when to refresh.
    quint64 versao() const { return versao_; }
    // Changes whenever the columns change (another statement loaded); the same number means the
    // same columns: a statement loaded again after others takes back its own.
    std::uint64_t geracao_colunas() const { return geracao_colunas_; }

protected:
    enum class Estado { Navegando, Inserindo, Editando };

    // Rows: replaced wholesale by a query.
    void define_colunas(std::vector<ColunaConjunto> colunas);
    // Runs `sql` and holds its rows. With a fixed column list, only the listed columns are
    // kept, in list order, and a listed column the result lacks is an error naming it.
    void carrega(Conexao& conexao, const QString& sql, const std::vector<Valor>& parametros,
                 const TabelaFixa* fixa = nullptr);
    // Holds `linhas`, rows `comando` read elsewhere (all its columns, in its order), already encoded.
    void carrega_linhas(const fb::Comando& comando, const Conexao& conexao, const std::vector<std::string>& linhas);
    void esvazia();
    void desativa();
    // Closes and forgets every column list described (the next load describes its statement anew).
    void esquece_colunas();
    void descreve(const fb::Comando& comando, const Conexao& conexao, const TabelaFixa* fixa);
    void ativa() { ativo_ = true; }

    void insere();
    void edita();
    void define(const QString& nome, const Valor& valor);
    void cancela();
    void confere_obrigatorias() const;
    // Checks the required columns and keeps the row; returns its index.
    int grava_na_memoria();
    void remove_linha(int linha);
    void restaura_linha(int linha, const std::string& original);
    std::string linha_codificada(int linha) const { return std::string(linhas_[static_cast<size_t>(linha)]); }
    std::vector<Valor> decodifica(std::string_view codificada) const;

    Estado estado() const { return estado_; }
    const std::vector<Valor>& buffer() const { return buffer_; }
    const std::vector<bool>& definidas() const { return definidas_; }

private:
    // Rows by the hash of their key; a candidate's key is rebuilt from its row to confirm it, so
    // an index costs a few words per row instead of a copy of every key.
    struct Indice {
        std::vector<int> colunas;
        Brancos_Finais brancos = Brancos_Finais::Contam;
        std::unordered_multimap<std::uint64_t, int> linhas;
    };

    void carrega_atual() const;
    // Keeps the description of `comando` (described again only when it is another statement)
    // and drops the rows held.
    void prepara_carga(const fb::Comando& comando, const Conexao& conexao, const TabelaFixa* fixa);
    void carregado();
    std::string chave(const Indice& indice, const std::vector<Valor>& valores) const;
    std::string chave_da_linha(const Indice& indice, int linha) const;
    Indice& indice(const QString& colunas, Brancos_Finais brancos);
    Indice& procura_indice(const QString& colunas, Brancos_Finais brancos);
    void invalida_indices();
    void indexa(int linha);

    QString nome_;
    bool ativo_ = false;
    std::vector<ColunaConjunto> colunas_;
    std::uint64_t geracao_colunas_ = 0;  // one per column list described: the same list keeps its own
    std::uint64_t geracoes_ = 0;         // the last one given
    std::unordered_map<QString, int> por_nome_;
    // Names asked for lately, by the address of their text: the steps ask for the same columns by
    // the same literal names row after row, and a name found here (its text compared, not hashed)
    // skips the map. Valid for the columns of one description.
    struct Nome_Visto {
        QString nome;
        int indice = -1;
        std::uint64_t geracao = 0;
    };
    mutable std::array<Nome_Visto, 1024> vistos_;  // a product row is written with about 120 names
    mutable unsigned substitui_visto_ = 0;
    // How the last statement loaded was described (its preparation and column list): the same
    // statement loaded again, record after record, keeps the columns and their map as they are.
    struct Descricao {
        std::uint64_t preparacao = 0;
        const TabelaFixa* fixa = nullptr;
        std::vector<int> mapa;  // result column of each held column
    } descricao_;
    // The descriptions of the last few other statements loaded: a set that several steps load in
    // turn (one origin cursor for a product's prices, costs, taxation and balances) takes a
    // description back instead of describing the statement again.
    struct Descricao_Guardada {
        Descricao descricao;
        std::vector<ColunaConjunto> colunas;
        std::unordered_map<QString, int> por_nome;
        std::uint64_t geracao = 0;
    };
    std::vector<Descricao_Guardada> anteriores_;
    Linhas_Codificadas linhas_;
    int posicao_ = 0;
    bool fim_ = true;
    Estado estado_ = Estado::Navegando;
    std::vector<Valor> buffer_;           // the row being inserted or edited
    std::vector<bool> definidas_;         // columns given a value since insert/edit
    mutable std::vector<Valor> atual_;    // decoded current row
    mutable int atual_decodificada_ = -1;
    mutable std::vector<Valor> vista_;    // last row read through valor()
    mutable int vista_linha_ = -1;
    std::unordered_map<QString, std::unique_ptr<Indice>> indices_;
    std::uint64_t geracao_indices_ = 0;  // counts the times `indices_` was emptied
    // Indexes asked for lately, by the address of their column list's text (see Nome_Visto).
    struct Indice_Visto {
        QString colunas;
        Brancos_Finais brancos = Brancos_Finais::Contam;
        Indice* indice = nullptr;
        std::uint64_t geracao = 0;
    };
    std::array<Indice_Visto, 4> indices_vistos_;
    size_t proximo_visto_ = 0;
    mutable std::vector<Valor> chaves_da_linha_;  // chave_da_linha's scratch
    quint64 versao_ = 0;
};

// The program asked for a column the set (or reader) `conjunto` never read. The tables and
// columns the merge uses are checked against both databases before a run, so the name is the
// program's mistake.
Erro_Interno Coluna_Nao_Lida(const QString& conjunto, const QString& coluna);

// Converts a value to what a column of `coluna`'s kind holds; raises on values that do not fit.
Valor Converte_Para_Coluna(const Valor& valor, const ColunaConjunto& coluna);

}  // namespace unificacao::db
