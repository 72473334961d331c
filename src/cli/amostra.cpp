#include "cli/amostra.h"

#include "db/esquema.h"
#include "util/erro.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace unificacao::cli {
namespace {

QString Le_Semente(const QString& semente) {
    QFile arquivo(semente);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler a semente %1: %2").arg(semente, arquivo.errorString()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(arquivo.readAll());
    if (utf8.hasError()) throw Erro(QStringLiteral("A semente %1 não está em UTF-8").arg(semente));
    return texto;
}

}  // namespace

void Cria_Amostra(const QString& banco, const QString& semente, const QString& pasta_esquema) {
    const QString script = Le_Semente(semente);
    if (QFileInfo::exists(banco))
        throw Erro(QStringLiteral("O banco %1 já existe: apague-o antes de criar a amostra").arg(banco));
    db::Cria_Banco_Com_Esquema(banco, pasta_esquema);
    try {
        db::Conexao conexao(QStringLiteral("AMOSTRA"));
        conexao.define_caminho(banco);
        conexao.abre();
        db::Executa_Script(conexao, script);
        conexao.fecha();
    } catch (const Erro& e) {
        // a half-seeded sample is of no use, and would block the next attempt
        QFile::remove(banco);
        throw Erro(QStringLiteral("%1: %2").arg(semente, e.mensagem()));
    }
}

}  // namespace unificacao::cli
