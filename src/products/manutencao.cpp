#include "products/manutencao.h"

#include "util/texto.h"

namespace unificacao {
namespace {

const QString kParesUsados = QStringLiteral(
    "SELECT DISTINCT ITE_CODIGO_GRUPO AS CODIGO_GRUPO, ITE_CODIGO_SUBGRUPO AS CODIGO_SUBGRUPO FROM SCA_ITEM "
    "UNION SELECT DISTINCT IMP_CODIGO_GRUPO AS CODIGO_GRUPO, IMP_CODIGO_SUBGRUPO AS CODIGO_SUBGRUPO "
    "FROM SCA_ITEMMATERIAPRIMA "
    "UNION SELECT DISTINCT ICO_CODIGO_GRUPO AS CODIGO_GRUPO, ICO_CODIGO_SUBGRUPO AS CODIGO_SUBGRUPO "
    "FROM SCA_ITEMCONSUMO "
    "UNION SELECT DISTINCT ITP_CODIGO_GRUPO AS CODIGO_GRUPO, ITP_CODIGO_SUBGRUPO AS CODIGO_SUBGRUPO "
    "FROM SCA_ITEMCOMPRAS");
const QString kLigacoes = QStringLiteral("SELECT * FROM SCA_SUBGRUPOXGRUPO");

const QString kQuantidadeProdutos = QStringLiteral("SELECT COUNT(*) AS QUANTIDADE FROM SCA_ITEM");
const QString kColunaAnterior = QStringLiteral(
    "SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = 'ITE_CODIGO_ANTERIOR' "
    "AND RDB$RELATION_NAME = 'SCA_ITEM'");
const QString kCriaColunaAnterior = QStringLiteral("ALTER TABLE SCA_ITEM ADD ITE_CODIGO_ANTERIOR VARCHAR(15)");
const QString kProdutos = QStringLiteral(
    "SELECT ITE_PK_ITEM, ITE_CODIGO_ALTERNATIVO, ITE_DESCRICAO, ITE_CODIGO_ANTERIOR FROM SCA_ITEM "
    "ORDER BY ITE_DESCRICAO");

// Edits waiting in the cursor are sent a thousand at a time: the same prepared UPDATE and the
// same unit as a single send, without a pending list as long as the catalogue.
constexpr int kAlteracoesPorEnvio = 1000;

enum class Passagem { Temporaria, Final };

void Renumera(db::CursorDestino& produtos, Passagem passagem) {
    const QString alternativo = QStringLiteral("ITE_CODIGO_ALTERNATIVO");
    std::int64_t contador = 0;
    for (produtos.primeiro(); !produtos.fim(); produtos.proximo()) {
        ++contador;
        produtos.edita();
        if (passagem == Passagem::Temporaria) {
            produtos.define(QStringLiteral("ITE_CODIGO_ANTERIOR"), produtos.campo(alternativo));
            produtos.define(alternativo, QStringLiteral("CONV") + util::Zeros_Esquerda(contador, 6));
        } else {
            produtos.define(alternativo, util::Zeros_Esquerda(contador, 10));
        }
        produtos.grava();
        if (produtos.pendentes() >= kAlteracoesPorEnvio) produtos.aplica();
    }
    produtos.aplica();
}

}  // namespace

void Atualiza_SubGrupo_x_Grupo(Base_Unificacao& base) {
    auto& pares = base.QR_DEST;
    pares.seleciona(kParesUsados);
    if (pares.vazio()) return;
    auto& ligacoes = base.CDS_DESTINO1;
    ligacoes.abre(kLigacoes);
    const QString colunas = QStringLiteral("SGG_CODIGO_GRUPO;SGG_CODIGO_SUBGRUPO");
    for (pares.primeiro(); !pares.fim(); pares.proximo()) {
        const std::int64_t grupo = pares.campo(QStringLiteral("CODIGO_GRUPO")).inteiro64();
        const std::int64_t subgrupo = pares.campo(QStringLiteral("CODIGO_SUBGRUPO")).inteiro64();
        if (grupo <= 0 || subgrupo <= 0) continue;
        if (ligacoes.localiza(colunas, {db::Valor(grupo), db::Valor(subgrupo)})) continue;
        ligacoes.insere();
        ligacoes.define(QStringLiteral("SGG_CODIGO_GRUPO"), grupo);
        ligacoes.define(QStringLiteral("SGG_CODIGO_SUBGRUPO"), subgrupo);
        ligacoes.grava();
    }
    if (ligacoes.pendentes() == 0) return;
    ligacoes.aplica();
    base.DB_DESTINO.commit();
}

void Renumera_Cadastro_Produtos(Base_Unificacao& base) { Renumera_Cadastro_Produtos(base, kLimite_Renumeracao); }

void Renumera_Cadastro_Produtos(Base_Unificacao& base, std::int32_t limite) {
    auto& destino = base.DB_DESTINO;
    auto& consulta = base.QR_DEST;

    consulta.seleciona(kQuantidadeProdutos);
    const std::int64_t quantidade = consulta.campo(QStringLiteral("QUANTIDADE")).inteiro64();
    if (quantidade > limite)
        throw Erro(QStringLiteral("O cadastro de produtos não foi renumerado: tem %1 produtos, e a renumeração "
                                  "comporta no máximo %2 (o código provisório \"CONV\" + 6 dígitos não caberia "
                                  "nos 10 caracteres do código)")
                       .arg(quantidade)
                       .arg(limite));

    consulta.seleciona(kColunaAnterior);
    const bool cria_coluna = consulta.vazio();
    if (cria_coluna && destino.simulacao()) {
        // a dry run cannot add the column (its effect would only come with a commit), so the
        // passes that need it are not simulated
        base.Registra_Log(QStringLiteral("Simulação: a coluna ITE_CODIGO_ANTERIOR seria criada em SCA_ITEM e o "
                                         "cadastro de produtos renumerado; a renumeração não é simulada"));
        return;
    }
    if (cria_coluna) consulta.executa(kCriaColunaAnterior);
    destino.commit();
    // statements and column lists prepared before the column existed describe SCA_ITEM without it
    if (cria_coluna) destino.esquece_comandos();

    // Both passes are one unit: a failure anywhere leaves every product with the code it had,
    // never with a temporary "CONV" code that a later renumbering would keep as the old code.
    auto& produtos = base.CDS_DESTINO1;
    destino.inicia_unidade();
    bool vazio = true;
    try {
        produtos.abre(kProdutos);
        vazio = produtos.vazio();
        if (!vazio) {
            Renumera(produtos, Passagem::Temporaria);
            produtos.abre(kProdutos);
            Renumera(produtos, Passagem::Final);
        }
        destino.conclui_unidade(false);
    } catch (...) {
        produtos.fecha();
        try {
            destino.desfaz_unidade();
        } catch (const std::exception& e) {
            throw Falha_Ao_Desfazer(QString::fromUtf8(e.what()));
        }
        throw;
    }
    if (!vazio) destino.commit();
}

}  // namespace unificacao
