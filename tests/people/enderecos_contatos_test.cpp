/*
 * Exercises the move of addresses, contacts and company links from an origin database to a
 * destination one: single-record functions first, then the copy for one owner, then whole runs
 * over clients and suppliers. Tests seed rows with the builders, call the code on base_, and
 * compare the destination with one string built by LIST over an ordered subquery, so a missing,
 * extra or misplaced row changes the text. Two tests drive Filhos_Caminhados alone, because what
 * it returns depends on the order in which owners are asked for or passed over.
 */
#include "bancos_teste.h"
#include "pessoas_dados.h"

#include "people/clientes.h"
#include "people/enderecos_contatos.h"
#include "people/fornecedores.h"
#include "util/erro.h"

#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::teste;
using ::testing::ElementsAre;
using ::testing::StartsWith;

namespace {

class Enderecos_Contatos : public FaseTeste {
protected:
    // The base SetUp has to run first: the loop dereferences origem_ and destino_.
    void SetUp() override {
        FaseTeste::SetUp();
        for (db::Conexao* c : {origem_.get(), destino_.get()}) {
            // Keys 1 and 2 are the same on both sides, so the type numbers expected in the contact
            // tests read alike in origin and destination. Translation between different keys is
            // checked with the suppliers.
            Insere_Tipo_Contato(*c, 1, "TEL", "TELEFONE");
            Insere_Tipo_Contato(*c, 2, "EML", "E-MAIL");
        }
        Insere_Tipo_Contato(*origem_, 3, "FAX", "FAX");  // the destination has no such code
    }
};

// Covers the number rule: empty, blank and "S/N" all end as "S/N", while " 12 " keeps its outer
// blanks. The blanks are only tested for, not trimmed away.
TEST_F(Enderecos_Contatos, numero_em_branco_vira_s_n_e_o_resto_fica_como_veio) {
    Insere_Bairro(*destino_, 1, "CENTRO");
    Insere_Cidade(*destino_, 1, "BH");
    Insere_Endereco_Correio(*destino_, 1, "RUA A", 1, 1, "MG", "30000000");
    // The four calls differ in the number alone and still give four rows, so this function does
    // not look for an equal address before inserting.
    for (const QString numero : {"", "   ", " 12 ", "S/N"}) Inclui_Endereco_Cliente(base_, 7, "COB", 1, numero);
    // The brackets make the blanks around 12 visible. Ordering by the key gives the order of
    // insertion, which is what pairs each result with its input.
    EXPECT_EQ(destino("SELECT LIST('[' || ECL_NUMERO || ']', '') FROM "
                      "(SELECT * FROM SCA_ENDERECOCLIENTE ORDER BY ECL_PK_ENDERECOCLIENTE)"),
              "[S/N][S/N][ 12 ][S/N]");
    // The text breaks down as client 7, type COB, postal address 1, inclusion user 0, then a dash
    // each for a null complement and a null alteration user.
    EXPECT_EQ(destino("SELECT MIN(ECL_CODIGO_CLIENTE || ECL_CODIGO_TIPO || ECL_CODIGO_END_CORREIO || "
                      "ECL_CODIGO_USUARIO_INC || COALESCE(ECL_COMPLEMENTO, '-') || COALESCE(ECL_CODIGO_USUARIO_ALT, '-'))"
                      " FROM SCA_ENDERECOCLIENTE"),
              "7COB10--");
    // Date and time live in two timestamp columns: the date one has its time at midnight, the time
    // one has its day at 30.12.1899, day zero of Delphi dates. A count of 4 requires this of every
    // row inserted above.
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_ENDERECOCLIENTE WHERE CAST(ECL_DT_INCLUSAO AS DATE) = CURRENT_DATE "
                      "AND CAST(ECL_DT_INCLUSAO AS TIME) = '00:00' AND CAST(ECL_HR_INCLUSAO AS DATE) = '30.12.1899'"),
              "4");
}

