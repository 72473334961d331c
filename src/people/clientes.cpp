#include "people/clientes.h"

#include "people/cadastro.h"
#include "people/classificacao.h"
#include "people/enderecos_contatos.h"
#include "util/texto.h"

#include <QCoreApplication>
#include <QDir>

namespace unificacao {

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

const QString kSelecaoOrigem = QStringLiteral(
    "SELECT SCA_CLIENTE.*, FUN_APELIDO, CCL_DESCRICAO, TIP_DESCRICAO, TTR_DESCRICAO, REG_DESCRICAO "
    "FROM SCA_CLIENTE "
    "LEFT JOIN SCA_FUNCIONARIO ON CLI_CODIGO_VENDEDOR = FUN_CODIGO "
    "LEFT JOIN SCA_CATEGORIACLIENTE ON CLI_CODIGO_CATEGORIA = CCL_PK_CATEGORIACLIENTE "
    "LEFT JOIN SCA_TIPO ON CLI_CODIGO_TIPO = TIP_PK_TIPO "
    "LEFT JOIN SCA_TIPOTRIBUTARIO ON CLI_CODIGO_TIPOTRIBUTARIO = TTR_PK_TIPO "
    "LEFT JOIN SCA_REGIAO ON CLI_CODIGO_REGIAO = REG_PK_REGIAO "
    "WHERE CLI_CODIGO < 99000 "
    "ORDER BY CLI_NOME");
const QString kUsuarioPadrao = QStringLiteral(
    "SELECT FIRST 1 CLI_CODIGO_USUARIO AS USUARIO FROM SCA_CLIENTE WHERE CLI_CODIGO_USUARIO IS NOT NULL");
const Consultas_Presenca kPresenca{
    QStringLiteral("SELECT CLI_CODIGO FROM SCA_CLIENTE WHERE CLI_CNPJ_CIC = ? OR CLI_CNPJ_CIC = ?"),
    QStringLiteral("SELECT CLI_CODIGO FROM SCA_CLIENTE WHERE CLI_NOME = ? OR CLI_NOME = ?"),
};
const QString kNumeracao =
    QStringLiteral("SELECT MAX(CLI_CODIGO) AS ULTIMO FROM SCA_CLIENTE WHERE CLI_CODIGO < 99000");

// The report is closed however the phase ends, so what it listed up to a failure is on disk.
struct Fecha_Relatorio {
    Arquivo_Duplicados& txt;
    ~Fecha_Relatorio() { txt.fecha(); }
};

bool Referencia(const db::Cursor& origem, const char* coluna) {
    return origem.campo(QString::fromLatin1(coluna)).inteiro64() > 0;
}
QString Descricao(const db::Cursor& origem, const char* coluna) {
    return origem.campo(QString::fromLatin1(coluna)).texto();
}

// The salesman, category, type, tax type and region, in this order, each only when the origin
// client refers to one.
void Traduz_Referencias(Base_Unificacao& base, const db::Cursor& origem, db::ConjuntoInclusao& cds) {
    if (Referencia(origem, "CLI_CODIGO_VENDEDOR")) {
        if (const auto vendedor = Localiza_Vendedor(base, Descricao(origem, "FUN_APELIDO")))
            cds.define(QStringLiteral("CLI_CODIGO_VENDEDOR"), *vendedor);
    }
    if (Referencia(origem, "CLI_CODIGO_CATEGORIA"))
        cds.define(QStringLiteral("CLI_CODIGO_CATEGORIA"),
                   Localiza_Categoria_Cliente(base, Descricao(origem, "CCL_DESCRICAO")));
    if (Referencia(origem, "CLI_CODIGO_TIPO"))
        cds.define(QStringLiteral("CLI_CODIGO_TIPO"),
                   Localiza_Tipo(base, Tipo_Cadastro::Cliente, Descricao(origem, "TIP_DESCRICAO")));
    if (Referencia(origem, "CLI_CODIGO_TIPOTRIBUTARIO"))
        cds.define(QStringLiteral("CLI_CODIGO_TIPOTRIBUTARIO"),
                   Localiza_Tipo_Tributario(base, Descricao(origem, "TTR_DESCRICAO")));
    if (Referencia(origem, "CLI_CODIGO_REGIAO"))
        cds.define(QStringLiteral("CLI_CODIGO_REGIAO"), Localiza_Regiao(base, Descricao(origem, "REG_DESCRICAO")));
}

}  // namespace

QString Caminho_Relatorio_Duplicados(Operador& operador) {
    const QString caminho = operador.Arquivo_Duplicados();
    if (!caminho.isEmpty()) return caminho;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Duplicados.txt"));
}

