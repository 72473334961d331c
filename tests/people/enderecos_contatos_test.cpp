/*
 * Exercises what is written for a client in the destination, namely addresses, contacts and the
 * company link, and a reader that hands out child rows fetched in one query for many owners. The
 * copy tests fill the origin under one client key and copy to another, then read the destination
 * with SQL, so the change of owner shows in the result. Contacts rely on the types that SetUp
 * inserts, addresses on postal, district and city rows that the tests put in first.
 */
#include "bancos_teste.h"
#include "pessoas_dados.h"

#include "people/enderecos_contatos.h"
#include "util/erro.h"

#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::teste;
using ::testing::ElementsAre;
using ::testing::StartsWith;

namespace {

class Enderecos_Contatos : public FaseTeste {
protected:
    void SetUp() override {
        FaseTeste::SetUp();
        // TEL and EML exist on both sides, so contacts of these two types can be copied.
        for (db::Conexao* c : {origem_.get(), destino_.get()}) {
            Insere_Tipo_Contato(*c, 1, "TEL", "TELEFONE");
            Insere_Tipo_Contato(*c, 2, "EML", "E-MAIL");
        }
        Insere_Tipo_Contato(*origem_, 3, "FAX", "FAX");  // the destination has no such code
    }
};

TEST_F(Enderecos_Contatos, numero_em_branco_vira_s_n_e_o_resto_fica_como_veio) {
    Insere_Bairro(*destino_, 1, "CENTRO");
    Insere_Cidade(*destino_, 1, "BH");
    Insere_Endereco_Correio(*destino_, 1, "RUA A", 1, 1, "MG", "30000000");
    for (const QString numero : {"", "   ", " 12 ", "S/N"}) Inclui_Endereco_Cliente(base_, 7, "COB", 1, numero);
    // The brackets make the blanks kept around 12 visible. Sorting by key in the inner select puts
    // the numbers in the order they were included.
    EXPECT_EQ(destino("SELECT LIST('[' || ECL_NUMERO || ']', '') FROM "
                      "(SELECT * FROM SCA_ENDERECOCLIENTE ORDER BY ECL_PK_ENDERECOCLIENTE)"),
              "[S/N][S/N][ 12 ][S/N]");
    // Client 7, type COB, postal address 1 and user 0 give 7COB10; the two dashes are the
    // complement and the change user, both null. MIN brings the four rows down to one value.
    EXPECT_EQ(destino("SELECT MIN(ECL_CODIGO_CLIENTE || ECL_CODIGO_TIPO || ECL_CODIGO_END_CORREIO || "
                      "ECL_CODIGO_USUARIO_INC || COALESCE(ECL_COMPLEMENTO, '-') || COALESCE(ECL_CODIGO_USUARIO_ALT, '-'))"
                      " FROM SCA_ENDERECOCLIENTE"),
              "7COB10--");
    // Date and hour go to separate columns: the date at midnight, the hour on the fixed day
    // 30.12.1899. All four rows must follow this.
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_ENDERECOCLIENTE WHERE CAST(ECL_DT_INCLUSAO AS DATE) = CURRENT_DATE "
                      "AND CAST(ECL_DT_INCLUSAO AS TIME) = '00:00' AND CAST(ECL_HR_INCLUSAO AS DATE) = '30.12.1899'"),
              "4");
}

TEST_F(Enderecos_Contatos, copia_os_enderecos_com_postal_bairro_e_cidade_na_origem) {
    Insere_Bairro(*origem_, 1, "CENTRO");
    Insere_Cidade(*origem_, 1, "BELO HORIZONTE");
    Insere_Endereco_Correio(*origem_, 1, "AV AFONSO PENA", 1, 1, "MG", "30130001");
    Insere_Endereco_Correio(*origem_, 2, "RUA SEM BAIRRO", 99, 1, "MG", "30130002");  // district missing
    Insere_Endereco_Cliente(*origem_, 1, 40, 1, "COB", "1000", {{"ECL_COMPLEMENTO", "SALA 2"}});
    Insere_Endereco_Cliente(*origem_, 2, 40, 2, "ENT", "5");
    Insere_Endereco_Cliente(*origem_, 3, 40, 1, "ENT", db::Valor());
    Insere_Endereco_Cliente(*origem_, 4, 41, 1, "COB", "7");  // another client

    // The destination has no postal address, district or city yet, so the copy must register them
    // there before an address of client 500 can point to one.
    Copia_Enderecos(base_, kEnderecosCliente, 40, 500);
    // Addresses 1 and 3 arrive. Address 2 is left out because its postal address names district
    // 99, which does not exist. The complement SALA 2 is not carried over, hence the dash, and the
    // null number becomes S/N.
    EXPECT_EQ(destino("SELECT LIST(ECL_CODIGO_CLIENTE || ' ' || ECL_CODIGO_TIPO || ' ' || ECL_NUMERO || ' ' || "
                      "ECO_ENDERECO || ' ' || ECO_CEP || ' ' || COALESCE(ECL_COMPLEMENTO, '-'), '; ') FROM "
                      "(SELECT * FROM SCA_ENDERECOCLIENTE JOIN SCA_ENDERECOCORREIO ON "
                      "ECO_PK_ENDERECOCORREIO = ECL_CODIGO_END_CORREIO ORDER BY ECL_NUMERO)"),
              "500 COB 1000 AV AFONSO PENA 30130001 -; 500 ENT S/N AV AFONSO PENA 30130001 -");
    // The data set must be closed again once the copy returns.
    EXPECT_FALSE(base_.CDS_ORIGEM2.ativo());
}

