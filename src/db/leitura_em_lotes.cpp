/*
 * Serves a loop's keys from batches held in memory. `carrega` turns a key into its position and,
 * when the current batch ends before it, has `le_lote` bring in another: the one read ahead if it
 * holds the position, else one read on the spot. `le` sorts the rows into one group per key,
 * passing them through `junta` when there are lookups to join. The reading thread and the loop
 * share `comando_`, `seguinte_` and the lookup tables without a lock, so the loop must wait on
 * `lendo_` before it reads a batch or drops the statement.
 */
#include "db/leitura_em_lotes.h"

#include "db/firebird.h"
#include "util/erro.h"

#include <QStringList>
#include <algorithm>

namespace unificacao::db {

namespace {

// Puts `kLote` markers, 32 of them, in place of "%1", so the text is the same for every batch.
QString Com_Lista(QString sql) {
    QStringList lista;
    for (int i = 0; i < Leitura_Em_Lotes::kLote; ++i) lista << QStringLiteral("?");
    return sql.replace(QStringLiteral("%1"), lista.join(QStringLiteral(", ")));
}

// Position of the column `nome` among `campos`; -1 when absent.
int Indice_Do_Campo(const std::vector<fb::Layout::Campo>& campos, const QString& nome) {
    const auto campo = std::find_if(campos.begin(), campos.end(), [&nome](const fb::Layout::Campo& c) {
        return c.nome.compare(nome, Qt::CaseInsensitive) == 0;
    });
    return campo == campos.end() ? -1 : static_cast<int>(campo - campos.begin());
}

}  // namespace

// With no `descricao`, `descricao_` becomes a copy of `sql_` that shares its characters, which
// `carrega` later recognises by address. This needs `sql_` to be declared before `descricao_`, as
// members are built in declaration order.
Leitura_Em_Lotes::Leitura_Em_Lotes(Conexao& conexao, const QString& sql, std::vector<Valor> parametros,
                                   QString coluna_chave, const std::vector<std::int64_t>& chaves,
                                   const std::unordered_map<std::int64_t, std::int64_t>& posicao, QString descricao,
                                   std::vector<Juncao_Em_Memoria> juncoes)
    : conexao_(conexao),
      sql_(Com_Lista(sql)),
      descricao_(descricao.isEmpty() ? sql_ : std::move(descricao)),
      proprios_(std::move(parametros)),
      coluna_chave_(std::move(coluna_chave)),
      chaves_(chaves),
      posicao_(posicao) {
    // with its lookups joined in memory, the batch's own text may no longer ask what they ask
    lista_com_proprios_ = juncoes.empty() || sql.contains(u'?');
    for (Juncao_Em_Memoria& juncao : juncoes) {
        Pesquisa& pesquisa = pesquisas_.emplace_back();
        pesquisa.juncao = std::move(juncao);
    }
    conexao_.registra(this);
}

Leitura_Em_Lotes::~Leitura_Em_Lotes() {
    // The task uses this object's members, so none may be destroyed while it runs.
    if (lendo_.valid()) lendo_.wait();
    conexao_.remove(this);
}

void Leitura_Em_Lotes::fecha() {
    // `wait` and not `get`: a failure in a batch nobody asked for is dropped with it. With
    // `lendo_` emptied, the next `le_lote` prepares the statement again and reads for itself.
    if (lendo_.valid()) lendo_.wait();
    lendo_ = {};
    comando_.reset();
}

fb::Comando& Leitura_Em_Lotes::comando() {
    if (comando_) return *comando_;
    // its own statement: the connection's cache may drop one it keeps while the other thread reads
    comando_ = conexao_.prepara(sql_);
    coluna_ = Indice_Do_Campo(comando_->saida().campos, coluna_chave_);
    if (coluna_ < 0) throw Coluna_Nao_Lida(QStringLiteral("Leitura em lotes"), coluna_chave_);
    // An empty `origens_` marks lookups not loaded yet. When the statement is prepared again after
    // `fecha`, the tables already in memory are kept.
    if (!pesquisas_.empty() && origens_.empty()) prepara_juncoes();
    return *comando_;
}

// Loads each lookup table into a map by key, then works out where each column handed out comes
// from. It runs before the first batch is read, so the reading thread finds the maps complete and
// only reads them.
void Leitura_Em_Lotes::prepara_juncoes() {
    const auto& campos = comando_->saida().campos;
    for (Pesquisa& pesquisa : pesquisas_) {
        const Juncao_Em_Memoria& juncao = pesquisa.juncao;
        pesquisa.coluna = Indice_Do_Campo(campos, juncao.coluna);
        if (pesquisa.coluna < 0) throw Coluna_Nao_Lida(QStringLiteral("Leitura em lotes"), juncao.coluna);
        const bool com_parametros = juncao.sql.contains(u'?');
        const int chave = Indice_Do_Campo(conexao_.comando(juncao.sql).saida().campos, juncao.chave);
        if (chave < 0) throw Coluna_Nao_Lida(QStringLiteral("Leitura em lotes"), juncao.chave);
        conexao_.executa(juncao.sql, com_parametros ? proprios_ : std::vector<Valor>{}, [&](std::vector<Valor>& linha) {
            const Valor& valor = linha[static_cast<size_t>(chave)];
            // A NULL key equals nothing in a join, so its row could never be found. Rows sharing a
            // key are all kept, and `junta` combines each of them.
            if (!valor.e_nulo()) pesquisa.linhas[valor.inteiro64()].push_back(linha);
        });
    }
    // each column the rows take, found in exactly one of the batch's and the lookups' columns
    origens_.clear();
    for (const fb::Layout::Campo& descrito : conexao_.comando(descricao_).saida().campos) {
        std::vector<Origem_Coluna> achadas;
        const auto procura = [&](int pesquisa, const std::vector<fb::Layout::Campo>& lidos) {
            for (size_t i = 0; i < lidos.size(); ++i)
                if (lidos[i].nome.compare(descrito.nome, Qt::CaseInsensitive) == 0) achadas.push_back({pesquisa, i});
        };
        procura(-1, campos);
        for (size_t p = 0; p < pesquisas_.size(); ++p)
            procura(static_cast<int>(p), conexao_.comando(pesquisas_[p].juncao.sql).saida().campos);
        // None found means no source gives the column; two or more would leave the choice between
        // them arbitrary. Both stop the reading before any row is handed out.
        if (achadas.size() != 1)
            throw Erro_Interno(QStringLiteral("Leitura em lotes: a coluna %1 foi lida %2 vez(es) na junção em memória")
                                   .arg(descrito.nome)
                                   .arg(achadas.size()));
        origens_.push_back(achadas.front());
    }
    juntada_.resize(origens_.size());
}

// Joins one batch row to its lookup rows and appends the encoded results to `grupo`. An inner join
// without a match adds nothing; a left join without one still gives a row, with NULLs in that
// lookup's columns.
void Leitura_Em_Lotes::junta(const std::vector<Valor>& linha, std::vector<std::string>& grupo) {
    // the lookup rows each join finds for the row; none for a left join without match
    std::vector<const std::vector<std::vector<Valor>>*>& achadas = achadas_;
    achadas.assign(pesquisas_.size(), nullptr);
    for (size_t p = 0; p < pesquisas_.size(); ++p) {
        const Valor& chave = linha[static_cast<size_t>(pesquisas_[p].coluna)];
        if (!chave.e_nulo()) {
            const auto achada = pesquisas_[p].linhas.find(chave.inteiro64());
            if (achada != pesquisas_[p].linhas.end()) achadas[p] = &achada->second;
        }
        if (!achadas[p] && pesquisas_[p].juncao.interna) return;
    }
    // one row per combination of the rows found, as the engine's join gives them
    std::vector<size_t>& escolha = escolha_;
    escolha.assign(pesquisas_.size(), 0);
    for (;;) {
        for (size_t i = 0; i < origens_.size(); ++i) {
            const Origem_Coluna& origem = origens_[i];
            // For a column of the batch itself `pesquisa` is -1 and this cast gives a meaningless
            // index; the test below keeps it from being used.
            const size_t p = static_cast<size_t>(origem.pesquisa);
            juntada_[i] = origem.pesquisa < 0 ? linha[origem.coluna]
                          : achadas[p]        ? (*achadas[p])[escolha[p]][origem.coluna]
                                              : Valor();
        }
        Codifica(juntada_, grupo.emplace_back());
        size_t p = 0;
        // Counts like an odometer with the first lookup turning fastest. With 2 and 3 rows found,
        // `escolha` goes (0,0), (1,0), (0,1), (1,1), (0,2), (1,2): six rows. A lookup without
        // match stays at 0 and passes the turn on; when every position has wrapped, `p` reaches
        // the end and the row is done.
        for (; p < escolha.size(); ++p) {
            if (achadas[p] && ++escolha[p] < achadas[p]->size()) break;
            escolha[p] = 0;
        }
        if (p == escolha.size()) return;
    }
}

// `inicio` must be below the number of keys, or the last position would fall outside the batch.
// With 40 keys the second batch is [32, 40): its first 8 markers take keys 32 to 39 and the other
// 24 repeat key 39, which brings no row twice because IN only tests membership.
void Leitura_Em_Lotes::define_lote(Lote& lote, std::int64_t inicio) const {
    lote.inicio = inicio;
    lote.fim = std::min<std::int64_t>(inicio + kLote, static_cast<std::int64_t>(chaves_.size()));
    // a short last batch repeats its last key: one statement, prepared once, serves every batch
    lote.parametros.resize(kLote);
    for (std::int64_t i = 0; i < kLote; ++i)
        lote.parametros[static_cast<size_t>(i)] =
            Valor(chaves_[static_cast<size_t>(std::min(lote.inicio + i, lote.fim - 1))]);
    // The resize above cut off what an earlier use of this `Lote` had appended, so these
    // parameters are not added twice.
    if (lista_com_proprios_) lote.parametros.insert(lote.parametros.end(), proprios_.begin(), proprios_.end());
}

void Leitura_Em_Lotes::le(Lote& lote, Firebird::ITransaction* transacao) {
    // One group per key even when it gets no rows, so `carrega` can index them by position: in a
    // batch starting at 32, position 35 is group 3.
    lote.grupos.assign(static_cast<size_t>(lote.fim - lote.inicio), {});
    comando_->executa(transacao, lote.parametros, [&](std::vector<Valor>& linha) {
        const Valor& chave = linha[static_cast<size_t>(coluna_)];
        if (chave.e_nulo()) return;
        const auto achada = posicao_.find(chave.inteiro64());
        if (achada == posicao_.end() || achada->second < lote.inicio || achada->second >= lote.fim) return;
        auto& grupo = lote.grupos[static_cast<size_t>(achada->second - lote.inicio)];
        if (pesquisas_.empty())
            Codifica(linha, grupo.emplace_back());
        else
            junta(linha, grupo);
    });
}

void Leitura_Em_Lotes::le_lote(std::int64_t posicao) {
    comando();
    bool lido = false;
    if (lendo_.valid()) {
        // `lendo_` is emptied before `get` can throw. If the reading ahead failed, a later call
        // finds nothing pending and reads the batch itself.
        std::future<void> lendo = std::move(lendo_);
        // the batch read ahead starts where the current one ends, at or before `posicao`: it
        // serves when it holds it, and only then is its failure the loop's
        if (posicao < seguinte_.fim) {
            lendo.get();
            std::swap(atual_, seguinte_);
            lido = true;
        } else {
            // Even an unwanted batch must finish, since the task is still using `comando_` and
            // `seguinte_`. With [32, 64) read ahead, position 40 takes that batch, while position
            // 70 discards it and reads from 70 on.
            lendo.wait();
        }
    }
    if (!lido) {
        define_lote(atual_, posicao);
        le(atual_, conexao_.transacao());
    }
    // No keys are left to read ahead, and `define_lote` could not build an empty batch.
    if (atual_.fim >= static_cast<std::int64_t>(chaves_.size())) return;
    define_lote(seguinte_, atual_.fim);
    Firebird::ITransaction* transacao = conexao_.transacao();
    lendo_ = conexao_.em_paralelo([this, transacao] { le(seguinte_, transacao); });
}

bool Leitura_Em_Lotes::carrega(Cursor& destino, std::int64_t chave) {
    const auto achada = posicao_.find(chave);
    // Positions must strictly increase; `ultima_` starts at -1 so that position 0 is accepted.
    if (achada == posicao_.end() || achada->second <= ultima_) return false;
    const std::int64_t posicao = achada->second;
    if (posicao >= atual_.fim) le_lote(posicao);
    // Moved forward only once the batch is there: if `le_lote` throws, the key does not count as
    // handed out.
    ultima_ = posicao;
    destino.fecha();
    // rows described by the batch's own text (a copy of it, sharing its characters) take its statement
    const bool proprio = descricao_.constData() == sql_.constData();
    destino.abre_com(proprio ? *comando_ : conexao_.comando(descricao_),
                     atual_.grupos[static_cast<size_t>(posicao - atual_.inicio)]);
    return true;
}

}  // namespace unificacao::db