// The destination starts with no district, city or postal address, so the join in the final query
// finds rows only if the copy brought them along. Of four origin addresses two arrive: the second
// points to a postal address whose district 99 does not exist, and the fourth belongs to client
// 41.
TEST_F(Enderecos_Contatos, copia_os_enderecos_com_postal_bairro_e_cidade_na_origem) {
    Insere_Bairro(*origem_, 1, "CENTRO");
    Insere_Cidade(*origem_, 1, "BELO HORIZONTE");
    Insere_Endereco_Correio(*origem_, 1, "AV AFONSO PENA", 1, 1, "MG", "30130001");
    Insere_Endereco_Correio(*origem_, 2, "RUA SEM BAIRRO", 99, 1, "MG", "30130002");  // district missing
    // The complement is filled in here so that the dash in the expected text shows it is not
    // carried over.
    Insere_Endereco_Cliente(*origem_, 1, 40, 1, "COB", "1000", {{"ECL_COMPLEMENTO", "SALA 2"}});
    Insere_Endereco_Cliente(*origem_, 2, 40, 2, "ENT", "5");
    // A null number must end as "S/N", just as a blank one does.
    Insere_Endereco_Cliente(*origem_, 3, 40, 1, "ENT", db::Valor());
    Insere_Endereco_Cliente(*origem_, 4, 41, 1, "COB", "7");  // another client

    // Client 40 of the origin is client 500 in the destination; the rows must be written under the
    // second code.
    Copia_Enderecos(base_, kEnderecosCliente, 40, 500);
    // Sorting by number puts "1000" before "S/N", since digits come before letters; the copy's own
    // order does not matter here.
    EXPECT_EQ(destino("SELECT LIST(ECL_CODIGO_CLIENTE || ' ' || ECL_CODIGO_TIPO || ' ' || ECL_NUMERO || ' ' || "
                      "ECO_ENDERECO || ' ' || ECO_CEP || ' ' || COALESCE(ECL_COMPLEMENTO, '-'), '; ') FROM "
                      "(SELECT * FROM SCA_ENDERECOCLIENTE JOIN SCA_ENDERECOCORREIO ON "
                      "ECO_PK_ENDERECOCORREIO = ECL_CODIGO_END_CORREIO ORDER BY ECL_NUMERO)"),
              "500 COB 1000 AV AFONSO PENA 30130001 -; 500 ENT S/N AV AFONSO PENA 30130001 -");
    // The query dataset must be closed again when the copy returns.
    EXPECT_FALSE(base_.CDS_ORIGEM2.ativo());
}

// Seven origin contacts leave three rows. Row 2 repeats row 1 when case is ignored, row 4 is
// blank, row 5 has a type absent even from the origin, and row 6 has a type absent from the
// destination.
TEST_F(Enderecos_Contatos, contatos_sem_nome_repetidos_ou_de_tipo_desconhecido_nao_sao_gravados) {
    Insere_Contato_Cliente(*origem_, 1, 40, 1, "Maria");
    Insere_Contato_Cliente(*origem_, 2, 40, 1, "MARIA");      // same type, letter case aside
    Insere_Contato_Cliente(*origem_, 3, 40, 2, "maria@x.com");
    Insere_Contato_Cliente(*origem_, 4, 40, 2, "   ");
    Insere_Contato_Cliente(*origem_, 5, 40, 9, "SEM TIPO NA ORIGEM");
    Insere_Contato_Cliente(*origem_, 6, 40, 3, "3333-4444");  // FAX: unknown in the destination
    Insere_Contato_Cliente(*origem_, 7, 41, 1, "Maria");      // another client may have it too

    // Both owners are copied with the same base_, so "Maria" arriving for 501 shows that
    // repetition is judged within one client and not across the run.
    Copia_Contatos(base_, kContatosCliente, 40, 500);
    Copia_Contatos(base_, kContatosCliente, 41, 501);
    EXPECT_EQ(destino("SELECT LIST(CCI_CODIGO_CLIENTE || ' ' || CCI_CODIGO_TIPO_CONTATO || ' ' || CCI_NOME, '; ') FROM "
                      "(SELECT * FROM SCA_CONTATOCLIENTE ORDER BY CCI_PK_CONTATOCLIENTE)"),
              "500 1 Maria; 500 2 maria@x.com; 501 1 Maria");
    // ElementsAre demands exactly this entry: the FAX contact is reported because its type can be
    // named, while the repeated, blank and type 9 rows are dropped without a line.
    EXPECT_THAT(operador_.log, ElementsAre("Cliente 500: contato \"3333-4444\" não incluído, o tipo de contato \"FAX\" "
                                           "não existe no banco de destino"));
    // A skipped contact is a matter for the log alone and raises no message to the operator.
    EXPECT_TRUE(operador_.mensagens.isEmpty());
}

