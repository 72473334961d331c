/*
 * Merges a sorted query with a loop that asks for keys in the same order, keeping one row of
 * lookahead. Both sides are compared as positions given by posicao_: rows below the position asked
 * for are dropped, equal ones are collected, and the first row beyond them stays current for the
 * next request.
 */
#include "db/leitura_agrupada.h"

namespace unificacao::db {

Leitura_Agrupada::Leitura_Agrupada(Conexao& conexao, QString sql, std::vector<Valor> parametros, QString coluna_grupo,
                                   std::function<std::int64_t(std::int64_t)> posicao)
    : leitor_(QStringLiteral("Leitura agrupada"), conexao),
      sql_(std::move(sql)),
      parametros_(std::move(parametros)),
      coluna_grupo_(std::move(coluna_grupo)),
      posicao_(std::move(posicao)) {}

void Leitura_Agrupada::avanca() {
    tem_linha_ = leitor_.proxima();
    if (!tem_linha_) return;
    const Valor& chave = leitor_.valor(coluna_);
    // A null key gets -1, below any position served, so its rows are passed over.
    posicao_linha_ = chave.e_nulo() ? -1 : posicao_(chave.inteiro64());
}

bool Leitura_Agrupada::carrega(Cursor& destino, std::int64_t chave) {
    const std::int64_t posicao = posicao_(chave);
    if (posicao < 0 || posicao <= ultima_) return false;
    if (!aberta_) {
        leitor_.abre(sql_, parametros_);
        coluna_ = leitor_.coluna(coluna_grupo_);
        aberta_ = true;
        avanca();
    }
    while (tem_linha_ && posicao_linha_ < posicao) avanca();
    grupo_.clear();
    while (tem_linha_ && posicao_linha_ == posicao) {
        grupo_.push_back(leitor_.linha());
        avanca();
    }
    ultima_ = posicao;
    destino.fecha();
    destino.abre_com(leitor_.comando(), grupo_);
    return true;
}

}  // namespace unificacao::db
