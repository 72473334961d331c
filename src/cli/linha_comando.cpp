#include "cli/linha_comando.h"

#include "base/base_unificacao.h"
#include "run/registro_execucao.h"
#include "run/unificacao.h"

namespace unificacao::cli {

int Executa_Linha_Comando(const QStringList& argumentos, QTextStream& saida, QTextStream& erros,
                          Progresso progresso, int largura) {
    const Linha_Comando linha = Analisa_Argumentos(argumentos);
    switch (linha.pedido) {
        case Linha_Comando::Pedido::Ajuda:
            saida << Texto_Uso() << Qt::flush;
            return kConcluida;
        case Linha_Comando::Pedido::Erro_Uso:
            erros << "unificacao-cli: " << linha.erro << "\n\n" << Texto_Uso() << Qt::flush;
            return kUsoIncorreto;
        case Linha_Comando::Pedido::Executar:
            break;
    }

    // the connections read the user name from the environment when they open
    if (linha.opcoes.usuario) qputenv("ISC_USER", linha.opcoes.usuario->toUtf8());

    Operador_Terminal operador(linha.opcoes, saida, erros, progresso, largura);
    // a log that was asked for and cannot be written stops the run before it touches a database
    Registro_Execucao registro;
    if (!linha.opcoes.arquivo_log.isEmpty()) {
        try {
            registro.abre(linha.opcoes.arquivo_log);
        } catch (const Erro& e) {
            erros << "unificacao-cli: " << e.mensagem() << '\n' << Qt::flush;
            return kFalhou;
        }
        operador.Define_Registro(&registro);
    }
    Base_Unificacao base;
    const bool concluida = Executa_Unificacao(base, operador, registro.aberto() ? &registro : nullptr);
    operador.Termina_Progresso();
    operador.Escreve_Resumo();
    return concluida ? kConcluida : kFalhou;
}

}  // namespace unificacao::cli