// Checks both sides of a failed insert: the error text the caller receives, and the state left
// behind for the next record.
TEST_F(Enderecos_Contatos, falha_ao_gravar_cancela_o_registro_e_diz_de_quem) {
    Insere_Bairro(*destino_, 1, "CENTRO");
    Insere_Cidade(*destino_, 1, "BH");
    Insere_Endereco_Correio(*destino_, 1, "RUA A", 1, 1, "MG", "30000000");
    // With their key generators gone, the address and the contact inserts both fail, although the
    // data given to them is good.
    executa(*destino_, "DROP GENERATOR GEN_ECL_PK_ENDERECOCLIENTE; DROP GENERATOR GEN_CCI_PK_CONTATOCLIENTE");

    EXPECT_THAT(Erro_De([&] { Inclui_Endereco_Cliente(base_, 7, "COB", 1, "10"); }).toStdString(),
                StartsWith("Falha ao Registrar Endereço do Cliente "));
    // The address failure is told by the exception only. The contact failure below also leaves a
    // message naming client 7, and the two checks together fix that difference.
    EXPECT_TRUE(operador_.mensagens.isEmpty());
    EXPECT_THAT(Erro_De([&] { Inclui_Contato_Cliente(base_, 7, "TEL", "ANA"); }).toStdString(),
                StartsWith("Falha ao Registrar Contato do Cliente "));
    EXPECT_THAT(operador_.mensagens, ElementsAre("Falha ao incluir contatos do cliente 7"));

    // Same base_, generators restored: the next records must go in normally. "820" is client 8
    // with number 20 and "8BIA" is client 8 with BIA, so nothing of client 7 stayed pending to be
    // written with them.
    executa(*destino_, "CREATE GENERATOR GEN_ECL_PK_ENDERECOCLIENTE; CREATE GENERATOR GEN_CCI_PK_CONTATOCLIENTE");
    Inclui_Endereco_Cliente(base_, 8, "COB", 1, "20");
    Inclui_Contato_Cliente(base_, 8, "TEL", "BIA");
    EXPECT_EQ(destino("SELECT LIST(ECL_CODIGO_CLIENTE || ECL_NUMERO) FROM SCA_ENDERECOCLIENTE"), "820");
    EXPECT_EQ(destino("SELECT LIST(CCI_CODIGO_CLIENTE || CCI_NOME) FROM SCA_CONTATOCLIENTE"), "8BIA");
}

