#include "run/unificacao.h"

#include "run/falha_conexao.h"
#include "run/registro_execucao.h"
#include "run/relatorio_execucao.h"
#include "run/verificacao_previa.h"

#include "people/clientes.h"
#include "people/estabelecimento.h"
#include "people/fornecedores.h"
#include "people/funcionarios.h"
#include "db/erro_banco.h"
#include "products/produtos.h"
#include "util/texto.h"

namespace unificacao {
namespace {

// `banco`: "origem" or "destino", for the operator's line that comes before the engine's message.
void Conecta(db::Conexao& conexao, const QString& caminho, const QString& banco) {
    // the window starts with no path: the engine would only say it cannot open ""
    if (caminho.trimmed().isEmpty())
        throw Erro(QStringLiteral("Falta o caminho do banco de %1: informe-o em \"Caminho do Banco de %2\".")
                       .arg(banco, banco.toUpper()));
    if (conexao.aberta()) conexao.fecha();
    conexao.define_caminho(caminho);
    try {
        conexao.abre();
    } catch (const db::Erro_Banco& e) {
        throw Erro(Mensagem_Falha_Conexao(banco, caminho, e));
    }
}

// The origin's groups and subgroups are marked with a leading "*"; a description that already
// carries one is left alone, so a second run (how an operator continues after a failure) does
// not create a second set of groups in the destination. Each UPDATE marks the description as it
// finds it, so a group another user renamed while the run waited for it is marked under its new name.
void Marca_Origem(Base_Unificacao& base) {
    for (const QString& marca :
         {QStringLiteral("UPDATE sca_grupoprodutos SET gpr_descricao = '*' || gpr_descricao "
                         "WHERE gpr_descricao NOT STARTING WITH '*'"),
          QStringLiteral("UPDATE sca_subgrupo SET SGR_descricao = '*' || SGR_descricao "
                         "WHERE SGR_descricao NOT STARTING WITH '*'")})
        base.Relendo(base.DB_ORIGEM, [&] { base.QR_ORIG.executa(marca); });
    base.DB_ORIGEM.commit();
}

void Executa_Passos(Base_Unificacao& base, Operador& operador) {
    base.Mensagem_Status(QStringLiteral("Conectando ao Banco de Origem"));
    Conecta(base.DB_ORIGEM, operador.Opcoes().caminho_origem, QStringLiteral("origem"));
    base.Mensagem_Status(QStringLiteral("Conectando ao Banco de Destino"));
    Conecta(base.DB_DESTINO, operador.Opcoes().caminho_destino, QStringLiteral("destino"));

    // nothing is written to either database until the whole run is known to be possible
    Verifica_Bancos_Distintos(base, operador.Opcoes().caminho_origem, operador.Opcoes().caminho_destino);
    Verifica_Versao_Esquema(base);
    Le_Codigos(base, operador);
    Verifica_Antes_De_Gravar(base, operador);
    Verifica_Estabelecimento_Destino(base, operador);

    Marca_Origem(base);

    // each opens holding its whole table: a restriction left by an earlier run does not carry over
    for (db::TabelaPesquisa* tabela : {&base.TBL_FUNCIONARIO, &base.TBL_CATEGORIA, &base.TBL_TIPOTRIBUTARIO,
                                       &base.TBL_TIPO, &base.TBL_REGIAO, &base.TBL_OPERACAO})
        tabela->restringe(QString());

    base.Mensagem_Status(base.Estabelecimento_Existente.isEmpty()
                             ? QStringLiteral("Incluindo o Novo Estabelecimento no Banco de Destino")
                             : QStringLiteral("Unindo ao Estabelecimento %1 do Banco de Destino")
                                   .arg(base.contexto.Codigo_Estab_Destino));
    Registra_Estabelecimento(base);

    // each phase commits what it completed before the next begins
    if (operador.Opcoes().funcionarios) Inclui_Funcionarios(base);
    base.Confirma_Registros();
    if (operador.Opcoes().clientes) Inclui_Clientes(base);
    base.Confirma_Registros();
    if (operador.Opcoes().fornecedores) Inclui_Fornecedores(base);
    base.Confirma_Registros();
    if (operador.Opcoes().produtos) Inclui_Produtos(base);
}

}  // namespace

QString Mensagem_Com_Ponto(const QString& mensagem) {
    if (!mensagem.isEmpty() && mensagem.back().unicode() > u'.') return mensagem + u'.';
    return mensagem;
}

void Desconecta_Bancos(Base_Unificacao& base) {
    for (db::Conexao* conexao : {&base.DB_DESTINO, &base.DB_ORIGEM})
        if (conexao->aberta()) conexao->fecha();
}

void Finaliza_Unificacao(Base_Unificacao& base) {
    Operador& operador = base.operador();
    operador.Fim_Execucao();
    QString falha;
    auto passo = [&](auto&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            if (falha.isEmpty()) falha = QString::fromUtf8(e.what());
        }
    };
    passo([&] { base.Txt.conclui(); });
    // a dry run takes back everything, the origin's marks included
    for (db::Conexao* conexao : {&base.DB_DESTINO, &base.DB_ORIGEM})
        passo([&] {
            if (conexao->simulacao())
                conexao->rollback();
            else
                conexao->commit();
        });
    passo([&] {
        if (base.DB_ORIGEM.aberta()) base.DB_ORIGEM.fecha();
    });
    passo([&] {
        if (base.DB_DESTINO.aberta()) base.DB_DESTINO.fecha();
    });
    operador.Mostra_Status(QStringLiteral("Fim do Processamento..."));
    operador.Processa_Mensagens();
    if (!falha.isEmpty()) throw Erro(falha);
}

