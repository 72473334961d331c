#include "db/conjuntos.h"

#include "db/erro_banco.h"
#include "db/pausa_teste.h"

#include "util/erro.h"

#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <unistd.h>

namespace unificacao::db {
namespace {

QString Texto(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// For tests only. UNIFICACAO_TESTE_ENCERRA_APOS_LINHAS=m ends the process abruptly, as a power
// cut would (no commit, no cleanup, exit status 99), right after the m-th row a staging set or
// lookup table has written; UNIFICACAO_TESTE_REGISTRA_LINHAS=file appends to the file the table
// of each row written, one a line, so that a test can choose where to stop a run.
void Conta_Linha_Gravada(const QString& tabela) {
    static const long limite = [] {
        const char* valor = std::getenv("UNIFICACAO_TESTE_ENCERRA_APOS_LINHAS");
        return valor ? std::atol(valor) : 0L;
    }();
    static FILE* const roteiro = [] {
        const char* caminho = std::getenv("UNIFICACAO_TESTE_REGISTRA_LINHAS");
        return caminho && *caminho ? std::fopen(caminho, "a") : nullptr;
    }();
    static long gravadas = 0;
    if (roteiro) {
        std::fprintf(roteiro, "%s\n", tabela.toUtf8().constData());
        std::fflush(roteiro);
    }
    if (limite > 0 && ++gravadas == limite) _exit(99);
    Pausa_De_Teste(Ponto_Pausa::Apos_Linha);
}

// The INSERT of the columns marked in `colunas` that belong to `tabela`, and where their values
// are in a row. Columns never given a value are left out, so the table's defaults apply to them.
Forma_Insercao Monta_Insercao(const QString& tabela, const ConjuntoMemoria& conjunto, const std::vector<bool>& colunas) {
    // With columns A, B, C of the table T marked 1, 0, 1, the text is "INSERT INTO T (A, C) VALUES
    // (?, ?)" and indices is {0, 2}.
    Forma_Insercao forma;
    QStringList nomes;
    for (int i = 0; i < conjunto.quantidade_colunas(); ++i) {
        if (!colunas[static_cast<size_t>(i)] || conjunto.coluna(i).relacao != tabela) continue;
        nomes << conjunto.coluna(i).nome;
        forma.indices.push_back(i);
    }
    // With no column marked the list would be empty, so the row is created from the table's
    // defaults alone.
    forma.sql = nomes.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tabela)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(tabela, nomes.join(QStringLiteral(", ")),
                                           QStringList(nomes.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    return forma;
}

// A row decoded for this INSERT alone gives its values up (`valores` a temporary); a row the
// set still holds lends copies.
template <class Linha>
void Insere_Linha(Conexao& conexao, const QString& tabela, const Forma_Insercao& forma, Linha&& valores) {
    std::vector<Valor> parametros;
    parametros.reserve(forma.indices.size());
    for (const int i : forma.indices) {
        auto& valor = valores[static_cast<size_t>(i)];
        if constexpr (std::is_rvalue_reference_v<Linha&&>)
            parametros.push_back(std::move(valor));
        else
            parametros.push_back(valor);
    }
    conexao.executa(forma.sql, parametros);
    Conta_Linha_Gravada(tabela);
}

// One UPDATE by primary key of the columns marked in `colunas` that belong to `tabela`.
void Altera_Linha(Conexao& conexao, const QString& tabela, const ConjuntoMemoria& conjunto,
                  const std::vector<Valor>& valores, const std::vector<bool>& colunas, const std::vector<Valor>& original) {
    QStringList nomes;
    std::vector<Valor> parametros;
    for (int i = 0; i < conjunto.quantidade_colunas(); ++i) {
        if (!colunas[static_cast<size_t>(i)] || conjunto.coluna(i).relacao != tabela) continue;
        nomes << conjunto.coluna(i).nome + QStringLiteral(" = ?");
        parametros.push_back(valores[static_cast<size_t>(i)]);
    }
    // Nothing of this table was changed: no statement is sent and no row is counted.
    if (nomes.isEmpty()) return;
    const auto& chave = conexao.chave_primaria(tabela);
    if (chave.empty()) throw Erro(QStringLiteral("A tabela %1 não tem chave primária").arg(tabela));
    QStringList condicoes;
    for (const QString& c : chave) {
        const int i = conjunto.indice_coluna(c);
        if (i < 0) throw Erro_Interno(QStringLiteral("%1: a coluna-chave %2 não foi lida").arg(conjunto.nome(), c));
        condicoes << c + QStringLiteral(" = ?");
        // The key comes from the row as it was before the edit, so the row is still found when the
        // edit changes the key itself. These values go after those of SET, as their placeholders
        // do.
        parametros.push_back(original[static_cast<size_t>(i)]);
    }
    conexao.executa(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                        .arg(tabela, nomes.join(QStringLiteral(", ")), condicoes.join(QStringLiteral(" AND "))),
                    parametros);
    Conta_Linha_Gravada(tabela);
}

// A NULL the database refused for a NOT NULL column of `tabela` is raised naming the column; any
// other error is left to the caller.
void Lanca_Se_Coluna_Nula(const QString& tabela, const std::exception& erro) {
    const auto* banco = dynamic_cast<const Erro_Banco*>(&erro);
    if (!banco || dynamic_cast<const Encerra_Execucao*>(&erro)) return;
    if (const auto nula = Coluna_Nula(*banco))
        throw Coluna_Sem_Valor(nula->first.isEmpty() ? tabela : nula->first, nula->second, banco->texto_motor());
}

}  // namespace

const Forma_Insercao& Formas_Insercao::de(const QString& tabela, const ConjuntoMemoria& conjunto,
                                          const std::vector<bool>& colunas) {
    // The cached forms hold column positions, which mean nothing once another column list is
    // loaded. Clearing them also ends the life of references returned earlier.
    if (geracao_ != conjunto.geracao_colunas()) {
        formas_.clear();
        geracao_ = conjunto.geracao_colunas();
    }
    // The key is one character per column: columns 0 and 2 of three give "101". The table is not
    // part of it, so one object must serve a single table.
    std::string marcadas(colunas.size(), '0');
    for (size_t i = 0; i < colunas.size(); ++i)
        if (colunas[i]) marcadas[i] = '1';
    auto& forma = formas_[marcadas];
    // An empty text marks an entry that operator[] has just created.
    if (forma.sql.isEmpty()) forma = Monta_Insercao(tabela, conjunto, colunas);
    return forma;
}

// ---- scratch query

Consulta::Consulta(QString nome, Conexao& conexao) : ConjuntoMemoria(std::move(nome)), conexao_(conexao) {
    conexao_.registra(this);
}

// The connection is called here, so it must outlive the query.
Consulta::~Consulta() { conexao_.remove(this); }

void Consulta::seleciona(const QString& sql, const std::vector<Valor>& parametros) {
    fecha();
    carrega(conexao_, sql, parametros);
}

void Consulta::executa(const QString& sql, const std::vector<Valor>& parametros) {
    fecha();
    conexao_.executa(sql, parametros);
}

void Consulta::fecha() { desativa(); }

// ---- origin cursor

Cursor::Cursor(QString nome, Conexao& conexao) : ConjuntoMemoria(std::move(nome)), conexao_(conexao) {}

void Cursor::abre(const QString& sql, const std::vector<Valor>& parametros) {
    fecha();
    carrega(conexao_, sql, parametros);
}

void Cursor::fecha() { desativa(); }

// ---- staged writes

void ConjuntoAplicavel::insere() {
    prepara_para_inserir();
    ConjuntoMemoria::insere();
}

// The first writable column decides the table. If the relations are empty, B, A, the answer is B,
// and the statement builders leave out the columns of A.
QString ConjuntoAplicavel::tabela_de_escrita() const {
    for (int i = 0; i < quantidade_colunas(); ++i)
        if (!coluna(i).relacao.isEmpty()) return coluna(i).relacao;
    throw Erro_Interno(QStringLiteral("%1: nenhuma coluna pode ser gravada").arg(nome()));
}

void ConjuntoAplicavel::grava() {
    if (estado() == Estado::Navegando) return;
    const bool insercao = estado() == Estado::Inserindo;
    // Marks and original are copied before grava_na_memoria() ends the edit and replaces the
    // stored row.
    const std::vector<bool> colunas = definidas();
    const std::string original = insercao ? std::string() : linha_codificada(posicao());
    const int linha = grava_na_memoria();
    // A row already pending keeps a single entry, with its first original and its kind. A row
    // inserted with A and then edited in B is still sent as one INSERT, of A and B.
    for (auto& a : pendentes_) {
        if (a.linha != linha) continue;
        for (size_t i = 0; i < colunas.size(); ++i)
            if (colunas[i]) a.colunas[i] = true;
        return;
    }
    pendentes_.push_back({insercao, linha, colunas, original});
}

void ConjuntoAplicavel::envia(const Alteracao& a) {
    std::vector<Valor> valores = linha(a.linha);
    if (!a.insercao) {
        Altera_Linha(conexao_, tabela_de_escrita(), *this, valores, a.colunas, decodifica(a.original));
        return;
    }
    const QString tabela = tabela_de_escrita();
    Insere_Linha(conexao_, tabela, formas_.de(tabela, *this, a.colunas), std::move(valores));
}

int ConjuntoAplicavel::aplica() {
    if (estado() != Estado::Navegando) cancela();  // an abandoned row is never sent
    int aplicadas = 0;
    while (!pendentes_.empty()) {
        const Alteracao a = pendentes_.front();
        try {
            envia(a);
        } catch (const Erro& e) {
            pendentes_.erase(pendentes_.begin());
            if (a.insercao) {
                remove_linha(a.linha);
                for (auto& outra : pendentes_)
                    if (outra.linha > a.linha) --outra.linha;
            } else {
                restaura_linha(a.linha, a.original);
            }
            Lanca_Se_Coluna_Nula(tabela_de_escrita(), e);
            // a failure of the disk or the connection, or of the program, keeps its kind: it ends the
            // run, not the record; a refusal of the database keeps its codes
            const QString prefixo = QStringLiteral("Falha ao gravar na tabela %1: ").arg(tabela_de_escrita());
            if (const auto* banco = dynamic_cast<const Erro_Banco*>(&e);
                banco && !dynamic_cast<const Encerra_Execucao*>(&e))
                throw banco->Com_Prefixo(prefixo);
            Relanca_Com_Prefixo(prefixo, e);
        }
        pendentes_.erase(pendentes_.begin());
        ++aplicadas;
    }
    return aplicadas;
}

// ---- destination cursor

void CursorDestino::abre(const QString& sql, const std::vector<Valor>& parametros) {
    fecha();
    carrega(conexao_, sql, parametros);
}

void CursorDestino::fecha() {
    // Pending entries point to rows by index, so they cannot outlive the rows they were staged
    // for.
    descarta_pendentes();
    desativa();
}

// ---- staging set

ConjuntoInclusao::ConjuntoInclusao(QString nome, Conexao& conexao, const TabelaFixa& tabela, QString consulta)
    : ConjuntoAplicavel(std::move(nome), conexao), tabela_(tabela), consulta_inicial_(consulta),
      consulta_(std::move(consulta)) {}

void ConjuntoInclusao::substitui_consulta(const QString& sql, std::vector<Valor> parametros) {
    consulta_ = sql;
    parametros_ = std::move(parametros);
    // given while disconnected, it is for the next attachment
    anexo_consulta_ = conexao_.aberta() ? conexao_.anexo_atual() : kProximoAnexo;
}

void ConjuntoInclusao::confere_anexo() {
    const std::uint64_t atual = conexao_.anexo_atual();
    if (anexo_ == atual) return;
    descarta_pendentes();
    esquece_colunas();
    // a key of the other database means nothing here; a query given since the connection opened stays
    if (anexo_consulta_ == kProximoAnexo) anexo_consulta_ = atual;
    if (anexo_consulta_ != atual) {
        consulta_ = consulta_inicial_;
        parametros_.clear();
        anexo_consulta_ = 0;
    }
    anexo_ = atual;
}

void ConjuntoInclusao::abre() {
    confere_anexo();
    if (ativo()) return;
    carrega(conexao_, consulta_, parametros_, &tabela_);
}

void ConjuntoInclusao::abre_sem_linhas() {
    confere_anexo();
    if (ativo()) return;
    if (quantidade_colunas() == 0) {
        abre();
        return;
    }
    esvazia();
    ativa();
}

void ConjuntoInclusao::fecha() {
    descarta_pendentes();
    desativa();
}

bool ConjuntoInclusao::reinicia_se_cheio() {
    // 500 rows are still kept; 501 cause the reload. Closing discards pending changes, so aplica()
    // has to come before this call.
    if (quantidade() <= 500) return false;
    fecha();
    abre();
    return true;
}

// ---- lookup table

TabelaPesquisa::TabelaPesquisa(QString nome, Conexao& conexao, const TabelaFixa& tabela)
    : ConjuntoMemoria(std::move(nome)), conexao_(conexao), tabela_(tabela) {
    conexao_.registra(this);
}

TabelaPesquisa::~TabelaPesquisa() { conexao_.remove(this); }

void TabelaPesquisa::abre() {
    if (const std::uint64_t atual = conexao_.anexo_atual(); anexo_ != atual) {
        // a full commit or a disconnection has closed it already; a restriction of another
        // attachment is not carried over
        desativa();
        if (anexo_restricao_ != atual) restricao_.clear();
        anexo_ = atual;
    }
    if (ativo()) return;
    const QString tabela = Texto(tabela_.tabela);
    const auto& existentes = conexao_.colunas_da_tabela(tabela);
    QStringList nomes;
    for (const ColunaFixa& f : tabela_.colunas) {
        const QString nome = Texto(f.nome);
        const bool existe =
            std::any_of(existentes.begin(), existentes.end(), [&](const ColunaBanco& c) { return c.nome == nome; });
        if (!existe)
            throw Erro(QStringLiteral("A tabela %1 do %2 não tem a coluna %3: confira se o banco é do sistema e está "
                                      "na versão esperada")
                           .arg(tabela, conexao_.descricao(), nome));
        nomes << nome;
    }
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(nomes.join(QStringLiteral(", ")), tabela);
    if (!restricao_.isEmpty()) sql += QStringLiteral(" WHERE ") + restricao_;
    carrega(conexao_, sql, {}, &tabela_);
}

void TabelaPesquisa::fecha() { desativa(); }

void TabelaPesquisa::restringe(const QString& condicao) {
    restricao_ = condicao;
    anexo_restricao_ = conexao_.anexo_atual();
    fecha();
    abre();
}

void TabelaPesquisa::insere() {
    abre();
    ConjuntoMemoria::insere();
}

void TabelaPesquisa::grava() {
    if (estado() == Estado::Navegando) return;
    confere_obrigatorias();
    const QString tabela = Texto(tabela_.tabela);
    try {
        if (estado() == Estado::Inserindo)
            Insere_Linha(conexao_, tabela, formas_.de(tabela, *this, definidas()), buffer());
        else
            Altera_Linha(conexao_, tabela, *this, buffer(), definidas(), linha(posicao()));
    } catch (const Erro_Banco& e) {
        Lanca_Se_Coluna_Nula(tabela, e);
        throw;
    }
    grava_na_memoria();
}

}  // namespace unificacao::db
