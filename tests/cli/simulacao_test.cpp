// The dry run: the whole run, every table of both databases left as it was, and a real run
// afterwards that adds exactly what the dry run announced. The summary and the report page of
// both count what the destination received.

#include "amostra_teste.h"
#include "bancos_teste.h"
#include "conteudo_banco.h"
#include "pessoas_dados.h"
#include "registro_teste.h"

#include "cli/amostra.h"
#include "cli/linha_comando.h"
#include "run/unificacao.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::teste;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Tables whose rows were only altered, or that got none, are left out. The result can therefore be
// compared as a whole map with the rows counted from the database contents, and at() on it throws
// for a table that received nothing.
std::map<std::string, long long> Incluidas(const db::Conexao& conexao) {
    std::map<std::string, long long> linhas;
    for (const auto& [tabela, l] : conexao.linhas_por_tabela())
        if (l.incluidas > 0) linhas[tabela.toStdString()] = l.incluidas;
    return linhas;
}

// Joins type, record and reason in the order the run recognised them, for example "Cliente|2 -
// BETO|pelo nome (cliente 11 do destino)". Comparing two lists therefore checks the order as well
// as the texts.
std::vector<std::string> Lista(const Base_Unificacao& base) {
    std::vector<std::string> lista;
    for (const auto& r : base.Reconhecidos())
        lista.push_back((r.tipo + u'|' + r.registro + u'|' + r.motivo).toStdString());
    return lista;
}

