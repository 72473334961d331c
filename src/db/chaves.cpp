#include "db/chaves.h"

#include "util/erro.h"

#include <QRegularExpression>
#include <limits>

namespace unificacao::db {

std::int32_t Proximo_Valor_Gerador(Consulta& QR_PROXIMO, const QString& gerador) {
    // The name goes into the statement as it is, so it must be a plain identifier.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identificador.match(gerador).hasMatch())
        throw Erro_Interno(QStringLiteral("Nome de gerador inválido: %1").arg(gerador));
    QR_PROXIMO.fecha();
    // GEN_ID acts outside the transaction: a dry run reads the generator and counts on its own
    Conexao& conexao = QR_PROXIMO.conexao();
    const bool simulacao = conexao.simulacao();
    // one value, read straight from the statement (a key per inserted row: no record set to fill)
    std::int64_t valor = 0;
    conexao.executa(QStringLiteral("SELECT GEN_ID(") + gerador + (simulacao ? QStringLiteral(",0)") : QStringLiteral(",1)")) +
                        QStringLiteral(" AS CODIGO FROM RDB$DATABASE"),
                    {}, [&](std::vector<Valor>& linha) { valor = linha[0].inteiro64(); });
    if (simulacao) valor = conexao.proximo_valor_simulado(gerador, valor);
    if (valor > std::numeric_limits<std::int32_t>::max() || valor < std::numeric_limits<std::int32_t>::min())
        throw Erro(QStringLiteral("O gerador %1 chegou a %2, além do limite de chaves de 32 bits").arg(gerador).arg(valor));
    return static_cast<std::int32_t>(valor);
}

std::int32_t Proximo_Codigo(Consulta& consulta, const QString& sql) {
    consulta.seleciona(sql);
    const std::int64_t ultimo = consulta.campo(QStringLiteral("ULTIMO")).inteiro64();
    if (ultimo >= std::numeric_limits<std::int32_t>::max())
        throw Erro(QStringLiteral("A numeração chegou a %1, além do limite de códigos de 32 bits: %2").arg(ultimo).arg(sql));
    return static_cast<std::int32_t>(ultimo + 1);
}

}  // namespace unificacao::db
