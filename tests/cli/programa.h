#pragma once
// unificacao-cli run as a child process, as a script would run it.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

namespace unificacao::teste {

struct Resultado {
    int codigo = -1;
    QString saida, erros;
};

// The test's password travels in ISC_PASSWORD and must never show in the output.
extern const char* const kSenha;

// Runs the program with `argumentos`; `extra` adds to the test's environment; `no_filho` runs in
// the child before the program starts (limits, signal dispositions).
Resultado Executa_Programa(const QStringList& argumentos, const QProcessEnvironment& extra = {},
                           const std::function<void()>& no_filho = {});
// The same with another copy of the program; the child gets none of the variables of `sem`.
Resultado Executa_Programa_Em(const QString& programa, const QStringList& argumentos,
                              const QProcessEnvironment& extra = {}, const std::function<void()>& no_filho = {},
                              const QStringList& sem = {});

}  // namespace unificacao::teste
