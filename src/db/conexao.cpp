#include "db/conexao.h"

#include "db/firebird.h"
#include "db/leitor_sql.h"
#include "db/motor_embutido.h"
#include "db/pausa_teste.h"
#include "db/vigia_rede.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <thread>

using namespace Firebird;

namespace unificacao::db {
namespace {

QByteArray Usuario() {
    const char* usuario = std::getenv("ISC_USER");
    return (usuario && *usuario) ? QByteArray(usuario) : QByteArray("SYSDBA");
}

// Firebird 4's item of the parameter block for the types a column is described and read in; a
// Firebird 3 engine or server passes over an item it does not know.
#ifndef isc_dpb_set_bind
#define isc_dpb_set_bind 93
#endif

// The types of Firebird 4 (128-bit integers, DECFLOAT, times with a time zone) read as Firebird 3
// gives them, so that a merge reads the same through a server of either version.
constexpr const char* kTiposFirebird3 = "int128 to legacy;decfloat to legacy;time zone to legacy";

// How a database is reached.
struct Opcoes_Anexo {
    // A new empty database (WIN1252, dialect 3, 8 KB pages) instead of an existing one.
    bool cria_banco = false;
    // Forced writes of the database being created (each page written reaches the disk before the
    // write returns). Only a creation sets it: an attachment leaves the database's setting alone.
    bool escrita_forcada_ao_criar = false;
};

// Attaches to (or creates) a database. The parameter block carries the user of ISC_USER and
// the password of ISC_PASSWORD, never logged; a creation adds what only a creation needs.
fb::Posse<IAttachment> Anexa(const QString& caminho, const Opcoes_Anexo& opcoes) {
    Nomes_De_Arquivo_Em_Utf8();
    const QByteArray arquivo = caminho.toUtf8();
    return fb::Chama([&](ThrowStatusWrapper* st) {
        fb::Posse<IXpbBuilder> dpb(fb::Mestre()->getUtilInterface()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0));
        // the path is UTF-8 whatever the locale: the client must not read it in the locale's character set
        dpb->insertTag(st, isc_dpb_utf8_filename);
        dpb->insertString(st, isc_dpb_user_name, Usuario().constData());
        if (const char* senha = std::getenv("ISC_PASSWORD"); senha && *senha)
            dpb->insertString(st, isc_dpb_password, senha);
        dpb->insertString(st, isc_dpb_lc_ctype, "WIN1252");
        dpb->insertInt(st, isc_dpb_sql_dialect, 3);
        dpb->insertString(st, isc_dpb_set_bind, kTiposFirebird3);
        dpb->insertString(st, isc_dpb_config, Configuracao_Cliente().constData());
        if (opcoes.cria_banco) {
            dpb->insertString(st, isc_dpb_set_db_charset, "WIN1252");
            dpb->insertInt(st, isc_dpb_page_size, 8192);
            dpb->insertInt(st, isc_dpb_force_write, opcoes.escrita_forcada_ao_criar ? 1 : 0);
        }
        fb::Posse<IProvider> provedor(fb::Mestre()->getDispatcher());
        const auto tamanho = dpb->getBufferLength(st);
        const auto* bloco = dpb->getBuffer(st);
        return fb::Posse<IAttachment>(opcoes.cria_banco
                                          ? provedor->createDatabase(st, arquivo.constData(), tamanho, bloco)
                                          : provedor->attachDatabase(st, arquivo.constData(), tamanho, bloco));
    });
}

void Confere_Nome_Tabela(const QString& tabela) {
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identificador.match(tabela).hasMatch())
        throw Erro_Interno(QStringLiteral("Nome de tabela inválido: %1").arg(tabela));
}

}  // namespace

