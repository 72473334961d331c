/*
 * Turns the client's status vector into an `Erro_Banco` and decides from its codes what the
 * failure means. `Erro_Do_Status` walks the vector once and keeps the codes, their arguments and
 * the operating system's error; the rest works on that copy and does not go back to the status.
 * The `E_...` predicates test for codes, and both `Primeira_Linha`, which words the operator's
 * sentence, and `Lanca_Erro_Banco`, which picks the exception type, build on them.
 * `Classifica_Falha_Conexao` sorts failures to open a database. One vector often holds several
 * codes, so the order of the tests decides the answer.
 */
#include "db/erro_banco.h"

#include "db/firebird.h"
#include "util/win1252.h"

#include <QStringList>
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

// Matches a code anywhere in the vector, not only the leading one, so an error can satisfy several
// predicates at once.
bool Erro_Banco::contem(std::intptr_t codigo) const {
    return std::find(codigos_.begin(), codigos_.end(), codigo) != codigos_.end();
}

// When a code occurs twice, the arguments of its first occurrence are the ones returned. The
// bounds test covers an error constructed with codes but without the optional `argumentos`.
std::vector<QString> Erro_Banco::argumentos(std::intptr_t codigo) const {
    for (size_t i = 0; i < codigos_.size(); ++i)
        if (codigos_[i] == codigo) return i < argumentos_.size() ? argumentos_[i] : std::vector<QString>{};
    return {};
}

Erro_Banco Erro_Do_Status(const IStatus* status) {
    std::vector<std::intptr_t> codigos;
    std::vector<std::vector<QString>> argumentos;
    int erro_unix = 0, erro_windows = 0;
    // An argument belongs to the last code read; one that comes before any code has no owner and
    // is dropped.
    auto argumento = [&](QString texto) {
        if (!argumentos.empty()) argumentos.back().push_back(std::move(texto));
    };
    // `getErrors` is not a const method, hence the cast. The vector is a run of type and value
    // entries closed by `isc_arg_end`.
    const intptr_t* v = const_cast<IStatus*>(status)->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t tipo = *v++;
        // The one entry type here with two slots after its type, a length and a pointer. It must
        // be handled before the single-slot read below, or the walk would lose step and take the
        // text pointer for the next type.
        if (tipo == isc_arg_cstring) {
            argumento(util::De_Win1252(std::string(reinterpret_cast<const char*>(v[1]), static_cast<size_t>(v[0]))));
            v += 2;  // length and text
            continue;
        }
        const intptr_t valor = *v++;
        if (tipo == isc_arg_gds) {
            codigos.push_back(valor);
            // An empty list is added even for a code without arguments, so that `argumentos` and
            // `codigos` keep the same indexes.
            argumentos.emplace_back();
        } else if (tipo == isc_arg_string || tipo == isc_arg_interpreted || tipo == isc_arg_sql_state) {
            // Interpreted texts and the SQLSTATE are passed over without being kept, so they
            // cannot shift the positions of the real arguments that callers index.
            if (tipo == isc_arg_string) argumento(util::De_Win1252(reinterpret_cast<const char*>(valor)));
        } else if (tipo == isc_arg_number) {
            // Numbers are kept as text in the same list as the strings: a truncation's limits
            // arrive as "10" and "15".
            argumento(QString::number(static_cast<qint64>(valor)));
        } else if (tipo == isc_arg_unix && erro_unix == 0) {
            erro_unix = static_cast<int>(valor);
        } else if (tipo == isc_arg_win32 && erro_windows == 0) {
            erro_windows = static_cast<int>(valor);
        }
    }
    return Erro_Banco(fb::Texto_Status(status), std::move(codigos), erro_unix, erro_windows, std::move(argumentos));
}

// A non-empty `lado_` marks an error that already has its line, so it comes back unchanged. The
// new message is built from `texto_motor_`, not from the current message: a prefix given earlier
// by `Com_Prefixo` would be lost, so context goes first and prefix after.
Erro_Banco Erro_Banco::Com_Contexto(const QString& lado, const QString& tabela) const {
    if (!lado_.isEmpty()) return *this;
    Erro_Banco erro(Primeira_Linha(*this, lado, tabela) + u'\n' + texto_motor_, codigos_, erro_unix_, erro_windows_,
                    argumentos_);
    // The constructor took the whole new message, operator's line included, as the engine's text;
    // this puts the engine's own back.
    erro.texto_motor_ = texto_motor_;
    erro.lado_ = lado;
    erro.tabela_ = tabela;
    return erro;
}

// Only the `Erro` base, which holds the message, is replaced. The engine's text and the side stay,
// so a later `Com_Contexto` still sees whether the line was already given.
Erro_Banco Erro_Banco::Com_Prefixo(const QString& prefixo) const {
    Erro_Banco erro(*this);
    static_cast<Erro&>(erro) = Erro(prefixo + mensagem());
    return erro;
}

