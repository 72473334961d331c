#include "db/leitor.h"

#include "db/conjunto.h"
#include "db/firebird.h"
#include "util/erro.h"

namespace unificacao::db {

Leitor::Leitor(QString nome, Conexao& conexao) : nome_(std::move(nome)), conexao_(conexao) {
    conexao_.registra(this);
}

Leitor::~Leitor() {
    conexao_.remove(this);
    comando_.reset();
}

void Leitor::abre(const QString& sql, const std::vector<Valor>& parametros) {
    comando_.reset();
    estado_ = Estado::Fechado;
    linha_.clear();
    por_nome_.clear();
    comando_ = std::make_unique<fb::Comando>(conexao_.anexo(), conexao_.transacao(), sql, conexao_.lado());
    const auto& campos = comando_->saida().campos;
    // as the record sets name their columns: the first of two alike wins
    for (size_t i = 0; i < campos.size(); ++i) por_nome_.emplace(campos[i].nome.toUpper(), static_cast<int>(i));
    comando_->abre_cursor(conexao_.transacao(), parametros);
    estado_ = Estado::Aberto;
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
    if (comando_->proxima(conexao_.transacao(), linha_)) return true;
    estado_ = Estado::Terminado;
    linha_.clear();
    return false;
}

void Leitor::fecha() {
    if (comando_) comando_->fecha_cursor();
    comando_.reset();
    if (estado_ == Estado::Aberto) estado_ = Estado::Interrompido;
}

const fb::Comando& Leitor::comando() const {
    if (!comando_) throw Erro_Interno(QStringLiteral("%1 não está aberto").arg(nome_));
    return *comando_;
}

int Leitor::indice_coluna(const QString& nome) const {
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
