/*
 * Copies origin suppliers that the destination does not hold, one at a time, from a forward-only
 * reader. Each row is tested for a usable name and for presence in the destination; those that
 * pass get a new code below 99000, translated type keys, and their addresses and contacts. The
 * reader, the walk over the children and the numbering advance together, so a skipped supplier
 * must also be passed over in the children. Every supplier copied is committed by itself, and a
 * failure handler restores the numbering and forgets type answers.
 */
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

// The left joins keep suppliers without a type or tax type. The descriptions are selected because
// they, not the origin keys, are what the destination is searched by.
const QString kSelecaoOrigem = QStringLiteral(
    "SELECT SCA_FORNECEDOR.*, SCA_TIPO.TIP_DESCRICAO, SCA_TIPOTRIBUTARIO.TTR_DESCRICAO FROM SCA_FORNECEDOR "
    "LEFT JOIN SCA_TIPO ON FOR_CODIGO_TIPO = TIP_PK_TIPO "
    "LEFT JOIN SCA_TIPOTRIBUTARIO ON FOR_CODIGO_TIPOTRIBUTARIO = TTR_PK_TIPO "
    "WHERE FOR_CODIGO < 99000 "
    "ORDER BY FOR_NOME, FOR_CODIGO");  // the order of the walks of addresses and contacts
const Consultas_Presenca kPresenca{
    QStringLiteral("SELECT FOR_CODIGO, FOR_CNPJ_CIC AS CNPJ_DESTINO FROM SCA_FORNECEDOR WHERE FOR_CNPJ_CIC = ?"),
    QStringLiteral("SELECT FOR_CODIGO FROM SCA_FORNECEDOR WHERE FOR_NOME = ? OR FOR_NOME = ?"),
    QStringLiteral("SELECT FOR_CNPJ_CIC, FOR_NOME FROM SCA_FORNECEDOR"),
};
// Codes from 99000 up are left out of the maximum: with 120 and 99001 in the table, the highest
// code counted is 120.
const QString kNumeracao =
    QStringLiteral("SELECT MAX(FOR_CODIGO) AS ULTIMO FROM SCA_FORNECEDOR WHERE FOR_CODIGO < 99000");
const Tabela_Pessoa kTabelaFornecedor{"SCA_FORNECEDOR", "FOR_CODIGO", "FOR_NOME", "fornecedor"};

}  // namespace