// Employees, clients (found by CNPJ and by name, new ones with addresses, contacts, new postal
// addresses and new classification lookups) and suppliers, with the origin's groups to mark.
class Simulacao_Execucao : public BancosTeste {
protected:
    // The base SetUp has to come first, since origem_ and destino_ are dereferenced right after
    // it. The rows below are chosen so that each way of matching and each kind of new row occurs,
    // and the expected counts in the tests follow from them: a row added here changes those
    // counts.
    void SetUp() override {
        BancosTeste::SetUp();
        auto& o = *origem_;
        auto& d = *destino_;
        executa(o, "INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_NOME) VALUES (1, 'LOJA CENTRO');"
                   "INSERT INTO SCA_GRUPOPRODUTOS (GPR_PK_GRUPOPRODUTO, GPR_CODIGO, GPR_DESCRICAO, GPR_TIPO, "
                   "GPR_CODIGO_USUARIO_INC, GPR_DT_INCLUSAO, GPR_HR_INCLUSAO) VALUES (1, 1, 'BEBIDAS', 'P', 0, "
                   "'01.01.2020', '30.12.1899');"
                   "INSERT INTO SCA_SUBGRUPO (SGR_PK_SUBGRUPO, SGR_CODIGO, SGR_DESCRICAO, SGR_CODIGO_USUARIO_INC, "
                   "SGR_DT_INCLUSAO, SGR_HR_INCLUSAO) VALUES (1, 1, 'REFRIGERANTES', 0, '01.01.2020', '30.12.1899')");

        // JOÃO has no counterpart and is the one employee to include. MARIA is origin code 2 and
        // "Maria" destination code 9, so the match has to ignore both the letter case and the
        // code.
        Insere_Funcionario(o, 1, "JOÃO");
        Insere_Funcionario(o, 2, "MARIA");
        Insere_Funcionario(d, 9, "Maria");

        // The inclusion columns are the same in several tables apart from the prefix. The lambda
        // takes its columns by value and appends to that copy, so "CCL_" gives
        // CCL_CODIGO_USUARIO_INC, CCL_DT_INCLUSAO and CCL_HR_INCLUSAO without touching the shared
        // list.
        const Colunas inclusao{{"CODIGO_USUARIO_INC", 0}, {"DT_INCLUSAO", Data(2020, 1, 1)},
                               {"HR_INCLUSAO", Data(1899, 12, 30)}};
        auto com_inclusao = [&](const QString& prefixo, Colunas colunas) {
            for (const auto& [nome, valor] : inclusao) colunas.emplace_back(prefixo + nome, valor);
            return colunas;
        };
        Insere(o, "SCA_CATEGORIACLIENTE",
               com_inclusao("CCL_", {{"CCL_PK_CATEGORIACLIENTE", 1}, {"CCL_DESCRICAO", "VAREJO"}}));
        Insere(o, "SCA_TIPO", {{"TIP_PK_TIPO", 1}, {"TIP_TIPO", "CLI"}, {"TIP_DESCRICAO", "PESSOA FISICA"}});
        Insere(o, "SCA_TIPO", {{"TIP_PK_TIPO", 2}, {"TIP_TIPO", "FOR"}, {"TIP_DESCRICAO", "DISTRIBUIDOR"}});
        Insere(o, "SCA_TIPOTRIBUTARIO", {{"TTR_PK_TIPO", 1}, {"TTR_DESCRICAO", "SIMPLES"}});
        Insere(o, "SCA_REGIAO", com_inclusao("REG_", {{"REG_PK_REGIAO", 1}, {"REG_DESCRICAO", "NORTE"}}));
        Insere_Tipo_Contato(o, 1, "TEL", "TELEFONE");
        Insere_Tipo_Contato(o, 2, "FAX", "FAX");
        Insere_Tipo_Contato(d, 1, "TEL", "TELEFONE");  // no FAX: that contact is logged and left out

        // the destination's keys lie above its generators, as the keys it drew itself would
        for (auto [c, chave] : {std::pair{&o, 1}, std::pair{&d, 101}}) {
            // The same district, city and postal address exist on both sides, under key 1 in the
            // origin and 101 in the destination. Reusing them takes a match by content, and a run
            // that copied or compared keys would add rows the expected counts don't have.
            Insere_Bairro(*c, chave, "CENTRO");
            Insere_Cidade(*c, chave, "BELO HORIZONTE");
            Insere_Uf(*c, "MG");
            Insere_Endereco_Correio(*c, chave, "RUA A", chave, chave, "MG", "30000000");
        }
        // Inserting a row with an explicit key does not advance its generator. With the generators
        // at 101 the next single draw gives 102, clear of the rows just inserted.
        executa(d, "SET GENERATOR GEN_BAI_PK_BAIRRO TO 101; SET GENERATOR GEN_CID_PK_CIDADE TO 101; "
                   "SET GENERATOR GEN_ECO_PK_ENDERECOCORREIO TO 101");
        // The one postal address the destination lacks, with its own district, city and state. A
        // client address and a supplier address both refer to it, yet one row is expected in each
        // of these four tables, so the second use has to find what the first one added.
        Insere_Bairro(o, 2, "JARDIM");
        Insere_Cidade(o, 2, "CONTAGEM");
        Insere_Uf(o, "SP");
        Insere_Endereco_Correio(o, 2, "RUA B", 2, 2, "SP", "32000000");

        // The names ANA SILVA and ANA differ, so only the shared CNPJ/CPF can match them, while
        // BETO is given no number and can only match by name. Destination codes end at 11, which
        // is why CAIO, the first new client, is reported as client 12.
        Insere_Cliente(d, 10, "ANA SILVA", {{"CLI_CNPJ_CIC", "52998224725"}});
        Insere_Cliente(d, 11, "BETO");
        Insere_Cliente(o, 1, "ANA", {{"CLI_CNPJ_CIC", "52998224725"}});
        Insere_Cliente(o, 2, "BETO");
        // CAIO brings lookups along: tax type 1 and region 1 exist only in the origin and must be
        // created before his row can point to them. Supplier BRAVO uses tax type 1 too, and it is
        // still expected only once.
        Insere_Cliente(o, 3, "CAIO",
                       {{"CLI_CNPJ_CIC", "39053344705"}, {"CLI_CODIGO_TIPOTRIBUTARIO", 1}, {"CLI_CODIGO_REGIAO", 1},
                        {"CLI_CODIGO_VENDEDOR", 1}});
        // One address uses the postal address both databases have and the other the new one, so
        // both paths run for the same client. His second contact is of type FAX, which the
        // destination lacks.
        Insere_Endereco_Cliente(o, 1, 3, 1, "RES", "10");
        Insere_Endereco_Cliente(o, 2, 3, 2, "COM", db::Valor());
        Insere_Contato_Cliente(o, 1, 3, 1, "CAIO CELULAR");
        Insere_Contato_Cliente(o, 2, 3, 2, "CAIO FAX");
        Insere_Cliente(o, 4, "DORA");
        Insere_Contato_Cliente(o, 3, 4, 1, "DORA");

        // Column values shared by the three suppliers, with Sobrepoe adding the ones particular to
        // each. ALFA and ALFA LTDA differ in name and share the CNPJ, so ALFA is recognised, and
        // BRAVO is the single supplier to include.
        const Colunas fornecedor{{"FOR_CODIGO_TIPO", 2}, {"FOR_CODIGO_USUARIO_INC", 7},
                                 {"FOR_DT_INCLUSAO", Data(2019, 5, 6)}, {"FOR_HR_INCLUSAO", Data(1899, 12, 30, 8)},
                                 {"FOR_DT_NASCIMENTO_FUNDACAO", Data(1990, 1, 2)}};
        Insere(d, "SCA_FORNECEDOR",
               Sobrepoe(fornecedor,
                        {{"FOR_CODIGO", 5}, {"FOR_NOME", "ALFA LTDA"}, {"FOR_CNPJ_CIC", "11222333000181"}}));
        Insere(o, "SCA_FORNECEDOR",
               Sobrepoe(fornecedor, {{"FOR_CODIGO", 1}, {"FOR_NOME", "ALFA"}, {"FOR_CNPJ_CIC", "11222333000181"}}));
        Insere(o, "SCA_FORNECEDOR",
               Sobrepoe(fornecedor, {{"FOR_CODIGO", 2}, {"FOR_NOME", "BRAVO"}, {"FOR_CODIGO_TIPOTRIBUTARIO", 1}}));
        Insere(o, "SCA_ENDERECOFORNECEDOR",
               com_inclusao("EFO_", {{"EFO_PK_ENDERECOFORNECEDOR", 1}, {"EFO_CODIGO_FORNECEDOR", 2},
                                     {"EFO_CODIGO_END_CORREIO", 2}, {"EFO_CODIGO_TIPO", "COM"}, {"EFO_NUMERO", "7"}}));
        Insere(o, "SCA_CONTATOFORNECEDOR",
               com_inclusao("CFO_", {{"CFO_PK_CONTATOFORNECEDOR", 1}, {"CFO_CODIGO_FORNECEDOR", 2},
                                     {"CFO_CODIGO_TIPO_CONTATO", 1}, {"CFO_NOME", "BRAVO VENDAS"}}));
    }

