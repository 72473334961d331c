/*
 * Picks the folder for the program's writable files by trying to create one in the program's
 * folder, falls back to the user's data folder, and words the notice that tells where the files
 * went.
 */
#include "base/pasta_dados.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace unificacao {

// Qt builds the AppDataLocation path from these two names, so they must be set before
// Escolhe_Pasta_Dados asks for it.
void Define_Identidade_Aplicacao() {
    QCoreApplication::setOrganizationName(QStringLiteral("TARVEN"));
    QCoreApplication::setApplicationName(QStringLiteral("unificacao"));
}

bool Pasta_Gravavel(const QString& pasta) {
    // An empty path would make QDir probe the current directory instead.
    if (pasta.isEmpty()) return false;
    QTemporaryFile prova(QDir(pasta).filePath(QStringLiteral(".unificacao-XXXXXX")));
    return prova.open();  // removed again when `prova` goes
}

Pasta_Dados Escolhe_Pasta_Dados(const QString& pasta_programa) {
    Pasta_Dados escolha{pasta_programa, pasta_programa, false};
    if (Pasta_Gravavel(pasta_programa)) return escolha;
    const QString dados = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // without a home folder there is nowhere else: the program's folder then names the failure
    if (dados.isEmpty()) return escolha;
    // writableLocation may name a folder that does not exist yet.
    QDir().mkpath(dados);
    escolha.pasta = dados;
    escolha.alternativa = true;
    return escolha;
}

QString Aviso_Pasta_Dados(const Pasta_Dados& pasta, const QStringList& arquivos) {
    if (!pasta.alternativa) return {};
    // Three names give "a, b e c"; fewer than two skip back(), which needs a non-empty list.
    const QString lista = arquivos.size() < 2 ? arquivos.join(QString())
                                              : arquivos.mid(0, arquivos.size() - 1).join(QStringLiteral(", ")) +
                                                    QStringLiteral(" e ") + arquivos.back();
    // One arg call fills every placeholder together, so a "%2" inside a path stays literal.
    return QStringLiteral("A pasta do programa (%1) não permite gravação: %2 %3 em %4.")
        .arg(QDir::toNativeSeparators(pasta.pasta_programa), lista,
             arquivos.size() == 1 ? QStringLiteral("fica") : QStringLiteral("ficam"),
             QDir::toNativeSeparators(pasta.pasta));
}

}  // namespace unificacao
