/*
 * Creates a database and builds its schema by running the .sql files of a folder.
 * Cria_Banco_Com_Esquema opens the new database and hands each file to Executa_Script, which sends
 * one by one the statements Comandos_Do_Script cuts from it.
 */
#include "db/esquema.h"

#include "util/erro.h"

#include <QDir>
#include <QFile>

namespace unificacao::db {

QStringList Comandos_Do_Script(const QString& script) {
    QStringList comandos;
    QString atual;
    bool em_aspas = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (!em_aspas && c == u'-' && i + 1 < script.size() && script[i + 1] == u'-') {
            while (i < script.size() && script[i] != u'\n') ++i;
            // The loop's own ++i steps over the line break, so one is added here to keep the words
            // before and after the comment apart.
            atual += u'\n';
            continue;
        }
        // A doubled quote inside a literal flips this twice and so leaves the state as it was.
        if (c == u'\'') em_aspas = !em_aspas;
        if (c == u';' && !em_aspas) {
            if (!atual.trimmed().isEmpty()) comandos << atual.trimmed();
            atual.clear();
            continue;
        }
        atual += c;
    }
    if (!atual.trimmed().isEmpty()) comandos << atual.trimmed();
    return comandos;
}

void Executa_Script(Conexao& conexao, const QString& script) {
    for (const QString& comando : Comandos_Do_Script(script)) {
        try {
            conexao.executa(comando, {});
        } catch (const Erro& e) {
            // The statements before the failed one are already committed and stay.
            throw Erro(QStringLiteral("%1\nno comando: %2").arg(e.mensagem(), comando.left(200)));
        }
        // DDL is seen by the statements after it only once committed
        conexao.commit_retaining();
    }
    conexao.commit();
}

void Cria_Banco_Com_Esquema(const QString& caminho, const QString& pasta_esquema, bool escrita_forcada) {
    Conexao::Cria_Banco(caminho, escrita_forcada);
    Conexao conexao(QStringLiteral("ESQUEMA"));
    conexao.define_caminho(caminho);
    conexao.abre();
    const QDir pasta(pasta_esquema);
    // Name order is the run order, so a file that refers to a table must sort after the one that
    // creates it.
    const QStringList arquivos = pasta.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (arquivos.isEmpty()) throw Erro(QStringLiteral("Nenhum arquivo de esquema em %1").arg(pasta_esquema));
    for (const QString& nome : arquivos) {
        QFile arquivo(pasta.filePath(nome));
        if (!arquivo.open(QIODevice::ReadOnly))
            throw Erro(QStringLiteral("Não foi possível ler %1").arg(arquivo.fileName()));
        Executa_Script(conexao, QString::fromUtf8(arquivo.readAll()));
    }
    conexao.fecha();
}

}  // namespace unificacao::db
