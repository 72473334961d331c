#include "people/fornecedores.h"

#include "people/classificacao.h"
#include "people/enderecos_contatos.h"
#include "people/cadastro.h"
#include "util/texto.h"

namespace unificacao {

const char* const kColunasCopiadasFornecedor[39] = {
    "FOR_UTILIZACAO_INTERNA", "FOR_PAGTO_SUSPENSO", "FOR_MICRO_EMPRESA", "FOR_TRANSPORTADORA", "FOR_ATIVO",
    "FOR_CONTRO_ESTOQUE_TERCEIRO", "FOR_CONTACONTABIL_MANUAL", "FOR_NAO_UTILIZAR_EVENTO_ESTAB",
    "FOR_SOLICITA_PRECO_ITEM", "FOR_GERA_REGISTRO_1400_SPED", "FOR_POSTOCOMBUSTIVEL", "FOR_ORGAO_EMISSAO_RG",
    "FOR_TIPO", "FOR_HOMOLOGADO", "FOR_UF_INSCRICAO_ESTADUAL", "FOR_CODIGO_OLD", "FOR_NR_AGENCIA",
    "FOR_INSCRICAO_MUNICIPAL", "FOR_NR_CONTA_BANCARIA", "FOR_CNPJ_CIC", "FOR_CNPJ_CIC_TITULAR", "FOR_RG",
    "FOR_INSCRICAO_ESTADUAL", "FOR_CODIGO_OPERACAO_BANCARIA", "FOR_NOME_FANTASIA", "FOR_NOME_BANCO",
    "FOR_NR_IDENTIFICACAO_IMPORTADOR", "FOR_NOME", "FOR_TIPO_RATEIO_FRETE", "FOR_VERSAO_ID", "FOR_VERSAO_SVN",
    "FOR_INDICADOR_IE", "FOR_DT_INCLUSAO", "FOR_DT_ALTERACAO", "FOR_DT_ULTIMA_COMPRA",
    "FOR_DT_NASCIMENTO_FUNDACAO", "FOR_HR_INCLUSAO", "FOR_HR_ALTERACAO", "FOR_DT_REAVALIACAO",
};

namespace {

const QString kSelecaoOrigem = QStringLiteral(
    "SELECT SCA_FORNECEDOR.*, SCA_TIPO.TIP_DESCRICAO, SCA_TIPOTRIBUTARIO.TTR_DESCRICAO FROM SCA_FORNECEDOR "
    "LEFT JOIN SCA_TIPO ON FOR_CODIGO_TIPO = TIP_PK_TIPO "
    "LEFT JOIN SCA_TIPOTRIBUTARIO ON FOR_CODIGO_TIPOTRIBUTARIO = TTR_PK_TIPO "
    "WHERE FOR_CODIGO < 99000 ORDER BY FOR_NOME");
const Consultas_Presenca kPresenca{
    QStringLiteral("SELECT FOR_CODIGO FROM SCA_FORNECEDOR WHERE FOR_CNPJ_CIC = ? OR FOR_CNPJ_CIC = ?"),
    QStringLiteral("SELECT FOR_CODIGO FROM SCA_FORNECEDOR WHERE FOR_NOME = ? OR FOR_NOME = ?"),
};
const QString kNumeracao =
    QStringLiteral("SELECT MAX(FOR_CODIGO) AS ULTIMO FROM SCA_FORNECEDOR WHERE FOR_CODIGO < 99000");

}  // namespace

void Inclui_Fornecedores(Base_Unificacao& base) {
    auto& origem = base.CDS_ORIGEM1;
    origem.abre(kSelecaoOrigem);
    if (origem.vazio()) return;
    auto& cds = base.CDS_FORNECEDOR;
    cds.abre();
    // The contact check must see this run's contacts only: rows kept from an earlier run could
    // carry a code a new supplier now receives.
    base.CDS_CONTATOFORNECEDOR.fecha();

    for (origem.primeiro(); !origem.fim(); origem.proximo()) {
        const QString nome = origem.campo(QStringLiteral("FOR_NOME")).texto();
        base.Mensagem_Status(QStringLiteral("Fornecedor: ") + nome);
        if (util::Apara(nome).isEmpty()) continue;
        base.Processa_Mensagens();

        const Presenca presenca =
            Procura_No_Destino(base, kPresenca, origem.campo(QStringLiteral("FOR_CNPJ_CIC")).texto(), nome);
        if (presenca != Presenca::Ausente) {
            const std::int64_t codigo_origem = origem.campo(QStringLiteral("FOR_CODIGO")).inteiro64();
            const std::int64_t codigo_destino = base.QR_DEST.campo(QStringLiteral("FOR_CODIGO")).inteiro64();
            const QString motivo =
                presenca == Presenca::Pelo_Cnpj
                    ? QStringLiteral("pelo CNPJ/CPF ") + util::Apara(origem.campo(QStringLiteral("FOR_CNPJ_CIC")).texto())
                    : QStringLiteral("pelo nome");
            base.Registra_Reconhecido(QStringLiteral("Fornecedor"),
                                      QStringLiteral("%1 - %2").arg(codigo_origem).arg(util::Apara(nome)),
                                      motivo + QStringLiteral(" (fornecedor %1 do destino)").arg(codigo_destino));
            continue;
        }

        base.Em_Registro([&] {
            base.Atualiza_Contador(Contador::Fornecedores);
            const std::int32_t codigo = Novo_Codigo_Abaixo_Da_Reserva(base, kNumeracao, QStringLiteral("fornecedor"), nome);

            cds.insere();
            cds.define(QStringLiteral("FOR_CODIGO"), codigo);
            for (const char* coluna : kColunasCopiadasFornecedor) {
                const QString nome_coluna = QString::fromLatin1(coluna);
                cds.define(nome_coluna, origem.campo(nome_coluna));
            }
            cds.define(QStringLiteral("FOR_CODIGO_USUARIO_INC"), 0);
            if (origem.campo(QStringLiteral("FOR_CODIGO_TIPO")).inteiro64() > 0)
                cds.define(QStringLiteral("FOR_CODIGO_TIPO"),
                           Localiza_Tipo(base, Tipo_Cadastro::Fornecedor, origem.campo(QStringLiteral("TIP_DESCRICAO")).texto()));
            if (origem.campo(QStringLiteral("FOR_CODIGO_TIPOTRIBUTARIO")).inteiro64() > 0)
                cds.define(QStringLiteral("FOR_CODIGO_TIPOTRIBUTARIO"),
                           Localiza_Tipo_Tributario(base, origem.campo(QStringLiteral("TTR_DESCRICAO")).texto()));
            cds.grava();
            cds.aplica();

            const std::int32_t codigo_origem = origem.campo(QStringLiteral("FOR_CODIGO")).inteiro();
            Copia_Enderecos(base, kEnderecosFornecedor, codigo_origem, codigo);
            Copia_Contatos(base, kContatosFornecedor, codigo_origem, codigo);
            base.DB_DESTINO.commit_retaining();
            cds.reinicia_se_cheio();
        });
    }
}

}  // namespace unificacao
