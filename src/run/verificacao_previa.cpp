/*
 * Screens the operator's input and both databases, throwing Erro with a message for the operator
 * at the first stage that fails. Le_Codigos fills the shared run context, so it has to run before
 * the two checks that query by those codes. The tables a run needs are worked out from the chosen
 * options and compared with the columns each connection reports, and everything lacking is
 * gathered into one error. An existing destination establishment can still stop the run at the
 * end, when the operator declines the merge.
 */
#include "run/verificacao_previa.h"

#include "db/erro_banco.h"
#include "people/clientes.h"
#include "people/estabelecimento.h"
#include "tabelas/pessoas.h"
#include "tabelas/produtos.h"

#include <QFile>
#include <ibase.h>
#include <optional>
#include <QStringList>
#include <limits>

namespace unificacao {
namespace {

// Bounds the destination code only; the origin and company codes may go up to the 32-bit maximum.
constexpr std::int64_t kMaiorEstabDestino = 999;

// Parses in 64 bits and tests the range before the callers narrow to 32, so 3000000000 is refused
// instead of wrapping. With limits 1 and 999, " 12 " gives 12, while "", "abc", "0" and "1000"
// throw.
std::int64_t Codigo(const QString& texto, const QString& rotulo, std::int64_t minimo, std::int64_t maximo) {
    bool ok = false;
    const qlonglong valor = texto.trimmed().toLongLong(&ok, 10);
    if (!ok || valor < minimo || valor > maximo)
        throw Erro(QStringLiteral("%1 inválido: \"%2\". Informe um número de %3 a %4.")
                       .arg(rotulo, texto)
                       .arg(minimo)
                       .arg(maximo));
    return valor;
}

// The length comes from the view, since a string_view need not end in a null character.
QString Nome(std::string_view nome) { return QString::fromLatin1(nome.data(), static_cast<qsizetype>(nome.size())); }

// A fixed column list and whether the merge reads the same table in the origin.
struct Tabela_Usada {
    // Points to a list with static lifetime; its address also identifies the table when repeats
    // are dropped.
    const db::TabelaFixa* tabela;
    bool lida_na_origem;
};

// The price, cost, tax and stock options add tables only while products are on, so saldo_estoque
// alone requires nothing.
std::vector<Tabela_Usada> Tabelas_Das_Fases(const Opcoes_Unificacao& opcoes) {
    std::vector<Tabela_Usada> tabelas;
    auto usa = [&](std::initializer_list<Tabela_Usada> lista) {
        for (const Tabela_Usada& t : lista) {
            bool repetida = false;
            for (const Tabela_Usada& u : tabelas) repetida = repetida || u.tabela == t.tabela;
            // The first mention of a table wins, flag included. With clients and federal tax on,
            // SCA_TIPOTRIBUTARIO enters as read in the origin, and the later entry marked false is
            // dropped; with products and tax alone it is required in the destination only. Listing
            // the false entry first would lose the origin check.
            if (!repetida) tabelas.push_back(t);
        }
    };
    using namespace tabelas;
    if (opcoes.funcionarios) usa({{&SCA_FUNCIONARIO, true}});
    if (opcoes.clientes || opcoes.fornecedores)
        usa({{&SCA_TIPO, true}, {&SCA_TIPOTRIBUTARIO, true}, {&SCA_TIPOCONTATO, true}, {&SCA_UNIDADEFEDERATIVA, false},
             {&SCA_CIDADE, true}, {&SCA_BAIRRO, true}, {&SCA_ENDERECOCORREIO, true}});
    // SCA_FUNCIONARIO is listed here as well, so a client merge requires it even with the employee
    // option off.
    if (opcoes.clientes)
        usa({{&SCA_CLIENTE, true}, {&SCA_ENDERECOCLIENTE, true}, {&SCA_CONTATOCLIENTE, true},
             {&SCA_CATEGORIACLIENTE, true}, {&SCA_REGIAO, true}, {&SCA_FUNCIONARIO, true}});
    if (opcoes.fornecedores)
        usa({{&SCA_FORNECEDOR, true}, {&SCA_ENDERECOFORNECEDOR, true}, {&SCA_CONTATOFORNECEDOR, true}});
    if (opcoes.produtos) {
        usa({{&SCA_ITEM, true}, {&SCA_ITEMEMPRESA, true}, {&SCA_ITEMLOCALEMPRESA, true}, {&SCA_CODIGOBARRAS, true},
             {&SCA_GRUPOPRODUTOS, true}, {&SCA_SUBGRUPO, true}, {&SCA_MARCA, true}, {&SCA_CLFISCAL, true},
             {&SCA_GRADEPRECO, true}, {&SCA_UNIDADE, true}, {&SCA_CENTROCUSTO, true}, {&SCA_CONVENIOITEM, true},
             {&SCA_LOCALARMAZENAMENTO, true}, {&SCA_OBSERVACAO, false}});
        if (opcoes.preco_venda) usa({{&SCA_TABELAPRECOITEMEMPRESA, true}, {&SCA_TIPOPRECO, true}});
        if (opcoes.historico_custo) usa({{&SCA_HISTORICOCUSTOLIQUIDO, true}});
        // Either tax option needs these reference tables, and in the destination only.
        if (opcoes.tributacao_federal || opcoes.tributacao_estadual)
            usa({{&SCA_NATUREZAOPERACAO, false}, {&SCA_CFOPANALITICO, false}, {&SCA_SITUACAOTRIBUTARIA, false},
                 {&SCA_TIPOTRIBUTARIO, false}});
        if (opcoes.tributacao_federal) usa({{&SCA_TRIBUTACAOFEDERAL, true}});
        if (opcoes.tributacao_estadual)
            usa({{&SCA_ITEMTRIBITEMEMPRESA, true}, {&SCA_ALIQUOTAICMS, false}});
        if (opcoes.saldo_estoque) usa({{&SCA_SALDOITEMEMPRESA, true}});
    }
    return tabelas;
}

// The columns of `tabela` as `conexao` describes them; none when the table does not exist.
std::optional<std::vector<db::ColunaBanco>> Colunas(db::Conexao& conexao, const QString& tabela) {
    try {
        return conexao.colunas_da_tabela(tabela);
    } catch (const db::Erro_Banco& e) {
        // Only the two codes for an unknown table become an empty result. Any other failure, such
        // as a lost connection, goes on to the caller, so it is not reported as a missing table.
        if (e.contem(isc_dsql_relation_err) || e.contem(isc_dsql_table_not_found)) return std::nullopt;
        throw;
    }
}

// The pointer leads into `colunas` and is good only while that vector lives unchanged. It is null
// when no name matches; case counts.
const db::ColunaBanco* Coluna(const std::vector<db::ColunaBanco>& colunas, const QString& nome) {
    for (const auto& c : colunas)
        if (c.nome == nome) return &c;
    return nullptr;
}

bool E_Texto(db::TipoColuna tipo) { return tipo == db::TipoColuna::Texto || tipo == db::TipoColuna::TextoFixo; }

// Makes a real attempt to open the file, which shows whether this user can write there. An empty
// path passes untested.
void Verifica_Relatorio_Duplicados(Operador& operador, const QString& caminho) {
    if (caminho.isEmpty()) return;
    // opened for appending, so that a report of an earlier run is not lost by a run refused
    QFile arquivo(caminho);
    // Has to be asked before the open, which creates an absent file. Asked later, the probe's own
    // file would look like an earlier report and be left behind.
    const bool existia = arquivo.exists();
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Erro(QStringLiteral("Não foi possível criar o relatório de duplicados %1: %2. Escolha uma pasta em que "
                                  "este usuário possa gravar.")
                       .arg(caminho, arquivo.errorString()));
    arquivo.close();
    if (!existia) arquivo.remove();
    (void)operador;
}

}  // namespace

// The decision rests on identidade() of each connection; the paths only fill in the message.
void Verifica_Bancos_Distintos(Base_Unificacao& base, const QString& caminho_origem, const QString& caminho_destino) {
    if (base.DB_ORIGEM.identidade() != base.DB_DESTINO.identidade()) return;
    throw Erro(QStringLiteral("Os bancos de origem e destino são o mesmo banco de dados (origem: %1; destino: %2). "
                              "Unificar um banco nele mesmo somaria os estoques e duplicaria registros: informe "
                              "como destino outro banco de dados.")
                   .arg(caminho_origem, caminho_destino));
}

// The options are read once, so the three codes belong to the same state of the window. The
// context is filled one field at a time: a bad destination code throws with the origin code
// already stored, so the context is complete only when this returns.
void Le_Codigos(Base_Unificacao& base, Operador& operador) {
    constexpr std::int64_t maior = std::numeric_limits<std::int32_t>::max();
    const Opcoes_Unificacao opcoes = operador.Opcoes();
    auto& ctx = base.contexto;
    ctx.Codigo_Estab_Origem = static_cast<std::int32_t>(
        Codigo(opcoes.estab_origem, QStringLiteral("Código do Estabelecimento na Origem"), 1, maior));
    ctx.Codigo_Estab_Destino = static_cast<std::int32_t>(Codigo(
        opcoes.estab_destino, QStringLiteral("Código do Estabelecimento no Destino"), 1, kMaiorEstabDestino));
    ctx.Codigo_Empresa_Destino = static_cast<std::int32_t>(
        Codigo(opcoes.empresa_destino, QStringLiteral("Código da Empresa no Destino"), 1, maior));
}

// Needs both connections open and the codes already in the context. The report is probed last, so
// a run refused for its establishment or its structure never touches that path.
void Verifica_Antes_De_Gravar(Base_Unificacao& base, Operador& operador) {
    const auto& ctx = base.contexto;
    std::vector<db::Valor> linha_estab;
    bool estab_existe = false;
    // The row's content is not used: the callback being called at all is the answer.
    base.DB_ORIGEM.executa(QStringLiteral("SELECT EMP_CODIGO FROM SCA_EMPRESA WHERE EMP_CODIGO = ?"),
                           {ctx.Codigo_Estab_Origem}, [&](std::vector<db::Valor>&) { estab_existe = true; });
    if (!estab_existe)
        throw Erro(QStringLiteral("O estabelecimento %1 não existe no banco de origem: confira o \"Código do "
                                  "Estabelecimento na Origem\".")
                       .arg(ctx.Codigo_Estab_Origem));

    // Both lists grow across all the tables, so the operator sees everything that is lacking at
    // once instead of one item per attempt.
    QStringList faltando, avisos;
    for (const Tabela_Usada& usada : Tabelas_Das_Fases(operador.Opcoes())) {
        const QString tabela = Nome(usada.tabela->tabela);
        const auto destino = Colunas(base.DB_DESTINO, tabela);
        const auto origem = usada.lida_na_origem ? Colunas(base.DB_ORIGEM, tabela) : std::nullopt;
        if (!destino) faltando << QStringLiteral("tabela %1 no banco de destino").arg(tabela);
        // `origem` is empty both when the table is absent and when it was not asked for; the flag
        // tells the two apart.
        if (usada.lida_na_origem && !origem) faltando << QStringLiteral("tabela %1 no banco de origem").arg(tabela);
        for (const db::ColunaFixa& fixa : usada.tabela->colunas) {
            const QString nome = Nome(fixa.nome);
            if (fixa.opcional) continue;  // copied only where both databases have it
            // A null pointer can also mean that the whole table is missing. The tests below
            // therefore look at `destino` and `origem` first, or a missing table would be listed
            // again through each of its columns.
            const db::ColunaBanco* no_destino = destino ? Coluna(*destino, nome) : nullptr;
            const db::ColunaBanco* na_origem = origem ? Coluna(*origem, nome) : nullptr;
            if (destino && !no_destino) faltando << QStringLiteral("coluna %1.%2 no banco de destino").arg(tabela, nome);
            if (origem && !na_origem) faltando << QStringLiteral("coluna %1.%2 no banco de origem").arg(tabela, nome);
            // Lengths are compared only between two text columns: 40 in the destination against 60
            // in the origin warns, 60 against 40 does not. It is no refusal, because only records
            // with longer values are affected. Optional columns were skipped above and give no
            // warning.
            if (no_destino && na_origem && E_Texto(no_destino->tipo) && E_Texto(na_origem->tipo) &&
                no_destino->tamanho < na_origem->tamanho)
                avisos << QStringLiteral("Aviso: a coluna %1.%2 comporta %3 caracteres no banco de destino e %4 no de "
                                         "origem; um registro com valor mais longo não será incluído.")
                              .arg(tabela, nome)
                              .arg(no_destino->tamanho)
                              .arg(na_origem->tamanho);
        }
    }
    if (!faltando.isEmpty())
        throw Erro(QStringLiteral("Os bancos não têm tudo o que a unificação usa; nada foi gravado. Atualize a "
                                  "estrutura dos bancos ou desmarque as opções que usam o que falta. Falta:\n") +
                   faltando.join(u'\n'));
    // Reached only when nothing is missing, so a refused run shows its error without these
    // warnings.
    for (const QString& aviso : avisos) base.Registra_Log(aviso);

    if (const Opcoes_Unificacao opcoes = operador.Opcoes(); opcoes.clientes && opcoes.clientes_duplicados)
        Verifica_Relatorio_Duplicados(operador, Caminho_Relatorio_Duplicados(operador));
}

// Reads the destination code from the context. A code not found returns with nothing logged, as
// the establishment is new; an existing one without products is logged and merged into with no
// question.
void Verifica_Estabelecimento_Destino(Base_Unificacao& base, Operador& operador) {
    const auto& ctx = base.contexto;
    bool existe = false;
    QString nome;
    std::int64_t empresa = 0;
    base.DB_DESTINO.executa(
        QStringLiteral("SELECT EMP_NOME, EMP_CODIGO_EMPRESAMASTER FROM SCA_EMPRESA WHERE EMP_CODIGO = ?"),
        {ctx.Codigo_Estab_Destino}, [&](std::vector<db::Valor>& linha) {
            existe = true;
            nome = linha[0].texto().trimmed();
            empresa = linha[1].inteiro64();
        });
    if (!existe) return;
    // Comes before the log line and the question, so the operator is not asked to confirm a merge
    // that the company check would refuse.
    Verifica_Empresa_Do_Estabelecimento(ctx, empresa);

    const QString codigo = QString::number(ctx.Codigo_Estab_Destino);
    // Code 12 named LOJA reads "12 (LOJA)"; with a blank name it is just 12. The line has no
    // closing period because the question below starts with it and adds its own.
    const QString linha = QStringLiteral("O estabelecimento %1 já existe no banco de destino: os registros da origem "
                                         "serão unidos aos dele")
                              .arg(nome.isEmpty() ? codigo : QStringLiteral("%1 (%2)").arg(codigo, nome));
    base.Estabelecimento_Existente = linha;
    base.Registra_Log(linha);

    bool tem_produtos = false;
    // One row is enough to know that products exist, so the query stops at the first.
    base.DB_DESTINO.executa(QStringLiteral("SELECT FIRST 1 1 FROM SCA_ITEMEMPRESA WHERE IEM_CODIGO_EMPRESA = ?"),
                            {ctx.Codigo_Estab_Destino}, [&](std::vector<db::Valor>&) { tem_produtos = true; });
    if (!tem_produtos) return;
    const Opcoes_Unificacao opcoes = operador.Opcoes();
    // Both options are tested because balances are merged only as part of the products, as in
    // Tabelas_Das_Fases.
    const QString saldos = opcoes.produtos && opcoes.saldo_estoque
                               ? QStringLiteral(": os saldos em estoque da origem serão somados aos dele")
                               : QString();
    const QString pergunta = linha + QStringLiteral(".\n\nEle já tem produtos") + saldos +
                             QStringLiteral(". Unir a ele os registros da origem?\n\n(Não: nada é gravado; para "
                                            "incluir um novo estabelecimento, informe no \"Código do Estabelecimento "
                                            "no Destino:\" um código que o destino ainda não tem.)");
    // The refusal states that nothing was written, so this check has to stay ahead of the run's
    // first write.
    if (!operador.Confirma(pergunta))
        throw Execucao_Recusada(QStringLiteral("Unificação cancelada: a união ao estabelecimento %1 do banco de "
                                               "destino não foi confirmada; nada foi gravado.")
                                    .arg(codigo));
}

}  // namespace unificacao