TEST_F(Enderecos_Contatos, vinculo_com_a_empresa_gravado_uma_vez) {
    // The time value carries the day 1899-12-30, the convention for time columns, and the expected
    // text below shows it stored unchanged.
    const db::Valor data(Data(2019, 5, 6)), hora(Data(1899, 12, 30, 8, 9, 10));
    Inclui_Cliente_Empresa_Master(base_, 7, 3, data, hora);
    Inclui_Cliente_Empresa_Master(base_, 7, 3, data, hora);
    // This link leaves user and dates null, so any later write to it would replace one of the
    // dashes expected at the end.
    Insere(*destino_, "SCA_CLIENTEEMPRESAMASTER",
           {{"CEM_PK_CLIEMPRESAMASTER", 900}, {"CEM_CODIGO_CLIENTE", 8}, {"CEM_CODIGO_EMPRESAMASTER", 5}});
    Inclui_Cliente_Empresa_Master(base_, 8, 3, data, hora);  // already linked to another company
    // Client 7 has one row despite two calls, with user 0 and the given date and time. Client 8
    // keeps company 5 and its nulls: an existing link of any company stops a new one.
    EXPECT_EQ(destino("SELECT LIST(CEM_CODIGO_CLIENTE || '/' || CEM_CODIGO_EMPRESAMASTER || '/' || "
                      "COALESCE(CEM_CODIGO_USUARIO_INC, '-') || '/' || COALESCE(CEM_DT_INCLUSAO, '-') || '/' || "
                      "COALESCE(CEM_HR_INCLUSAO, '-'), '; ') FROM "
                      "(SELECT * FROM SCA_CLIENTEEMPRESAMASTER ORDER BY CEM_CODIGO_CLIENTE)"),
              "7/3/0/2019-05-06 00:00:00.0000/1899-12-30 08:09:10.0000; 8/5/-/-/-");
}


// The query yields owners 44, 43, 41 and 40 in that order. Asking for 40 first therefore reads
// past the others: D1 is kept waiting for 44, B1 is dropped because 41 was passed over, and 43 is
// noted as read.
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
    // Keeps two answers apart: "(não lido)" when the walk has nothing to offer for the owner, and
    // an empty string when the owner was read and has no children.
    auto nomes = [&](std::int32_t dono) -> QString {
        const auto linhas = filhos.de(dono);
        if (!linhas) return "(não lido)";
        QStringList r;
        for (const auto& linha : *linhas) r << linha[static_cast<size_t>(filhos.indice_coluna("CCI_NOME"))].texto();
        return r.join(u',');
    };
    filhos.descarta(41);  // passed over before it is read: dropped when it is
    EXPECT_EQ(nomes(40), "A1,A2");
    filhos.descarta(44);  // passed over once read: dropped from the rows waiting
    // Owner 43 comes only as a row with a null FILHO, which marks an owner without children and
    // must not count as a child.
    EXPECT_EQ(nomes(43), "");
    // Owners 41 and 44 were passed over, 42 is not in the query, and 40 was already handed its
    // rows, which are given out once.
    for (const std::int32_t dono : {41, 44, 42, 40})
        EXPECT_EQ(nomes(dono), "(não lido)") << dono;  // their owners' own queries read them
}


// A walk whose query does not keep each owner's rows together would lose the rows that come after
// their owner's turn: it refuses them, whether the owner was handed its rows or passed over.
TEST_F(Enderecos_Contatos, linha_de_um_dono_ja_passado_e_erro_interno) {
    // Ordered by key the owners come as 40, 41, 40, so A2 arrives after the turn of 40 has ended.
    Insere_Contato_Cliente(*origem_, 1, 40, 1, "A1");
    Insere_Contato_Cliente(*origem_, 2, 41, 1, "B1");
    Insere_Contato_Cliente(*origem_, 3, 40, 1, "A2");
    for (const bool descartado : {false, true}) {
        Filhos_Caminhados filhos("CDS_ORIGEM3", *origem_,
                                 "SELECT CCI_CODIGO_CLIENTE AS DONO, CCI_PK_CONTATOCLIENTE AS FILHO, CCI_NOME "
                                 "FROM SCA_CONTATOCLIENTE ORDER BY 2");
        if (descartado)
            filhos.descarta(40);
        else
            EXPECT_EQ(filhos.de(40)->size(), 1u);
        // Serving 41 still succeeds. Only the request for 42 reads on as far as A2, and that is
        // where the error is raised.
        EXPECT_EQ(filhos.de(41)->size(), 1u);
        EXPECT_THAT(Erro_De([&] { filhos.de(42); }).toStdString(),
                    ::testing::AllOf(StartsWith(Erro_Interno::kPrimeiraLinha.toStdString()),
                                     ::testing::HasSubstr("CDS_ORIGEM3: a consulta devolveu linhas do dono 40 ")))
            << descartado;
    }
}