TEST_F(Enderecos_Contatos, contatos_sem_nome_repetidos_ou_de_tipo_desconhecido_nao_sao_gravados) {
    Insere_Contato_Cliente(*origem_, 1, 40, 1, "Maria");
    Insere_Contato_Cliente(*origem_, 2, 40, 1, "MARIA");      // same type, letter case aside
    Insere_Contato_Cliente(*origem_, 3, 40, 2, "maria@x.com");
    Insere_Contato_Cliente(*origem_, 4, 40, 2, "   ");
    Insere_Contato_Cliente(*origem_, 5, 40, 9, "SEM TIPO NA ORIGEM");
    Insere_Contato_Cliente(*origem_, 6, 40, 3, "3333-4444");  // FAX: unknown in the destination
    Insere_Contato_Cliente(*origem_, 7, 41, 1, "Maria");      // another client may have it too

    Copia_Contatos(base_, kContatosCliente, 40, 500);
    Copia_Contatos(base_, kContatosCliente, 41, 501);
    // Two of the six contacts of client 40 remain. Of Maria and MARIA the first one read is kept,
    // with its own spelling.
    EXPECT_EQ(destino("SELECT LIST(CCI_CODIGO_CLIENTE || ' ' || CCI_CODIGO_TIPO_CONTATO || ' ' || CCI_NOME, '; ') FROM "
                      "(SELECT * FROM SCA_CONTATOCLIENTE ORDER BY CCI_PK_CONTATOCLIENTE)"),
              "500 1 Maria; 500 2 maria@x.com; 501 1 Maria");
    // Only the type missing in the destination is logged. The repeated contact, the blank one and
    // the one whose type the origin lacks are dropped without a line.
    EXPECT_THAT(operador_.log, ElementsAre("Cliente 500: contato \"3333-4444\" não incluído, o tipo de contato \"FAX\" "
                                           "não existe no banco de destino"));
    // A contact left out is no failure, so the operator gets no message.
    EXPECT_TRUE(operador_.mensagens.isEmpty());
}

TEST_F(Enderecos_Contatos, falha_ao_gravar_cancela_o_registro_e_diz_de_quem) {
    Insere_Bairro(*destino_, 1, "CENTRO");
    Insere_Cidade(*destino_, 1, "BH");
    Insere_Endereco_Correio(*destino_, 1, "RUA A", 1, 1, "MG", "30000000");
    executa(*destino_, "DROP GENERATOR GEN_ECL_PK_ENDERECOCLIENTE; DROP GENERATOR GEN_CCI_PK_CONTATOCLIENTE");

    EXPECT_THAT(Erro_De([&] { Inclui_Endereco_Cliente(base_, 7, "COB", 1, "10"); }).toStdString(),
                StartsWith("Falha ao Registrar Endereço do Cliente "));
    // A failed address is reported by the error alone; a failed contact, below, also leaves the
    // operator a message with the client's key.
    EXPECT_TRUE(operador_.mensagens.isEmpty());
    EXPECT_THAT(Erro_De([&] { Inclui_Contato_Cliente(base_, 7, "TEL", "ANA"); }).toStdString(),
                StartsWith("Falha ao Registrar Contato do Cliente "));
    EXPECT_THAT(operador_.mensagens, ElementsAre("Falha ao incluir contatos do cliente 7"));

    executa(*destino_, "CREATE GENERATOR GEN_ECL_PK_ENDERECOCLIENTE; CREATE GENERATOR GEN_CCI_PK_CONTATOCLIENTE");
    Inclui_Endereco_Cliente(base_, 8, "COB", 1, "20");
    Inclui_Contato_Cliente(base_, 8, "TEL", "BIA");
    // 820 is client 8 with number 20. A row of client 7 still pending from the failure would be
    // written now and show up in the list.
    EXPECT_EQ(destino("SELECT LIST(ECL_CODIGO_CLIENTE || ECL_NUMERO) FROM SCA_ENDERECOCLIENTE"), "820");
    EXPECT_EQ(destino("SELECT LIST(CCI_CODIGO_CLIENTE || CCI_NOME) FROM SCA_CONTATOCLIENTE"), "8BIA");
}