TipoColuna Tipo_Da_Coluna(unsigned tipo_sql, int subtipo, int escala) {
    (void)subtipo;
    switch (tipo_sql) {
        case SQL_SHORT: return escala < 0 ? TipoColuna::Numerico : TipoColuna::SmallInt;
        case SQL_LONG: return escala < 0 ? TipoColuna::Numerico : TipoColuna::Inteiro;
        case SQL_INT64:
        case fb::kSqlInt128: return escala < 0 ? TipoColuna::Numerico : TipoColuna::BigInt;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return TipoColuna::Real;
        case SQL_TEXT: return TipoColuna::TextoFixo;
        case SQL_TYPE_DATE: return TipoColuna::Data;
        case SQL_TYPE_TIME:
        case fb::kSqlHoraFuso:
        case fb::kSqlHoraFusoEx: return TipoColuna::Hora;
        case SQL_TIMESTAMP:
        case fb::kSqlDataHoraFuso:
        case fb::kSqlDataHoraFusoEx: return TipoColuna::DataHora;
        case SQL_BLOB: return TipoColuna::TextoLongo;
        case SQL_BOOLEAN: return TipoColuna::SmallInt;
        default: return TipoColuna::Texto;
    }
}

Conexao::Conexao(QString nome, QString lado) : nome_(std::move(nome)), lado_(std::move(lado)) {}

QString Conexao::descricao() const { return lado_.isEmpty() ? nome_ : QStringLiteral("banco de ") + lado_; }

// Runs `f` and adds lado_ to a database error, so that it carries the side it came from. Other
// errors, and those of a connection without lado_, pass unchanged.
template <class F>
void Conexao::No_Contexto(F&& f) {
    try {
        f();
    } catch (const Erro_Banco& e) {
        if (lado_.isEmpty()) throw;
        Lanca_Erro_Banco(e.Com_Contexto(lado_, QString()));
    }
}

QString Conexao::identidade() {
    IAttachment* anexo = this->anexo();
    QString identidade;
    No_Contexto([&] {
        fb::Chama(estado_.get(), [&](ThrowStatusWrapper* st) {
            const unsigned char itens[] = {fb_info_db_file_id, isc_info_creation_date, isc_info_end};
            unsigned char resposta[512] = {};
            anexo->getInfo(st, sizeof itens, itens, sizeof resposta, resposta);
            for (const unsigned char* p = resposta; p < resposta + sizeof resposta && *p != isc_info_end;) {
                const unsigned char item = *p++;
                if (item == isc_info_truncated || item == isc_info_error) break;
                const unsigned tamanho = static_cast<unsigned>(p[0] | (p[1] << 8));
                p += 2;
                identidade += QStringLiteral("%1:%2;").arg(item).arg(
                    QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(p), tamanho).toHex()));
                p += tamanho;
            }
        });
    });
    return identidade;
}

Conexao::~Conexao() {
    // Never writes: whatever was not committed explicitly is left to the engine to undo. The
    // statements go before the attachment they belong to.
    paralela_.aguarda();
    esquece_comandos();
    transacao_.reset();
    anexo_.reset();
}

void Conexao::abre() {
    if (aberta()) fecha();
    linhas_.clear();
    linhas_da_unidade_.clear();
    geradores_simulados_.clear();
    auto estado = std::make_shared<fb::Estado_Anexo>(lado_);
    // the attachment's own TCP connections (none for a local file) are those that appear meanwhile
    const std::vector<ino_t> conexoes = fb::Conexoes_Tcp();
    anexo_ = fb::Posse<IAttachment>(Anexa(caminho_, {.cria_banco = false}).larga(), estado.get());
    fb::Vigia_Conexoes_Novas(conexoes);
    transacao_ = fb::Posse<ITransaction>(nullptr, estado.get());
    estado_ = std::move(estado);
    static std::atomic<std::uint64_t> aberturas{0};
    anexo_atual_ = ++aberturas;
}

// In seconds, at least 1. It is read when a transaction starts, so one already open keeps its old
// limit.
void Conexao::define_espera_bloqueio(int segundos) {
    if (segundos < 1)
        throw Erro_Interno(QStringLiteral("%1: espera por registro bloqueado inválida: %2").arg(nome_).arg(segundos));
    espera_bloqueio_ = segundos;
}

void Conexao::fecha_conjuntos() {
    // A copy: closing may unregister.
    const auto conjuntos = conjuntos_;
    for (Fechavel* c : conjuntos) c->fecha();
}

