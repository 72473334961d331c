/*
 * Merges the clients: walks the origin's clients in name order, passes over those with a blank
 * name or already present, and writes each of the others with its references, addresses, contacts
 * and company link as one unit closed by a commit. Fase_Clientes carries the numbering, the
 * remembered regions, the known numbers and names and the walks of child rows from one client to
 * the next. Each client must reach `filhos` through either `copia` or `pula`, or those walks lose
 * step with the clients. A unit that has to run again first gets its numbering and regions put
 * back by the second function given to Em_Registro.
 */
#include "people/clientes.h"

#include "people/cadastro.h"
#include "people/classificacao.h"
#include "people/enderecos_contatos.h"
#include "util/texto.h"

#include <QCoreApplication>
#include <QDir>

namespace unificacao {

// Each name must exist both in the origin selection and in the destination's SCA_CLIENTE. The
// client's code, its user columns and its reference codes are left out because Inclui_Clientes and
// Traduz_Referencias set them. The size is part of the type Colunas_Copiadas receives: a name
// removed without lowering 98 would leave a null pointer at the end, to be used as a column name.
const char* const kColunasCopiadasCliente[98] = {
    "CLI_UTILIZACAO_INTERNA",
    "CLI_TIPO",
    "CLI_ALTERADO",
    "CLI_CORRENTISTA",
    "CLI_COBRAR_TARIFA",
    "CLI_STATUS",
    "CLI_VALE_FRETE",
    "CLI_EMITE_NOTA",
    "CLI_SEXO",
    "CLI_INFORMA_CENTRO_CUSTO_VENDA",
    "CLI_VERIFICAR_DEBITOS_VENDA",
    "CLI_RETEM_IMPOSTOS_FEDERAIS",
    "CLI_RETEM_ISS",
    "CLI_FATURA_NOTAFISCAL",
    "CLI_ALTERA_TIPOPRECO_VENDA",
    "CLI_DEMONSTRA_ICMS_RESP_RET",
    "CLI_ORGAO_PUBLICO",
    "CLI_VALEFRETE",
    "CLI_DEMONSTRA_CREDITO_ICMSST",
    "CLI_FATURA_CONTACORRENTE",
    "CLI_OPTANTE_SIMPLESNACIONAL",
    "CLI_ACEITA_PLACA_NAO_CADASTRADA",
    "CLI_ITEM_USOCONSUMO_IMOBILIZADO",
    "CLI_CONTACONTABIL_MANUAL",
    "CLI_APROVEITA_CREDITO_ICMS",
    "CLI_VENDA_SEMPRECTACORRENTE",
    "CLI_ACUMULA_BASE_IMPOSTO_RETIDO",
    "CLI_NAO_UTILIZAR_EVENTO_ESTAB",
    "CLI_SUFRAMA_DESONERA_PISCOFINS",
    "CLI_LIBERA_QUANT_NUM_SERIE",
    "CLI_DESONERACAO_ICMS",
    "CLI_BLOQUEIASUSPENDE_AUTOMATICO",
    "CLI_INFORMA_NRPED_NRLINHA_VENDA",
    "CLI_FATURA_OS_PEDIDO",
    "CLI_FATURA_OS_NOTAFISCAL",
    "CLI_FATURA_OS_NOTAFISCALSERV",
    "CLI_ENVIA_PDV",
    "CLI_CLIENTELICITACAO",
    "CLI_ENVIA_PDF_NFE",
    "CLI_FATUR_CONTRATO_SUSPENSO",
    "CLI_VISUALIZAR_ULT_ORCAMENTOS",
    "CLI_GERA_REGISTRO_1400_SPED",
    "CLI_PERMITE_AVISO_DEBITOS",
    "CLI_ORGAO_EMISSAO_RG",
    "CLI_SUFRAMA_CLASSIF_PISCOFINS",
    "CLI_CODIGO_OLD",
    "CLI_SUFRAMA_OBS_ADICIONAL2",
    "CLI_INSCRICAO_MUNICIPAL",
    "CLI_NR_REGISTRO_SUFRAMA",
    "CLI_CNPJ_CIC",
    "CLI_RG",
    "CLI_INSCRICAO_ESTADUAL",
    "CLI_NR_IDENTIFICACAO_IMPORTADOR",
    "CLI_APELIDO",
    "CLI_NOME_RESPONSAVEL",
    "CLI_NOME",
    "CLI_TRANSPORTE_OBS_CORPO1",
    "CLI_TRANSPORTE_OBS_CORPO2",
    "CLI_TRANSPORTE_OBS_CORPO3",
    "CLI_REFERENCIA_ENTREGA",
    "CLI_SUFRAMA_OBS_CORPO1",
    "CLI_SUFRAMA_OBS_CORPO2",
    "CLI_SUFRAMA_OBS_CORPO3",
    "CLI_SUFRAMA_OBS_ADICIONAL1",
    "CLI_DETALHE_COMOCHEGOUEMPRESA",
    "CLI_ENDER_ARQU_REMESSA",
    "CLI_MENSAGEM",
    "CLI_NR_DIAS_PROTESTO",
    "CLI_PRAZO_CTACORRENTE_DIADOMES",
    "CLI_PRIMEIRO_AVISO_USUARIO",
    "CLI_SEGUNDO_AVISO_USUARIO",
    "CLI_VENDA_PRAZO_PADRAO",
    "CLI_VERSAO_ID",
    "CLI_VERSAO_SVN",
    "CLI_INDICADOR_IE",
    "CLI_SUFRAMA_COD_ENQUADR_IPI",
    "CLI_GRAU_INSTRUCAO",
    "CLI_NR_DIAS_CARENCIA",
    "CLI_DESONERACAO_ICMS_MOTIVO",
    "CLI_PERC_DESCONTO",
    "CLI_PERC_DESCONTO_FINANCEIRO",
    "CLI_PERC_JUROS_CTACORRENTE",
    "CLI_VLR_LIMITE",
    "CLI_SCT_PRECO_POR_TONELADA",
    "CLI_TRANSPORTE_PERC_REDUCAO",
    "CLI_DT_NASCIMENTO_FUNDACAO",
    "CLI_DT_INICIO_CONTACORRENTE",
    "CLI_DT_FINAL_CONTACORRENTE",
    "CLI_DT_CONTATO",
    "CLI_DT_ULTIMA_COMPRA",
    "CLI_DT_RENOVACAO",
    "CLI_DT_INCLUSAO",
    "CLI_DT_ALTERACAO",
    "CLI_HR_INCLUSAO",
    "CLI_HR_ALTERACAO",
    "CLI_PRIMEIRO_AVISO_DATA",
    "CLI_SEGUNDO_AVISO_DATA",
    "CLI_DT_ULTIMA_CARTA_COBRANCA",
};

namespace {

// The origin's reference keys mean nothing in the destination, so each joined table brings the
// description to search by. LEFT JOIN keeps the clients that lack a reference. The 99000 repeats
// kPrimeiroCodigoReservado, here and in the count and numbering queries below: all must change
// together.
const QString kSelecaoOrigem = QStringLiteral(
    "SELECT SCA_CLIENTE.*, FUN_APELIDO, CCL_DESCRICAO, TIP_DESCRICAO, TTR_DESCRICAO, REG_DESCRICAO "
    "FROM SCA_CLIENTE "
    "LEFT JOIN SCA_FUNCIONARIO ON CLI_CODIGO_VENDEDOR = FUN_CODIGO "
    "LEFT JOIN SCA_CATEGORIACLIENTE ON CLI_CODIGO_CATEGORIA = CCL_PK_CATEGORIACLIENTE "
    "LEFT JOIN SCA_TIPO ON CLI_CODIGO_TIPO = TIP_PK_TIPO "
    "LEFT JOIN SCA_TIPOTRIBUTARIO ON CLI_CODIGO_TIPOTRIBUTARIO = TTR_PK_TIPO "
    "LEFT JOIN SCA_REGIAO ON CLI_CODIGO_REGIAO = REG_PK_REGIAO "
    "WHERE CLI_CODIGO < 99000 "
    "ORDER BY CLI_NOME, CLI_CODIGO");  // the order of the walks of addresses and contacts
// The rows of that selection, for the phase's progress (its joins are on keys).
const QString kContagemOrigem = QStringLiteral("SELECT COUNT(*) FROM SCA_CLIENTE WHERE CLI_CODIGO < 99000");
// With no ORDER BY, which client supplies the user is not fixed.
const QString kUsuarioPadrao = QStringLiteral(
    "SELECT FIRST 1 CLI_CODIGO_USUARIO AS USUARIO FROM SCA_CLIENTE WHERE CLI_CODIGO_USUARIO IS NOT NULL");
// The values follow the field order of Consultas_Presenca, and the last query's columns follow the
// order in which `carrega` reads them.
const Consultas_Presenca kPresenca{
    QStringLiteral("SELECT CLI_CODIGO, CLI_CNPJ_CIC AS CNPJ_DESTINO FROM SCA_CLIENTE WHERE CLI_CNPJ_CIC = ?"),
    QStringLiteral("SELECT CLI_CODIGO FROM SCA_CLIENTE WHERE CLI_NOME = ? OR CLI_NOME = ?"),
    QStringLiteral("SELECT CLI_CNPJ_CIC, CLI_NOME FROM SCA_CLIENTE"),
};
// The condition keeps reserved codes out of the numbering: with clients 4120 and 99003 in the
// destination, the next code is 4121, not 99004.
const QString kNumeracao =
    QStringLiteral("SELECT MAX(CLI_CODIGO) AS ULTIMO FROM SCA_CLIENTE WHERE CLI_CODIGO < 99000");
const Tabela_Pessoa kTabelaCliente{"SCA_CLIENTE", "CLI_CODIGO", "CLI_NOME", "cliente"};

// The report is closed however the phase ends, so what it listed up to a failure is on disk.
struct Fecha_Relatorio {
    Arquivo_Duplicados& txt;
    ~Fecha_Relatorio() { txt.fecha(); }
};

// Where the columns the phase reads by itself are in the origin selection.
struct Colunas_Origem {
    int codigo, nome, cnpj;
    struct Referencia {
        int codigo, descricao;  // CLI_CODIGO_CATEGORIA and CCL_DESCRICAO, say
    } vendedor, categoria, tipo, tipo_tributario, regiao;