void Inclui_Clientes(Base_Unificacao& base) {
    Operador& operador = base.operador();
    // the option as it is now governs the whole phase
    const bool relatorio = operador.Clientes_Duplicados();
    Fecha_Relatorio fecha_relatorio{base.Txt};
    if (relatorio) base.Txt.abre(Caminho_Relatorio_Duplicados(operador));

    auto& origem = base.CDS_ORIGEM1;
    origem.abre(kSelecaoOrigem);
    if (origem.vazio()) return;

    base.QR_DEST.seleciona(kUsuarioPadrao);
    const std::int32_t usuario = base.QR_DEST.campo(QStringLiteral("USUARIO")).inteiro();
    auto& cds = base.CDS_CLIENTE;
    cds.abre();
    // The contact check must see this run's contacts only: rows kept from an earlier run (another
    // destination, or clients since deleted) could carry a code a new client now receives.
    base.CDS_CONTATOCLIENTE.fecha();

    for (origem.primeiro(); !origem.fim(); origem.proximo()) {
        const QString nome = origem.campo(QStringLiteral("CLI_NOME")).texto();
        base.Mensagem_Status(QStringLiteral("Cliente: ") + nome);
        if (util::Apara(nome).isEmpty()) continue;
        base.Processa_Mensagens();

        const Presenca presenca =
            Procura_No_Destino(base, kPresenca, origem.campo(QStringLiteral("CLI_CNPJ_CIC")).texto(), nome);
        if (presenca != Presenca::Ausente) {
            const std::int64_t codigo_origem = origem.campo(QStringLiteral("CLI_CODIGO")).inteiro64();
            const std::int64_t codigo_destino = base.QR_DEST.campo(QStringLiteral("CLI_CODIGO")).inteiro64();
            const QString motivo =
                presenca == Presenca::Pelo_Cnpj
                    ? QStringLiteral("pelo CNPJ/CPF ") + util::Apara(origem.campo(QStringLiteral("CLI_CNPJ_CIC")).texto())
                    : QStringLiteral("pelo nome");
            base.Registra_Reconhecido(QStringLiteral("Cliente"),
                                      QStringLiteral("%1 - %2").arg(codigo_origem).arg(util::Apara(nome)),
                                      motivo + QStringLiteral(" (cliente %1 do destino)").arg(codigo_destino));
            if (relatorio)
                base.Txt.escreve_linha(QStringLiteral("Cliente: ") +
                                       QString::number(origem.campo(QStringLiteral("CLI_CODIGO")).inteiro64()) +
                                       u'-' + nome + QStringLiteral("  -  ") +
                                       (presenca == Presenca::Pelo_Cnpj ? QStringLiteral("Ignorado pelo CNPJ")
                                                                        : QStringLiteral("Ignorado pelo NOME")));
            continue;
        }

        base.Em_Registro([&] {
            base.Atualiza_Contador(Contador::Clientes);
            const std::int32_t codigo = Novo_Codigo_Abaixo_Da_Reserva(base, kNumeracao, QStringLiteral("cliente"), nome);

            cds.insere();
            cds.define(QStringLiteral("CLI_CODIGO"), codigo);
            for (const char* coluna : kColunasCopiadasCliente) {
                const QString nome_coluna = QString::fromLatin1(coluna);
                cds.define(nome_coluna, origem.campo(nome_coluna));
            }
            cds.define(QStringLiteral("CLI_CODIGO_USUARIO_INC"), usuario);
            cds.define(QStringLiteral("CLI_CODIGO_USUARIO"), usuario);
            Traduz_Referencias(base, origem, cds);
            cds.grava();
            const db::Valor data_inclusao = cds.campo(QStringLiteral("CLI_DT_INCLUSAO"));
            const db::Valor hora_inclusao = cds.campo(QStringLiteral("CLI_HR_INCLUSAO"));
            cds.aplica();

            const std::int32_t codigo_origem = origem.campo(QStringLiteral("CLI_CODIGO")).inteiro();
            Copia_Enderecos(base, kEnderecosCliente, codigo_origem, codigo);
            Copia_Contatos(base, kContatosCliente, codigo_origem, codigo);
            Inclui_Cliente_Empresa_Master(base, codigo, base.contexto.Codigo_Empresa_Destino, data_inclusao,
                                          hora_inclusao);
            base.DB_DESTINO.commit_retaining();
            cds.reinicia_se_cheio();
        });
    }
}

}  // namespace unificacao
