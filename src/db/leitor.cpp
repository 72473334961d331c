/*
 * Walks a query through two row buffers: the caller's loop consumes `atuais_` while a task on the
 * connection's thread fills `seguintes_`, and `proxima` swaps them when the first runs out. `abre`
 * starts the first reading, and each swap starts another until the end or a failure is met. The
 * two threads share `comando_` and `seguintes_` without a lock, so the loop's side touches them
 * only after waiting on `lendo_`.
 */
#include "db/leitor.h"

#include "db/conjunto.h"
#include "db/firebird.h"
#include "util/erro.h"

namespace unificacao::db {

Leitor::Leitor(QString nome, Conexao& conexao) : nome_(std::move(nome)), conexao_(conexao) {
    conexao_.registra(this);
}

Leitor::~Leitor() {
    // The wait comes first because the task holds `this` and uses `comando_` and `seguintes_`,
    // which are about to go.
    espera();
    conexao_.remove(this);
    comando_.reset();
}

void Leitor::espera() noexcept {
    if (lendo_.valid()) lendo_.wait();
    lendo_ = {};
}

void Leitor::le_adiante() {
    // Taken here, on the caller's thread, so that the task works with the transaction current when
    // the reading was asked for.
    Firebird::ITransaction* transacao = conexao_.transacao();
    lendo_ = conexao_.em_paralelo([this, transacao] {
        Lidas& lidas = seguintes_;
        lidas.quantas = 0;
        lidas.fim = false;
        lidas.falha = nullptr;
        try {
            while (lidas.quantas < kAdiante) {
                // The vector only grows: a shorter reading leaves the extra rows in place, and
                // `quantas` alone tells which are valid.
                if (lidas.linhas.size() <= lidas.quantas) lidas.linhas.resize(lidas.quantas + 1);
                if (!comando_->proxima(transacao, lidas.linhas[lidas.quantas])) {
                    lidas.fim = true;
                    return;
                }
                ++lidas.quantas;
            }
        } catch (...) {
            lidas.falha = std::current_exception();
        }
    });
}

void Leitor::abre(const QString& sql, const std::vector<Valor>& parametros) {
    espera();
    atuais_ = {};
    seguintes_ = {};
    proxima_ = 0;
    comando_.reset();
    estado_ = Estado::Fechado;
    linha_.clear();
    por_nome_.clear();
    comando_ = conexao_.prepara(sql);
    const auto& campos = comando_->saida().campos;
    // as the record sets name their columns: the first of two alike wins
    for (size_t i = 0; i < campos.size(); ++i) por_nome_.emplace(campos[i].nome.toUpper(), static_cast<int>(i));
    comando_->abre_cursor(conexao_.transacao(), parametros);
    estado_ = Estado::Aberto;
    le_adiante();
}

bool Leitor::proxima() {
    switch (estado_) {
        case Estado::Aberto: break;
        case Estado::Terminado: return false;
        case Estado::Fechado: throw Erro_Interno(QStringLiteral("%1 não está aberto").arg(nome_));
        case Estado::Interrompido:
            throw Erro_Interno(QStringLiteral("%1 foi fechado antes do fim da leitura: a transação do %2 terminou")
                           .arg(nome_, conexao_.descricao()));
    }
    // A loop, since a swapped-in buffer may hold no row. Right after `abre` both numbers are 0, so
    // the first buffer is fetched here. A query of exactly 64 rows fills one buffer without seeing
    // the end; the next comes with `quantas` 0 and `fim` true, and the second turn returns false.
    // The failure is looked at only here, after the rows read before it were handed out.
    while (proxima_ == atuais_.quantas) {
        if (atuais_.falha) std::rethrow_exception(atuais_.falha);
        if (atuais_.fim) {
            estado_ = Estado::Terminado;
            linha_.clear();
            return false;
        }
        // The task keeps its exceptions in `falha`, so this is mainly the wait; it also leaves
        // `lendo_` invalid, ready for the next reading.
        lendo_.get();
        std::swap(atuais_, seguintes_);
        proxima_ = 0;
        if (!atuais_.fim && !atuais_.falha) le_adiante();
    }
    linha_.swap(atuais_.linhas[proxima_++]);  // the row's room goes back to the next reading
    return true;
}

void Leitor::fecha() {
    espera();
    if (comando_) comando_->fecha_cursor();
    comando_.reset();
    // A reader that reached its end stays `Terminado`, so `proxima` goes on answering false after
    // a commit instead of raising an error.
    if (estado_ == Estado::Aberto) estado_ = Estado::Interrompido;
}

const fb::Comando& Leitor::comando() const {
    if (!comando_) throw Erro_Interno(QStringLiteral("%1 não está aberto").arg(nome_));
    return *comando_;
}

int Leitor::indice_coluna(const QString& nome) const {
    // The keys are upper-cased, so a name already in capitals is found without building a
    // converted copy.
    if (const auto it = por_nome_.find(nome); it != por_nome_.end()) return it->second;
    const auto it = por_nome_.find(nome.toUpper());
    return it == por_nome_.end() ? -1 : it->second;
}

int Leitor::coluna(const QString& nome) const {
    const int i = indice_coluna(nome);
    if (i < 0) throw Coluna_Nao_Lida(nome_, nome);
    return i;
}

}  // namespace unificacao::db
