// unificacao-amostra: creates a sample database from the reference schema and a seed script.

#include "cli/amostra.h"
#include "db/motor_embutido.h"
#include "util/erro.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Installed, the schema lies in the package's data folder, found from the program's own folder;
// in the build tree it is the sources' schema/.
QString Esquema_Padrao() {
    // Needs the QCoreApplication to exist already, since the program's folder is asked of it.
    const QString instalado =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(UNIFICACAO_ESQUEMA_INSTALADO));
    // The installed folder wins when present; otherwise the path fixed at build time is returned
    // unchecked.
    if (QFileInfo(instalado).isDir()) return QDir::cleanPath(instalado);
    return QStringLiteral(UNIFICACAO_SCHEMA_DIR);
}

QString Uso(const QString& esquema) {
    return QStringLiteral(
               "Uso: unificacao-amostra [--esquema PASTA] BANCO SEMENTE.sql\n"
               "\n"
               "Cria o banco BANCO (que não pode existir) com todas as tabelas de PASTA/*.sql e executa\n"
               "SEMENTE.sql, um script SQL em UTF-8 com os dados da amostra, e depois dele, em ordem de\n"
               "nome, os arquivos SEMENTE_*.sql da mesma pasta.\n"
               "  --esquema PASTA   pasta do esquema de referência (padrão: %1)\n")
        .arg(esquema);
}

}  // namespace

int main(int argc, char* argv[]) {
    // before anything reaches the client library, which reads the lock folder once
    const QString aviso_travas = unificacao::db::Prepara_Pasta_Travas();
    QCoreApplication aplicacao(argc, argv);
    QTextStream erros(stderr);
    if (!aviso_travas.isEmpty()) erros << aviso_travas << '\n';
    QStringList argumentos = QCoreApplication::arguments().mid(1);
    QString esquema = Esquema_Padrao();
    const QString uso = Uso(esquema);
    if (argumentos.contains(QStringLiteral("--help")) || argumentos.contains(QStringLiteral("-h"))) {
        QTextStream(stdout) << uso;
        return 0;
    }
    if (const qsizetype i = argumentos.indexOf(QStringLiteral("--esquema")); i >= 0) {
        if (i + 1 >= argumentos.size()) {
            erros << "unificacao-amostra: falta a pasta de --esquema\n\n" << uso;
            return 2;
        }
        esquema = argumentos[i + 1];
        argumentos.remove(i, 2);
    }
    if (argumentos.size() != 2 || argumentos[0].startsWith(u'-') || argumentos[1].startsWith(u'-')) {
        erros << "unificacao-amostra: informe o banco e a semente\n\n" << uso;
        return 2;
    }
    try {
        unificacao::cli::Cria_Amostra(argumentos[0], argumentos[1], esquema);
    } catch (const unificacao::Erro& e) {
        erros << "unificacao-amostra: " << e.mensagem() << '\n';
        return 1;
    }
    return 0;
}