    // Both runs of a test must get identical options, or their logs and counters could not be
    // compared. Only the name of the duplicates report varies, so that a dry run and a real run
    // can each leave a file to read. Products are off here and are covered by the sample tests
    // further down.
    void opcoes(Operador_Gravador& operador, const QString& relatorio) {
        operador.opcoes.caminho_origem = caminho_origem_;
        operador.opcoes.caminho_destino = caminho_destino_;
        operador.opcoes.estab_destino = "2";
        operador.opcoes.produtos = false;
        operador.opcoes.clientes_duplicados = true;
        operador.arquivo_duplicados = pasta_->filePath(relatorio);
    }
    // The marker text tells a report that was never written from one that is empty, and shows up
    // as such in the failed comparison.
    QByteArray arquivo(const QString& nome) {
        QFile f(pasta_->filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem arquivo)");
    }
};

TEST_F(Simulacao_Execucao, deixa_os_dois_bancos_como_estavam_e_a_execucao_real_inclui_o_que_ela_anunciou) {
    // Both snapshots must precede the first run: they are the reference for the dry run, which may
    // change nothing, and for the real run, whose additions are the difference from destino_antes.
    const Conteudo origem_antes = Conteudo_Banco(*origem_);
    const Conteudo destino_antes = Conteudo_Banco(*destino_);

    // The flag is set before the run starts. The object has to outlive the run, because the row
    // counters and the recognised records are read from it afterwards.
    Base_Unificacao simulada;
    simulada.Define_Simulacao(true);
    Operador_Gravador op_simulado;
    opcoes(op_simulado, "Duplicados_simulacao.txt");
    ASSERT_TRUE(Executa_Unificacao(simulada, op_simulado)) << op_simulado.erros.join('\n').toStdString();

    EXPECT_EQ(Conteudo_Banco(*origem_), origem_antes);  // the "*" marks too
    EXPECT_EQ(Conteudo_Banco(*destino_), destino_antes);
    // Worked out from the fixture: the two clients are CAIO and DORA, each with one
    // SCA_CLIENTEEMPRESAMASTER row. The two client contacts are CAIO CELULAR and DORA, the third
    // being the FAX one left out. The two SCA_TIPO rows are the client type and the supplier type.
    const std::map<std::string, long long> anunciadas{
        {"SCA_BAIRRO", 1},           {"SCA_CATEGORIACLIENTE", 1},     {"SCA_CIDADE", 1},
        {"SCA_CLIENTE", 2},          {"SCA_CLIENTEEMPRESAMASTER", 2}, {"SCA_CONTATOCLIENTE", 2},
        {"SCA_CONTATOFORNECEDOR", 1}, {"SCA_EMPRESA", 1},              {"SCA_ENDERECOCLIENTE", 2},
        {"SCA_ENDERECOCORREIO", 1},  {"SCA_ENDERECOFORNECEDOR", 1},   {"SCA_FORNECEDOR", 1},
        {"SCA_FUNCIONARIO", 1},      {"SCA_REGIAO", 1},               {"SCA_TIPO", 2},
        {"SCA_TIPOTRIBUTARIO", 1},   {"SCA_UNIDADEFEDERATIVA", 1},
    };
    EXPECT_EQ(Incluidas(simulada.DB_DESTINO), anunciadas);
    // Each entry shows the origin's code in the record and the destination's code in the reason.
    // Included records such as JOÃO or BRAVO must not appear.
    EXPECT_EQ(Lista(simulada), (std::vector<std::string>{
                                   "Funcionário|2 - MARIA|pelo apelido MARIA (funcionário 9 do destino)",
                                   "Cliente|1 - ANA|pelo CNPJ/CPF 52998224725 (cliente 10 do destino)",
                                   "Cliente|2 - BETO|pelo nome (cliente 11 do destino)",
                                   "Fornecedor|1 - ALFA|pelo CNPJ/CPF 11222333000181 (fornecedor 5 do destino)",
                               }));
    // The report is compared byte by byte: accented letters are single bytes, F3 for ó, E7 and E3
    // for çã, and lines end in CR LF. A hex escape in a literal runs on while hex digits follow,
    // so it works here because the next letters are r and o.
    EXPECT_EQ(arquivo("Duplicados_simulacao.txt"),
              QByteArray("Relat\xF3rio de simula\xE7\xE3o: nada foi gravado nos bancos de dados; os clientes abaixo "
                         "seriam ignorados\r\n"
                         "Cliente: 1-ANA  -  Ignorado pelo CNPJ\r\n"
                         "Cliente: 2-BETO  -  Ignorado pelo NOME\r\n"));

    // The real run must come second, as after it the destination would already hold the new
    // records and a dry run would announce something else. A fresh base and operator start with
    // their own counters and messages.
    Base_Unificacao real;
    Operador_Gravador op_real;
    opcoes(op_real, "Duplicados.txt");
    ASSERT_TRUE(Executa_Unificacao(real, op_real)) << op_real.erros.join('\n').toStdString();

    // Two independent checks: the first counts rows really present in the destination, the second
    // compares the counters the two runs kept, altered rows included.
    EXPECT_EQ(Linhas_A_Mais(destino_antes, Conteudo_Banco(*destino_)), anunciadas);
    EXPECT_EQ(real.DB_DESTINO.linhas_por_tabela(), simulada.DB_DESTINO.linhas_por_tabela());
    EXPECT_EQ(real.DB_ORIGEM.linhas_por_tabela(), simulada.DB_ORIGEM.linhas_por_tabela());
    // The product group is marked in the origin even with products turned off, and the dry run
    // counts that change though it is undone. The next check shows that the real run does alter
    // the origin, so the earlier equality for the dry run was not met merely because nothing
    // touches it.
    EXPECT_EQ(simulada.DB_ORIGEM.linhas_por_tabela().at("SCA_GRUPOPRODUTOS").alteradas, 1);
    EXPECT_NE(Conteudo_Banco(*origem_), origem_antes);
    // the same steps, log lines, messages and counters
    EXPECT_EQ(op_simulado.status, op_real.status);
    EXPECT_EQ(op_simulado.log, op_real.log);
    // Looks for one known line in the log, since two empty logs would also be equal.
    EXPECT_THAT(op_real.log.join('\n').toStdString(), HasSubstr("contato \"CAIO FAX\" não incluído"));
    EXPECT_EQ(op_simulado.mensagens, op_real.mensagens);
    EXPECT_EQ(op_simulado.contadores, op_real.contadores);
    EXPECT_EQ(arquivo("Duplicados.txt"), QByteArray("Cliente: 1-ANA  -  Ignorado pelo CNPJ\r\n"
                                                    "Cliente: 2-BETO  -  Ignorado pelo NOME\r\n"));
    EXPECT_EQ(Lista(real), Lista(simulada));
}

