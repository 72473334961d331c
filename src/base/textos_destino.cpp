/*
 * Keeps a set of hashes that can rule a text out of a destination column without a query. Texts
 * read by carrega and texts added later pass through the same Forma that pode_ter uses, so any
 * change to that folding applies to both sides at once. The set counts only while carregado_ is
 * true.
 */
#include "base/textos_destino.h"

#include <QHashFunctions>
#include <algorithm>

namespace unificacao {

std::uint64_t Textos_Do_Destino::Forma(const QString& texto) {
    qsizetype fim = texto.size();
    while (fim > 0 && texto[fim - 1] == u' ') --fim;
    const QStringView aparado = QStringView(texto).first(fim);
    // Reused between calls, so the buffer's capacity survives and most calls need no allocation.
    thread_local QString forma;
    forma.resize(0);
    if (std::all_of(aparado.begin(), aparado.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        // plain ASCII (codes, most names): nothing to decompose, the letters a-z upper-cased
        for (const QChar c : aparado) {
            const char16_t u = c.unicode();
            forma.append(QChar(u >= u'a' && u <= u'z' ? char16_t(u - u'a' + u'A') : u));
        }
    } else {
        // compatibility decomposition: an accented letter becomes its letter and the accent, which goes
        const QString decomposto = aparado.toString().normalized(QString::NormalizationForm_KD);
        // "José" loses its accent and ends as "JOSE", the same form the ASCII branch gives "jose
        // ".
        for (const QChar c : decomposto)
            if (c.category() != QChar::Mark_NonSpacing) forma.append(c);
        forma = forma.toUpper();
    }
    return qHash(QStringView(forma));
}

void Textos_Do_Destino::carrega(db::Conexao& conexao, const QString& sql, const std::vector<db::Valor>& parametros) {
    // Comes before the query because acrescenta drops texts while carregado_ is false.
    inicia();
    conexao.executa(sql, parametros, [&](std::vector<db::Valor>& linha) {
        if (!linha[0].e_nulo()) acrescenta(linha[0].texto());
    });
}

void Textos_Do_Destino::inicia() {
    formas_.clear();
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
