/*
 * Turns the window's argument list into optional paths, a help request or a usage error in one
 * left-to-right pass that stops at the first help or error, and supplies the help text main
 * prints.
 */
#include "app/argumentos_janela.h"

namespace unificacao::app {

// Paths read before an early return stay in the result, so the caller has to check ajuda and erro
// before using them. A repeated option keeps its last value.
Argumentos_Janela Analisa_Argumentos_Janela(const QStringList& argumentos) {
    Argumentos_Janela lidos;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& argumento = argumentos[i];
        if (argumento == u"--help" || argumento == u"-h") {
            lidos.ajuda = true;
            return lidos;
        }
        // Only the first '=' separates name from value: "--origem=/a=b" gives "--origem" and
        // "/a=b".
        const qsizetype igual = argumento.indexOf(u'=');
        const QString nome = igual < 0 ? argumento : argumento.left(igual);
        std::optional<QString>* caminho = nome == u"--origem"    ? &lidos.origem
                                          : nome == u"--destino" ? &lidos.destino
                                                                 : nullptr;
        if (!caminho) {
            lidos.erro = argumento.startsWith(u'-') ? QStringLiteral("Opção desconhecida: %1").arg(nome)
                                                    : QStringLiteral("Argumento inesperado: %1").arg(argumento);
            return lidos;
        }
        // "--origem=" counts as given, with an empty path; without '=', the next argument is
        // consumed as the value even if it starts with '-'.
        if (igual >= 0) {
            *caminho = argumento.mid(igual + 1);
        } else if (i + 1 < argumentos.size()) {
            *caminho = argumentos[++i];
        } else {
            lidos.erro = QStringLiteral("Falta o valor da opção %1").arg(nome);
            return lidos;
        }
    }
    return lidos;
}

QString Texto_Uso_Janela() {
    return QStringLiteral(
        "Uso: unificacao [--origem CAMINHO] [--destino CAMINHO]\n"
        "\n"
        "Abre a janela da Unificação da Base de Dados.\n"
        "  --origem CAMINHO    \"Caminho do Banco de ORIGEM\" ao abrir a janela\n"
        "  --destino CAMINHO   \"Caminho do Banco de DESTINO\" ao abrir a janela\n"
        "  -h, --help          mostra esta ajuda\n"
        "Sem eles, a janela mostra os caminhos da última execução (na primeira vez, vazios).\n"
        "A unificação sem janela é a do unificacao-cli (unificacao-cli --help).\n");
}

}  // namespace unificacao::app