// The dry run can hit this constraint because it sends its inserts to the destination and rolls
// them back at the end. CAIO's contact is named CAIO CELULAR and passes, so one client is complete
// before the run stops at DORA.
TEST_F(Simulacao_Execucao, registro_que_falha_nao_conta_e_a_simulacao_termina_como_a_execucao_real) {
    // the destination refuses DORA's contact: her record is undone and the run ends there
    executa(*destino_, "ALTER TABLE SCA_CONTATOCLIENTE ADD CONSTRAINT CK_TESTE CHECK (CCI_NOME <> 'DORA')");
    const Conteudo destino_antes = Conteudo_Banco(*destino_);
    const Conteudo origem_antes = Conteudo_Banco(*origem_);

    Base_Unificacao simulada;
    simulada.Define_Simulacao(true);
    Operador_Gravador op_simulado;
    opcoes(op_simulado, "Duplicados.txt");
    EXPECT_FALSE(Executa_Unificacao(simulada, op_simulado));
    // An assertion, because the next line indexes the first error and must not run on an empty
    // list.
    ASSERT_EQ(op_simulado.erros.size(), 1);
    EXPECT_THAT(op_simulado.erros[0].toStdString(), HasSubstr("CK_TESTE"));
    EXPECT_EQ(Conteudo_Banco(*destino_), destino_antes);
    EXPECT_EQ(Conteudo_Banco(*origem_), origem_antes);
    // The refused contact undoes DORA's whole record, so her client row has to leave the counters
    // too. Counting inserts as they are sent, without taking them back, would give 2 here.
    EXPECT_EQ(Incluidas(simulada.DB_DESTINO).at("SCA_CLIENTE"), 1);  // CAIO only
    EXPECT_TRUE(op_simulado.resumo.startsWith("Simulação terminada com erro: nada foi gravado; as linhas abaixo são "
                                              "as que seriam gravadas até o erro.\n"))
        << op_simulado.resumo.toStdString();

    // A failing real run keeps what it had completed before the error, and this is what makes the
    // comparison with the dry run possible: the rows left in the destination must equal the ones
    // the failed dry run counted. The message and the status steps must not depend on the mode
    // either.
    Base_Unificacao real;
    Operador_Gravador op_real;
    opcoes(op_real, "Duplicados.txt");
    EXPECT_FALSE(Executa_Unificacao(real, op_real));
    ASSERT_EQ(real.Falhas().size(), 1u);  // the record that ended the run, for the report
    EXPECT_EQ(real.Falhas()[0].registro, "Cliente: DORA");
    EXPECT_THAT(real.Falhas()[0].mensagem.toStdString(), HasSubstr("CK_TESTE"));
    EXPECT_EQ(op_real.erros, op_simulado.erros);
    EXPECT_EQ(op_real.status, op_simulado.status);
    EXPECT_EQ(Linhas_A_Mais(destino_antes, Conteudo_Banco(*destino_)), Incluidas(simulada.DB_DESTINO));
    EXPECT_TRUE(op_real.resumo.startsWith("Unificação terminada com erro: as linhas abaixo foram gravadas antes do "
                                          "erro e ficam nos bancos; execute novamente para continuar.\n"))
        << op_real.resumo.toStdString();
}

