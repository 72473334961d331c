/*
 * Checks the employee import: recognition by nickname, choice of code and name, the starting code
 * typed by the operator, and the stop at a record that cannot be written. Employees are inserted
 * in either database by one helper with fixed values in the other columns, and the tests read back
 * the destination along with the counters and options.
 */
#include "bancos_teste.h"

#include "people/funcionarios.h"
#include "util/erro.h"

#include <gmock/gmock.h>

using namespace unificacao;

namespace {

class Funcionarios : public teste::FaseTeste {
protected:
    // Both names are placed inside quotes in the SQL text, so they must not contain an apostrophe.
    // The padded district and the two nulls are there for the checks on trimming and defaults.
    static void funcionario(db::Conexao& c, int codigo, const QString& nome, const QString& apelido) {
        executa(c, QStringLiteral("INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, "
                                  "FUN_VENDEDOR, FUN_OPERADOR_ECF, FUN_BAIRRO, FUN_LIMITE_COMPRA, FUN_INSTALADOR) "
                                  "VALUES (%1, '%2', '%3', 'S3nh@', 'S', 'N', '  Centro ', NULL, NULL)")
                       .arg(codigo)
                       .arg(nome, apelido));
    }
    // Takes a select expression, not a whole query; columns joined with '|' come back as one
    // string for the employee with that code.
    QString destino(const QString& colunas, int codigo) {
        return texto(*destino_, QStringLiteral("SELECT %1 FROM SCA_FUNCIONARIO WHERE FUN_CODIGO = %2").arg(colunas).arg(codigo));
    }
    qint64 quantos() { return numero(*destino_, "SELECT COUNT(*) FROM SCA_FUNCIONARIO"); }
};

// The match ignores case for accented letters too: "zé" finds "ZÉ". The name is still shown in the
// status, but the counter on screen is not touched.
TEST_F(Funcionarios, apelido_conhecido_em_outra_caixa_e_pulado_e_nao_contado) {
    funcionario(*destino_, 1, "JOSÉ DA SILVA", "ZÉ");
    funcionario(*origem_, 7, "José da Silva", "zé");
    Inclui_Funcionarios(base_);
    EXPECT_EQ(quantos(), 1);
    EXPECT_EQ(base_.contexto.Funcionarios, 0);
    EXPECT_TRUE(operador_.contadores.empty());
    EXPECT_EQ(operador_.status, QStringList{"Funcionário: José da Silva"});
}

TEST_F(Funcionarios, codigo_mantido_quando_livre_e_proximo_quando_ocupado_e_nome_unico) {
    funcionario(*destino_, 7, "OUTRO", "OUTRO");
    funcionario(*destino_, 120, "MARIA APARECIDA DA SILVA SOUZA", "MARIA");
    funcionario(*origem_, 3, "ANA", "ANA");                                   // code free: kept
    funcionario(*origem_, 7, "MARIA APARECIDA DA SILVA SOUZA", "CIDA");  // code and name taken
    // The two company codes come from different places, 4 from the context and 9 from the
    // operator's options, and differ so that a swap would show.
    base_.contexto.Codigo_Empresa_Destino = 4;
    operador_.opcoes.estab_destino = "9";
    Inclui_Funcionarios(base_);

    EXPECT_EQ(destino("FUN_NOME || '|' || FUN_CODIGO_EMPRESA || '|' || FUN_CODIGO_EMPRESA_MASTER", 3), "ANA|9|4");
    // new code 121: three digits, so the first 28 - 3 = 25 characters of the name, trimmed
    EXPECT_EQ(destino("FUN_NOME", 121), "121-MARIA APARECIDA DA SILVA");
    // The district is trimmed, the agenda flag, which the helper never sets, gets 'N', and a null
    // purchase limit becomes 0.00, while a null FUN_INSTALADOR stays null.
    EXPECT_EQ(destino("FUN_APELIDO || '|' || FUN_SENHA || '|' || FUN_BAIRRO || '|' || FUN_PROFISSIONAL_AGENDA || '|' ||"
                      " FUN_LIMITE_COMPRA || '|' || COALESCE(FUN_INSTALADOR, 'NULL')",
                      121),
              "CIDA|S3nh@|Centro|N|0.00|NULL");
    EXPECT_EQ(base_.contexto.Funcionarios, 2);
    EXPECT_EQ(operador_.contadores[Contador::Funcionarios], "000002");

    // a second merge finds both by nickname and changes nothing
    Inclui_Funcionarios(base_);
    EXPECT_EQ(quantos(), 4);
}

// Non-digits are removed from "5a0", giving 50, and the cleaned text is put back in the options.
// The limit is inclusive: employee 50 is imported and 10 is not.
TEST_F(Funcionarios, codigo_inicial_limpo_e_devolvido_a_tela) {
    funcionario(*origem_, 10, "ANTES", "ANTES");
    funcionario(*origem_, 50, "DEPOIS", "DEPOIS");
    operador_.opcoes.codigo_inicial_funcionario = "5a0";
    Inclui_Funcionarios(base_);
    EXPECT_EQ(operador_.opcoes.codigo_inicial_funcionario, "50");
    EXPECT_EQ(texto(*destino_, "SELECT LIST(FUN_APELIDO) FROM SCA_FUNCIONARIO"), "DEPOIS");
}

// An empty nickname counts as a missing value, so the run stops at BRUNO; ANA stays and CARLA is
// never reached.
TEST_F(Funcionarios, apelido_vazio_para_no_post_com_os_anteriores_gravados) {
    funcionario(*origem_, 1, "ANA", "ANA");
    funcionario(*origem_, 2, "BRUNO", "");
    funcionario(*origem_, 3, "CARLA", "CARLA");
    try {
        Inclui_Funcionarios(base_);
        ADD_FAILURE() << "sem erro";
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem(), "Funcionário BRUNO não foi incluído: a coluna FUN_APELIDO de SCA_FUNCIONARIO precisa de "
                                "um valor e a origem não o tem\nField 'FUN_APELIDO' must have a value");
    }
    // read through another attachment: only committed rows are visible
    EXPECT_EQ(texto(*destino_, "SELECT LIST(FUN_APELIDO) FROM SCA_FUNCIONARIO"), "ANA");
    EXPECT_EQ(base_.contexto.Funcionarios, 1);  // the record undone is not imported
}

}  // namespace
