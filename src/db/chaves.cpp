/*
 * Hands out 32-bit keys from database generators, one per statement or from blocks drawn ahead,
 * and computes the next code from a numbering query. Proxima_Chave picks between a supplied source
 * and the single draw. In a dry run both ways end in Proximo_Valor_Gerador, which leaves the
 * generator unmoved and lets the connection count.
 */
#include "db/chaves.h"

#include "util/erro.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace unificacao::db {

namespace {

// The name goes into the statement as it is, so it must be a plain identifier.
void Confere_Gerador(const QString& gerador) {
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identificador.match(gerador).hasMatch())
        throw Erro_Interno(QStringLiteral("Nome de gerador inválido: %1").arg(gerador));
}

// Generator values arrive as 64 bits; one past 2147483647 raises an error instead of being cut
// into a wrong key.
std::int32_t Chave_De_32_Bits(const QString& gerador, std::int64_t valor) {
    if (valor > std::numeric_limits<std::int32_t>::max() || valor < std::numeric_limits<std::int32_t>::min())
        throw Erro(QStringLiteral("O gerador %1 chegou a %2, além do limite de chaves de 32 bits").arg(gerador).arg(valor));
    return static_cast<std::int32_t>(valor);
}

}  // namespace

std::int32_t Proximo_Valor_Gerador(Consulta& QR_PROXIMO, const QString& gerador) {
    Confere_Gerador(gerador);
    QR_PROXIMO.fecha();
    // GEN_ID acts outside the transaction: a dry run reads the generator and counts on its own
    Conexao& conexao = QR_PROXIMO.conexao();
    // Keys the connection was told to give back are used up before the generator moves again.
    if (const auto de_novo = conexao.chave_devolvida(gerador)) return Chave_De_32_Bits(gerador, *de_novo);
    const bool simulacao = conexao.simulacao();
    // one value, read straight from the statement (a key per inserted row: no record set to fill)
    std::int64_t valor = 0;
    conexao.executa(QStringLiteral("SELECT GEN_ID(") + gerador + (simulacao ? QStringLiteral(",0)") : QStringLiteral(",1)")) +
                        QStringLiteral(" AS CODIGO FROM RDB$DATABASE"),
                    {}, [&](std::vector<Valor>& linha) { valor = linha[0].inteiro64(); });
    // With the generator at 500, the first simulated key is 501 and the second 502, since the
    // database keeps answering 500.
    if (simulacao) valor = conexao.proximo_valor_simulado(gerador, valor);
    conexao.chave_tirada(gerador, valor);
    return Chave_De_32_Bits(gerador, valor);
}

std::int32_t Proxima_Chave(Consulta& QR_PROXIMO, Fonte_Chaves* fonte, const QString& gerador) {
    return fonte ? fonte->proxima(gerador) : Proximo_Valor_Gerador(QR_PROXIMO, gerador);
}

// Registration lets the connection empty the blocks when it closes its sets; it holds a bare
// pointer, so the destructor must unregister.
Chaves_Em_Bloco::Chaves_Em_Bloco(Consulta& QR_PROXIMO) : qr_(QR_PROXIMO) { qr_.conexao().registra(this); }

Chaves_Em_Bloco::~Chaves_Em_Bloco() { qr_.conexao().remove(this); }

// Keys from blocks are not noted on the connection; marca and volta_a are what restore them.
std::int32_t Chaves_Em_Bloco::proxima(const QString& gerador) {
    Conexao& conexao = qr_.conexao();
    if (conexao.simulacao()) return Proximo_Valor_Gerador(qr_, gerador);
    Bloco& bloco = blocos_[gerador];
    // A generator asked for the first time gets an empty default block, so it draws here too.
    if (bloco.proxima > bloco.ultima) {
        constexpr int kMaiorBloco = 128;
        Confere_Gerador(gerador);
        const int tamanho = std::min(kMaiorBloco, std::max(1, bloco.tamanho * 2));
        qr_.fecha();
        std::int64_t ultima = 0;
        // The size is a parameter, so one prepared statement serves blocks of every size.
        conexao.executa(QStringLiteral("SELECT GEN_ID(") + gerador + QStringLiteral(", CAST(? AS INTEGER)) FROM RDB$DATABASE"),
                        {Valor(tamanho)}, [&](std::vector<Valor>& linha) { ultima = linha[0].inteiro64(); });
        // GEN_ID returns the value after the advance, the block's last: 107 with size 4 gives keys
        // 104 to 107.
        bloco = {ultima - tamanho + 1, ultima, tamanho};
    }
    return Chave_De_32_Bits(gerador, bloco.proxima++);
}

std::int32_t Proximo_Codigo(Consulta& consulta, const QString& sql) {
    consulta.seleciona(sql);
    const std::int64_t ultimo = consulta.campo(QStringLiteral("ULTIMO")).inteiro64();
    // The maximum itself is refused, because adding 1 would no longer fit.
    if (ultimo >= std::numeric_limits<std::int32_t>::max())
        throw Erro(QStringLiteral("A numeração chegou a %1, além do limite de códigos de 32 bits: %2").arg(ultimo).arg(sql));
    return static_cast<std::int32_t>(ultimo + 1);
}

}  // namespace unificacao::db