// Namesakes are common ("CONSUMIDOR FINAL", homonyms with their own CPFs): the database may give
// their rows interleaved in an order by name, and each must still receive every row of its own.
TEST_F(Enderecos_Contatos, homonimos_recebem_cada_um_todos_os_seus_enderecos_e_contatos) {
    // without an index on the names the database sorts the rows, and namesakes' rows by their own keys
    executa(*origem_, "DROP INDEX IDX_CLI_NOME; DROP INDEX IDX_FOR_NOME");
    // The client builder writes category 1 and the supplier builder type 1; the origin needs the
    // rows behind those codes.
    Insere(*origem_, "SCA_CATEGORIACLIENTE",
           {{"CCL_PK_CATEGORIACLIENTE", 1}, {"CCL_DESCRICAO", "VAREJO"}, {"CCL_CODIGO_USUARIO_INC", 0},
            {"CCL_DT_INCLUSAO", Data(2020, 1, 1)}, {"CCL_HR_INCLUSAO", Data(1899, 12, 30)}});
    Insere(*origem_, "SCA_TIPO", {{"TIP_PK_TIPO", 1}, {"TIP_TIPO", "FOR"}, {"TIP_DESCRICAO", "ATACADISTA"}});
    Insere_Bairro(*origem_, 1, "CENTRO");
    Insere_Cidade(*origem_, 1, "BH");
    Insere_Endereco_Correio(*origem_, 1, "RUA A", 1, 1, "MG", "30000001");
    // two namesakes of each kind, with an owner of another name between their codes, and the rows'
    // keys alternating between the namesakes
    const int clientes[] = {20, 22}, fornecedores[] = {30, 32};
    // The documents are the only thing that tells namesakes apart, and the checks use them to find
    // each record whatever code it received.
    const char* cpfs[] = {"52998224725", "11144477735"};
    const char* cnpjs[] = {"11222333000181", "44555666000199"};
    for (int i = 0; i < 2; ++i) {
        Insere_Cliente(*origem_, clientes[i], "DELTA MERCEARIA", {{"CLI_CNPJ_CIC", cpfs[i]}});
        Insere_Fornecedor(*origem_, fornecedores[i], "DELTA DISTRIBUIDORA", {{"FOR_CNPJ_CIC", cnpjs[i]}});
    }
    Insere_Cliente(*origem_, 21, "DELTA MERCEARIA II", {{"CLI_CNPJ_CIC", "39053344705"}});
    Insere_Fornecedor(*origem_, 31, "DELTA DISTRIBUIDORA II", {{"FOR_CNPJ_CIC", "60701190000104"}});
    // Position k - 1 holds the index of the namesake owning row k. Addresses 1, 3 and 6 go to the
    // first and 2, 4, 5 and 7 to the second; contacts 2 and 4 to the first and 1, 3, 5 and 6 to
    // the second.
    const int dono_do_endereco[] = {0, 1, 0, 1, 1, 0, 1};  // 3 and 4 addresses
    const int dono_do_contato[] = {1, 0, 1, 0, 1, 1};      // 2 and 4 contacts
    // The key doubles as the house number, so the numbers listed in the destination say which
    // origin rows arrived.
    for (int k = 1; k <= 7; ++k) {
        const int i = dono_do_endereco[k - 1];
        const QString numero = QString::number(k);
        Insere_Endereco_Cliente(*origem_, k, clientes[i], 1, "COB", numero);
        Insere_Endereco_Fornecedor(*origem_, k, fornecedores[i], 1, "COM", numero);
    }
    for (int k = 1; k <= 6; ++k) {
        const int i = dono_do_contato[k - 1];
        Insere_Contato_Cliente(*origem_, k, clientes[i], 1, QStringLiteral("FONE %1").arg(k));
        Insere_Contato_Fornecedor(*origem_, k, fornecedores[i], 1, QStringLiteral("FONE %1").arg(k));
    }

    // the numbers of a record's addresses and the names of its contacts, its CNPJ/CPF naming it
    auto filhos = [&](const char* tabela, const char* pessoa, const char* endereco, const char* contato,
                      const char* cnpj) {
        const QString dono =
            QStringLiteral("(SELECT %1_CODIGO FROM %2 WHERE %1_CNPJ_CIC = '%3')").arg(pessoa, tabela, cnpj);
        // Dropping the four characters "SCA_" from the table name leaves CLIENTE or FORNECEDOR,
        // which completes both the child table's name and its owner column. The owner subquery
        // goes in as the fourth argument and is used in both lists.
        return destino(QStringLiteral("SELECT (SELECT LIST(N, ',') FROM (SELECT %2_NUMERO AS N FROM SCA_ENDERECO%1 "
                                      "WHERE %2_CODIGO_%1 = %4 ORDER BY 1)) || ' | ' || "
                                      "(SELECT LIST(N, ',') FROM (SELECT %3_NOME AS N FROM SCA_CONTATO%1 "
                                      "WHERE %3_CODIGO_%1 = %4 ORDER BY 1)) FROM RDB$DATABASE")
                           .arg(QString::fromLatin1(tabela).mid(4), endereco, contato, dono));
    };
    auto confere = [&] {
        EXPECT_EQ(filhos("SCA_CLIENTE", "CLI", "ECL", "CCI", cpfs[0]), "1,3,6 | FONE 2,FONE 4");
        EXPECT_EQ(filhos("SCA_CLIENTE", "CLI", "ECL", "CCI", cpfs[1]), "2,4,5,7 | FONE 1,FONE 3,FONE 5,FONE 6");
        EXPECT_EQ(filhos("SCA_FORNECEDOR", "FOR", "EFO", "CFO", cnpjs[0]), "1,3,6 | FONE 2,FONE 4");
        EXPECT_EQ(filhos("SCA_FORNECEDOR", "FOR", "EFO", "CFO", cnpjs[1]), "2,4,5,7 | FONE 1,FONE 3,FONE 5,FONE 6");
    };
    Inclui_Clientes(base_);
    Inclui_Fornecedores(base_);
    confere();
    // The third of each kind is the "II" record, which has no children but still counts.
    EXPECT_EQ(base_.contexto.Clientes, 3);
    EXPECT_EQ(base_.contexto.Fornecedores, 3);

    // a second run recognises every record and adds nothing
    base_.contexto.Clientes = base_.contexto.Fornecedores = 0;
    Inclui_Clientes(base_);
    Inclui_Fornecedores(base_);
    confere();
    EXPECT_EQ(base_.contexto.Clientes + base_.contexto.Fornecedores, 0);
    // Totals over the whole tables catch what the lookup by document cannot: rows given to the
    // "II" owners or to nobody.
    for (const auto& [tabela, linhas] : {std::pair{"SCA_CLIENTE", "3"}, {"SCA_FORNECEDOR", "3"},
                                         {"SCA_ENDERECOCLIENTE", "7"}, {"SCA_ENDERECOFORNECEDOR", "7"},
                                         {"SCA_CONTATOCLIENTE", "6"}, {"SCA_CONTATOFORNECEDOR", "6"}})
        EXPECT_EQ(destino(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)), linhas) << tabela;
}

}  // namespace
