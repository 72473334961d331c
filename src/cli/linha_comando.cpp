/*
 * Carries one command line from its arguments to the exit status. Help, version and usage errors
 * are answered at once; a run first has its log and report files checked, then its settings placed
 * on a Base_Unificacao, and only then starts. The summary is printed before the report is written,
 * and the status is chosen last, because a report that cannot be written may change it.
 */
#include "cli/linha_comando.h"

#include "base/base_unificacao.h"
#include "base/versao.h"
#include "run/registro_execucao.h"
#include "run/relatorio_execucao.h"
#include "run/unificacao.h"
#include "util/texto.h"

namespace unificacao::cli {

int Executa_Linha_Comando(const QStringList& argumentos, QTextStream& saida, QTextStream& erros,
                          Progresso progresso, int largura) {
    const Linha_Comando linha = Analisa_Argumentos(argumentos);
    switch (linha.pedido) {
        // Answers that were asked for go to saida with status 0; a usage error goes to erros, so
        // redirected output does not hide it.
        case Linha_Comando::Pedido::Ajuda:
            saida << Texto_Uso() << Qt::flush;
            return kConcluida;
        case Linha_Comando::Pedido::Versao:
            saida << "unificacao-cli " << kVersaoPrograma << '\n' << Qt::flush;
            return kConcluida;
        case Linha_Comando::Pedido::Erro_Uso:
            // the whole help would scroll the error itself off the screen
            erros << "unificacao-cli: " << linha.erro << QStringLiteral("\nUse --help para ver todas as opções.\n") << Qt::flush;
            return kUsoIncorreto;
        case Linha_Comando::Pedido::Executar:
            break;
    }

    // the connections read the user name from the environment when they open
    if (linha.opcoes.usuario) qputenv("ISC_USER", linha.opcoes.usuario->toUtf8());

    Operador_Terminal operador(linha.opcoes, saida, erros, progresso, largura);
    // a log or a report that was asked for and cannot be written stops the run before it touches a
    // database
    Registro_Execucao registro;
    const QString& arquivo_relatorio = linha.opcoes.arquivo_relatorio;
    try {
        if (!linha.opcoes.arquivo_log.isEmpty()) registro.abre(linha.opcoes.arquivo_log);
        if (!arquivo_relatorio.isEmpty()) Verifica_Arquivo_Relatorio(arquivo_relatorio);
    } catch (const Erro& e) {
        erros << "unificacao-cli: " << e.mensagem() << '\n' << Qt::flush;
        // Returns before the Base_Unificacao exists, so no connection has been configured yet.
        return kFalhou;
    }
    // Without --log-arquivo the log was never opened, and neither the operator nor the run is
    // given one.
    if (registro.aberto()) operador.Define_Registro(&registro);
    Base_Unificacao base;
    base.Confirmar_A_Cada = linha.opcoes.confirmar_a_cada;
    for (db::Conexao* conexao : {&base.DB_ORIGEM, &base.DB_DESTINO})
        conexao->define_espera_bloqueio(linha.opcoes.espera_bloqueio);
    base.Define_Simulacao(linha.opcoes.simular);
    Relatorio_Execucao relatorio;
    // The report object is passed even when no report file was asked for; the option decides only
    // whether it is written below.
    const Resultado_Unificacao resultado =
        Executa_Unificacao_Com_Resultado(base, operador, registro.aberto() ? &registro : nullptr, &relatorio);
    operador.Termina_Progresso();
    operador.Escreve_Erro(resultado == Resultado_Unificacao::Interrompida);
    operador.Escreve_Resumo();
    saida << QStringLiteral("Registros com falha: %1\n").arg(util::Zeros_Esquerda(base.contexto.Falhas, 6)) << '\n'
          << operador.Resumo() << '\n'
          << Qt::flush;
    // Written whatever the result, so a failed or interrupted run leaves its report too.
    if (!arquivo_relatorio.isEmpty()) {
        try {
            Grava_Relatorio(relatorio, arquivo_relatorio);
        } catch (const Erro& e) {
            erros << "unificacao-cli: " << e.mensagem() << '\n' << Qt::flush;
            // a run that ended otherwise keeps its own exit status
            if (resultado == Resultado_Unificacao::Concluida || resultado == Resultado_Unificacao::Concluida_Com_Falhas)
                return kFalhou;
        }
    }
    // Having no default lets the compiler point out a result added later without a status. An
    // interrupted run whose report failed still gets here and returns 130.
    switch (resultado) {
        case Resultado_Unificacao::Concluida: return kConcluida;
        case Resultado_Unificacao::Concluida_Com_Falhas: return kConcluidaComFalhas;
        case Resultado_Unificacao::Interrompida: return kInterrompida;
        case Resultado_Unificacao::Falhou: break;
    }
    return kFalhou;
}

}  // namespace unificacao::cli