TEST_F(Simulacao_Execucao, linha_de_comando_mostra_as_linhas_por_tabela_e_os_registros_reconhecidos) {
    const Conteudo destino_antes = Conteudo_Banco(*destino_);
    QString saida, erros;
    QTextStream fluxo_saida(&saida), fluxo_erros(&erros);
    // The same choices as the fixture's opcoes, given as arguments: establishment 2 and no
    // products. The expected rows per table are therefore the ones of the first test.
    const QStringList argumentos{"--origem", caminho_origem_, "--destino", caminho_destino_, "--estab-destino", "2",
                                 "--sem-produtos", "--simular"};
    // Exit code 0 although a contact was left out: that is logged, but it is not a failed record,
    // and the summary below shows 000000 failures.
    ASSERT_EQ(cli::Executa_Linha_Comando(argumentos, fluxo_saida, fluxo_erros, cli::Progresso::Linhas), 0)
        << erros.toStdString();
    EXPECT_EQ(Conteudo_Banco(*destino_), destino_antes);
    // Progress goes to the error stream and the log line and summary to the output stream, so the
    // output can be compared in full while only the end of the progress is checked.
    EXPECT_TRUE(erros.endsWith("Fim do Processamento...\n")) << erros.toStdString();
    // The totals are the sums of the rows: 22 inserted in the destination, 2 altered in the
    // origin, one group and one subgroup. The first column is as wide as the longest table name,
    // SCA_CLIENTEEMPRESAMASTER in one table and SCA_GRUPOPRODUTOS in the other, so a longer name
    // in the list shifts every line of its table.
    EXPECT_EQ(saida.toStdString(),
              "Cliente 12: contato \"CAIO FAX\" não incluído, o tipo de contato \"FAX\" não existe no banco de destino\n"
              "Registros Importados\n"
              "  Funcionários:       000001\n"
              "  Clientes:           000002\n"
              "  Fornecedores:       000001\n"
              "  Produtos:           000000\n"
              "  Produtos por Estab: 000000\n"
              "Registros com falha: 000000\n"
              "\n"
              "Simulação concluída: nada foi gravado, as transações dos dois bancos foram desfeitas.\n"
              "\n"
              "Linhas que seriam gravadas no banco de DESTINO\n"
              "  Tabela                    Incluídas  Alteradas\n"
              "  SCA_BAIRRO                        1          0\n"
              "  SCA_CATEGORIACLIENTE              1          0\n"
              "  SCA_CIDADE                        1          0\n"
              "  SCA_CLIENTE                       2          0\n"
              "  SCA_CLIENTEEMPRESAMASTER          2          0\n"
              "  SCA_CONTATOCLIENTE                2          0\n"
              "  SCA_CONTATOFORNECEDOR             1          0\n"
              "  SCA_EMPRESA                       1          0\n"
              "  SCA_ENDERECOCLIENTE               2          0\n"
              "  SCA_ENDERECOCORREIO               1          0\n"
              "  SCA_ENDERECOFORNECEDOR            1          0\n"
              "  SCA_FORNECEDOR                    1          0\n"
              "  SCA_FUNCIONARIO                   1          0\n"
              "  SCA_REGIAO                        1          0\n"
              "  SCA_TIPO                          2          0\n"
              "  SCA_TIPOTRIBUTARIO                1          0\n"
              "  SCA_UNIDADEFEDERATIVA             1          0\n"
              "  Total                            22          0\n"
              "\n"
              "Linhas que seriam gravadas no banco de ORIGEM\n"
              "  Tabela             Incluídas  Alteradas\n"
              "  SCA_GRUPOPRODUTOS          0          1\n"
              "  SCA_SUBGRUPO               0          1\n"
              "  Total                      0          2\n"
              "\n"
              "Registros já existentes no destino (não seriam incluídos): 4\n"
              "  Funcionário  2 - MARIA  -  pelo apelido MARIA (funcionário 9 do destino)\n"
              "  Cliente      1 - ANA  -  pelo CNPJ/CPF 52998224725 (cliente 10 do destino)\n"
              "  Cliente      2 - BETO  -  pelo nome (cliente 11 do destino)\n"
              "  Fornecedor   1 - ALFA  -  pelo CNPJ/CPF 11222333000181 (fornecedor 5 do destino)\n");
}

