// unificacao-cli as a program: exit status, standard output and standard error; and the sample
// databases of the demonstration.

#include "bancos_teste.h"
#include "base/versao.h"
#include "cli/amostra.h"
#include "cli/linha_comando.h"
#include "programa.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gmock/gmock.h>

#include "aplicacao_teste.h"

using namespace unificacao;
using ::testing::HasSubstr;

namespace {

// The call is made by the initialiser of a namespace variable, so that the registration happens
// before the tests run. The pointer is not used afterwards.
const auto* const aplicacao = teste::Registra_Aplicacao_Teste();

using teste::Executa_Programa;
using teste::Resultado;

// The summary of a run that imported nothing, ending with the count of failed records. Tests
// compare it character by character, so the spacing and the final line break are part of the
// expectation.
const QString kResumoVazio = QStringLiteral(
    "Registros Importados\n"
    "  Funcionários:       000000\n"
    "  Clientes:           000000\n"
    "  Fornecedores:       000000\n"
    "  Produtos:           000000\n"
    "  Produtos por Estab: 000000\n"
    "Registros com falha: 000000\n");

// What standard output ends with after a run that wrote nothing, `desfecho` saying why.
QString Nada_Gravado(const QString& desfecho) {
    // Builds the whole of standard output from the outcome alone: a failed run and an interrupted
    // one differ only in the words before the colon. Even with nothing written, the section on
    // rows and the one on existing records still appear.
    return kResumoVazio + "\n" + desfecho +
           ": nada foi gravado nos bancos de dados.\n"
           "\n"
           "Linhas gravadas no banco de DESTINO\n"
           "  nenhuma linha\n"
           "\n"
           "Registros já existentes no destino: nenhum\n";
}

TEST(Programa, uso_incorreto_sai_com_2_e_diz_na_saida_de_erros_so_o_erro_e_onde_ver_a_ajuda) {
    // The names o.fdb and d.fdb stand for no database made by this test: the arguments are refused
    // before a connection is tried, which is what status 2 tells apart from the 1 of a failed run.
    const std::pair<QStringList, QString> casos[] = {
        {{"--origem", "o.fdb", "--destino", "d.fdb", "--desconhecida"}, "Opção desconhecida: --desconhecida"},
        {{"--destino", "d.fdb"}, "Falta a opção obrigatória --origem"},
        // no default destination establishment: the first one is most often a head office in use
        {{"--origem", "o.fdb", "--destino", "d.fdb"}, "Falta a opção obrigatória --estab-destino"},
        {{"--origem", "o.fdb", "--destino", "d.fdb", "--verificar", "codigo"}, "Valor inválido para --verificar"},
    };
    for (const auto& [argumentos, mensagem] : casos) {
        const Resultado r = Executa_Programa(argumentos);
        EXPECT_EQ(r.codigo, 2) << mensagem.toStdString();
        // Only the start is compared, since the message may go on, as it does for --verificar with
        // the rejected value.
        EXPECT_TRUE(r.erros.startsWith("unificacao-cli: " + mensagem)) << r.erros.toStdString();
        // two lines, so the error stays on screen: not the whole help after it
        EXPECT_TRUE(r.erros.endsWith("\nUse --help para ver todas as opções.\n")) << r.erros.toStdString();
        // Two line breaks in all, one for the message and one for the hint, so the message itself
        // has to stay on a single line.
        EXPECT_EQ(r.erros.count(u'\n'), 2) << r.erros.toStdString();
        EXPECT_EQ(r.saida.toStdString(), "");
    }
}

TEST(Programa, ajuda_vai_para_a_saida_padrao_e_sai_com_0) {
    const Resultado r = Executa_Programa({"--help"});
    EXPECT_EQ(r.codigo, 0);
    // The process is compared with the text the function returns in this test, so the help can be
    // reworded without changing the expectation here.
    EXPECT_EQ(r.saida.toStdString(), cli::Texto_Uso().toStdString());
    EXPECT_EQ(r.erros.toStdString(), "");
}

TEST(Programa, versao_do_projeto_na_saida_padrao_e_sai_com_0) {
    // asked alongside the options of a run, it still runs nothing
    for (const QStringList& argumentos : {QStringList{"--versao"}, QStringList{"--origem", "o.fdb", "--versao"}}) {
        // In the second case the destination is missing, and that is not reported: asking for the
        // version comes before the check of required options.
        const Resultado r = Executa_Programa(argumentos);
        EXPECT_EQ(r.codigo, 0);
        EXPECT_EQ(r.saida.toStdString(), std::string("unificacao-cli ") + kVersaoPrograma + "\n");
        // The line above would accept whatever text the constant holds; this one requires three
        // numbers separated by dots.
        EXPECT_THAT(r.saida.toStdString(), ::testing::MatchesRegex("unificacao-cli [0-9]+\\.[0-9]+\\.[0-9]+\n"));
        EXPECT_EQ(r.erros.toStdString(), "");
    }
}

class Execucao_Programa : public teste::BancosTeste {
protected:
    // The base class has to prepare the two databases first, because the inserts below use them.
    // The data gives one employee to include and one to recognise: the origin's MARIA, code 2, and
    // the destination's Maria, code 9, have nicknames that differ only in case.
    void SetUp() override {
        BancosTeste::SetUp();
        executa(*origem_,
                "INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_NOME) VALUES (1, 'LOJA CENTRO');"
                "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, "
                "FUN_OPERADOR_ECF) VALUES (1, 'JOÃO D''ÁVILA', 'JOÃO', 'X', 'S', 'N');"
                "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, "
                "FUN_OPERADOR_ECF) VALUES (2, 'MARIA', 'MARIA', 'X', 'S', 'N')");
        executa(*destino_,
                "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, "
                "FUN_OPERADOR_ECF) VALUES (9, 'MARIA', 'Maria', 'X', 'S', 'N')");
    }
    // The program opens the files itself: the embedded engine lets one process hold a file.
    Resultado executa_programa(const QStringList& extras) {
        // Expects both connections open, as SetUp leaves them, and opens them again afterwards, so
        // that a test can query the databases before and after the run.
        origem_->fecha();
        destino_->fecha();
        const Resultado r =
            Executa_Programa(QStringList{"--origem", caminho_origem_, "--destino", caminho_destino_} + extras);
        origem_->abre();
        destino_->abre();
        return r;
    }
};

TEST_F(Execucao_Programa, execucao_concluida_sai_com_0_com_andamento_e_resumo) {
    const Resultado r = executa_programa({"--estab-destino", "2"});
    EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
    // The whole text is compared, so an extra warning on standard error fails the test too. Both
    // employees get a status line, although only one of them is included.
    EXPECT_EQ(r.erros.toStdString(),
              "Conectando ao Banco de Origem\n"
              "Conectando ao Banco de Destino\n"
              "Incluindo o Novo Estabelecimento no Banco de Destino\n"
              "Funcionário: JOÃO D'ÁVILA\n"
              "Funcionário: MARIA\n"
              "Clientes: nenhum na origem\n"
              "Produtos: nenhum na origem\n"
              "Fim do Processamento...\n");
    // after the counters, the rows each table received and what was found already in the destination
    EXPECT_EQ(r.saida.toStdString(),
              QString(kResumoVazio).replace("Funcionários:       000000", "Funcionários:       000001").toStdString() +
                  "\n"
                  "Unificação concluída: as linhas abaixo foram gravadas nos bancos de dados.\n"
                  "\n"
                  "Linhas gravadas no banco de DESTINO\n"
                  "  Tabela           Incluídas  Alteradas\n"
                  "  SCA_EMPRESA              1          0\n"
                  "  SCA_FUNCIONARIO          1          0\n"
                  "  Total                    2          0\n"
                  "\n"
                  "Registros já existentes no destino (não incluídos): 1\n"
                  "  Funcionário  2 - MARIA  -  pelo apelido MARIA (funcionário 9 do destino)\n");
    // João keeps code 1, which is free in the destination, and belongs to establishment 2. The
    // accents and the apostrophe have to survive the trip through both databases.
    EXPECT_EQ(texto(*destino_, "SELECT LIST(FUN_NOME || '/' || FUN_CODIGO_EMPRESA, ';') FROM SCA_FUNCIONARIO "
                               "WHERE FUN_CODIGO = 1"),
              "JOÃO D'ÁVILA/2");
    // The destination had no establishment 2, so the run created it, with the new code placed
    // before the origin's name. This is the single SCA_EMPRESA row in the table of written rows.
    EXPECT_EQ(texto(*destino_, "SELECT EMP_NOME FROM SCA_EMPRESA WHERE EMP_CODIGO = 2"), "2 - LOJA CENTRO");
}

TEST_F(Execucao_Programa, usuario_da_linha_de_comando_e_o_usuario_das_conexoes) {
    // the tables belong to the user who created them: another user may not read them
    const Resultado r = executa_programa({"--estab-destino", "1", "--usuario", "OPERADOR"});
    EXPECT_EQ(r.codigo, 1);
    // The refusal shows that the name given reached the connection: the run stops at a table it
    // has to read, and the program ends with 1, as for other errors of a run.
    EXPECT_THAT(r.erros.toStdString(), HasSubstr("no permission for SELECT access to TABLE SCA_INSTALACAOGLOBAL"));
}

TEST_F(Execucao_Programa, falha_sai_com_1_e_a_mensagem_da_caixa_de_erro_na_saida_de_erros) {
    // The run asks for ID 2143 exactly enough that a higher one, 2150, is refused as well.
    executa(*destino_, "UPDATE SCA_INSTALACAOGLOBAL SET INS_ID_ATUALIZACAO_GDB = 2150");
    const Resultado r = executa_programa({"--estab-destino", "1"});
    EXPECT_EQ(r.codigo, 1);
    // The closing status is written even when the run fails, and the error comes after it, as the
    // last thing on the screen.
    EXPECT_TRUE(r.erros.endsWith("Fim do Processamento...\n"
                                 "Para executar esta rotina o banco de dados tem que estar na versão "
                                 "Versão: 2.046.r004.b - SVN: 9554 com o ID 2143.\n"))
        << r.erros.toStdString();
    EXPECT_EQ(r.saida.toStdString(), Nada_Gravado("Unificação terminada com erro").toStdString());
    // No establishment was left behind by the failed run, and the single employee counted next is
    // the one that SetUp inserted.
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_EMPRESA"), 0);
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_FUNCIONARIO"), 1);
}

TEST_F(Execucao_Programa, interrupcao_para_no_primeiro_ponto_de_andamento_sem_gravar_e_sai_com_130) {
    // in process: the signal handler only asks, the run stops at its next progress point
    QString saida, erros;
    QTextStream fluxo_saida(&saida), fluxo_erros(&erros);
    // The request is made before the run starts and is still honoured, so starting a run must not
    // clear it. It is state of the whole process, not of one run.
    cli::Pede_Interrupcao();
    // Runs in this process, so the fixture's connections can stay open, unlike in
    // executa_programa, where another process needs the files.
    const int codigo = cli::Executa_Linha_Comando({"--origem", caminho_origem_, "--destino", caminho_destino_,
                                                   "--estab-destino", "1"},
                                                  fluxo_saida, fluxo_erros, cli::Progresso::Linhas);
    // Without this the request would remain and stop the later tests that run the merge in this
    // same process. It comes before the checks so that it is done whatever they find.
    cli::Limpa_Interrupcao();
    EXPECT_EQ(codigo, 130);
    // The run stops before the destination's connection is announced. The closing status still
    // appears, and the message is the one for the operator's request.
    EXPECT_EQ(erros.toStdString(),
              "Conectando ao Banco de Origem\n"
              "Fim do Processamento...\n"
              "Unificação interrompida a pedido do operador.\n");
    EXPECT_EQ(saida.toStdString(), Nada_Gravado("Unificação interrompida").toStdString());
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_FUNCIONARIO"), 1);
}

// ---------------------------------------------------------------------------------------------
// The demonstration's sample

class Amostra : public ::testing::Test {
protected:
    QString caminho(const char* nome) { return pasta_.filePath(nome); }
    static QString semente(const char* nome) { return QStringLiteral(UNIFICACAO_AMOSTRA_DIR "/") + nome; }
    // gtest creates a new fixture object for each test, so each one has its own folder, and the
    // folder is removed with its databases when the object is destroyed.
    QTemporaryDir pasta_;
};

TEST_F(Amostra, a_unificacao_da_amostra_mostra_cada_regra_dos_funcionarios) {
    cli::Cria_Amostra(caminho("origem.fdb"), semente("origem.sql"), teste::Pasta_Esquema());
    cli::Cria_Amostra(caminho("destino.fdb"), semente("destino.sql"), teste::Pasta_Esquema());
    QString saida, erros;
    QTextStream fluxo_saida(&saida), fluxo_erros(&erros);
    // Status 3 means that the run reached its end but some records failed, which differs from the
    // 1 of a run that stopped with an error.
    EXPECT_EQ(cli::Executa_Linha_Comando({"--origem", caminho("origem.fdb"), "--destino", caminho("destino.fdb"),
                                          "--estab-destino", "2"},
                                         fluxo_saida, fluxo_erros, cli::Progresso::Linhas),
              3)  // the sample's two products made to fail
        << erros.toStdString();
    // These four are the employees that end in establishment 2 in the list below: codes 10, 13, 20
    // and 21. The other three belong to establishment 1.
    EXPECT_THAT(saida.toStdString(), HasSubstr("Funcionários:       000004"));

    db::Conexao destino("DESTINO");
    destino.define_caminho(caminho("destino.fdb"));
    destino.abre();
    QStringList funcionarios;
    destino.executa("SELECT FUN_CODIGO || ' ' || FUN_NOME || ' ' || FUN_APELIDO || ' ' || FUN_CODIGO_EMPRESA "
                    "FROM SCA_FUNCIONARIO ORDER BY FUN_CODIGO",
                    {}, [&](std::vector<db::Valor>& linha) { funcionarios << linha[0].texto(); });
    // Two conflicts are solved differently. A code already in use is replaced by another, here 13
    // in place of 12. A name already in use is kept but gets the employee's code in front, giving
    // "21-PAULO HENRIQUE LIMA".
    EXPECT_EQ(funcionarios.join('\n').toStdString(), QStringList({
                                "1 ADMINISTRADOR ADMIN 1",
                                "5 MARIA CONCEIÇÃO SANTOS Maria 1",    // the origin's "MARIA": known
                                "10 JOÃO D'ÁVILA JOÃO 2",              // accents and apostrophe intact
                                "12 PAULO HENRIQUE LIMA PAULO 1",
                                "13 ANTÔNIO CARLOS PEREIRA TONHO 2",   // code 12 was taken
                                "20 FRANCISCA DE ASSUNÇÃO CHICA 2",
                                "21 21-PAULO HENRIQUE LIMA PAULINHO 2",  // name was taken
                            }).join('\n').toStdString());
    destino.fecha();
}

TEST_F(Amostra, a_unificacao_da_amostra_mostra_cada_regra_dos_produtos) {
    // The seed that is asked for comes first, and its companions follow in alphabetical order. The
    // list is compared as a whole, so the order is part of the rule.
    EXPECT_EQ(cli::Sementes_Da_Amostra(semente("origem.sql")),
              QStringList({semente("origem.sql"), semente("origem_precos.sql"), semente("origem_produtos.sql"),
                           semente("origem_tributacao.sql")}));
    cli::Cria_Amostra(caminho("origem.fdb"), semente("origem.sql"), teste::Pasta_Esquema());
    cli::Cria_Amostra(caminho("destino.fdb"), semente("destino.sql"), teste::Pasta_Esquema());
    QString saida, erros;
    QTextStream fluxo_saida(&saida), fluxo_erros(&erros);
    EXPECT_EQ(cli::Executa_Linha_Comando({"--origem", caminho("origem.fdb"), "--destino", caminho("destino.fdb"),
                                          "--estab-destino", "2"},
                                         fluxo_saida, fluxo_erros, cli::Progresso::Linhas),
              3)
        << erros.toStdString();
    // the two failed products are not counted as imported, and the summary says they failed
    EXPECT_THAT(saida.toStdString(), HasSubstr("Produtos:           000005"));
    // The two failures are the soap powder without an alternative code and the product whose CFOP
    // is missing in the destination. The rice and the notebook are reported as already existing
    // and are not counted here.
    EXPECT_THAT(saida.toStdString(), HasSubstr("Registros com falha: 000002"));
    for (const char* linha :
         {"Item ARROZ TIPO 1 5KG - referência: T1-5KG já existe no destino\n",
          "Item NOTEBOOK DELL LATITUDE - patrimônio número PAT0001 - imobilizado - número de patrimônio já existe "
          "no destino\n",
          "Falha ao incluir produto -SABÃO EM PÓ 1KG\nProduto SABÃO EM PÓ 1KG não foi incluído: a coluna "
          "ITE_CODIGO_ALTERNATIVO de SCA_ITEM precisa de um valor e a origem não o tem\n"
          "Field 'ITE_CODIGO_ALTERNATIVO' must have a value\n",
          "Falha ao incluir produto 9501-ÁGUA MINERAL COM GÁS 500ML\nCFOP 5.949 não existe no banco de destino\n"})
        EXPECT_THAT(saida.toStdString(), HasSubstr(linha));

    db::Conexao destino("DESTINO");
    destino.define_caminho(caminho("destino.fdb"));
    destino.abre();
    QStringList produtos;
    // The inner join would leave out a product whose group does not exist, so the list also checks
    // the link to the group. Codes are sorted as text, which is why "9500" comes after
    // "0000009001".
    destino.executa("SELECT ITE_CODIGO_ALTERNATIVO || ' ' || ITE_DESCRICAO || ' ' || GPR_DESCRICAO FROM SCA_ITEM "
                    "JOIN SCA_GRUPOPRODUTOS ON ITE_CODIGO_GRUPO = GPR_PK_GRUPOPRODUTO ORDER BY ITE_CODIGO_ALTERNATIVO",
                    {}, [&](std::vector<db::Valor>& linha) { produtos << linha[0].texto(); });
    // Of the ten rows, the five in groups marked with an asterisk match the five products counted
    // as imported.
    EXPECT_EQ(produtos.join('\n').toStdString(),
              QStringList({
                  "0000000001 REFRIGERANTE COCA-COLA PET 2L BEBIDAS",  // the origin's cola, by its barcode
                  "0000000002 ARROZ TIPO 1 5KG MERCEARIA",             // by description and reference
                  "0000000003 AÇÚCAR CRISTAL 5KG MERCEARIA",
                  "0000000020 DETERGENTE LÍQUIDO YPÊ 500ML *HIGIENE E LIMPEZA",  // its own free code
                  "0000000021 FEIJÃO CARIOCA 1KG *MERCEARIA",  // its code was taken: one above the highest
                  "0000009001 SUCO DE UVA INTEGRAL 1L *BEBIDAS NÃO ALCOÓLICAS",  // with prices and a cost
                  "9500 ÁGUA MINERAL SEM GÁS 500ML *BEBIDAS",                    // with its taxation
                  "PAT0001 NOTEBOOK DO ESCRITÓRIO INFORMÁTICA",
                  "PAT0002 IMPRESSORA LASER *INFORMÁTICA",
                  "RC-2L REFRIGERANTE COLA 2L BEBIDAS",  // two origin products merged into it
              }).join('\n').toStdString());
    destino.fecha();
}

// Each product section switched off copies nothing of its kind and creates none of the lookup
// rows it alone would create (price types, natures, observations), nor the balance journal; a
// second run with every section on and then a third add each section once.
TEST_F(Amostra, cada_secao_de_produto_desligada_nao_copia_nada_e_a_execucao_seguinte_copia_uma_vez) {
    // The databases are created once and the three runs below work on the same files, each
    // starting from what the one before it left.
    cli::Cria_Amostra(caminho("origem.fdb"), semente("origem.sql"), teste::Pasta_Esquema());
    cli::Cria_Amostra(caminho("destino.fdb"), semente("destino.sql"), teste::Pasta_Esquema());
    auto unifica = [&](QStringList extras) {
        QString saida, erros;
        QTextStream fluxo_saida(&saida), fluxo_erros(&erros);
        const int situacao = cli::Executa_Linha_Comando(
            QStringList({"--origem", caminho("origem.fdb"), "--destino", caminho("destino.fdb"), "--estab-destino",
                         "2"}) + extras,
            fluxo_saida, fluxo_erros, cli::Progresso::Linhas);
        // Expected of each of the three runs: the failing products are never included, so they are
        // tried and fail again.
        EXPECT_EQ(situacao, 3) << erros.toStdString();  // the sample's two failing products
    };
    // Opens its own connection and closes it before returning, so that the figures are those
    // already committed and no connection of this test stays open during the next run.
    auto contagens = [&] {
        db::Conexao destino("DESTINO");
        destino.define_caminho(caminho("destino.fdb"));
        destino.abre();
        QString texto;
        // Nine figures are joined into one text, so a single comparison covers them all. Balances
        // are summed rather than counted, because adding a balance twice to an existing row would
        // not change the number of rows. The last figure is 1 once the balance journal table
        // exists, and 0 before. RDB$DATABASE has one row, which gives one line of result.
        destino.executa(
            "SELECT (SELECT COUNT(*) FROM SCA_TABELAPRECOITEMEMPRESA) || ' ' || "
            "(SELECT COUNT(*) FROM SCA_HISTORICOCUSTOLIQUIDO) || ' ' || (SELECT COUNT(*) FROM SCA_TRIBUTACAOFEDERAL) "
            "|| ' ' || (SELECT COUNT(*) FROM SCA_ITEMTRIBITEMEMPRESA) || ' ' || "
            "(SELECT SUM(SIE_SALDO_ATUAL) FROM SCA_SALDOITEMEMPRESA) || ' ' || (SELECT COUNT(*) FROM SCA_TIPOPRECO) "
            "|| ' ' || (SELECT COUNT(*) FROM SCA_NATUREZAOPERACAO) || ' ' || (SELECT COUNT(*) FROM SCA_OBSERVACAO) "
            "|| ' ' || (SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'UNIFICACAO_SALDO_INCLUIDO') "
            "FROM RDB$DATABASE",
            {}, [&](std::vector<db::Valor>& l) { texto = l[0].texto(); });
        destino.fecha();
        return texto.toStdString();
    };
    const std::string antes = contagens();
    unifica({"--sem-preco-venda", "--sem-historico-custo", "--sem-tributacao-federal", "--sem-tributacao-estadual",
             "--sem-saldo-estoque"});
    // Products themselves may have been included by this run: their table is not among the
    // figures, which cover only what the five sections write.
    EXPECT_EQ(contagens(), antes);
    unifica({});
    const std::string depois = contagens();
    // Guards the last comparison: if the full run had copied nothing, the third run would
    // trivially leave the figures as they were.
    EXPECT_NE(depois, antes);
    unifica({});
    EXPECT_EQ(contagens(), depois);  // nothing copied twice, no balance added again
}

TEST_F(Amostra, semente_com_erro_nao_deixa_banco_e_banco_existente_nao_e_sobrescrito) {
    QFile ruim(caminho("ruim.sql"));
    ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
    // The first statement is valid and the second names a table that does not exist, so the error
    // comes when the database has already been created and is partly filled.
    ruim.write("INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_NOME) VALUES (1, 'UM');\n"
               "INSERT INTO SCA_NAO_EXISTE (X) VALUES (1);\n");
    // Closing writes the buffered text to disk before the seed is read by its name.
    ruim.close();
    try {
        cli::Cria_Amostra(caminho("b.fdb"), ruim.fileName(), teste::Pasta_Esquema());
        ADD_FAILURE() << "a semente com erro foi aceita";
    } catch (const Erro& e) {
        // The message has to lead to the cause: it names both the seed file and the table that the
        // statement could not find.
        EXPECT_THAT(e.mensagem().toStdString(), HasSubstr("ruim.sql"));
        EXPECT_THAT(e.mensagem().toStdString(), HasSubstr("SCA_NAO_EXISTE"));
    }
    // A half-filled database must not stay behind. It would also make the next call fail, since it
    // uses the same path and an existing file is refused.
    EXPECT_FALSE(QFile::exists(caminho("b.fdb")));

    cli::Cria_Amostra(caminho("b.fdb"), semente("destino.sql"), teste::Pasta_Esquema());
    // The other seed is used on purpose: had the file been replaced, the name read below would
    // come from the origin's sample and not be "MATRIZ".
    EXPECT_THROW(cli::Cria_Amostra(caminho("b.fdb"), semente("origem.sql"), teste::Pasta_Esquema()), Erro);
    db::Conexao banco("B");
    banco.define_caminho(caminho("b.fdb"));
    banco.abre();
    QString nome;
    banco.executa("SELECT EMP_NOME FROM SCA_EMPRESA", {}, [&](std::vector<db::Valor>& l) { nome = l[0].texto(); });
    EXPECT_EQ(nome, "MATRIZ");
    banco.fecha();
}

}  // namespace