    // Looks up each position by name once, so the loop reads by index; the positions hold for this
    // selection only.
    explicit Colunas_Origem(const db::Leitor& o)
        : codigo(o.coluna("CLI_CODIGO")),
          nome(o.coluna("CLI_NOME")),
          cnpj(o.coluna("CLI_CNPJ_CIC")),
          vendedor{o.coluna("CLI_CODIGO_VENDEDOR"), o.coluna("FUN_APELIDO")},
          categoria{o.coluna("CLI_CODIGO_CATEGORIA"), o.coluna("CCL_DESCRICAO")},
          tipo{o.coluna("CLI_CODIGO_TIPO"), o.coluna("TIP_DESCRICAO")},
          tipo_tributario{o.coluna("CLI_CODIGO_TIPOTRIBUTARIO"), o.coluna("TTR_DESCRICAO")},
          regiao{o.coluna("CLI_CODIGO_REGIAO"), o.coluna("REG_DESCRICAO")} {}
};

// What the phase keeps from one client to the next.
struct Fase_Clientes {
    Colunas_Origem coluna;
    Numeracao_Abaixo_Da_Reserva numeracao{kNumeracao, QStringLiteral("cliente")};
    Colunas_Copiadas copiadas{kColunasCopiadasCliente};
    Restricoes_Lembradas regioes;
    Vinculos_Empresa vinculos;
    Filhos_Da_Origem filhos;
    Presentes_No_Destino presentes;

