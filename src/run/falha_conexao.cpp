/*
 * Turns an engine error met while opening a database into operator text, which Conecta then throws
 * as an Erro. Two facts choose the wording: the failure class from db::Classifica_Falha_Conexao
 * and whether the path names a server. A missing embedded engine is answered ahead of the switch,
 * because it would otherwise pass for a server or login problem. The functions keep no state; the
 * environment is read at the time of the call.
 */
#include "run/falha_conexao.h"

#include "db/motor_embutido.h"

#include <QRegularExpression>
#include <ibase.h>
#include <cstdlib>

namespace unificacao {
namespace {

// The user named in the refused login messages. An ISC_USER that is set but empty counts as unset,
// so both cases give SYSDBA.
QString Usuario_Banco() {
    const QString usuario = qEnvironmentVariable("ISC_USER");
    return usuario.isEmpty() ? QStringLiteral("SYSDBA") : usuario;
}

}  // namespace

// The multi-argument arg() calls below fill their markers in one pass, so a path that happens to
// contain "%2" is shown as it is and not filled in again.
QString Mensagem_Falha_Conexao(const QString& banco, const QString& caminho, const db::Erro_Banco& erro) {
    const std::optional<Servidor_Banco> servidor = Servidor_Do_Caminho(caminho);
    const db::Falha_Conexao falha = db::Classifica_Falha_Conexao(erro);
    // A plain path without an engine goes to a server on this machine, which is not there or
    // wants a password: the missing engine is what stands in the way.
    if (!servidor && (falha == db::Falha_Conexao::Servidor_Inacessivel || falha == db::Falha_Conexao::Login_Recusado) &&
        !db::Motor_Embutido_Instalado())
        return QStringLiteral("O motor embutido do Firebird não está instalado (pacote %1); para um banco num servidor "
                              "use servidor:/caminho (banco de %2: %3)")
                   .arg(db::Pacote_Motor_Embutido(), banco, caminho) +
               u'\n' + erro.mensagem();
    QString linha;
    switch (falha) {
        case db::Falha_Conexao::Arquivo_Nao_Encontrado:
            linha = QStringLiteral("Banco de %1 não encontrado: %2").arg(banco, caminho);
            break;
        // Covers two causes, a missing file and a file the account may not open, so the sentence
        // offers both.
        case db::Falha_Conexao::Arquivo_Nao_Aberto:
            linha = QStringLiteral("Banco de %1 não encontrado ou sem permissão de leitura e gravação para o "
                                   "usuário do sistema com que o servidor Firebird roda: %2")
                        .arg(banco, caminho);
            break;
        case db::Falha_Conexao::Servidor_Inacessivel:
            // Host and port exist only when the path named a server; without one, servidor is
            // empty and must not be dereferenced.
            linha = servidor ? QStringLiteral("Servidor do banco de %1 inacessível: %2, porta %3 (%4)")
                                   .arg(banco, servidor->host, servidor->porta, caminho)
                             : QStringLiteral("Servidor do banco de %1 inacessível: %2").arg(banco, caminho);
            break;
        case db::Falha_Conexao::Login_Recusado:
            // Without a password the advice is to define the variable; with one, the user or the
            // password is in doubt. An ISC_PASSWORD set to an empty text takes the first branch
            // too.
            linha = qEnvironmentVariableIsEmpty("ISC_PASSWORD")
                        ? QStringLiteral("Acesso ao banco de %1 recusado: a variável de ambiente ISC_PASSWORD não "
                                         "está definida (usuário %2): %3")
                              .arg(banco, Usuario_Banco(), caminho)
                        : QStringLiteral("Acesso ao banco de %1 recusado: usuário %2 desconhecido ou senha de "
                                         "ISC_PASSWORD incorreta: %3")
                              .arg(banco, Usuario_Banco(), caminho);
            break;
        case db::Falha_Conexao::Arquivo_Em_Uso:
            linha = QStringLiteral("Banco de %1 em uso por outro programa: %2").arg(banco, caminho);
            break;
        case db::Falha_Conexao::Sem_Permissao:
            // Through a server, the files are opened by the server's account, which has no name
            // here; a plain path is opened by this process, so its own user can be named.
            linha = servidor ? QStringLiteral("Sem permissão de leitura e gravação no banco de %1 para o usuário do "
                                              "sistema com que o servidor Firebird roda: %2")
                                   .arg(banco, caminho)
                             : QStringLiteral("Sem permissão de leitura e gravação no banco de %1 para o usuário "
                                              "%2, que executa este programa: %3")
                                   .arg(banco, db::Usuario_Do_Sistema(), caminho);
            break;
        case db::Falha_Conexao::Pasta_Travas: {
            // the embedded engine's folder is this process's; a server's is named by the server
            const auto pasta = erro.argumentos(erro.contem(isc_lock_dir_access) ? isc_lock_dir_access : isc_random);
            // The server's error may carry no argument, so the list is checked before front(); an
            // empty name then leaves the folder out of the sentence.
            const QString nome = !servidor ? db::Pasta_Travas_Atual() : pasta.empty() ? QString() : pasta.front();
            linha = QStringLiteral("A pasta de travas do Firebird%1 não pode ser gravada pelo usuário %2, que executa "
                                   "este programa; nenhum dos bancos foi aberto. Defina FIREBIRD_LOCK com uma pasta "
                                   "gravável ou corrija a permissão da pasta (banco de %3: %4)")
                        .arg(nome.isEmpty() ? QString() : u' ' + nome, db::Usuario_Do_Sistema(), banco, caminho);
            break;
        }
        case db::Falha_Conexao::Outra_Versao: {
            // file, the structure found (major, minor) and the one the engine reads (major, minor)
            const auto estrutura = erro.argumentos(isc_wrong_ods);
            // Index 0 is the file, so the arguments {file, 11, 2, 13, 1} would read as "11.2" here
            // and "13" below. The size checks keep a shorter list from being indexed past its end
            // and show "?" instead.
            const QString achada = estrutura.size() >= 3 ? estrutura[1] + u'.' + estrutura[2] : QStringLiteral("?");
            const QString aberta = estrutura.size() >= 4 ? estrutura[3] : QStringLiteral("?");
            linha = QStringLiteral("O arquivo %1 é de um Firebird de outra versão (estrutura %2; este programa abre "
                                   "%3): abra-o pelo servidor da sua versão (servidor:/caminho) ou converta-o com gbak "
                                   "(cópia na versão de origem, restauração nesta)")
                        .arg(caminho, achada, aberta);
            break;
        }
        // The failure has no closer class, so the line states just the database and path, and the
        // engine's message below carries the cause.
        case db::Falha_Conexao::Outra:
            linha = QStringLiteral("Não foi possível conectar ao banco de %1: %2").arg(banco, caminho);
            break;
    }
    return linha + u'\n' + erro.mensagem();
}

}  // namespace unificacao
