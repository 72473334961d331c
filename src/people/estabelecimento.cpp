/*
 * Prepares the destination for a merge: checks that both databases carry the required schema id,
 * then makes sure the destination establishment has a row. An establishment already there is only
 * checked against the destination company. One not yet there is cloned from the origin
 * establishment's row, with its codes and name rewritten, and committed. Refusals are thrown as
 * Erro, so code after these calls runs only when the conditions hold.
 */
#include "people/estabelecimento.h"

namespace unificacao {
namespace {

const QString kSelectVersao = QStringLiteral("SELECT INS_ID_ATUALIZACAO_GDB FROM SCA_INSTALACAOGLOBAL");
const QString kSelectEmpresa = QStringLiteral("SELECT * FROM SCA_EMPRESA WHERE EMP_CODIGO = ");

}  // namespace

// The destination is compared with the constant first, then with the origin, so passing both tests
// means both sides hold 2143. With 2140 on both sides the first message appears; with 2143 in the
// destination and 2140 in the origin, the second.
void Verifica_Versao_Esquema(Base_Unificacao& base) {
    base.QR_ORIG.seleciona(kSelectVersao);
    const std::int64_t origem = base.QR_ORIG.campo(QStringLiteral("INS_ID_ATUALIZACAO_GDB")).inteiro64();
    base.QR_DEST.seleciona(kSelectVersao);
    const std::int64_t destino = base.QR_DEST.campo(QStringLiteral("INS_ID_ATUALIZACAO_GDB")).inteiro64();
    if (destino != kVersaoEsquema)
        throw Erro(QStringLiteral("Para executar esta rotina o banco de dados tem que estar na versão "
                                  "Versão: 2.046.r004.b - SVN: 9554 com o ID %1")
                       .arg(kVersaoEsquema));
    if (destino != origem)
        throw Erro(QStringLiteral("Os bancos de origem e destino estão com estruturas diferentes. Execute o TARVEN "
                                  "nos dois bancos para atualizar a estrutura do Banco de Dados."));
}

void Verifica_Empresa_Do_Estabelecimento(const Contexto_Unificacao& contexto, std::int64_t empresa) {
    if (empresa != contexto.Codigo_Empresa_Destino)
        throw Erro(QStringLiteral("O estabelecimento %1 está vinculado a empresa %2 no banco de dados de destino")
                       .arg(contexto.Codigo_Estab_Destino)
                       .arg(empresa));
}

void Registra_Estabelecimento(Base_Unificacao& base) {
    const auto& ctx = base.contexto;
    // The template is the origin's own row of the origin establishment: the destination's row of
    // that code would belong to another establishment.
    base.QR_ORIG.seleciona(kSelectEmpresa + QString::number(ctx.Codigo_Estab_Origem));
    auto& cds = base.CDS_DESTINO1;
    cds.abre(kSelectEmpresa + QString::number(ctx.Codigo_Estab_Destino));

    // An existing row is left as it is. This test comes before the one on the origin row, so an
    // establishment already registered needs no template.
    if (!cds.vazio()) {
        Verifica_Empresa_Do_Estabelecimento(ctx, cds.campo(QStringLiteral("EMP_CODIGO_EMPRESAMASTER")).inteiro64());
        return;
    }
    if (base.QR_ORIG.vazio())
        throw Erro(QStringLiteral("O estabelecimento %1 não existe no banco de origem: não há de onde copiar o "
                                  "novo estabelecimento %2 do destino")
                       .arg(ctx.Codigo_Estab_Origem)
                       .arg(ctx.Codigo_Estab_Destino));

    cds.insere();
    // The whole template row goes in first; the definitions after the loop replace the values that
    // must differ, so they have to stay below it.
    for (int i = 0; i < base.QR_ORIG.quantidade_colunas(); ++i) {
        const QString coluna = base.QR_ORIG.coluna(i).nome;
        cds.define(coluna, base.QR_ORIG.campo(coluna));
    }
    cds.define(QStringLiteral("EMP_CODIGO_EMPRESAMASTER"), ctx.Codigo_Empresa_Destino);
    cds.define(QStringLiteral("EMP_CODIGO"), ctx.Codigo_Estab_Destino);
    // These two references point the new establishment at itself, because the copied codes were
    // written for the origin's numbering.
    cds.define(QStringLiteral("EMP_CODIGO_EMPRESA_PARA_BAIXA"), ctx.Codigo_Estab_Destino);
    cds.define(QStringLiteral("EMP_CODIGO_EMPRESA_LIVROFISCAL"), ctx.Codigo_Estab_Destino);
    // EMP_NOME is read back from the row being built, where the loop put the origin's name:
    // destination 5 and "Loja Centro" give "5 - Loja Centro".
    cds.define(QStringLiteral("EMP_NOME"),
               QString::number(ctx.Codigo_Estab_Destino) + QStringLiteral(" - ") +
                   cds.campo(QStringLiteral("EMP_NOME")).texto());
    cds.grava();
    cds.aplica();
    base.DB_DESTINO.commit_retaining();
}

}  // namespace unificacao
