#include "db/leitura_em_lotes.h"

#include "db/firebird.h"
#include "util/erro.h"

#include <QStringList>
#include <algorithm>

namespace unificacao::db {

namespace {

QString Com_Lista(QString sql) {
    QStringList lista;
    for (int i = 0; i < Leitura_Em_Lotes::kLote; ++i) lista << QStringLiteral("?");
    return sql.replace(QStringLiteral("%1"), lista.join(QStringLiteral(", ")));
}

}  // namespace

Leitura_Em_Lotes::Leitura_Em_Lotes(Conexao& conexao, const QString& sql, std::vector<Valor> parametros,
                                   QString coluna_chave, const std::vector<std::int64_t>& chaves,
                                   const std::unordered_map<std::int64_t, std::int64_t>& posicao)
    : conexao_(conexao),
      sql_(Com_Lista(sql)),
      coluna_chave_(std::move(coluna_chave)),
      chaves_(chaves),
      posicao_(posicao) {
    parametros_.resize(kLote);
    parametros_.insert(parametros_.end(), parametros.begin(), parametros.end());
}

void Leitura_Em_Lotes::le_lote(std::int64_t inicio) {
    inicio_ = inicio;
    fim_ = std::min<std::int64_t>(inicio + kLote, static_cast<std::int64_t>(chaves_.size()));
    // a short last batch repeats its last key: one statement, prepared once, serves every batch
    for (std::int64_t i = 0; i < kLote; ++i)
        parametros_[static_cast<size_t>(i)] = Valor(chaves_[static_cast<size_t>(std::min(inicio_ + i, fim_ - 1))]);
    const auto& campos = conexao_.comando(sql_).saida().campos;
    const auto campo = std::find_if(campos.begin(), campos.end(), [this](const fb::Layout::Campo& c) {
        return c.nome.compare(coluna_chave_, Qt::CaseInsensitive) == 0;
    });
    if (campo == campos.end()) throw Coluna_Nao_Lida(QStringLiteral("Leitura em lotes"), coluna_chave_);
    const size_t coluna = static_cast<size_t>(campo - campos.begin());
    grupos_.assign(static_cast<size_t>(fim_ - inicio_), {});
    conexao_.executa(sql_, parametros_, [&](std::vector<Valor>& linha) {
        const Valor& chave = linha[coluna];
        if (chave.e_nulo()) return;
        const auto achada = posicao_.find(chave.inteiro64());
        if (achada == posicao_.end() || achada->second < inicio_ || achada->second >= fim_) return;
        grupos_[static_cast<size_t>(achada->second - inicio_)].push_back(std::move(linha));
    });
}

bool Leitura_Em_Lotes::carrega(Cursor& destino, std::int64_t chave) {
    const auto achada = posicao_.find(chave);
    if (achada == posicao_.end() || achada->second <= ultima_) return false;
    const std::int64_t posicao = achada->second;
    if (posicao >= fim_) le_lote(posicao);
    ultima_ = posicao;
    destino.fecha();
    destino.abre_com(conexao_.comando(sql_), grupos_[static_cast<size_t>(posicao - inicio_)]);
    return true;
}

}  // namespace unificacao::db
