// unificacao-amostra: creates a sample database from the reference schema and a seed script.

#include "cli/amostra.h"
#include "util/erro.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

const char* const kUso =
    "Uso: unificacao-amostra [--esquema PASTA] BANCO SEMENTE.sql\n"
    "\n"
    "Cria o banco BANCO (que não pode existir) com todas as tabelas de PASTA/*.sql e executa\n"
    "SEMENTE.sql, um script SQL em UTF-8 com os dados da amostra, e depois dele, em ordem de\n"
    "nome, os arquivos SEMENTE_*.sql da mesma pasta.\n"
    "  --esquema PASTA   pasta do esquema de referência (padrão: " UNIFICACAO_SCHEMA_DIR ")\n";

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication aplicacao(argc, argv);
    QTextStream erros(stderr);
    QStringList argumentos = QCoreApplication::arguments().mid(1);
    if (argumentos.contains(QStringLiteral("--help")) || argumentos.contains(QStringLiteral("-h"))) {
        QTextStream(stdout) << kUso;
        return 0;
    }
    QString esquema = QStringLiteral(UNIFICACAO_SCHEMA_DIR);
    if (const qsizetype i = argumentos.indexOf(QStringLiteral("--esquema")); i >= 0) {
        if (i + 1 >= argumentos.size()) {
            erros << "unificacao-amostra: falta a pasta de --esquema\n\n" << kUso;
            return 2;
        }
        esquema = argumentos[i + 1];
        argumentos.remove(i, 2);
    }
    if (argumentos.size() != 2 || argumentos[0].startsWith(u'-') || argumentos[1].startsWith(u'-')) {
        erros << "unificacao-amostra: informe o banco e a semente\n\n" << kUso;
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
