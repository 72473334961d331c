#include "db/leitura_agrupada.h"

#include "util/erro.h"

namespace unificacao::db {

Leitura_Agrupada::Leitura_Agrupada(Conexao& conexao, QString sql, std::vector<Valor> parametros,
                                   const QString& coluna_grupo, std::function<std::int64_t(std::int64_t)> posicao)
    : conexao_(conexao),
      sql_(std::move(sql)),
      parametros_(std::move(parametros)),
      coluna_grupo_(coluna_grupo),
      posicao_(std::move(posicao)) {}

Leitura_Agrupada::~Leitura_Agrupada() = default;

void Leitura_Agrupada::avanca() {
    tem_linha_ = comando_->proxima(linha_);
    if (!tem_linha_) return;
    const Valor& chave = linha_[static_cast<size_t>(coluna_)];
    posicao_linha_ = chave.e_nulo() ? -1 : posicao_(chave.inteiro64());
}

bool Leitura_Agrupada::carrega(Cursor& destino, std::int64_t chave) {
    const std::int64_t posicao = posicao_(chave);
    if (posicao < 0 || posicao <= ultima_) return false;
    if (!comando_) {
        comando_ = std::make_unique<fb::Comando>(conexao_.anexo(), conexao_.transacao(), sql_, conexao_.lado());
        const auto& campos = comando_->saida().campos;
        for (size_t i = 0; i < campos.size(); ++i)
            if (campos[i].nome == coluna_grupo_) coluna_ = static_cast<int>(i);
        if (coluna_ < 0)
            throw Erro_Interno(QStringLiteral("A consulta não devolve a coluna %1: %2").arg(coluna_grupo_, sql_));
        comando_->abre_cursor(conexao_.transacao(), parametros_);
        avanca();
    }
    while (tem_linha_ && posicao_linha_ < posicao) avanca();
    grupo_.clear();
    while (tem_linha_ && posicao_linha_ == posicao) {
        grupo_.push_back(linha_);
        avanca();
    }
    ultima_ = posicao;
    destino.fecha();
    destino.abre_com(*comando_, grupo_);
    return true;
}

}  // namespace unificacao::db
