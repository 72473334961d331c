#include "products/manutencao.h"

#include "util/texto.h"

#include <QSet>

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

// The products renumbered: those of the destination company that are not immobilised. An
// asset's code is its patrimony number, the tag on the object and what the next run matches it
// by; other companies' catalogues are theirs.
const QString kRenumerados =
    QStringLiteral(" FROM SCA_ITEM WHERE ITE_CODIGO_EMPRESA_MASTER = ? AND ITE_IMOBILIZADO IS DISTINCT FROM 'S'");
const QString kQuantidadeProdutos = QStringLiteral("SELECT COUNT(*) AS QUANTIDADE") + kRenumerados;
const QString kPatrimonios = QStringLiteral(
    "SELECT ITE_CODIGO_ALTERNATIVO FROM SCA_ITEM WHERE ITE_CODIGO_EMPRESA_MASTER = ? AND ITE_IMOBILIZADO = 'S'");
const QString kColunaAnterior = QStringLiteral(
    "SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = 'ITE_CODIGO_ANTERIOR' "
    "AND RDB$RELATION_NAME = 'SCA_ITEM'");
const QString kCriaColunaAnterior = QStringLiteral("ALTER TABLE SCA_ITEM ADD ITE_CODIGO_ANTERIOR VARCHAR(15)");
const QString kProdutos = QStringLiteral("SELECT ITE_PK_ITEM, ITE_CODIGO_ALTERNATIVO, ITE_DESCRICAO, ITE_CODIGO_ANTERIOR") +
                          kRenumerados + QStringLiteral(" ORDER BY ITE_DESCRICAO");

// Edits waiting in the cursor are sent a thousand at a time: the same prepared UPDATE and the
// same unit as a single send, without a pending list as long as the catalogue.
constexpr int kAlteracoesPorEnvio = 1000;

enum class Passagem { Temporaria, Final };

// The temporary pass keeps the code the row holds as the old code, in the same statement: a code
// another user changed after the catalogue was read is the one kept. From then on the run holds
// every row it renumbers until its commit, so the final pass writes over nobody's change.
const QString kCodigoTemporario = QStringLiteral(
    "UPDATE SCA_ITEM SET ITE_CODIGO_ANTERIOR = ITE_CODIGO_ALTERNATIVO, ITE_CODIGO_ALTERNATIVO = ? WHERE ITE_PK_ITEM = ?");

// A number whose code an asset of the company carries is passed over: two items under one code
// would make the next run take the product for the asset.
void Renumera(Base_Unificacao& base, db::CursorDestino& produtos, Passagem passagem, const QSet<QString>& patrimonios) {
    const QString alternativo = QStringLiteral("ITE_CODIGO_ALTERNATIVO");
    std::int64_t contador = 0;
    auto proximo_codigo = [&] {
        QString codigo;
        do {
            ++contador;
            codigo = passagem == Passagem::Temporaria ? QStringLiteral("CONV") + util::Zeros_Esquerda(contador, 6)
                                                      : util::Zeros_Esquerda(contador, 10);
        } while (patrimonios.contains(codigo));
        return codigo;
    };
    for (produtos.primeiro(); !produtos.fim(); produtos.proximo()) {
        if (passagem == Passagem::Temporaria) {
            const std::vector<db::Valor> valores{proximo_codigo(), produtos.campo(QStringLiteral("ITE_PK_ITEM"))};
            base.Relendo(base.DB_DESTINO, [&] { base.DB_DESTINO.executa(kCodigoTemporario, valores); });
            continue;
        }
        produtos.edita();
        produtos.define(alternativo, proximo_codigo());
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

    const std::int32_t empresa = base.contexto.Codigo_Empresa_Destino;
    consulta.seleciona(kQuantidadeProdutos, {empresa});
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
        QSet<QString> patrimonios;
        destino.executa(kPatrimonios, {empresa},
                        [&](std::vector<db::Valor>& linha) { patrimonios.insert(linha[0].texto()); });
        produtos.abre(kProdutos, {empresa});
        vazio = produtos.vazio();
        if (!vazio) {
            Renumera(base, produtos, Passagem::Temporaria, patrimonios);
            produtos.abre(kProdutos, {empresa});
            Renumera(base, produtos, Passagem::Final, patrimonios);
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
