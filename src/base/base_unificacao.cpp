/*
 * Carries the state of a merge run: the destination's datasets, the counters, the kept query
 * answers, the duplicates report and the transaction work around each record. Inicia_Execucao
 * clears the run's state; each record then opens with Inicia_Registro or Inicia_Tentativa and ends
 * in Conclui_Registro or in one of the undo methods. Concluded records are committed in groups, so
 * Confirma_Registros has to commit those still waiting. Undoing a record puts back the counters as
 * well as the rows, and drops what was read in the meantime. Status and message calls can throw
 * Execucao_Interrompida, which is how a requested close stops the run.
 */
#include "base/base_unificacao.h"

#include "db/caminho_banco.h"

#include "db/erro_banco.h"
#include "tabelas/pessoas.h"
#include "tabelas/produtos.h"
#include "util/texto.h"
#include "util/win1252.h"

#include <QDir>
#include <ibase.h>
#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <utility>

namespace unificacao {

namespace {

// The reason of a failed write or close, in the operator's language when it is a full disk.
QString Motivo(const QFile& arquivo, int erro_sistema) {
    // A used-up disk quota reads to the operator as a full disk. Any other code, zero included,
    // falls back on Qt's own text.
    if (erro_sistema == ENOSPC || erro_sistema == EDQUOT) return QStringLiteral("não há espaço livre no disco");
    return arquivo.errorString();
}

QString Falha_Gravacao(const QFile& arquivo, int erro_sistema) {
    return QStringLiteral("Não foi possível gravar o relatório de duplicados %1: %2")
        .arg(QDir::toNativeSeparators(arquivo.fileName()), Motivo(arquivo, erro_sistema));
}

}  // namespace

// Closing comes before clearing, because fecha may itself leave a failure, and that one belongs to
// the former file, not to this one. The file is unbuffered so that a full disk shows at the line
// being written instead of at some later flush.
void Arquivo_Duplicados::abre(const QString& caminho) {
    fecha();
    falha_.clear();
    arquivo_.setFileName(caminho);
    if (!arquivo_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw Erro(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(caminho, arquivo_.errorString()));
    if (!cabecalho_.isEmpty()) escreve_linha(cabecalho_);
}

// Writes the line and its CR LF in one call and throws when the disk takes fewer bytes than given.
// Conversion goes character by character, so one that does not fit costs only itself: "a→b" is
// written as "a?b".
void Arquivo_Duplicados::escreve_linha(const QString& linha) {
    // a character outside the code page is written as "?" rather than losing the line
    std::string bytes;
    for (QChar c : linha) bytes += util::Para_Win1252(QString(c)).value_or("?");
    bytes += "\r\n";
    // Reset so that the value read after a failure comes from this write and not from an earlier
    // call.
    errno = 0;
    if (arquivo_.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        throw Erro(Falha_Gravacao(arquivo_, errno));
}

// Does not throw for a failed sync or close: it keeps the first failure in falha_ for conclui to
// raise. A file already closed is left alone, so calling it twice does no harm.
void Arquivo_Duplicados::fecha() {
    if (!arquivo_.isOpen()) return;
    // what the disk could not take may only show when the data is forced out or the file closed
    errno = 0;
    // EINVAL and EROFS mean that the target cannot be synced at all, as with a pipe or a special
    // file, and say nothing about lost data.
    if (::fsync(arquivo_.handle()) != 0 && errno != EINVAL && errno != EROFS && falha_.isEmpty())
        falha_ = Falha_Gravacao(arquivo_, errno);
    errno = 0;
    arquivo_.close();
    if (arquivo_.error() != QFileDevice::NoError && falha_.isEmpty()) falha_ = Falha_Gravacao(arquivo_, errno);
}

// The call that reports what fecha kept. The failure is taken out of falha_ before the throw, so a
// second call does not raise it again.
void Arquivo_Duplicados::conclui() {
    fecha();
    if (falha_.isEmpty()) return;
    const QString falha = std::exchange(falha_, QString());
    throw Erro(falha);
}

namespace {
// Builds the selection each insertion dataset is given: SCA_CLIENTE with CLI_CODIGO gives "SELECT
// * FROM SCA_CLIENTE WHERE CLI_CODIGO = 0". One dataset passes -1 as its key value instead of the
// default. The parts go into the SQL as they are, so they must be constants of the program.
QString Vazia(const char* tabela, const char* chave, const char* valor = "0") {
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = %3").arg(tabela, chave, valor);
}
}  // namespace

// Ties every dataset to the destination connection. Those for insertion get a selection by key;
// the lookup tables get none.
Base_Unificacao::Base_Unificacao()
    : CDS_CLIENTE("CDS_CLIENTE", DB_DESTINO, tabelas::SCA_CLIENTE, Vazia("SCA_CLIENTE", "CLI_CODIGO")),
      CDS_ENDERECOCLIENTE("CDS_ENDERECOCLIENTE", DB_DESTINO, tabelas::SCA_ENDERECOCLIENTE,
                          Vazia("SCA_ENDERECOCLIENTE", "ECL_PK_ENDERECOCLIENTE")),
      CDS_CONTATOCLIENTE("CDS_CONTATOCLIENTE", DB_DESTINO, tabelas::SCA_CONTATOCLIENTE,
                         Vazia("SCA_CONTATOCLIENTE", "CCI_PK_CONTATOCLIENTE")),
      CDS_FORNECEDOR("CDS_FORNECEDOR", DB_DESTINO, tabelas::SCA_FORNECEDOR, Vazia("SCA_FORNECEDOR", "FOR_CODIGO")),
      CDS_ENDERECOFORNECEDOR("CDS_ENDERECOFORNECEDOR", DB_DESTINO, tabelas::SCA_ENDERECOFORNECEDOR,
                             Vazia("SCA_ENDERECOFORNECEDOR", "EFO_PK_ENDERECOFORNECEDOR")),
      CDS_CONTATOFORNECEDOR("CDS_CONTATOFORNECEDOR", DB_DESTINO, tabelas::SCA_CONTATOFORNECEDOR,
                            Vazia("SCA_CONTATOFORNECEDOR", "CFO_PK_CONTATOFORNECEDOR")),
      CDS_ITEM("CDS_ITEM", DB_DESTINO, tabelas::SCA_ITEM, Vazia("SCA_ITEM", "ITE_PK_ITEM")),
      CDS_ITEMEMPRESA("CDS_ITEMEMPRESA", DB_DESTINO, tabelas::SCA_ITEMEMPRESA,
                      Vazia("SCA_ITEMEMPRESA", "IEM_PK_ITEMEMPRESA")),
      CDS_ITEMLOCAL("CDS_ITEMLOCAL", DB_DESTINO, tabelas::SCA_ITEMLOCALEMPRESA,
                    Vazia("SCA_ITEMLOCALEMPRESA", "ILE_PK_ITEMLOCALEMPRESA")),
      CDS_CODIGOBARRA("CDS_CODIGOBARRA", DB_DESTINO, tabelas::SCA_CODIGOBARRAS,
                      Vazia("SCA_CODIGOBARRAS", "CBA_CODIGO_ITEM")),
      CDS_PRECOVENDA("CDS_PRECOVENDA", DB_DESTINO, tabelas::SCA_TABELAPRECOITEMEMPRESA,
                     Vazia("SCA_TABELAPRECOITEMEMPRESA", "TPI_PK_TABELAPRECOITEMEMPRESA")),
      CDS_PRECOCUSTO("CDS_PRECOCUSTO", DB_DESTINO, tabelas::SCA_HISTORICOCUSTOLIQUIDO,
                     Vazia("SCA_HISTORICOCUSTOLIQUIDO", "HCL_PK_HISTORICOCUSTOLIQUIDO")),
      CDS_TRIBUTACAOFEDERAL("CDS_TRIBUTACAOFEDERAL", DB_DESTINO, tabelas::SCA_TRIBUTACAOFEDERAL,
                            Vazia("SCA_TRIBUTACAOFEDERAL", "TFE_PK_TRIBUTACAOFEDERAL")),
      CDS_TRIBUTACAOESTADUAL("CDS_TRIBUTACAOESTADUAL", DB_DESTINO, tabelas::SCA_ITEMTRIBITEMEMPRESA,
                             Vazia("SCA_ITEMTRIBITEMEMPRESA", "ITI_PK_ITEMTRIBITEMEMPRESA")),
      CDS_SALDO("CDS_SALDO", DB_DESTINO, tabelas::SCA_SALDOITEMEMPRESA,
                Vazia("SCA_SALDOITEMEMPRESA", "SIE_PK_SALDOITEMEMPRESA")),
      CDS_ITEMFORNECEDOR("CDS_ITEMFORNECEDOR", DB_DESTINO, tabelas::SCA_ITEMFORNECEDOR,
                         Vazia("SCA_ITEMFORNECEDOR", "IFO_PK_ITEMFORNECEDOR", "-1")),
      TBL_FUNCIONARIO("TBL_FUNCIONARIO", DB_DESTINO, tabelas::SCA_FUNCIONARIO),
      TBL_CATEGORIA("TBL_CATEGORIA", DB_DESTINO, tabelas::SCA_CATEGORIACLIENTE),
      TBL_TIPO("TBL_TIPO", DB_DESTINO, tabelas::SCA_TIPO),
      TBL_TIPOTRIBUTARIO("TBL_TIPOTRIBUTARIO", DB_DESTINO, tabelas::SCA_TIPOTRIBUTARIO),
      TBL_REGIAO("TBL_REGIAO", DB_DESTINO, tabelas::SCA_REGIAO),
      TBL_TIPOCONTATO("TBL_TIPOCONTATO", DB_DESTINO, tabelas::SCA_TIPOCONTATO),
      TBL_UF("TBL_UF", DB_DESTINO, tabelas::SCA_UNIDADEFEDERATIVA),
      TBL_CIDADE("TBL_CIDADE", DB_DESTINO, tabelas::SCA_CIDADE),
      TBL_BAIRRO("TBL_BAIRRO", DB_DESTINO, tabelas::SCA_BAIRRO),
      TBL_ENDERECOCORREIO("TBL_ENDERECOCORREIO", DB_DESTINO, tabelas::SCA_ENDERECOCORREIO),
      TBL_GRUPO("TBL_GRUPO", DB_DESTINO, tabelas::SCA_GRUPOPRODUTOS),
      TBL_SUBGRUPO("TBL_SUBGRUPO", DB_DESTINO, tabelas::SCA_SUBGRUPO),
      TBL_MARCA("TBL_MARCA", DB_DESTINO, tabelas::SCA_MARCA),
      TBL_CLFISCAL("TBL_CLFISCAL", DB_DESTINO, tabelas::SCA_CLFISCAL),
      TBL_GRADEPRECO("TBL_GRADEPRECO", DB_DESTINO, tabelas::SCA_GRADEPRECO),
      TBL_UNIDADE("TBL_UNIDADE", DB_DESTINO, tabelas::SCA_UNIDADE),
      TBL_CENTROCUSTO("TBL_CENTROCUSTO", DB_DESTINO, tabelas::SCA_CENTROCUSTO),
      TBL_CONVENIO("TBL_CONVENIO", DB_DESTINO, tabelas::SCA_CONVENIOITEM),
      TBL_LOCAL("TBL_LOCAL", DB_DESTINO, tabelas::SCA_LOCALARMAZENAMENTO),
      TBL_TIPOPRECO("TBL_TIPOPRECO", DB_DESTINO, tabelas::SCA_TIPOPRECO),
      TBL_OPERACAO("TBL_OPERACAO", DB_DESTINO, tabelas::SCA_NATUREZAOPERACAO),
      TBL_OBSERVACAO("TBL_OBSERVACAO", DB_DESTINO, tabelas::SCA_OBSERVACAO),
      TBL_CFOP("TBL_CFOP", DB_DESTINO, tabelas::SCA_CFOPANALITICO),
      TBL_SITUACAOTRIBUTARIA("TBL_SITUACAOTRIBUTARIA", DB_DESTINO, tabelas::SCA_SITUACAOTRIBUTARIA),
      TBL_ALIQUOTAICMS("TBL_ALIQUOTAICMS", DB_DESTINO, tabelas::SCA_ALIQUOTAICMS) {
    // Both connections are given the kept answers, because Respostas accepts queries on any
    // connection.
    DB_ORIGEM.registra(&Respostas);
    DB_DESTINO.registra(&Respostas);
}

// Uses fecha and not conclui, since an exception must not leave a destructor. Code that has to
// hear of a failed close calls conclui before this point.
Base_Unificacao::~Base_Unificacao() { Txt.fecha(); }

// Answers from memory when the same query object, attachment, SQL, column and parameters were
// asked before. Only found rows are kept: a row missing now may be inserted by a later record, so
// that question goes to the database again. A found row whose column is null does count as an
// answer.
db::Valor Respostas_Guardadas::primeiro(db::Consulta& consulta, const QString& sql,
                                        const std::vector<db::Valor>& parametros, const QString& coluna) {
    std::vector<db::Valor> chave;
    chave.reserve(parametros.size() + 3);
    chave.emplace_back(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(&consulta)));
    // an answer of one attachment is never taken for another's, even if no close came between
    chave.emplace_back(static_cast<std::int64_t>(consulta.conexao().anexo_atual()));
    // The line break keeps the end of the SQL and the column name from running together into
    // another pair's key.
    chave.emplace_back(sql + u'\n' + coluna);
    chave.insert(chave.end(), parametros.begin(), parametros.end());
    db::Codifica(chave, chave_);
    if (const auto achada = respostas_.find(chave_); achada != respostas_.end()) return achada->second;
    consulta.seleciona(sql, parametros);
    const bool achou = !consulta.vazio();
    // Read before the query is closed, while its row is still there.
    db::Valor valor = consulta.campo(coluna);
    consulta.fecha();
    if (achou) respostas_.emplace(chave_, valor);
    return valor;
}

// Leaves the key in chave_, a buffer shared by all lookups here, so the caller must use it before
// another key is built. Keyed by the connection and not by a query object, since inteiros runs its
// SQL directly on the connection.
void Respostas_Guardadas::chave_inteiros(const db::Conexao& conexao, const QString& sql,
                                         const std::vector<db::Valor>& parametros) {
    std::vector<db::Valor> chave;
    chave.reserve(parametros.size() + 3);
    chave.emplace_back(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(&conexao)));
    chave.emplace_back(static_cast<std::int64_t>(conexao.anexo_atual()));
    chave.emplace_back(sql);
    chave.insert(chave.end(), parametros.begin(), parametros.end());
    db::Codifica(chave, chave_);
}

// Adds to a set only if it was already read. A set created here with this one number would be
// taken by inteiros for the complete one.
void Respostas_Guardadas::acrescenta_inteiro(db::Conexao& conexao, const QString& sql,
                                             const std::vector<db::Valor>& parametros, std::int64_t valor) {
    chave_inteiros(conexao, sql, parametros);
    if (const auto achados = inteiros_.find(chave_); achados != inteiros_.end()) achados->second.insert(valor);
}

// Reads the first column of the whole selection once, skipping nulls and merging repeats. Unlike
// primeiro, it keeps an empty result too, which is why acrescenta_inteiro must be told of rows
// inserted later. The reference is to the kept set itself: later additions show in it, and it must
// not be used after the answers are forgotten.
const std::unordered_set<std::int64_t>& Respostas_Guardadas::inteiros(db::Conexao& conexao, const QString& sql,
                                                                      const std::vector<db::Valor>& parametros) {
    chave_inteiros(conexao, sql, parametros);
    if (const auto achados = inteiros_.find(chave_); achados != inteiros_.end()) return achados->second;
    std::unordered_set<std::int64_t> lidos;
    conexao.executa(sql, parametros, [&](std::vector<db::Valor>& linha) {
        if (!linha[0].e_nulo()) lidos.insert(linha[0].inteiro64());
    });
    return inteiros_.emplace(chave_, std::move(lidos)).first->second;
}

// Opens the record's unit in the destination and notes what Desfaz_Registro needs to go back. The
// last status text becomes the record's name in messages, so the status has to name the record
// before this call.
void Base_Unificacao::Inicia_Registro(bool em_bloco) {
    DB_DESTINO.inicia_unidade(em_bloco);
    contadores_do_registro_ = contexto;
    registro_em_andamento_ = ultimo_status_;
    registro_desfeito_.clear();
}

// A fixed choice in Gravacoes wins over everything else. Under Automatico, records go in a block
// when the destination's path names a server, and row by row when it does not.
bool Base_Unificacao::Em_Bloco_Agora() const {
    // Read once per process: changing the variable later has no effect.
    static const bool em_teste = qEnvironmentVariableIntValue("UNIFICACAO_TESTE_EM_BLOCO") == 1;
    switch (Gravacoes) {
        case Envio_Registros::Em_Bloco: return true;
        case Envio_Registros::Linha_A_Linha: return false;
        case Envio_Registros::Automatico: break;
    }
    if (em_teste) return true;
    // asked at every record: the path is read once per opening of the destination
    if (pela_rede_anexo_ != DB_DESTINO.anexo_atual()) {
        pela_rede_anexo_ = DB_DESTINO.anexo_atual();
        pela_rede_ = Servidor_Do_Caminho(DB_DESTINO.caminho()).has_value();
    }
    return pela_rede_;
}

// Starts a record that may be undone and repeated. Log lines are held back meanwhile, so that an
// abandoned attempt leaves no trace in the log. The result marks how long the lists were; the
// caller passes it to Desfaz_Tentativa, or calls Solta_Log_Adiado when the attempt stands.
Base_Unificacao::Tentativa Base_Unificacao::Inicia_Tentativa() {
    Inicia_Registro(true);
    DB_DESTINO.anota_chaves();
    log_adiado_.clear();
    log_adiado_ativo_ = true;
    return {reconhecidos_.size(), falhas_.size(), contexto.Falhas};
}

// Makes the attempt as if it had not happened: with 3 failures before it and 5 now, the list goes
// back to 3. The failure count is set back here because Desfaz_Registro deliberately keeps it. The
// name of the undone record is cleared too, since the record is to be repeated and not given up.
void Base_Unificacao::Desfaz_Tentativa(const Tentativa& tentativa) {
    log_adiado_ativo_ = false;
    log_adiado_.clear();
    Desfaz_Registro();
    registro_desfeito_.clear();
    reconhecidos_.resize(tentativa.reconhecidos);
    falhas_.resize(tentativa.falhas);
    contexto.Falhas = tentativa.contagem_falhas;
    ++registros_repetidos_;
}

void Base_Unificacao::Solta_Log_Adiado() {
    log_adiado_ativo_ = false;
    for (const QString& linha : log_adiado_) operador_->Registra_Log(linha);
    log_adiado_.clear();
}

// Closes the record's unit and decides whether to commit. With Confirmar_A_Cada at 3, two records
// wait and the third commits all three; at zero or below, the time since the last commit decides
// instead.
void Base_Unificacao::Conclui_Registro() {
    ++registros_sem_confirmar_;
    const bool confirma = Confirmar_A_Cada > 0 ? registros_sem_confirmar_ >= Confirmar_A_Cada
                                               : DB_DESTINO.desde_confirmacao() >= kIntervaloConfirmacao;
    // A record that cannot be concluded is neither kept nor undone for sure: its rows may still
    // be in the transaction, to be committed with the next record. Nothing more is attempted.
    try {
        DB_DESTINO.conclui_unidade(confirma);
    } catch (const std::exception& e) {
        registro_desfeito_ = registro_em_andamento_;
        // the records not yet committed go too: the next run merges them again
        QString desfazer;
        try {
            DB_DESTINO.rollback();
        } catch (const std::exception& falha) {
            // A failed rollback is added to the message and does not replace the first cause.
            desfazer = QStringLiteral("\n") + QString::fromUtf8(falha.what());
        }
        // a lost connection took the record with it (the server undoes the dropped attachment's
        // transaction): its own line says all there is to do
        if (const auto* banco = dynamic_cast<const db::Erro_Banco*>(&e); banco && db::E_Conexao_Perdida(*banco))
            throw;
        const QString linha = QStringLiteral("Não foi possível concluir o registro no banco de destino; a unificação "
                                             "foi encerrada para que nada dele fique gravado pela metade. Execute a "
                                             "unificação novamente depois de resolver a causa.");
        // a failure of the disk, the connection or the program says so first
        throw Falha_Ao_Desfazer(dynamic_cast<const Encerra_Execucao*>(&e)
                                    ? QString::fromUtf8(e.what()) + u'\n' + linha + desfazer
                                    : linha + u'\n' + QString::fromUtf8(e.what()) + desfazer);
    }
    // Reached only when the unit was concluded, so a failure does not pass for a commit.
    if (confirma) registros_sem_confirmar_ = 0;
}

// Call it only from inside a catch block: without an exception in flight, "throw;" ends the
// program. Exceptions other than Coluna_Sem_Valor pass through unchanged. It needs the name left
// by Desfaz_Registro, which the next Inicia_Registro clears.
void Base_Unificacao::Relanca_Do_Registro() const {
    try {
        throw;
    } catch (const db::Coluna_Sem_Valor& e) {
        // the record as the status bar named it, "Produto: SABÃO EM PÓ 1KG"
        const qsizetype separador = registro_desfeito_.indexOf(QStringLiteral(": "));
        // Without a name before the separator there is nothing to add, so the original exception
        // goes on.
        if (separador <= 0) throw;
        // For the example above the separator is at 7: "Produto" and the text from position 9 join
        // as "Produto SABÃO EM PÓ 1KG".
        const QString registro = registro_desfeito_.left(separador) + u' ' + registro_desfeito_.mid(separador + 2);
        throw db::Coluna_Sem_Valor(e.tabela(), e.coluna(), e.texto(),
                                   QStringLiteral("%1 não foi incluído: %2\n%3").arg(registro, e.motivo(), e.texto()));
    }
}

// Commits concluded records still waiting for their group to fill. The count is cleared only after
// the commit, so if that throws they still count as waiting.
void Base_Unificacao::Confirma_Registros() {
    if (registros_sem_confirmar_ == 0) return;
    DB_DESTINO.commit_retaining();
    registros_sem_confirmar_ = 0;
}

// Sends every counter and not just one, because undoing a record can set several back at once.
void Base_Unificacao::Mostra_Contadores() {
    const std::pair<Contador, std::int32_t> contadores[] = {
        {Contador::Funcionarios, contexto.Funcionarios}, {Contador::Clientes, contexto.Clientes},
        {Contador::Fornecedores, contexto.Fornecedores}, {Contador::Produtos, contexto.Produtos},
        {Contador::Produtos_Estab, contexto.Produtos_Estab}};
    for (const auto& [contador, valor] : contadores) operador_->Mostra_Contador(contador, util::Zeros_Esquerda(valor, 6));
}

// Takes the record out of the counters, the kept answers, the destination and the open datasets.
// If Clientes was 12 before the record and 13 now, it shows 12 again. The failure count keeps its
// present value, so a failure noted for this record survives its undoing.
void Base_Unificacao::Desfaz_Registro() {
    registro_desfeito_ = registro_em_andamento_;
    // what the record counted was not imported
    const std::int32_t falhas = contexto.Falhas;
    // The establishment and company codes belong to the run and not to the record, so they are
    // carried over the restored counters.
    const Contexto_Unificacao codigos = contexto;
    contexto = contadores_do_registro_;
    contexto.Codigo_Estab_Origem = codigos.Codigo_Estab_Origem;
    contexto.Codigo_Estab_Destino = codigos.Codigo_Estab_Destino;
    contexto.Codigo_Empresa_Destino = codigos.Codigo_Empresa_Destino;
    contexto.Falhas = falhas;
    if (operador_) Mostra_Contadores();
    // Answers may name rows about to vanish. They are forgotten before the undo, so this holds
    // even if the undo throws.
    Respostas.esquece();
    try {
        DB_DESTINO.desfaz_unidade();
    } catch (const std::exception& e) {
        // A type of its own lets callers tell a record that could not be undone from an ordinary
        // failure of one record.
        throw Falha_Ao_Desfazer(QString::fromUtf8(e.what()));
    }
    // Rows of the record are gone from the destination: the sets that may hold them read
    // again on their next use (a restriction stays in force).
    for (db::TabelaPesquisa* t : {&TBL_FUNCIONARIO, &TBL_CATEGORIA, &TBL_TIPO, &TBL_TIPOTRIBUTARIO, &TBL_REGIAO,
                                  &TBL_TIPOCONTATO, &TBL_UF, &TBL_CIDADE, &TBL_BAIRRO, &TBL_ENDERECOCORREIO,
                                  &TBL_GRUPO, &TBL_SUBGRUPO, &TBL_MARCA, &TBL_CLFISCAL, &TBL_GRADEPRECO,
                                  &TBL_UNIDADE, &TBL_CENTROCUSTO, &TBL_CONVENIO, &TBL_LOCAL, &TBL_TIPOPRECO,
                                  &TBL_OPERACAO, &TBL_OBSERVACAO, &TBL_CFOP, &TBL_SITUACAOTRIBUTARIA,
                                  &TBL_ALIQUOTAICMS})
        t->fecha();
    // The insertion datasets may still hold rows of the undone record, so they are closed as well.
    for (db::ConjuntoInclusao* c :
         {&CDS_CLIENTE, &CDS_ENDERECOCLIENTE, &CDS_CONTATOCLIENTE, &CDS_FORNECEDOR, &CDS_ENDERECOFORNECEDOR,
          &CDS_CONTATOFORNECEDOR, &CDS_ITEM, &CDS_ITEMEMPRESA, &CDS_ITEMLOCAL, &CDS_CODIGOBARRA, &CDS_PRECOVENDA,
          &CDS_PRECOCUSTO, &CDS_TRIBUTACAOFEDERAL, &CDS_TRIBUTACAOESTADUAL, &CDS_SALDO, &CDS_ITEMFORNECEDOR})
        c->fecha();
    CDS_DESTINO1.fecha();
}

// Switches both connections together. With a transaction open, a change is refused, but asking for
// the mode already in force passes.
void Base_Unificacao::Define_Simulacao(bool simulacao) {
    // checked on both before either changes, so the two never disagree
    for (const db::Conexao* conexao : {&DB_ORIGEM, &DB_DESTINO})
        if (conexao->transacao_ativa() && conexao->simulacao() != simulacao)
            throw Erro_Interno(
                QStringLiteral("%1: a simulação só pode ser ligada ou desligada sem transação em andamento")
                    .arg(conexao->nome()));
    DB_ORIGEM.define_simulacao(simulacao);
    DB_DESTINO.define_simulacao(simulacao);
    Txt.define_cabecalho(simulacao ? QStringLiteral("Relatório de simulação: nada foi gravado nos bancos de dados; "
                                                    "os clientes abaixo seriam ignorados")
                                   : QString());
}

// Must only append: Desfaz_Tentativa cuts the list back to an earlier length.
void Base_Unificacao::Registra_Reconhecido(const QString& tipo, const QString& registro, const QString& motivo) {
    reconhecidos_.push_back({tipo, registro, motivo});
}

// The count and the list grow together, and Desfaz_Tentativa takes both back together.
void Base_Unificacao::Registra_Falha(const QString& registro, const QString& mensagem) {
    ++contexto.Falhas;
    falhas_.push_back({registro, mensagem});
}

// Says whether to repeat a read that met a row changed by another transaction; the repeating is
// the caller's. `inicio` must be the start of the first attempt, or the limit is not reached. With
// a lock wait of 10 s, a conflict after 4 s is tried again and one after 10 s is not.
bool Base_Unificacao::Tenta_De_Novo(const db::Conexao& conexao, const db::Erro_Banco& erro,
                                    std::chrono::steady_clock::time_point inicio) {
    if (!erro.contem(isc_update_conflict)) return false;
    if (std::chrono::steady_clock::now() - inicio >= std::chrono::seconds(conexao.espera_bloqueio())) return false;
    ++leituras_repetidas_;
    return true;
}

// Resets the establishment and company codes along with the counters, so they must be set after
// this call.
void Base_Unificacao::Inicia_Execucao() {
    contexto = Contexto_Unificacao{};
    leituras_repetidas_ = 0;
    registros_repetidos_ = 0;
    DB_ORIGEM.esquece_linhas();
    DB_DESTINO.esquece_linhas();
    reconhecidos_.clear();
    falhas_.clear();
    Estabelecimento_Existente.clear();
    Respostas.esquece();
}

// The text is stored before messages are processed, because that step may throw. Every status
// shown is therefore a point where the run can stop.
void Base_Unificacao::Mensagem_Status(const QString& texto) {
    ultimo_status_ = texto;
    operador_->Mostra_Status(texto);
    Processa_Mensagens();
}

// The close request is looked at after the events are handled, so a click waiting in the queue
// counts at once.
void Base_Unificacao::Processa_Mensagens() {
    operador_->Processa_Mensagens();
    if (operador_->Fechamento_Pedido()) throw Execucao_Interrompida();
}

// Needs an operator set, unlike Desfaz_Registro. A new Contador needs a case here, or the pointer
// stays null, and an entry in Mostra_Contadores.
void Base_Unificacao::Atualiza_Contador(Contador contador) {
    std::int32_t* valor = nullptr;
    switch (contador) {
        case Contador::Funcionarios: valor = &contexto.Funcionarios; break;
        case Contador::Clientes: valor = &contexto.Clientes; break;
        case Contador::Fornecedores: valor = &contexto.Fornecedores; break;
        case Contador::Produtos: valor = &contexto.Produtos; break;
        case Contador::Produtos_Estab: valor = &contexto.Produtos_Estab; break;
    }
    ++*valor;
    operador_->Mostra_Contador(contador, util::Zeros_Esquerda(*valor, 6));
}

}  // namespace unificacao