    // The region lookup keeps a reference to `base`, which must therefore outlive the phase
    // object.
    Fase_Clientes(Base_Unificacao& base, const db::Leitor& origem)
        : coluna(origem),
          regioes([&base](const QString& descricao) { return Localiza_Regiao(base, descricao); }),
          filhos(base, kEnderecosCliente, kContatosCliente) {
        // Loaded before the first client is written, so it starts as the destination stood before
        // this phase; `acrescenta` adds the rest as the loop goes.
        presentes.carrega(base, kPresenca);
    }
};

// The salesman, category, type, tax type and region, in this order, each only when the origin
// client refers to one.
void Traduz_Referencias(Base_Unificacao& base, const db::Leitor& origem, db::ConjuntoInclusao& cds,
                        Fase_Clientes& fase) {
    const Colunas_Origem& c = fase.coluna;
    // A code of zero or below counts as no reference, and the column is then not defined at all.
    auto referencia = [&](const Colunas_Origem::Referencia& r) { return origem.valor(r.codigo).inteiro64() > 0; };
    auto descricao = [&](const Colunas_Origem::Referencia& r) { return origem.valor(r.descricao).texto(); };
    if (referencia(c.vendedor)) {
        // When no employee matches, the origin's code is not carried over: in the destination it
        // could belong to somebody else.
        if (const auto vendedor = Localiza_Vendedor(base, descricao(c.vendedor)))
            cds.define(QStringLiteral("CLI_CODIGO_VENDEDOR"), *vendedor);
    }
    if (referencia(c.categoria))
        cds.define(QStringLiteral("CLI_CODIGO_CATEGORIA"), Localiza_Categoria_Cliente(base, descricao(c.categoria)));
    if (referencia(c.tipo))
        cds.define(QStringLiteral("CLI_CODIGO_TIPO"), Localiza_Tipo(base, Tipo_Cadastro::Cliente, descricao(c.tipo)));
    if (referencia(c.tipo_tributario))
        cds.define(QStringLiteral("CLI_CODIGO_TIPOTRIBUTARIO"),
                   Localiza_Tipo_Tributario(base, descricao(c.tipo_tributario)));
    // Regions go through the phase's memory because Localiza_Regiao reads the table again at every
    // call.
    if (referencia(c.regiao)) cds.define(QStringLiteral("CLI_CODIGO_REGIAO"), fase.regioes.chave(descricao(c.regiao)));
}

}  // namespace

// The operator's path wins; without one, the report goes beside the executable, whatever the
// current directory is.
QString Caminho_Relatorio_Duplicados(Operador& operador) {
    const QString caminho = operador.Arquivo_Duplicados();
    if (!caminho.isEmpty()) return caminho;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Duplicados.txt"));
}

void Inclui_Clientes(Base_Unificacao& base) {
    Operador& operador = base.operador();
    // the option as it is now governs the whole phase
    const bool relatorio = operador.Opcoes().clientes_duplicados;
    // Declared before the report is opened, so it also covers a failure in `abre` and the early
    // return for an origin without clients.
    Fecha_Relatorio fecha_relatorio{base.Txt};
    if (relatorio) base.Txt.abre(Caminho_Relatorio_Duplicados(operador));

    // read client by client as the loop goes: a large origin's selection is never held whole, so
    // its rows are counted once for the progress
    std::int64_t total = 0;
    base.DB_ORIGEM.executa(kContagemOrigem, {}, [&](std::vector<db::Valor>& linha) { total = linha[0].inteiro64(); });
    Andamento_Fase andamento(operador, QStringLiteral("Clientes"), total);
    db::Leitor origem(QStringLiteral("CDS_ORIGEM1"), base.DB_ORIGEM);
    origem.abre(kSelecaoOrigem);
    // This already fetches the first client, hence the do/while below.
    if (!origem.proxima()) return;

    // The user is copied out at once, since the presence and numbering queries reuse QR_DEST.
    base.QR_DEST.seleciona(kUsuarioPadrao);
    const std::int32_t usuario = base.QR_DEST.campo(QStringLiteral("USUARIO")).inteiro();
    auto& cds = base.CDS_CLIENTE;
    cds.abre();
    // The contact check must see this run's contacts only: rows kept from an earlier run (another
    // destination, or clients since deleted) could carry a code a new client now receives.
    base.CDS_CONTATOCLIENTE.fecha();

    Fase_Clientes fase(base, origem);
    const Colunas_Origem& c = fase.coluna;
    // A `continue` in a do/while goes to the condition, so skipped clients still advance the
    // reader.
    do {
        // Counted before any skip, because the total includes the clients that are passed over.
        andamento.proximo();
        const QString nome = origem.valor(c.nome).texto();
        base.Mensagem_Status(QStringLiteral("Cliente: ") + nome);
        const std::int32_t codigo_origem = origem.valor(c.codigo).inteiro();
        if (util::Apara(nome).isEmpty()) {
            // The address and contact walks follow the same order as this loop, so the rows of a
            // skipped client must be passed over too.
            fase.filhos.pula(codigo_origem);
            continue;
        }
        base.Processa_Mensagens();

        const QString cnpj = origem.valor(c.cnpj).texto();
        // Must come before the client is added to `presentes`, and uses QR_DEST, whose row
        // Registra_Presente reads next.
        const Presenca presenca = Procura_No_Destino(base, kPresenca, cnpj, nome, fase.presentes);
        if (presenca != Presenca::Ausente) {
            Registra_Presente(base, presenca, QStringLiteral("Cliente"), codigo_origem, nome, cnpj,
                              QStringLiteral("CLI_CODIGO"));
            // A line reads, for instance, "Cliente: 57-PADARIA SOL  -  Ignorado pelo CNPJ".
            if (relatorio)
                base.Txt.escreve_linha(QStringLiteral("Cliente: ") + QString::number(codigo_origem) + u'-' + nome +
                                       QStringLiteral("  -  ") +
                                       (presenca == Presenca::Pelo_Cnpj ? QStringLiteral("Ignorado pelo CNPJ")
                                                                        : QStringLiteral("Ignorado pelo NOME")));
            fase.filhos.pula(codigo_origem);
            continue;
        }

        // Lets a later origin client with the same number or name get past the memory check to the
        // query, which then finds the row written below. Without it, the second would be taken as
        // absent and written again.
        fase.presentes.acrescenta(cnpj, nome);
        // A copy of the numbering as it stands before this client. If 4121 is handed out after
        // 4120 and the unit is undone, putting the copy back makes the next run start from 4120
        // again instead of going on to 4122.
        const Numeracao_Abaixo_Da_Reserva numeracao = fase.numeracao;
        // Everything that writes for this client is inside, since the function may run more than
        // once. The origin row stays current meanwhile, as the reader advances only in the loop's
        // condition.
        base.Em_Registro([&] {
            base.Atualiza_Contador(Contador::Clientes);
            // one inclusion moment for every row the client brings
            const Carimbo_Inclusao carimbo = Carimbo_Agora();
            // Declared outside the writing function because the company link needs them after it;
            // each new attempt fills them again.
            db::Valor data_inclusao, hora_inclusao;
            // The first code continues the phase's own count. After a refusal, proximo_relido
            // reads MAX again, since the other user may have taken several codes.
            const std::int32_t codigo = Grava_Com_Codigo_Livre(
                base, kTabelaCliente, nome, fase.numeracao.proximo(base, nome),
                [&] { return fase.numeracao.proximo_relido(base, nome); },
                [&](std::int32_t codigo) {
                    // The whole row is staged anew at each attempt, because the refused one is
                    // gone.
                    cds.insere();
                    cds.define(QStringLiteral("CLI_CODIGO"), codigo);
                    fase.copiadas.copia(origem, cds);
                    // The origin's user codes belong to its own database, so both columns take the
                    // destination user read at the start.
                    cds.define(QStringLiteral("CLI_CODIGO_USUARIO_INC"), usuario);
                    cds.define(QStringLiteral("CLI_CODIGO_USUARIO"), usuario);
                    Traduz_Referencias(base, origem, cds, fase);
                    cds.grava();
                    // These were copied from the origin row, so the company link gets the client's
                    // original inclusion date and time, while the addresses and contacts are given
                    // `carimbo`.
                    data_inclusao = cds.campo(QStringLiteral("CLI_DT_INCLUSAO"));
                    hora_inclusao = cds.campo(QStringLiteral("CLI_HR_INCLUSAO"));
                    // Sending the row here makes a repeated key surface inside
                    // Grava_Com_Codigo_Livre, which can then try another code; sent any later, the
                    // refusal would escape it.
                    cds.aplica();
                });

            // Uses the code the client was really written under, which may differ from the first
            // one chosen; the origin code only finds the rows to copy.
            fase.filhos.copia(base, codigo_origem, codigo, carimbo, base.Chaves_Bloco);
            fase.vinculos.inclui(base, codigo, base.contexto.Codigo_Empresa_Destino, data_inclusao, hora_inclusao,
                                 &base.Chaves_Bloco);
            // One commit per client: a failure further on does not undo the clients already
            // finished.
            base.DB_DESTINO.commit_retaining();
            cds.reinicia_se_cheio();
        }, [&] {
            fase.numeracao = numeracao;
            // A region created by the undone attempt no longer exists; its remembered key would
            // leave the client pointing at nothing.
            fase.regioes.esquece();
        });
    } while (origem.proxima());
    andamento.conclui();
    // The last client's region may have been answered from memory, so TBL_REGIAO is restricted to
    // it now. An exception in the loop skips this step.
    fase.regioes.conclui();
}

}  // namespace unificacao