namespace {

bool Contem_Algum(const Erro_Banco& erro, std::initializer_list<std::intptr_t> codigos) {
    for (const std::intptr_t c : codigos)
        if (erro.contem(c)) return true;
    return false;
}

bool E_Falha_Disco(const Erro_Banco& erro) {
    return Contem_Algum(erro, {isc_io_error, isc_io_read_err, isc_io_write_err});
}

bool E_Disco_Cheio(const Erro_Banco& erro) {
    // Looks only at the system's error: no space, file size limit or quota on a Unix host, the two
    // disk full codes on a Windows one. It does not ask whether the failure was one of input or
    // output; the caller combines the two.
    return erro.erro_unix() == ENOSPC || erro.erro_unix() == EFBIG || erro.erro_unix() == EDQUOT ||
           erro.erro_windows() == 112 /* ERROR_DISK_FULL */ || erro.erro_windows() == 39 /* ERROR_HANDLE_DISK_FULL */;
}

// The engine's temporary files (the sorts of the origin readings) found no room.
bool E_Sem_Espaco_Temporario(const Erro_Banco& erro) { return erro.contem(isc_out_of_temp_space); }

bool E_Transacao_Invalida(const Erro_Banco& erro) {
    return Contem_Algum(erro, {isc_trans_invalid, isc_bad_trans_handle});
}

bool E_Banco_Danificado(const Erro_Banco& erro) {
    return Contem_Algum(erro, {isc_db_corrupt, isc_badpage, isc_bug_check});
}

QString Primeiro_Argumento(const Erro_Banco& erro, std::intptr_t codigo) {
    const auto args = erro.argumentos(codigo);
    return args.empty() ? QString() : args.front();
}

// The name of the table or column the engine did not find: the code's own argument where it has
// one, else (as "Column unknown" and "Table unknown" give it) the text that follows the code.
QString Nome_Desconhecido(const Erro_Banco& erro, std::intptr_t codigo) {
    // For a vector with `isc_dsql_field_err` (no arguments) and then `isc_random` with "PRECO",
    // the first lookup is empty and the second gives PRECO. The result is empty when neither code
    // carries a text.
    const QString nome = Primeiro_Argumento(erro, codigo);
    return nome.isEmpty() ? Primeiro_Argumento(erro, isc_random) : nome;
}

}  // namespace

bool E_Conexao_Perdida(const Erro_Banco& erro) {
    return Contem_Algum(erro, {isc_network_error, isc_net_read_err, isc_net_write_err, isc_conn_lost,
                               isc_lost_db_connection, isc_shutdown, isc_att_shutdown, isc_shutinprog,
                               isc_net_server_shutdown, isc_bad_db_handle});
}

// The disk test includes `isc_io_error`, which also comes with a database file that cannot be
// opened, so that failure too is raised as one that ends the run.
bool E_Falha_De_Ambiente(const Erro_Banco& erro) {
    return E_Conexao_Perdida(erro) || E_Falha_Disco(erro) || E_Sem_Espaco_Temporario(erro) ||
           E_Transacao_Invalida(erro) || E_Banco_Danificado(erro);
}

// `Falha_De_Ambiente` derives from `Erro_Banco`, so a handler for `Erro_Banco` catches both kinds;
// one that must tell them apart has to come first. The plain throw copies by the declared type, so
// anything a more derived class adds is not carried along.
void Lanca_Erro_Banco(const Erro_Banco& erro) {
    if (E_Falha_De_Ambiente(erro)) throw Falha_De_Ambiente(erro);
    throw erro;
}

bool E_Registro_Em_Uso(const Erro_Banco& erro) {
    return Contem_Algum(erro, {isc_lock_conflict, isc_deadlock, isc_update_conflict, isc_lock_timeout});
}

bool E_Chave_Repetida(const Erro_Banco& erro) { return Contem_Algum(erro, {isc_unique_key_violation, isc_no_dup}); }

