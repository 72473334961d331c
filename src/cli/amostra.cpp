/*
 * Builds a sample database from a schema folder and a set of seed scripts. Cria_Amostra lists the
 * seeds, reads them all into memory, creates the database, then runs the scripts over one
 * connection. An unreadable seed thus stops the work before a database exists, and a script that
 * fails removes the new file.
 */
#include "cli/amostra.h"

#include "db/esquema.h"
#include "util/erro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <utility>
#include <vector>

namespace unificacao::cli {
namespace {

QString Le_Semente(const QString& semente) {
    QFile arquivo(semente);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler a semente %1: %2").arg(semente, arquivo.errorString()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(arquivo.readAll());
    // Undecodable bytes would otherwise reach the database as replacement characters.
    if (utf8.hasError()) throw Erro(QStringLiteral("A semente %1 não está em UTF-8").arg(semente));
    return texto;
}

}  // namespace

QStringList Sementes_Da_Amostra(const QString& semente) {
    const QFileInfo principal(semente);
    // For "origem.sql" the pattern is "origem_*.sql"; the underscore keeps the main seed itself
    // out of the list.
    QStringList extras = principal.dir().entryList({principal.completeBaseName() + QStringLiteral("_*.sql")},
                                                   QDir::Files | QDir::Readable);
    std::sort(extras.begin(), extras.end());  // byte order, whatever the locale
    QStringList sementes{semente};
    for (const QString& extra : extras) sementes << principal.dir().filePath(extra);
    return sementes;
}

void Cria_Amostra(const QString& banco, const QString& semente, const QString& pasta_esquema) {
    std::vector<std::pair<QString, QString>> scripts;
    for (const QString& arquivo : Sementes_Da_Amostra(semente)) scripts.emplace_back(arquivo, Le_Semente(arquivo));
    // Must stay ahead of the try block, whose handler deletes `banco`: a database that was already
    // there is not touched.
    if (QFileInfo::exists(banco))
        throw Erro(QStringLiteral("O banco %1 já existe: apague-o antes de criar a amostra").arg(banco));
    db::Cria_Banco_Com_Esquema(banco, pasta_esquema);
    // Names the script being run; while still empty, a failure is reported under the main seed.
    QString atual;
    try {
        db::Conexao conexao(QStringLiteral("AMOSTRA"));
        conexao.define_caminho(banco);
        conexao.abre();
        for (const auto& [arquivo, script] : scripts) {
            atual = arquivo;
            db::Executa_Script(conexao, script);
        }
        conexao.fecha();
    } catch (const Erro& e) {
        // a half-seeded sample is of no use, and would block the next attempt
        QFile::remove(banco);
        throw Erro(QStringLiteral("%1: %2").arg(atual.isEmpty() ? semente : atual, e.mensagem()));
    }
}

}  // namespace unificacao::cli
