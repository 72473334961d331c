/*
 * Runs the schema version check and the establishment registration against an origin and a
 * destination database, and compares error text, row counts and the row written. Each test seeds
 * both databases, sets the establishment codes in base_.contexto, then calls the phase. Errors are
 * caught through teste::Erro_De, which gives "(nenhum erro)" when the call raises nothing, so
 * success and failure are compared as plain text.
 */
#include "bancos_teste.h"

#include "people/estabelecimento.h"
#include "util/erro.h"

#include <gmock/gmock.h>

using namespace unificacao;

namespace {

class Estabelecimento : public teste::FaseTeste {
protected:
    qint64 empresas() { return numero(*destino_, "SELECT COUNT(*) FROM SCA_EMPRESA"); }
};

TEST_F(Estabelecimento, versao_do_esquema) {
    const QString primeira =
        "Para executar esta rotina o banco de dados tem que estar na versão Versão: 2.046.r004.b - SVN: 9554 com o ID 2143";
    const QString segunda =
        "Os bancos de origem e destino estão com estruturas diferentes. Execute o TARVEN nos dois bancos para "
        "atualizar a estrutura do Banco de Dados.";
    struct Caso {
        int destino, origem;
        QString mensagem;
    };
    // The destination is judged first: 2150/2150 gives the first message although the two sides
    // agree, and so does 2142/2143. The second message needs a destination at 2143 with another
    // origin, as in 2143/2142.
    const Caso casos[] = {{2150, 2150, primeira}, {2143, 2142, segunda}, {2142, 2143, primeira}, {2143, 2143, "(nenhum erro)"}};
    for (const auto& c : casos) {
        executa(*destino_, QStringLiteral("UPDATE SCA_INSTALACAOGLOBAL SET INS_ID_ATUALIZACAO_GDB = %1").arg(c.destino));
        executa(*origem_, QStringLiteral("UPDATE SCA_INSTALACAOGLOBAL SET INS_ID_ATUALIZACAO_GDB = %1").arg(c.origem));
        EXPECT_EQ(teste::Erro_De([&] { Verifica_Versao_Esquema(base_); }), c.mensagem) << c.destino << "/" << c.origem;
    }
    executa(*origem_, "DELETE FROM SCA_INSTALACAOGLOBAL");  // an empty table reads as 0
    // The destination still holds 2143 from the last case of the loop, so the origin's 0 is what
    // differs and the second message is due.
    EXPECT_EQ(teste::Erro_De([&] { Verifica_Versao_Esquema(base_); }), segunda);
}

TEST_F(Estabelecimento, existente_na_mesma_empresa_nao_grava_nada_e_em_outra_e_erro) {
    executa(*origem_, "INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_NOME) VALUES (1, 'LOJA CENTRO')");
    executa(*destino_, "INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_CODIGO_EMPRESAMASTER, EMP_NOME) VALUES (2, 1, 'FILIAL')");
    base_.contexto.Codigo_Estab_Destino = 2;
    EXPECT_EQ(teste::Erro_De([&] { Registra_Estabelecimento(base_); }), "(nenhum erro)");
    EXPECT_EQ(empresas(), 1);

    // Changing the master company from 1 to 3 is the one difference from the accepted case above,
    // so the error comes from that link and not from the establishment's existence.
    executa(*destino_, "UPDATE SCA_EMPRESA SET EMP_CODIGO_EMPRESAMASTER = 3");
    EXPECT_EQ(teste::Erro_De([&] { Registra_Estabelecimento(base_); }),
              "O estabelecimento 2 está vinculado a empresa 3 no banco de dados de destino");
    EXPECT_EQ(empresas(), 1);
}

TEST_F(Estabelecimento, novo_copia_a_linha_da_origem_com_as_cinco_colunas_da_regra) {
    // The origin holds 1, 9, 1, 1 in the four code columns and the copy must show 5, 1, 5, 5, so a
    // column copied unchanged would be noticed. The name must gain the new code as prefix: "5 -
    // LOJA CENTRO".
    executa(*origem_,
            "INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_CODIGO_EMPRESAMASTER, EMP_CODIGO_EMPRESA_PARA_BAIXA, "
            "EMP_CODIGO_EMPRESA_LIVROFISCAL, EMP_NOME, EMP_FANTASIA, EMP_CNPJ, EMP_CIDADE, EMP_DT_ABERTURA) "
            "VALUES (1, 9, 1, 1, 'LOJA CENTRO', 'Centro D''Ávila', '12345678000199', 'Uberaba', '15.03.2010')");
    // the destination's own establishment 1 is another shop: it must not be the template
    executa(*destino_, "INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_CODIGO_EMPRESAMASTER, EMP_NOME) VALUES (1, 1, 'OUTRA')");
    base_.contexto.Codigo_Estab_Destino = 5;
    Registra_Estabelecimento(base_);
    // EMP_TELEFONE was not given in the origin. It goes through COALESCE because one NULL in a ||
    // chain makes the whole result NULL.
    EXPECT_EQ(texto(*destino_,
                    "SELECT EMP_CODIGO || '|' || EMP_CODIGO_EMPRESAMASTER || '|' || EMP_CODIGO_EMPRESA_PARA_BAIXA || '|' ||"
                    " EMP_CODIGO_EMPRESA_LIVROFISCAL || '|' || EMP_NOME || '|' || EMP_FANTASIA || '|' || EMP_CNPJ || '|' ||"
                    " EMP_CIDADE || '|' || EMP_DT_ABERTURA || '|' || COALESCE(EMP_TELEFONE, 'NULL') "
                    "FROM SCA_EMPRESA WHERE EMP_CODIGO = 5"),
              "5|1|5|5|5 - LOJA CENTRO|Centro D'Ávila|12345678000199|Uberaba|2010-03-15|NULL");
}

TEST_F(Estabelecimento, origem_sem_o_estabelecimento_para_antes_de_gravar) {
    // No establishment 7 is inserted in the origin, so there is no row to copy; the count of 0
    // below shows that nothing was written before the error.
    base_.contexto.Codigo_Estab_Origem = 7;
    base_.contexto.Codigo_Estab_Destino = 5;
    const QString erro = teste::Erro_De([&] { Registra_Estabelecimento(base_); });
    EXPECT_THAT(erro.toStdString(), ::testing::HasSubstr("estabelecimento 7"));
    EXPECT_EQ(empresas(), 0);
}

}  // namespace