TEST_F(Simulacao_Execucao, simular_com_confirmar_a_cada_e_uso_incorreto) {
    // Covers both orders of the two options and both ways of giving a value, as a separate
    // argument and after an equals sign.
    for (const QStringList& extras : {QStringList{"--simular", "--confirmar-a-cada", "2"},
                                      QStringList{"--confirmar-a-cada=2", "--simular"}}) {
        // Declared inside the loop so that the second case starts with empty texts. Otherwise
        // startsWith could be satisfied by the message of the first.
        QString saida, erros;
        QTextStream fluxo_saida(&saida), fluxo_erros(&erros);
        EXPECT_EQ(cli::Executa_Linha_Comando(QStringList{"--origem", caminho_origem_, "--destino", caminho_destino_} +
                                                 extras,
                                             fluxo_saida, fluxo_erros, cli::Progresso::Linhas),
                  cli::kUsoIncorreto)
            << extras.join(' ').toStdString();
        EXPECT_TRUE(erros.startsWith("unificacao-cli: As opções --simular e --confirmar-a-cada não podem ser usadas "
                                     "juntas: a simulação não confirma nada no banco de dados\n"))
            << erros.toStdString();
        // A usage error is reported on the error stream alone, leaving the output empty for
        // whoever reads the summary from it.
        EXPECT_EQ(saida, "");
    }
}

}  // namespace