void Inclui_Fornecedores(Base_Unificacao& base) {
    // read supplier by supplier as the loop goes: a large origin's selection is never held whole
    db::Leitor origem(QStringLiteral("CDS_ORIGEM1"), base.DB_ORIGEM);
    origem.abre(kSelecaoOrigem);
    // The first row is fetched here, which is why the loop below tests its condition at the end.
    // An empty selection returns before the destination tables are opened.
    if (!origem.proxima()) return;
    auto& cds = base.CDS_FORNECEDOR;
    cds.abre();
    // The contact check must see this run's contacts only: rows kept from an earlier run could
    // carry a code a new supplier now receives.
    base.CDS_CONTATOFORNECEDOR.fecha();

    // Column positions are resolved once, so the loop reads each value by index.
    const int coluna_codigo = origem.coluna("FOR_CODIGO"), coluna_nome = origem.coluna("FOR_NOME"),
              coluna_cnpj = origem.coluna("FOR_CNPJ_CIC"), coluna_tipo = origem.coluna("FOR_CODIGO_TIPO"),
              coluna_descricao_tipo = origem.coluna("TIP_DESCRICAO"),
              coluna_tipo_tributario = origem.coluna("FOR_CODIGO_TIPOTRIBUTARIO"),
              coluna_descricao_tributaria = origem.coluna("TTR_DESCRICAO");
    Numeracao_Abaixo_Da_Reserva numeracao(kNumeracao, QStringLiteral("fornecedor"));
    Colunas_Copiadas copiadas(kColunasCopiadasFornecedor);
    Restricoes_Lembradas tipos(
        [&base](const QString& descricao) { return Localiza_Tipo(base, Tipo_Cadastro::Fornecedor, descricao); });
    // The children are walked in the same order as kSelecaoOrigem, by name and then code; changing
    // the ORDER BY there would put the two out of step.
    Filhos_Da_Origem filhos(base, kEnderecosFornecedor, kContatosFornecedor);
    Presentes_No_Destino presentes;
    presentes.carrega(base, kPresenca);
    do {
        const QString nome = origem.valor(coluna_nome).texto();
        base.Mensagem_Status(QStringLiteral("Fornecedor: ") + nome);
        const std::int32_t codigo_origem = origem.valor(coluna_codigo).inteiro();
        // A blank name ends this supplier's turn. In a do-while, continue jumps to the condition,
        // so the reader still advances to the next row.
        if (util::Apara(nome).isEmpty()) {
            filhos.pula(codigo_origem);
            continue;
        }
        base.Processa_Mensagens();

        const QString cnpj = origem.valor(coluna_cnpj).texto();
        const Presenca presenca = Procura_No_Destino(base, kPresenca, cnpj, nome, presentes);
        // A supplier already present is registered with the way it was matched, and its addresses
        // and contacts are passed over, not added to the existing supplier.
        if (presenca != Presenca::Ausente) {
            Registra_Presente(base, presenca, QStringLiteral("Fornecedor"), codigo_origem, nome, cnpj,
                              QStringLiteral("FOR_CODIGO"));
            filhos.pula(codigo_origem);
            continue;
        }

        // The pair joins the set consulted for the following rows, so an origin supplier repeated
        // later in the selection can be matched with this one.
        presentes.acrescenta(cnpj, nome);
        // A copy of the numbering from before any code is drawn; the failure handler puts it back
        // so that a failed supplier does not use up its code.
        const Numeracao_Abaixo_Da_Reserva antes = numeracao;
        base.Em_Registro([&] {
            base.Atualiza_Contador(Contador::Fornecedores);
            // one inclusion moment for every row the supplier brings
            const Carimbo_Inclusao carimbo = Carimbo_Agora();
            // The code may change between attempts, so the writer receives it as a parameter and
            // builds the entire row from it. The code returned is the one the children must refer
            // to.
            const std::int32_t codigo = Grava_Com_Codigo_Livre(
                base, kTabelaFornecedor, nome, numeracao.proximo(base, nome),
                [&] { return numeracao.proximo_relido(base, nome); },
                [&](std::int32_t codigo) {
                    cds.insere();
                    cds.define(QStringLiteral("FOR_CODIGO"), codigo);
                    copiadas.copia(origem, cds);
                    cds.define(QStringLiteral("FOR_CODIGO_USUARIO_INC"), 0);
                    // Only a positive origin key is translated; otherwise the column is left
                    // undefined. Copying the key itself would point at whatever type has that
                    // number in the destination.
                    if (origem.valor(coluna_tipo).inteiro64() > 0)
                        cds.define(QStringLiteral("FOR_CODIGO_TIPO"),
                                   tipos.chave(origem.valor(coluna_descricao_tipo).texto()));
                    if (origem.valor(coluna_tipo_tributario).inteiro64() > 0)
                        cds.define(QStringLiteral("FOR_CODIGO_TIPOTRIBUTARIO"),
                                   Localiza_Tipo_Tributario(base, origem.valor(coluna_descricao_tributaria).texto()));
                    cds.grava();
                    cds.aplica();
                });

            // The children need the final supplier code, so they follow the supplier's row; the
            // commit comes after both.
            filhos.copia(base, codigo_origem, codigo, carimbo, base.Chaves_Bloco);
            base.DB_DESTINO.commit_retaining();
            cds.reinicia_se_cheio();
        }, [&] {
            // Type keys resolved during the failed record may belong to rows that were undone with
            // it, so they are looked up again.
            numeracao = antes;
            tipos.esquece();
        });
    } while (origem.proxima());
    tipos.conclui();
}

}  // namespace unificacao