void Conexao::fecha() {
    if (!aberta()) return;
    paralela_.aguarda();
    // Every handle is let go whatever the database answers, so that the connection can be
    // opened again; the first refusal is raised afterwards, of the kind it was.
    std::exception_ptr falha;
    auto passo = [&](auto&& f) {
        try {
            f();
        } catch (const Erro&) {
            if (!falha) falha = std::current_exception();
        }
    };
    fecha_conjuntos();
    // A record never completed is never committed: when even its savepoint cannot be undone,
    // nothing after the last commit is kept. A dry run keeps nothing at all.
    bool desfeita = true;
    if (em_unidade_) {
        passo([&] {
            desfeita = false;
            desfaz_unidade();
            desfeita = true;
        });
    }
    em_unidade_ = false;
    if (desfeita && !simulacao_)
        passo([&] { commit(); });
    else
        desfaz_transacao();
    esquece_comandos();
    passo([&] {
        fb::Chama(estado_.get(), [&](ThrowStatusWrapper* st) { anexo_->detach(st); });
        anexo_.larga();
    });
    transacao_.reset();
    anexo_.reset();
    if (falha) std::rethrow_exception(falha);
}

IAttachment* Conexao::anexo() {
    if (!anexo_) throw Erro_Interno(QStringLiteral("O %1 não está conectado").arg(descricao()));
    return anexo_.get();
}

ITransaction* Conexao::transacao() {
    // a record set or reader about to read: it must see what the unit kept
    antes_de_executar(true, false);
    return transacao_sem_envio();
}

ITransaction* Conexao::transacao_para(fb::Comando& comando) {
    antes_de_executar(comando);
    return transacao_sem_envio();
}

void Conexao::antes_de_executar(fb::Comando& c) {
    if (!em_unidade_ || !em_bloco_) return;
    const bool escreve = !c.devolve_linhas() || c.bloqueia();
    // a read of tables no row kept is written to (nor a trigger of theirs) cannot find one
    const bool le = c.devolve_linhas() && !c.so_geradores() && envio_.pode_ler_guardados(c.tabelas_lidas());
    antes_de_executar(le, escreve);
}

bool Conexao::tem_gatilhos(const QString& tabela) {
    if (const auto it = gatilhos_.find(tabela); it != gatilhos_.end()) return it->second;
    bool tem = true;  // unknown: as if it had
    comando(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = ? "
                           "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0"))
        .executa(transacao_sem_envio(), {Valor(tabela)}, [&](std::vector<Valor>& linha) { tem = linha[0].inteiro64() > 0; });
    gatilhos_.emplace(tabela, tem);
    return tem;
}