namespace {

// The demonstration's sample covers every product step: matches by barcode, by description and
// reference and by patrimony number, prices, costs, taxation, stock balances summed into one
// destination row, a product that fails. A dry run over it changes neither database, and the
// real run that follows adds what it announced (plus the journal of merged balances and the
// template of the establishment's product rows, which a dry run does not create).
TEST(Simulacao_Produtos, amostra_inteira_sem_mudar_os_bancos_e_a_execucao_real_inclui_o_anunciado) {
    const Amostra_Teste amostra;
    const QString& origem = amostra.origem;
    const QString& destino = amostra.destino;
    // Conteudo_De is static, so its address is a plain function pointer and can be called with
    // just a database path.
    const auto conteudo = &Amostra_Teste::Conteudo_De;
    const auto opcoes = [&](Operador_Gravador& op) { amostra.Opcoes(op); };
    const Conteudo origem_antes = conteudo(origem), destino_antes = conteudo(destino);

    Base_Unificacao simulada;
    simulada.Define_Simulacao(true);
    Operador_Gravador op_simulado;
    opcoes(op_simulado);
    ASSERT_TRUE(Executa_Unificacao(simulada, op_simulado)) << op_simulado.erros.join('\n').toStdString();
    EXPECT_EQ(conteudo(origem), origem_antes);
    EXPECT_EQ(conteudo(destino), destino_antes);
    // Incluidas drops tables without insertions, so a table that got none makes at() throw and
    // fails the test instead of yielding a 0.
    const auto anunciadas = Incluidas(simulada.DB_DESTINO);
    EXPECT_EQ(anunciadas.at("SCA_ITEM"), 5);  // seven counted, two of them failed
    EXPECT_GT(anunciadas.at("SCA_TABELAPRECOITEMEMPRESA"), 0);
    EXPECT_GT(anunciadas.at("SCA_ITEMTRIBITEMEMPRESA"), 0);
    // The separator is part of the prefix, so a longer type name that merely begins with Produto
    // would not be counted.
    std::vector<std::string> produtos;
    for (const std::string& r : Lista(simulada))
        if (r.starts_with("Produto|")) produtos.push_back(r);
    EXPECT_EQ(produtos.size(), 5u);  // barcode, patrimony number, description and reference (three)

    Base_Unificacao real;
    Operador_Gravador op_real;
    opcoes(op_real);
    ASSERT_TRUE(Executa_Unificacao(real, op_real)) << op_real.erros.join('\n').toStdString();
    // Not const, because the two tables with no counterpart in the dry run are checked and then
    // erased before the maps are compared whole. Indexing a missing table gives 0 and fails its
    // check, and the erase also removes the entry that indexing created.
    auto incluidas = Linhas_A_Mais(destino_antes, conteudo(destino));
    EXPECT_GT(incluidas["UNIFICACAO_SALDO_INCLUIDO"], 0);
    incluidas.erase("UNIFICACAO_SALDO_INCLUIDO");
    // the template of the establishment's new product rows, which a dry run chooses in memory
    EXPECT_EQ(incluidas["UNIFICACAO_MODELO_ESTAB"], 1);
    incluidas.erase("UNIFICACAO_MODELO_ESTAB");
    EXPECT_EQ(incluidas, anunciadas);
    EXPECT_EQ(op_simulado.log, op_real.log);
    EXPECT_EQ(op_simulado.contadores, op_real.contadores);
}

// The rows inserted per table in the report page's table under `titulo`, the tables with none left out.
std::map<std::string, long long> Incluidas_Na_Pagina(const QString& pagina, const QString& titulo) {
    // Cuts the page from the exact heading to the next end of table, so rows of other tables are
    // not read. When either mark is missing, the returned map holds an entry naming the title,
    // which makes the comparison fail with a readable cause.
    const qsizetype inicio = pagina.indexOf("<h2>" + titulo + "</h2>");
    const qsizetype fim = pagina.indexOf("</table>", inicio);
    if (inicio < 0 || fim < 0) return {{"sem a tabela " + titulo.toStdString(), 0}};
    // The second group is the first numeric cell of the row, the inserted count. Altered rows are
    // not captured, and counts of zero are dropped below to match the other maps.
    static const QRegularExpression linha(R"(<tr><td>(\w+)</td><td class="num">(\d+)</td>)");
    std::map<std::string, long long> linhas;
    for (const QRegularExpressionMatch& m : linha.globalMatch(pagina.mid(inicio, fim - inicio)))
        if (m.captured(2).toLongLong() > 0) linhas[m.captured(1).toStdString()] = m.captured(2).toLongLong();
    return linhas;
}

// The same from the summary's table under `titulo` on standard output.
std::map<std::string, long long> Incluidas_No_Resumo(const QString& saida, const QString& titulo) {
    // The line break after the title demands that the title end its line, and the blank line after
    // the table closes the search. A table printed last, with no blank line behind it, would count
    // as missing.
    const qsizetype inicio = saida.indexOf(titulo + "\n");
    const qsizetype fim = saida.indexOf("\n\n", inicio);
    if (inicio < 0 || fim < 0) return {{"sem a tabela " + titulo.toStdString(), 0}};
    // Matches one whole line at a time: "  SCA_TIPO   2   0" gives SCA_TIPO and 2. The column
    // headings have no digits and don't match, but the Total line does, so it is excluded by name
    // in the loop.
    static const QRegularExpression linha(R"(^  (\w+) +(\d+) +\d+$)", QRegularExpression::MultilineOption);
    std::map<std::string, long long> linhas;
    for (const QRegularExpressionMatch& m : linha.globalMatch(saida.mid(inicio, fim - inicio)))
        if (m.captured(1) != u"Total" && m.captured(2).toLongLong() > 0)
            linhas[m.captured(1).toStdString()] = m.captured(2).toLongLong();
    return linhas;
}

TEST(Relatorio_Amostra, simulacao_e_execucao_real_relatam_as_linhas_que_o_destino_recebeu_e_as_falhas) {
    const Amostra_Teste amostra;
    // Returns the exit code and hands the standard output back through the parameter. Both runs
    // use the same arguments apart from the extras, so any difference between the reports comes
    // from those.
    auto unifica = [&](const QStringList& extras, QString& saida) {
        QString erros;
        QTextStream fluxo_saida(&saida), fluxo_erros(&erros);
        return cli::Executa_Linha_Comando(
            QStringList{"--origem", amostra.origem, "--destino", amostra.destino, "--estab-destino", "2"} + extras,
            fluxo_saida, fluxo_erros, cli::Progresso::Linhas);
    };
    // An unreadable file gives an empty text. The searches in it then find no table and the
    // comparisons fail.
    auto le = [](const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const Conteudo antes = Amostra_Teste::Conteudo_De(amostra.destino);

    // the sample's two failing products: the run completes with failures, the dry run as well
    QString saida_simulada, saida;
    const QString pagina_simulada_em = amostra.pasta.filePath("simulacao.html");
    // The dry run goes first, while the destination still lacks the records. These are assertions
    // because the rest reads the pages the two runs write.
    ASSERT_EQ(unifica({"--simular", "--relatorio", pagina_simulada_em}, saida_simulada), cli::kConcluidaComFalhas);
    const QString pagina_em = amostra.pasta.filePath("relatorio.html");
    ASSERT_EQ(unifica({"--relatorio", pagina_em}, saida), cli::kConcluidaComFalhas);

    std::map<std::string, long long> incluidas = Linhas_A_Mais(antes, Amostra_Teste::Conteudo_De(amostra.destino));
    const QString pagina = le(pagina_em), pagina_simulada = le(pagina_simulada_em);
    // The real run's page and summary must list every table that grew, so they are compared before
    // the two erasures below, and the dry run's page after them. The titles differ in case:
    // "destino" on the page, "DESTINO" in the summary.
    EXPECT_EQ(Incluidas_Na_Pagina(pagina, "Linhas gravadas no banco de destino"), incluidas);
    EXPECT_EQ(Incluidas_No_Resumo(saida, "Linhas gravadas no banco de DESTINO"), incluidas);
    // the journal of merged balances and the template of the establishment's product rows, which a
    // dry run keeps in memory
    incluidas.erase("UNIFICACAO_SALDO_INCLUIDO");
    incluidas.erase("UNIFICACAO_MODELO_ESTAB");
    EXPECT_EQ(Incluidas_Na_Pagina(pagina_simulada, "Linhas que seriam gravadas no banco de destino"), incluidas);

    EXPECT_THAT(pagina_simulada.toStdString(), HasSubstr("<h1>Relatório da simulação da unificação</h1>"));
    EXPECT_THAT(pagina.toStdString(), HasSubstr("<h1>Relatório da unificação</h1>"));
    // Failures and recognised products must read the same in both pages: a dry run finds the
    // missing CFOP just as the real run does, and the failed product is listed with its reason.
    for (const QString& p : {pagina, pagina_simulada}) {
        EXPECT_THAT(p.toStdString(), HasSubstr("Registros com falha (não incluídos): 2</h2>"));
        EXPECT_THAT(p.toStdString(), HasSubstr("<tr><td>Produto: 9501 - ÁGUA MINERAL COM GÁS 500ML</td>"
                                               "<td><pre>CFOP 5.949 não existe no banco de destino</pre></td></tr>"));
        EXPECT_THAT(p.toStdString(), HasSubstr("<td>Produto</td><td>PAT0001 - NOTEBOOK DELL LATITUDE</td>"
                                               "<td>pelo número de patrimônio PAT0001</td>"));
    }
    // Checked for the real run only, as the dry run words this heading differently, with "não
    // seriam incluídos".
    EXPECT_THAT(pagina.toStdString(), HasSubstr("Registros já existentes no destino (não incluídos): 9</h2>"));
    EXPECT_THAT(saida.toStdString(), HasSubstr("\nRegistros já existentes no destino (não incluídos): 9\n"));
}

// The sample's head office is establishment 1 of its destination: a run into it says so before
// anything else is logged, in the dry run's log lines, its run log and its report page; a run into
// a new establishment says nothing of the kind.
TEST(Relatorio_Amostra, unificacao_no_estabelecimento_que_o_destino_ja_tem_e_dita_no_log_e_no_relatorio) {
    const Amostra_Teste amostra;
    const Conteudo antes = Amostra_Teste::Conteudo_De(amostra.destino);
    const QString linha = "O estabelecimento 1 (MATRIZ) já existe no banco de destino: os registros da origem serão "
                          "unidos aos dele";
    // The two cases differ only in the establishment number. The status text is expected in both,
    // so each case has something that must appear, while the notice may appear only in the first.
    const struct {
        const char* estab;
        bool existe;
        const char* status;
    } casos[] = {{"1", true, "Unindo ao Estabelecimento 1 do Banco de Destino\n"},
                 {"2", false, "Incluindo o Novo Estabelecimento no Banco de Destino\n"}};
    // Both cases can share one sample because each is a dry run and leaves the destination
    // unchanged for the next, which the last check of the test confirms. The page and log names
    // carry the establishment number so that neither case reads the other's files.
    for (const auto& caso : casos) {
        const QString pagina_em = amostra.pasta.filePath(QStringLiteral("simulacao-%1.html").arg(caso.estab));
        const QString log_em = amostra.pasta.filePath(QStringLiteral("simulacao-%1.log").arg(caso.estab));
        QString saida, erros;
        QTextStream fluxo_saida(&saida), fluxo_erros(&erros);
        ASSERT_EQ(cli::Executa_Linha_Comando({"--origem", amostra.origem, "--destino", amostra.destino, "--estab-destino",
                                              caso.estab, "--simular", "--relatorio", pagina_em, "--log-arquivo", log_em},
                                             fluxo_saida, fluxo_erros, cli::Progresso::Linhas),
                  cli::kConcluidaComFalhas)
            << erros.toStdString();
        QFile pagina(pagina_em);
        ASSERT_TRUE(pagina.open(QIODevice::ReadOnly));
        const std::string html = QString::fromUtf8(pagina.readAll()).toStdString();
        const QStringList registro = Linhas_Do_Registro(log_em);
        if (caso.existe) {
            // startsWith checks that the notice precedes all other output. In the run log an
            // entire line has to equal it, with "Log: " in front.
            EXPECT_TRUE(saida.startsWith(linha + "\n")) << saida.left(300).toStdString();
            EXPECT_TRUE(registro.contains("Log: " + linha)) << registro.join('\n').toStdString();
            EXPECT_THAT(html, HasSubstr(linha.toStdString()));
        } else {
            // Searches for the fixed part of the sentence, without number or name, so that a
            // notice about any other establishment would also be caught.
            EXPECT_THAT(saida.toStdString(), Not(HasSubstr("já existe no banco de destino")));
            EXPECT_THAT(registro.join('\n').toStdString(), Not(HasSubstr("já existe no banco de destino")));
            EXPECT_THAT(html, Not(HasSubstr("já existe no banco de destino")));
        }
        EXPECT_THAT(erros.toStdString(), HasSubstr(caso.status));
    }
    EXPECT_EQ(Amostra_Teste::Conteudo_De(amostra.destino), antes);
}

}  // namespace
