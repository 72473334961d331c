#include "base/textos_destino.h"

#include <functional>

namespace unificacao {

std::uint64_t Textos_Do_Destino::Forma(const QString& texto) {
    qsizetype fim = texto.size();
    while (fim > 0 && texto[fim - 1] == u' ') --fim;
    // compatibility decomposition: an accented letter becomes its letter and the accent, which goes
    const QString decomposto = texto.first(fim).normalized(QString::NormalizationForm_KD);
    QString forma;
    forma.reserve(decomposto.size());
    for (const QChar c : decomposto)
        if (c.category() != QChar::Mark_NonSpacing) forma.append(c);
    return std::hash<QString>{}(forma.toUpper());
}

void Textos_Do_Destino::carrega(db::Conexao& conexao, const QString& sql, const std::vector<db::Valor>& parametros) {
    formas_.clear();
    conexao.executa(sql, parametros, [&](std::vector<db::Valor>& linha) {
        if (!linha[0].e_nulo()) formas_.insert(Forma(linha[0].texto()));
    });
    carregado_ = true;
}

void Textos_Do_Destino::esquece() {
    formas_.clear();
    carregado_ = false;
}

bool Textos_Do_Destino::pode_ter(const QString& texto) const { return !carregado_ || formas_.contains(Forma(texto)); }

void Textos_Do_Destino::acrescenta(const QString& texto) {
    if (carregado_) formas_.insert(Forma(texto));
}

}  // namespace unificacao