Resultado_Unificacao Executa_Unificacao_Com_Resultado(Base_Unificacao& base, Operador& operador,
                                                      Registro_Execucao* registro, Relatorio_Execucao* relatorio) {
    Relatorio_Execucao relatorio_proprio;
    Relatorio_Execucao& resumo = relatorio ? *relatorio : relatorio_proprio;
    base.define_operador(&operador);
    operador.Inicio_Execucao();
    base.Inicia_Execucao();
    resumo.Inicio(operador, base.Simulacao());

    QString erro;
    bool falhou = false, interrompida = false, recusada = false;
    // a fault of the program, or of the disk, the connection or the database: said first, and the
    // record it met named after it, neither counted nor listed as failed
    const auto sem_culpar_o_registro = [&](const Erro& e) {
        falhou = true;
        erro = e.mensagem();
        if (!base.Registro_Desfeito().isEmpty())
            erro += QStringLiteral("\nOcorreu no registro \"%1\"; nada dele foi gravado.").arg(base.Registro_Desfeito());
    };
    try {
        // a log that cannot take its first lines refuses the run before either database is opened
        if (registro) registro->Inicio(operador, base.DB_DESTINO.simulacao());
        if (const QString aviso = operador.Aviso_Inicio(); !aviso.isEmpty()) operador.Registra_Log(aviso);
        Executa_Passos(base, operador);
    } catch (const Execucao_Recusada& e) {
        // the operator has just answered: the log says it, no error box follows
        falhou = interrompida = recusada = true;
        erro = e.mensagem();
        try {
            operador.Registra_Log(erro);
        } catch (const Encerra_Execucao&) {
        }
    } catch (const Execucao_Interrompida& e) {
        falhou = interrompida = true;
        erro = e.mensagem();
    } catch (const Erro_Interno& e) {
        sem_culpar_o_registro(e);
    } catch (const db::Falha_De_Ambiente& e) {
        sem_culpar_o_registro(e);
    } catch (const std::exception& e) {
        falhou = true;
        erro = QString::fromUtf8(e.what());
        // the record whose unit was undone is named before the database's message
        if (!base.Registro_Desfeito().isEmpty()) {
            base.Registra_Falha(base.Registro_Desfeito(), erro);
            erro = QStringLiteral("Falha no registro \"%1\"; nada dele foi gravado.\n").arg(base.Registro_Desfeito()) +
                   erro;
        }
    }
    try {
        Finaliza_Unificacao(base);
    } catch (const std::exception& e) {
        if (!falhou) erro = QString::fromUtf8(e.what());
        falhou = true;
    }
    const Desfecho_Execucao desfecho = !falhou        ? Desfecho_Execucao::Concluida
                                       : interrompida ? Desfecho_Execucao::Interrompida
                                                      : Desfecho_Execucao::Erro;
    resumo.Fim(base, desfecho, erro);
    // a log that cannot take these lines ends the run below, as at its last lines
    try {
        if (base.Leituras_Repetidas() > 0)
            operador.Registra_Log(QStringLiteral("Registros de outro usuário liberados durante a espera e lidos de "
                                                 "novo: %1")
                                      .arg(base.Leituras_Repetidas()));
        if (base.contexto.Falhas > 0 && !falhou)
            operador.Registra_Log(QStringLiteral("Registros com falha: %1 (não incluídos; veja as mensagens acima)")
                                      .arg(base.contexto.Falhas));
        operador.Mostra_Resumo(Texto_Resumo(resumo));
    } catch (const Encerra_Execucao&) {
    }
    // the log is complete before the error box waits for the operator
    if (registro) {
        try {
            registro->Fim(base.contexto, desfecho, erro);
        } catch (const Encerra_Execucao&) {
        }
        if (!registro->falha().isEmpty()) {
            if (!falhou) {
                erro = registro->falha();
                resumo.desfecho = Desfecho_Execucao::Erro;
                resumo.mensagem = erro;
            }
            falhou = true;
        }
    }
    if (falhou && !recusada) operador.Mostra_Erro(Mensagem_Com_Ponto(erro));
    if (interrompida) return Resultado_Unificacao::Interrompida;
    if (falhou) return Resultado_Unificacao::Falhou;
    return base.contexto.Falhas > 0 ? Resultado_Unificacao::Concluida_Com_Falhas : Resultado_Unificacao::Concluida;
}

bool Executa_Unificacao(Base_Unificacao& base, Operador& operador, Registro_Execucao* registro,
                        Relatorio_Execucao* relatorio) {
    const Resultado_Unificacao resultado = Executa_Unificacao_Com_Resultado(base, operador, registro, relatorio);
    return resultado == Resultado_Unificacao::Concluida || resultado == Resultado_Unificacao::Concluida_Com_Falhas;
}

}  // namespace unificacao
