#include "db/erro_banco.h"

#include "db/firebird.h"

#include <algorithm>
#include <cerrno>

using namespace Firebird;

namespace unificacao::db {
namespace {

// Windows error codes the server's host may report (the client passes them on as they are).
constexpr int kWinArquivoNaoEncontrado = 2;
constexpr int kWinCaminhoNaoEncontrado = 3;
constexpr int kWinAcessoNegado = 5;
constexpr int kWinViolacaoCompartilhamento = 32;
constexpr int kWinViolacaoTrava = 33;

}  // namespace

bool Erro_Banco::contem(std::intptr_t codigo) const {
    return std::find(codigos_.begin(), codigos_.end(), codigo) != codigos_.end();
}

Erro_Banco Erro_Do_Status(const IStatus* status) {
    std::vector<std::intptr_t> codigos;
    int erro_unix = 0, erro_windows = 0;
    const intptr_t* v = const_cast<IStatus*>(status)->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t tipo = *v++;
        if (tipo == isc_arg_cstring) {
            v += 2;  // length and text
            continue;
        }
        const intptr_t valor = *v++;
        if (tipo == isc_arg_gds) {
            codigos.push_back(valor);
        } else if (tipo == isc_arg_unix && erro_unix == 0) {
            erro_unix = static_cast<int>(valor);
        } else if (tipo == isc_arg_win32 && erro_windows == 0) {
            erro_windows = static_cast<int>(valor);
        }
    }
    return Erro_Banco(fb::Texto_Status(status), std::move(codigos), erro_unix, erro_windows);
}

Falha_Conexao Classifica_Falha_Conexao(const Erro_Banco& erro) {
    if (erro.contem(isc_network_error)) return Falha_Conexao::Servidor_Inacessivel;
    if (erro.contem(isc_login)) return Falha_Conexao::Login_Recusado;
    if (erro.contem(isc_already_opened) || erro.contem(isc_lock_conflict)) return Falha_Conexao::Arquivo_Em_Uso;
    if (erro.contem(isc_no_priv)) return Falha_Conexao::Sem_Permissao;
    if (!erro.contem(isc_io_error)) return Falha_Conexao::Outra;
    switch (erro.erro_unix()) {
        case ENOENT:
        case ENOTDIR: return Falha_Conexao::Arquivo_Nao_Encontrado;
        case EACCES:
        case EPERM:
        case EROFS: return Falha_Conexao::Sem_Permissao;
        case EAGAIN: return Falha_Conexao::Arquivo_Em_Uso;
        default: break;
    }
    switch (erro.erro_windows()) {
        case kWinArquivoNaoEncontrado:
        case kWinCaminhoNaoEncontrado: return Falha_Conexao::Arquivo_Nao_Encontrado;
        case kWinAcessoNegado: return Falha_Conexao::Sem_Permissao;
        case kWinViolacaoCompartilhamento:
        case kWinViolacaoTrava: return Falha_Conexao::Arquivo_Em_Uso;
        default: break;
    }
    if (erro.erro_unix() == 0 && erro.erro_windows() == 0 && erro.contem(isc_io_open_err))
        return Falha_Conexao::Arquivo_Nao_Aberto;
    return Falha_Conexao::Outra;
}

}  // namespace unificacao::db
