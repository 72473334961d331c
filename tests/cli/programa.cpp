/*
 * Starts a command-line program as a child process, waits for it to end and returns its exit code
 * with both output streams as text. The shorter function only supplies the path of the built
 * program; the longer one layers the environment, launches the child and checks that it ended
 * normally and never printed the password.
 */
#include "programa.h"

#include <QProcess>
#include <gmock/gmock.h>

namespace unificacao::teste {

const char* const kSenha = "Senha-De-Teste-7731";

Resultado Executa_Programa(const QStringList& argumentos, const QProcessEnvironment& extra,
                           const std::function<void()>& no_filho) {
    return Executa_Programa_Em(QStringLiteral(UNIFICACAO_CLI), argumentos, extra, no_filho);
}

Resultado Executa_Programa_Em(const QString& programa, const QStringList& argumentos,
                              const QProcessEnvironment& extra, const std::function<void()>& no_filho,
                              const QStringList& sem) {
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // the child shares the test's engine lock folder
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK")) ambiente.insert("FIREBIRD_LOCK", qEnvironmentVariable("FIREBIRD_LOCK"));
    ambiente.insert("ISC_PASSWORD", kSenha);
    ambiente.insert(extra);
    // Removal comes after every insertion, so a name in `sem` is absent even when the system, the
    // password line or `extra` had set it.
    for (const QString& nome : sem) ambiente.remove(nome);
    processo.setProcessEnvironment(ambiente);
    if (no_filho) processo.setChildProcessModifier(no_filho);
    processo.start(programa, argumentos);
    EXPECT_TRUE(processo.waitForFinished(120000)) << processo.errorString().toStdString();
    EXPECT_EQ(processo.exitStatus(), QProcess::NormalExit);
    Resultado r{processo.exitCode(), QString::fromUtf8(processo.readAllStandardOutput()),
                QString::fromUtf8(processo.readAllStandardError())};
    EXPECT_THAT(r.saida.toStdString() + r.erros.toStdString(), ::testing::Not(::testing::HasSubstr(kSenha)));
    return r;
}

}  // namespace unificacao::teste