// The first match wins, from failures of the environment down to those of one value. Moving a test
// can change the sentence an error with several codes gets.
QString Primeira_Linha(const Erro_Banco& erro, const QString& lado, const QString& tabela) {
    const QString banco = QStringLiteral("banco de ") + lado;
    // Carries its own leading space, so the templates put its marker right after the preceding
    // word and read well with or without a table.
    const QString na_tabela = tabela.isEmpty() ? QString() : QStringLiteral(" (tabela %1)").arg(tabela);
    // Must precede the general disk test, since a full disk also reports an I/O code. A Unix errno
    // is enough by itself, while a Windows code such as 112 normally needs an I/O code beside it.
    if (E_Disco_Cheio(erro) && (E_Falha_Disco(erro) || erro.erro_unix() != 0))
        return QStringLiteral("Não há espaço livre no disco do %1%2: libere espaço e execute a unificação "
                              "novamente; os registros concluídos estão gravados.")
            .arg(banco, na_tabela);
    if (E_Sem_Espaco_Temporario(erro))
        return QStringLiteral("Não há espaço livre no disco dos arquivos temporários do servidor do %1%2: libere "
                              "espaço na pasta temporária do servidor e execute a unificação novamente; os registros "
                              "concluídos estão gravados.")
            .arg(banco, na_tabela);
    if (E_Falha_Disco(erro))
        return QStringLiteral("Falha de leitura ou gravação no disco do %1%2: verifique o disco e execute a "
                              "unificação novamente.")
            .arg(banco, na_tabela);
    if (E_Conexao_Perdida(erro))
        return QStringLiteral("A conexão com o %1 foi perdida (servidor desligado ou fora de alcance): verifique o "
                              "servidor e a rede e execute a unificação novamente.")
            .arg(banco);
    if (E_Transacao_Invalida(erro))
        return QStringLiteral("A transação do %1 foi invalidada pelo servidor%2: execute a unificação novamente; "
                              "o que não foi confirmado será refeito.")
            .arg(banco, na_tabela);
    if (E_Banco_Danificado(erro))
        return QStringLiteral("O %1 está danificado%2: faça a validação do banco (gfix) ou restaure uma cópia de "
                              "segurança antes de executar a unificação.")
            .arg(banco, na_tabela);
    if (E_Registro_Em_Uso(erro))
        return QStringLiteral("Registro em uso por outro usuário no %1%2: aguarde o outro usuário concluir e "
                              "execute a unificação novamente.")
            .arg(banco, na_tabela);
    // The code is chosen again inside the call so that the name is looked up under one the vector
    // really holds.
    if (erro.contem(isc_dsql_relation_err) || erro.contem(isc_dsql_table_not_found))
        return QStringLiteral("A tabela %1 não existe no %2: confira se o banco é do sistema e está na versão "
                              "esperada.")
            .arg(Nome_Desconhecido(erro, erro.contem(isc_dsql_relation_err) ? isc_dsql_relation_err
                                                                             : isc_dsql_table_not_found),
                 banco);
    if (erro.contem(isc_dsql_field_err))
        return QStringLiteral("A coluna %1 não existe no %2%3: confira se o banco é do sistema e está na versão "
                              "esperada.")
            .arg(Nome_Desconhecido(erro, isc_dsql_field_err), banco, na_tabela);
    // Has to stay ahead of the conversion test below: the engine reports a truncation together
    // with `isc_arith_except`, which would otherwise claim it.
    if (erro.contem(isc_string_truncation) || erro.contem(isc_trunc_limits)) {
        const auto limites = erro.argumentos(isc_trunc_limits);
        // With the arguments "10" and "15" the detail says the column holds 10 and the value has
        // 15; without both limits it is left out.
        const QString detalhe = limites.size() >= 2
                                    ? QStringLiteral(" (a coluna comporta %1, o valor tem %2)").arg(limites[0], limites[1])
                                    : QString();
        return QStringLiteral("Um texto não cabe na coluna do %1%2%3: aumente a coluna no destino ou corrija o "
                              "valor na origem.")
            .arg(banco, na_tabela, detalhe);
    }
    if (Contem_Algum(erro, {isc_convert_error, isc_arith_except}))
        return QStringLiteral("Um valor não pôde ser convertido para a coluna do %1%2: corrija o valor na origem.")
            .arg(banco, na_tabela);
    if (E_Chave_Repetida(erro))
        return QStringLiteral("O %1 recusou um registro repetido%2: já existe um registro com a mesma chave, ou "
                              "outro usuário está incluindo um com ela e ainda não o confirmou.")
            .arg(banco, na_tabela);
    if (erro.contem(isc_foreign_key))
        return QStringLiteral("O %1 recusou uma referência a um registro que não existe%2.").arg(banco, na_tabela);
    // Comes before the `isc_not_valid` tests because a refused NULL carries those same codes. The
    // table named by the engine is preferred, and the caller's is used when the engine gave only
    // the column.
    if (const auto nula = Coluna_Nula(erro))
        return Coluna_Sem_Valor::Linha(nula->first.isEmpty() ? tabela : nula->first, nula->second);
    if (erro.contem(isc_not_valid) || erro.contem(isc_not_valid_for))
        return QStringLiteral("O %1 recusou um valor fora das regras da coluna%2.").arg(banco, na_tabela);
    if (erro.contem(isc_check_constraint))
        return QStringLiteral("O %1 recusou um valor fora das regras da tabela%2.").arg(banco, na_tabela);
    if (erro.contem(isc_read_only_database))
        return QStringLiteral("O %1 está somente para leitura: libere a gravação no banco e execute a unificação "
                              "novamente.")
            .arg(banco);
    if (erro.contem(isc_no_priv))
        return QStringLiteral("O usuário do %1 não tem permissão para esta operação%2: use um usuário com "
                              "permissão de gravação.")
            .arg(banco, na_tabela);
    // Reached by codes without a sentence of their own; `Com_Contexto` still puts the engine's
    // text after it.
    return QStringLiteral("O %1 recusou a operação%2.").arg(banco, na_tabela);
}