TEST_F(Enderecos_Contatos, vinculo_com_a_empresa_gravado_uma_vez) {
    const db::Valor data(Data(2019, 5, 6)), hora(Data(1899, 12, 30, 8, 9, 10));
    Inclui_Cliente_Empresa_Master(base_, 7, 3, data, hora);
    Inclui_Cliente_Empresa_Master(base_, 7, 3, data, hora);
    Insere(*destino_, "SCA_CLIENTEEMPRESAMASTER",
           {{"CEM_PK_CLIEMPRESAMASTER", 900}, {"CEM_CODIGO_CLIENTE", 8}, {"CEM_CODIGO_EMPRESAMASTER", 5}});
    Inclui_Cliente_Empresa_Master(base_, 8, 3, data, hora);  // already linked to another company
    // Client 7 has one row despite two calls, with user 0 and the date and hour as given. Client 8
    // keeps company 5 and its nulls: one link, to whatever company, is enough to stop another.
    EXPECT_EQ(destino("SELECT LIST(CEM_CODIGO_CLIENTE || '/' || CEM_CODIGO_EMPRESAMASTER || '/' || "
                      "COALESCE(CEM_CODIGO_USUARIO_INC, '-') || '/' || COALESCE(CEM_DT_INCLUSAO, '-') || '/' || "
                      "COALESCE(CEM_HR_INCLUSAO, '-'), '; ') FROM "
                      "(SELECT * FROM SCA_CLIENTEEMPRESAMASTER ORDER BY CEM_CODIGO_CLIENTE)"),
              "7/3/0/2019-05-06 00:00:00.0000/1899-12-30 08:09:10.0000; 8/5/-/-/-");
}


// The query delivers 44, 43, 41 and 40 in that order. Owner 43 comes as a single row with a null
// FILHO, which marks it as read but childless.
TEST_F(Enderecos_Contatos, filhos_lidos_de_uma_vez_esperam_a_vez_do_seu_dono) {
    Insere_Contato_Cliente(*origem_, 1, 40, 1, "A1");
    Insere_Contato_Cliente(*origem_, 2, 41, 1, "B1");
    Insere_Contato_Cliente(*origem_, 3, 40, 2, "A2");
    Insere_Contato_Cliente(*origem_, 4, 44, 1, "D1");
    // owners in another order than they are asked for; owner 43 without children
    Filhos_Caminhados filhos("CDS_ORIGEM3", *origem_,
                             "SELECT CCI_CODIGO_CLIENTE AS DONO, CCI_PK_CONTATOCLIENTE AS FILHO, CCI_NOME "
                             "FROM SCA_CONTATOCLIENTE UNION ALL "
                             "SELECT 43, CAST(NULL AS INTEGER), CAST(NULL AS VARCHAR(50)) FROM RDB$DATABASE "
                             "ORDER BY 1 DESC, 2");
    // Keeps two answers apart: no value means the reader has nothing to give for this owner, an
    // empty list means the owner was read and has no children.
    auto nomes = [&](std::int32_t dono) -> QString {
        const auto linhas = filhos.de(dono);
        if (!linhas) return "(não lido)";
        QStringList r;
        for (const auto& linha : *linhas) r << linha[static_cast<size_t>(filhos.indice_coluna("CCI_NOME"))].texto();
        return r.join(u',');
    };
    filhos.descarta(41);  // passed over before it is read: dropped when it is
    // Owner 40 comes last, so reaching it reads past the others: the rows of 44 and 43 are set
    // aside to wait, and that of 41 is dropped.
    EXPECT_EQ(nomes(40), "A1,A2");
    filhos.descarta(44);  // passed over once read: dropped from the rows waiting
    // Already read on the way to 40, so the answer comes from what was set aside: an empty list,
    // not an unread owner.
    EXPECT_EQ(nomes(43), "");
    // 41 and 44 were discarded, 42 is not in the query, and 40 was already handed out: an owner's
    // rows are given only once.
    for (const std::int32_t dono : {41, 44, 42, 40})
        EXPECT_EQ(nomes(dono), "(não lido)") << dono;  // their owners' own queries read them
}

}  // namespace