ITransaction* Conexao::transacao_sem_envio() {
    if (transacao_) return transacao_.get();
    IAttachment* anexo = this->anexo();
    No_Contexto([&] { fb::Chama(estado_.get(), [&](ThrowStatusWrapper* st) {
        fb::Posse<IXpbBuilder> tpb(fb::Mestre()->getUtilInterface()->getXpbBuilder(st, IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(st, isc_tpb_write);
        tpb->insertTag(st, isc_tpb_read_committed);
        tpb->insertTag(st, isc_tpb_rec_version);
        tpb->insertTag(st, isc_tpb_wait);
        tpb->insertInt(st, isc_tpb_lock_timeout, espera_bloqueio_);
        transacao_.reset(anexo->startTransaction(st, tpb->getBufferLength(st), tpb->getBuffer(st)));
        ultima_confirmacao_ = std::chrono::steady_clock::now();
    }); });
    return transacao_.get();
}

void Conexao::antes_de_confirmar() {
    if (!antes_de_confirmar_ || confirmando_) return;
    confirmando_ = true;
    try {
        antes_de_confirmar_();
    } catch (...) {
        confirmando_ = false;
        throw;
    }
    confirmando_ = false;
}

void Conexao::commit_retaining() {
    if (!transacao_ || em_unidade_ || simulacao_) return;
    antes_de_confirmar();
    paralela_.aguarda();
    if (lado_ == u"destino") Pausa_De_Teste(Ponto_Pausa::Antes_Confirmacao);
    No_Contexto([&] { fb::Chama(estado_.get(), [&](ThrowStatusWrapper* st) { transacao_->commitRetaining(st); }); });
    confirmado();
}

void Conexao::commit() {
    if (!transacao_) return;
    paralela_.aguarda();
    if (em_unidade_)
        throw Erro_Interno(QStringLiteral("Confirmação completa dentro de um registro no %1").arg(descricao()));
    if (simulacao_) {
        fecha_conjuntos();
        return;
    }
    antes_de_confirmar();
    if (lado_ == u"destino") Pausa_De_Teste(Ponto_Pausa::Antes_Confirmacao);
    try {
        No_Contexto([&] { fb::Chama(estado_.get(), [&](ThrowStatusWrapper* st) { transacao_->commit(st); }); });
        transacao_.larga();
    } catch (const Erro&) {
        // Refused (a commit trigger, a lost connection): what the transaction holds is undone
        // and its handle let go, so that the connection can still be closed and opened again.
        desfaz_transacao();
        throw;
    }
    fecha_conjuntos();
    confirmado();
}

void Conexao::rollback() {
    envio_.descarta();
    em_bloco_ = unidade_salva_ = false;
    if (!transacao_) return;
    paralela_.aguarda();
    em_unidade_ = false;
    linhas_da_unidade_.clear();
    try {
        No_Contexto([&] { fb::Chama(estado_.get(), [&](ThrowStatusWrapper* st) { transacao_->rollback(st); }); });
        transacao_.larga();
    } catch (const Erro&) {
        transacao_.reset();
        fecha_conjuntos();
        throw;
    }
    fecha_conjuntos();
}

void Conexao::desfaz_transacao() {
    paralela_.aguarda();
    linhas_da_unidade_.clear();
    envio_.descarta();
    em_bloco_ = unidade_salva_ = false;
    if (transacao_) {
        try {
            fb::Chama(estado_.get(), [&](ThrowStatusWrapper* st) { transacao_->rollback(st); });
            transacao_.larga();
        } catch (const Erro&) {
        }
        transacao_.reset();
    }
    em_unidade_ = false;
    fecha_conjuntos();
    if (ddl_pendente_) esquece_comandos();
}

void Conexao::confirmado() {
    ++confirmacoes_;
    ultima_confirmacao_ = std::chrono::steady_clock::now();
    // DDL takes effect at its commit: statements prepared until then still have the old shapes.
    if (ddl_pendente_) esquece_comandos();
}

void Conexao::esquece_comandos() {
    paralela_.aguarda();
    envio_.esquece();
    gatilhos_.clear();
    comandos_.esvazia();
    colunas_.clear();
    chaves_.clear();
    ddl_pendente_ = false;
}

// A switch in mid-transaction would mix the modes: rows of a dry run could be committed, or real
// ones left uncommitted. Setting the current value again is accepted at any time.
void Conexao::define_simulacao(bool simulacao) {
    if (simulacao == simulacao_) return;
    if (transacao_)
        throw Erro_Interno(
            QStringLiteral("A simulação só pode ser ligada ou desligada sem transação em andamento no %1").arg(descricao()));
    simulacao_ = simulacao;
    geradores_simulados_.clear();
}

// A dry run does not move the generator, so the count makes its keys differ: 500 gives 501, then
// 502. Upper case lets gen_x and GEN_X, one generator in Firebird, share a count.
std::int64_t Conexao::proximo_valor_simulado(const QString& gerador, std::int64_t atual) {
    return atual + ++geradores_simulados_[gerador.toUpper()];
}

namespace {
const QString kSalvaUnidade = QStringLiteral("SAVEPOINT UNIDADE_REGISTRO");
const QString kLiberaUnidade = QStringLiteral("RELEASE SAVEPOINT UNIDADE_REGISTRO ONLY");
const QString kDesfazUnidade = QStringLiteral("ROLLBACK TO SAVEPOINT UNIDADE_REGISTRO");
}  // namespace

void Conexao::inicia_unidade(bool em_bloco) {
    if (em_unidade_) throw Erro_Interno(QStringLiteral("Um registro já está em andamento no %1").arg(descricao()));
    if (lado_ == u"destino") Pausa_De_Teste(Ponto_Pausa::Antes_Registro);
    if (!em_bloco) executa(kSalvaUnidade, {});
    em_unidade_ = true;
    em_bloco_ = em_bloco;
    unidade_salva_ = false;
    dono_unidade_ = std::this_thread::get_id();
}

void Conexao::anota_chaves() {
    chaves_anotadas_.clear();
    chaves_a_devolver_.clear();
    anotando_chaves_ = true;
}

void Conexao::devolve_chaves_anotadas() {
    chaves_a_devolver_ = std::move(chaves_anotadas_);
    chaves_anotadas_.clear();
    anotando_chaves_ = false;
}

void Conexao::esquece_chaves_anotadas() {
    chaves_anotadas_.clear();
    chaves_a_devolver_.clear();
    anotando_chaves_ = false;
}

std::optional<std::int64_t> Conexao::chave_devolvida(const QString& gerador) {
    const auto it = std::find_if(chaves_a_devolver_.begin(), chaves_a_devolver_.end(),
                                 [&](const auto& par) { return par.first == gerador; });
    if (it == chaves_a_devolver_.end()) return std::nullopt;
    const std::int64_t valor = it->second;
    chaves_a_devolver_.erase(it);
    return valor;
}

void Conexao::chave_tirada(const QString& gerador, std::int64_t valor) {
    if (anotando_chaves_) chaves_anotadas_.emplace_back(gerador, valor);
}

void Conexao::salva_unidade() {
    if (unidade_salva_) return;
    comando(kSalvaUnidade).executa(transacao_sem_envio(), {});
    unidade_salva_ = true;
}

void Conexao::envia_guardados() {
    try {
        envio_.envia(anexo(), transacao_sem_envio(), lado_, estado_);
    } catch (const Erro_Banco& e) {
        // a connection lost is the run's end, as for any statement
        if (estado_->perdido() || E_Conexao_Perdida(e)) throw;
        throw Falha_Adiada{e};
    }
}

void Conexao::antes_de_executar(bool le, bool escreve) {
    // the reading thread's statements never see the loop's unit
    if (!em_unidade_ || !em_bloco_ || std::this_thread::get_id() != dono_unidade_) return;
    if (envio_.vazio()) {
        if (escreve) salva_unidade();
        return;
    }
    if (!escreve && (!le || leituras_sem_envio_ > 0)) return;
    salva_unidade();
    envia_guardados();
}

void Conexao::envia_unidade() {
    if (!em_unidade_ || !em_bloco_ || envio_.vazio()) return;
    // one block is atomic by itself; more need the unit's savepoint
    if (!envio_.cabe_em_um_bloco()) salva_unidade();
    envia_guardados();
}

void Conexao::conclui_unidade(bool confirma) {
    if (!em_unidade_) return;
    if (em_bloco_) {
        envia_unidade();
        if (unidade_salva_) comando(kLiberaUnidade).executa(transacao_sem_envio(), {});
    } else {
        executa(kLiberaUnidade, {});
    }
    em_unidade_ = false;
    em_bloco_ = unidade_salva_ = false;
    for (const auto& [tabela, linhas] : linhas_da_unidade_) {
        Linhas_Tabela& total = linhas_[tabela];
        total.incluidas += linhas.incluidas;
        total.alteradas += linhas.alteradas;
    }
    linhas_da_unidade_.clear();
    if (confirma) commit_retaining();
}

void Conexao::desfaz_unidade() {
    if (!em_unidade_) return;
    // a unit in blocks that sent nothing has nothing to undo in the database
    const bool salva = !em_bloco_ || unidade_salva_;
    em_unidade_ = false;
    em_bloco_ = unidade_salva_ = false;
    envio_.descarta();
    linhas_da_unidade_.clear();
    // the server undoes the whole transaction of an attachment it dropped
    if (estado_->perdido() || !salva) return;
    executa(kDesfazUnidade, {});
}

fb::Comando& Conexao::comando(const QString& sql) {
    if (fb::Comando* preparado = comandos_.procura(sql)) return *preparado;
    return comandos_.guarda(sql, prepara(sql));
}

std::unique_ptr<fb::Comando> Conexao::prepara(const QString& sql) {
    IAttachment* anexo = this->anexo();
    // preparing reads no row: what a unit keeps stays kept
    return std::make_unique<fb::Comando>(anexo, transacao_sem_envio(), sql, lado_, estado_);
}

void Conexao::executa(const QString& sql, const std::vector<Valor>& parametros,
                      const std::function<void(std::vector<Valor>&)>& linha) {
    if (simulacao_ && E_Ddl(sql))
        throw Erro_Interno(QStringLiteral("A simulação não executa comandos que mudam a estrutura do %1: %2")
                               .arg(descricao(), sql.simplified().left(120)));
    fb::Comando& c = comando(sql);
    if (!c.e_ddl()) {
        if (em_unidade_ && em_bloco_) {
            if (!linha && c.escrita().tipo == Tipo_Escrita::Inclusao_Uma_Linha &&
                envio_.guarda(c, parametros, tem_gatilhos(c.escrita().tabela))) {
                conta_linhas(c);
                return;
            }
            antes_de_executar(c);
        }
        c.executa(transacao_sem_envio(), parametros, linha);
        conta_linhas(c);
        return;
    }
    antes_de_executar(true, true);
    // A change of metadata: a statement still prepared on the table could keep the change from
    // being made, and none prepared before may keep the old shape afterwards.
    std::unique_ptr<fb::Comando> ddl = comandos_.retira(sql);
    esquece_comandos();
    ddl->executa(transacao_sem_envio(), parametros, linha);
    ddl.reset();
    ddl_pendente_ = true;
}

void Conexao::conta_linhas(fb::Comando& c) {
    const Escrita_Sql& escrita = c.escrita();
    std::int64_t linhas = 0;
    switch (escrita.tipo) {
        case Tipo_Escrita::Nenhuma: return;  // the common case, a SELECT or a savepoint, ends here
        case Tipo_Escrita::Inclusao_Uma_Linha: linhas = 1; break;
        case Tipo_Escrita::Inclusao:
        case Tipo_Escrita::Alteracao: linhas = static_cast<std::int64_t>(c.linhas_afetadas()); break;
    }
    if (linhas == 0) return;
    Linhas_Tabela* tabela = nullptr;
    if (!em_unidade_) {
        tabela = &linhas_[escrita.tabela];
    } else {
        auto it = std::find_if(linhas_da_unidade_.begin(), linhas_da_unidade_.end(),
                               [&](const auto& par) { return par.first == escrita.tabela; });
        tabela = it != linhas_da_unidade_.end() ? &it->second
                                                : &linhas_da_unidade_.emplace_back(escrita.tabela, Linhas_Tabela{}).second;
    }
    (escrita.tipo == Tipo_Escrita::Alteracao ? tabela->alteradas : tabela->incluidas) += linhas;
}

// Prepares a SELECT * without running it and takes the columns from its description. The scale
// changes sign: -2 becomes 2 decimal places.
const std::vector<ColunaBanco>& Conexao::colunas_da_tabela(const QString& tabela) {
    auto it = colunas_.find(tabela);
    if (it != colunas_.end()) return it->second;
    Confere_Nome_Tabela(tabela);
    std::vector<ColunaBanco> colunas;
    for (const auto& c : comando(QStringLiteral("SELECT * FROM ") + tabela).saida().campos)
        colunas.push_back({c.nome, Tipo_Da_Coluna(c.tipo, c.subtipo, c.escala),
                           static_cast<int>(c.comprimento), -c.escala, c.relacao});
    return colunas_.emplace(tabela, std::move(colunas)).first->second;
}

// The name is compared as the system tables hold it, in upper case for a table created without
// quotes. Columns come in key order; a table without a primary key gives an empty list, which is
// kept as well.
const std::vector<QString>& Conexao::chave_primaria(const QString& tabela) {
    auto it = chaves_.find(tabela);
    if (it != chaves_.end()) return it->second;
    std::vector<QString> chave;
    executa(QStringLiteral("SELECT S.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS C "
                           "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                           "WHERE C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                           "ORDER BY S.RDB$FIELD_POSITION"),
            {Valor(tabela)}, [&](std::vector<Valor>& linha) { chave.push_back(linha[0].texto()); });
    return chaves_.emplace(tabela, std::move(chave)).first->second;
}

// Only the pointer is kept: an object must be removed before it is destroyed, or fecha_conjuntos
// would still call it.
void Conexao::registra(Fechavel* conjunto) { conjuntos_.push_back(conjunto); }

void Conexao::remove(Fechavel* conjunto) { std::erase(conjuntos_, conjunto); }

// Creates the database and detaches at once, so using it takes a separate abre.
void Conexao::Cria_Banco(const QString& caminho, bool escrita_forcada) {
    fb::Posse<IAttachment> anexo = Anexa(caminho, {.cria_banco = true, .escrita_forcada_ao_criar = escrita_forcada});
    fb::Chama([&](ThrowStatusWrapper* st) { anexo->detach(st); });
    anexo.larga();
}

}  // namespace unificacao::db