QString Coluna_Sem_Valor::Motivo(const QString& tabela, const QString& coluna) {
    return tabela.isEmpty() ? QStringLiteral("a coluna %1 precisa de um valor e a origem não o tem").arg(coluna)
                            : QStringLiteral("a coluna %1 de %2 precisa de um valor e a origem não o tem").arg(coluna, tabela);
}

// `Motivo` starts in lower case to continue a sentence; here its first letter is raised and a full
// stop added.
QString Coluna_Sem_Valor::Linha(const QString& tabela, const QString& coluna) {
    const QString motivo = Motivo(tabela, coluna);
    return motivo.left(1).toUpper() + motivo.mid(1) + u'.';
}

std::optional<std::pair<QString, QString>> Coluna_Nula(const Erro_Banco& erro) {
    // "validation error for column "T"."C", value "*** null ***"": the column and the value are
    // the code's arguments, the value as the engine writes a NULL; the same with a kind of object
    // before the name for "validation error for column/variable ..."
    for (const std::intptr_t codigo : {isc_not_valid, isc_not_valid_for}) {
        const std::vector<QString> argumentos = erro.argumentos(codigo);
        // An absent code gives an empty list, so the size test skips it as well. It also
        // guarantees the element before the last, read below as the name.
        if (argumentos.size() < 2 || argumentos.back() != QLatin1String("*** null ***")) continue;
        // Three arguments such as `column`, `"T"."C"`, `*** null ***` start with the kind of
        // object; with only two there is no kind to check.
        if (codigo == isc_not_valid_for && argumentos.size() >= 3 &&
            argumentos[0].compare(QLatin1String("column"), Qt::CaseInsensitive) != 0)
            continue;  // a variable or parameter of a procedure: no column of a table
        const QString nome = argumentos[argumentos.size() - 2];
        // "T"."C", or C alone; a quoted name keeps its dots
        QStringList partes;
        // Quotes switch the meaning of the dot and are not copied: `"T"."A.B"` gives T and A.B,
        // while a bare C gives a single part.
        QString parte;
        bool entre_aspas = false;
        for (const QChar c : nome) {
            if (c == u'"') {
                entre_aspas = !entre_aspas;
            } else if (c == u'.' && !entre_aspas) {
                partes << parte;
                parte.clear();
            } else {
                parte += c;
            }
        }
        // The last part has no dot after it, so it is added here; the list therefore has at least
        // one element and `back()` is valid.
        partes << parte;
        return std::pair{partes.size() >= 2 ? partes[partes.size() - 2] : QString(), partes.back()};
    }
    return std::nullopt;
}

// Specific codes are tested before the system's error number, which is consulted only for an
// `isc_io_error`. `isc_lock_conflict` means here that the file is in use, whereas
// `E_Registro_Em_Uso` reads it as a row held by another user.
Falha_Conexao Classifica_Falha_Conexao(const Erro_Banco& erro) {
    // a lock folder that cannot be made, or one that is there but this user cannot write (the
    // engine's check of it fails with the system's refusal)
    if (erro.contem(isc_lock_dir_access)) return Falha_Conexao::Pasta_Travas;
    if (erro.contem(isc_sys_request) && (erro.erro_unix() == EACCES || erro.erro_unix() == EPERM))
        return Falha_Conexao::Pasta_Travas;
    if (erro.contem(isc_wrong_ods)) return Falha_Conexao::Outra_Versao;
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
    // Kept apart from the errno switch because the numbers clash: 5 is access denied on Windows
    // but an I/O error on Linux, where it must not read as a lack of permission.
    switch (erro.erro_windows()) {
        case kWinArquivoNaoEncontrado:
        case kWinCaminhoNaoEncontrado: return Falha_Conexao::Arquivo_Nao_Encontrado;
        case kWinAcessoNegado: return Falha_Conexao::Sem_Permissao;
        case kWinViolacaoCompartilhamento:
        case kWinViolacaoTrava: return Falha_Conexao::Arquivo_Em_Uso;
        default: break;
    }
    // Only when neither system number came through: with a number present but not listed above,
    // the reason is known to be another one and the answer is `Outra`.
    if (erro.erro_unix() == 0 && erro.erro_windows() == 0 && erro.contem(isc_io_open_err))
        return Falha_Conexao::Arquivo_Nao_Aberto;
    return Falha_Conexao::Outra;
}

}  // namespace unificacao::db
