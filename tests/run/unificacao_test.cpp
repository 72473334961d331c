#include "bancos_teste.h"
#include "outro_usuario.h"
#include "produtos_dados.h"

#include "run/unificacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gmock/gmock.h>
#include <unistd.h>

using namespace unificacao;

namespace {

// The run driven end to end by a recording operator, on databases the run connects to itself.
class Execucao : public teste::BancosTeste {
protected:
    // The base class goes first because origem_ and the two paths used here are its members. The
    // origin gets a single group and a single subgroup, which grupos() relies on.
    void SetUp() override {
        BancosTeste::SetUp();
        executa(*origem_,
                "INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_NOME) VALUES (1, 'LOJA CENTRO');"
                "INSERT INTO SCA_GRUPOPRODUTOS (GPR_PK_GRUPOPRODUTO, GPR_CODIGO, GPR_DESCRICAO, GPR_TIPO, "
                "GPR_CODIGO_USUARIO_INC, GPR_DT_INCLUSAO, GPR_HR_INCLUSAO) VALUES (1, 1, 'BEBIDAS', 'P', 0, "
                "'01.01.2020', '30.12.1899');"
                "INSERT INTO SCA_SUBGRUPO (SGR_PK_SUBGRUPO, SGR_CODIGO, SGR_DESCRICAO, SGR_CODIGO_USUARIO_INC, "
                "SGR_DT_INCLUSAO, SGR_HR_INCLUSAO) VALUES (1, 1, 'REFRIGERANTES', 0, '01.01.2020', '30.12.1899')");
        operador_.opcoes.caminho_origem = caminho_origem_;
        operador_.opcoes.caminho_destino = caminho_destino_;
        // Becomes both the code of the new establishment and the prefix of its name, as in "5 -
        // LOJA CENTRO". The origin's code stays at its default, which has to match the EMP_CODIGO
        // 1 inserted above.
        operador_.opcoes.estab_destino = "5";
    }
    bool executa_run() { return Executa_Unificacao(base_, operador_); }
    // Shows in one string whether the origin was marked: "BEBIDAS|REFRIGERANTES" before, an
    // asterisk ahead of both names after. The inner SELECT is used as a value, so Firebird raises
    // an error if SCA_SUBGRUPO ever holds more than one row.
    QString grupos() {
        return texto(*origem_, "SELECT GPR_DESCRICAO || '|' || (SELECT SGR_DESCRICAO FROM SCA_SUBGRUPO) FROM SCA_GRUPOPRODUTOS");
    }

    // Both objects live through a whole test, so a second run in the same test starts with the
    // errors, log and counters the first one left, unless the test clears them.
    Base_Unificacao base_;
    teste::Operador_Gravador operador_;
};

TEST_F(Execucao, sem_fases_conecta_confere_marca_registra_e_fecha) {
    operador_.sem_fases();
    operador_.contadores[Contador::Clientes] = "000042";  // what the label showed before
    EXPECT_TRUE(executa_run());
    EXPECT_EQ(operador_.status, (QStringList{"Conectando ao Banco de Origem", "Conectando ao Banco de Destino",
                                             "Incluindo o Novo Estabelecimento no Banco de Destino",
                                             "Fim do Processamento..."}));
    EXPECT_TRUE(operador_.erros.isEmpty());
    // Still only the entry put in before the run: with the phases off no counter is written, not
    // even reset to zero.
    EXPECT_EQ(operador_.contadores.size(), 1u);
    EXPECT_EQ(operador_.contadores[Contador::Clientes], "000042");
    EXPECT_FALSE(operador_.em_execucao);
    EXPECT_FALSE(base_.DB_ORIGEM.aberta());
    EXPECT_FALSE(base_.DB_DESTINO.aberta());
    EXPECT_EQ(grupos(), "*BEBIDAS|*REFRIGERANTES");
    // Establishment 1 of the origin arrives under the destination's code 5.
    EXPECT_EQ(texto(*destino_, "SELECT EMP_NOME FROM SCA_EMPRESA WHERE EMP_CODIGO = 5"), "5 - LOJA CENTRO");

    // a second run over the same databases does not mark the origin again
    EXPECT_TRUE(executa_run());
    // Marking twice would give "**BEBIDAS", and inserting establishment 5 twice would raise the
    // count below to 2.
    EXPECT_EQ(grupos(), "*BEBIDAS|*REFRIGERANTES");
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_EMPRESA"), 1);
}

// Another user renames a group of the origin and commits while the run waits to mark it: the run
// reads the group again and marks it under its new name, and says how many rows it read again.
TEST_F(Execucao, grupo_renomeado_por_outro_usuario_durante_a_espera_e_marcado_com_o_novo_nome) {
    operador_.sem_fases();
    teste::Outro_Usuario outro(caminho_origem_);
    outro.executa("UPDATE SCA_GRUPOPRODUTOS SET GPR_DESCRICAO = 'BEBIDAS FRIAS'");
    outro.quando_esperarem("gpr_descricao", [&] { outro.conexao().commit(); });
    EXPECT_TRUE(executa_run()) << operador_.erros.join("\n").toStdString();
    EXPECT_TRUE(outro.viu_esperando());
    EXPECT_EQ(grupos().toStdString(), "*BEBIDAS FRIAS|*REFRIGERANTES");
    // a Firebird 3 engine reports the conflict and the run reads again; a Firebird 4 engine restarts the
    // statement itself, and there is nothing to count
    const std::string linha = "Registros de outro usuário liberados durante a espera e lidos de novo: ";
    if (base_.Leituras_Repetidas() > 0)
        EXPECT_THAT(operador_.log.join("\n").toStdString(),
                    ::testing::HasSubstr(linha + std::to_string(base_.Leituras_Repetidas())));
    else
        EXPECT_THAT(operador_.log.join("\n").toStdString(), ::testing::Not(::testing::HasSubstr(linha)));
}

// Whatever would stop the run is found before the origin is marked, the establishment written or
// a single record merged; the operator is told what is wrong in Portuguese.
TEST_F(Execucao, execucao_impossivel_e_recusada_antes_de_qualquer_gravacao) {
    // Gives the run a record it could merge. Without it the zero count of SCA_FUNCIONARIO at the
    // end of the loop would hold even if the merge had started.
    executa(*origem_,
            "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF)"
            " VALUES (1, 'ANA', 'ANA', 'X', 'S', 'N')");
    // prepara spoils one thing in an otherwise valid setup. mensagem is compared as a prefix, so a
    // case can leave out an ending that varies, such as the path of the report.
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        const char* mensagem;
    };
    // The order matters for the last case: it alters the tables themselves, and nothing restores
    // them, so a case placed after it would run on the damaged structure. The others change only
    // the operator, which the loop replaces. The values sit at the edges of the ranges: 0 and 1000
    // are the nearest outside 1 to 999, and 99999999999 does not fit in 32 bits.
    const Caso casos[] = {
        {"código vazio", [&] { operador_.opcoes.estab_origem = ""; },
         "Código do Estabelecimento na Origem inválido: \"\". Informe um número de 1 a 2147483647."},
        {"código além de 32 bits", [&] { operador_.opcoes.estab_origem = "99999999999"; },
         "Código do Estabelecimento na Origem inválido: \"99999999999\". Informe um número de 1 a 2147483647."},
        {"destino zero", [&] { operador_.opcoes.estab_destino = "0"; },
         "Código do Estabelecimento no Destino inválido: \"0\". Informe um número de 1 a 999."},
        {"destino acima de 999", [&] { operador_.opcoes.estab_destino = "1000"; },
         "Código do Estabelecimento no Destino inválido: \"1000\". Informe um número de 1 a 999."},
        {"estabelecimento inexistente na origem", [&] { operador_.opcoes.estab_origem = "99"; },
         "O estabelecimento 99 não existe no banco de origem: confira o \"Código do Estabelecimento na Origem\"."},
        {"relatório de duplicados sem pasta",
         [&] {
             operador_.opcoes.clientes_duplicados = true;
             // The folder of this path does not exist, so the file cannot be created. The check
             // after the loop makes sure the run did not create the folder to get round that.
             operador_.arquivo_duplicados = pasta_->filePath("nao_existe/Duplicados.txt");
         },
         "Não foi possível criar o relatório de duplicados "},
        {"tabela e coluna que faltam",
         [&] {
             // One fault on each side, to show that the run gathers everything that is missing
             // into a single message instead of stopping at the first item.
             executa(*destino_, "DROP TABLE SCA_CONTATOCLIENTE");
             executa(*origem_, "ALTER TABLE SCA_FUNCIONARIO DROP FUN_UF");
         },
         "Os bancos não têm tudo o que a unificação usa; nada foi gravado. Atualize a estrutura dos bancos ou "
         "desmarque as opções que usam o que falta. Falta:\ncoluna SCA_FUNCIONARIO.FUN_UF no banco de origem\n"
         "tabela SCA_CONTATOCLIENTE no banco de destino."},
    };
    for (const Caso& caso : casos) {
        // A new operator drops the options, errors and statuses of the previous case. prepara has
        // to come after this block, or the valid options would overwrite what it spoiled.
        operador_ = teste::Operador_Gravador{};
        operador_.opcoes.caminho_origem = caminho_origem_;
        operador_.opcoes.caminho_destino = caminho_destino_;
        operador_.opcoes.estab_destino = "5";
        caso.prepara();
        EXPECT_FALSE(executa_run()) << caso.nome;
        // An ASSERT, because the next line reads erros[0].
        ASSERT_EQ(operador_.erros.size(), 1) << caso.nome;
        EXPECT_TRUE(operador_.erros[0].startsWith(QString::fromUtf8(caso.mensagem)))
            << caso.nome << "\n" << operador_.erros[0].toStdString();
        EXPECT_EQ(operador_.status.last(), "Fim do Processamento...");
        // Names without an asterisk mean that the run stopped before it marked the origin.
        EXPECT_EQ(grupos(), "BEBIDAS|REFRIGERANTES") << caso.nome;
        EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_EMPRESA"), 0) << caso.nome;
        EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_FUNCIONARIO"), 0) << caso.nome;
    }
    EXPECT_FALSE(QFileInfo::exists(pasta_->filePath("nao_existe")));
}

// The destination establishment the origin's records go into: one the destination has already is
// said before anything is written, and one that holds products is merged into only when the
// operator says yes; one of another company is refused before anything is written.
TEST_F(Execucao, estabelecimento_existente_no_destino_e_dito_antes_de_gravar_e_com_produtos_e_perguntado) {
    executa(*origem_,
            "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF)"
            " VALUES (1, 'ANA', 'ANA', 'X', 'S', 'N')");
    const QString existe = "O estabelecimento 5 (FILIAL NORTE) já existe no banco de destino: os registros da origem "
                           "serão unidos aos dele";
    const QString cancelada = "Unificação cancelada: a união ao estabelecimento 5 do banco de destino não foi "
                              "confirmada; nada foi gravado.";
    const QString incluindo = "Incluindo o Novo Estabelecimento no Banco de Destino";
    const QString unindo = "Unindo ao Estabelecimento 5 do Banco de Destino";
    struct Caso {
        const char* nome;
        int empresa;          // of the destination's establishment 5; 0: none
        bool com_produtos;    // establishment 5 holds products in the destination
        bool resposta;
        QStringList log;
        QString estab_status; // the status text of the establishment's step; empty: never reached
        QString erro;         // the error box; empty: none
    };
    const Caso casos[] = {
        {"novo", 0, false, true, {}, incluindo, {}},
        {"existente sem produtos", 1, false, true, {existe}, unindo, {}},
        {"existente com produtos, sim", 1, true, true, {existe}, unindo, {}},
        {"existente com produtos, não", 1, true, false, {existe, cancelada}, {}, {}},
        {"de outra empresa", 3, false, true, {}, {},
         "O estabelecimento 5 está vinculado a empresa 3 no banco de dados de destino."},
    };
    for (const Caso& caso : casos) {
        executa(*destino_, "DELETE FROM SCA_EMPRESA; DELETE FROM SCA_ITEMEMPRESA; DELETE FROM SCA_FUNCIONARIO");
        executa(*origem_, "UPDATE SCA_GRUPOPRODUTOS SET GPR_DESCRICAO = 'BEBIDAS';"
                          "UPDATE SCA_SUBGRUPO SET SGR_DESCRICAO = 'REFRIGERANTES'");
        if (caso.empresa > 0)
            executa(*destino_, QStringLiteral("INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_CODIGO_EMPRESAMASTER, EMP_NOME) "
                                              "VALUES (5, %1, 'FILIAL NORTE')")
                                   .arg(caso.empresa));
        if (caso.com_produtos) teste::dados_produto::Insere_Item_Empresa(*destino_, 1, 1, 5);

        // what the origin and the destination hold when the operator reads the line
        struct Operador_Que_Olha : teste::Operador_Gravador {
            std::function<void()> ao_registrar;
            void Registra_Log(const QString& linha) override {
                Operador_Gravador::Registra_Log(linha);
                if (ao_registrar) ao_registrar();
            }
        } operador;
        QStringList ao_dizer;
        operador.ao_registrar = [&] {
            ao_dizer << grupos() + "|" + texto(*destino_, "SELECT COALESCE(LIST(FUN_NOME), '-') FROM SCA_FUNCIONARIO");
        };
        operador.opcoes = operador_.opcoes;
        operador.sem_fases();
        operador.opcoes.funcionarios = true;
        operador.resposta = caso.resposta;

        const bool concluida = Executa_Unificacao(base_, operador);

        EXPECT_EQ(concluida, caso.estab_status == incluindo || caso.estab_status == unindo) << caso.nome;
        EXPECT_EQ(operador.log, caso.log) << caso.nome;
        if (!caso.log.isEmpty()) {
            ASSERT_FALSE(ao_dizer.isEmpty()) << caso.nome;
            EXPECT_EQ(ao_dizer[0], "BEBIDAS|REFRIGERANTES|-") << caso.nome;
        }
        ASSERT_EQ(operador.perguntas.size(), caso.com_produtos ? 1 : 0) << caso.nome;
        if (caso.com_produtos)
            EXPECT_TRUE(operador.perguntas[0].startsWith(existe + ".\n\nEle já tem produtos")) << caso.nome;
        EXPECT_EQ(operador.status.contains(incluindo), caso.estab_status == incluindo) << caso.nome;
        EXPECT_EQ(operador.status.contains(unindo), caso.estab_status == unindo) << caso.nome;
        EXPECT_EQ(operador.erros, caso.erro.isEmpty() ? QStringList() : QStringList{caso.erro}) << caso.nome;
        EXPECT_EQ(operador.status.last(), "Fim do Processamento...") << caso.nome;
        // a run that went on wrote as ever; one that stopped wrote nothing in either database
        EXPECT_EQ(grupos(), concluida ? "*BEBIDAS|*REFRIGERANTES" : "BEBIDAS|REFRIGERANTES") << caso.nome;
        EXPECT_EQ(texto(*destino_, "SELECT COALESCE(LIST(FUN_NOME), '-') FROM SCA_FUNCIONARIO"),
                  concluida ? "ANA" : "-") << caso.nome;
        EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_EMPRESA"), 1) << caso.nome;
    }
}

// The same database, however its path is written, is never merged into itself: the run stops
// before anything is written, naming both paths.
TEST_F(Execucao, o_mesmo_banco_como_origem_e_destino_e_recusado_como_quer_que_seja_escrito) {
    executa(*origem_,
            "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF)"
            " VALUES (1, 'ANA', 'ANA', 'X', 'S', 'N')");
    // Two kinds of alias. QFile::link makes a symbolic link, which resolving the path uncovers.
    // The hard link made by ::link is a second name for the same file with nothing to resolve, so
    // only the identity of the file itself can tell that the two are one.
    const QString simbolico = pasta_->filePath("atalho.fdb");
    const QString fisico = pasta_->filePath("outro_nome.fdb");
    ASSERT_TRUE(QFile::link(caminho_origem_, simbolico));
    ASSERT_EQ(::link(caminho_origem_.toLocal8Bit().constData(), fisico.toLocal8Bit().constData()), 0);
    // The path "sub/../" is only valid while "sub" exists, since the system walks through the
    // folder before going back up.
    QDir(pasta_->path()).mkdir("sub");
    const QString caminhos[] = {
        caminho_origem_,
        simbolico,
        fisico,
        QDir::current().relativeFilePath(caminho_origem_),
        pasta_->filePath("sub/../") + QFileInfo(caminho_origem_).fileName(),
    };
    for (const QString& destino : caminhos) {
        // The operator is reused here, so without this the second path would find two errors and
        // fail the size check.
        operador_.erros.clear();
        operador_.opcoes.caminho_destino = destino;
        EXPECT_FALSE(executa_run()) << destino.toStdString();
        ASSERT_EQ(operador_.erros.size(), 1);
        // Both paths are quoted as they were given, not in resolved form, so the operator
        // recognises what was typed.
        EXPECT_EQ(operador_.erros[0].toStdString(),
                  QStringLiteral("Os bancos de origem e destino são o mesmo banco de dados (origem: %1; destino: %2). "
                                 "Unificar um banco nele mesmo somaria os estoques e duplicaria registros: informe "
                                 "como destino outro banco de dados.")
                      .arg(caminho_origem_, destino)
                      .toStdString());
    }
    // Origin and destination are the same file here, so these counts cover both: a second
    // establishment or a second ANA would mean that the merge had begun.
    EXPECT_EQ(grupos(), "BEBIDAS|REFRIGERANTES");
    EXPECT_EQ(numero(*origem_, "SELECT COUNT(*) FROM SCA_EMPRESA"), 1);
    EXPECT_EQ(numero(*origem_, "SELECT COUNT(*) FROM SCA_FUNCIONARIO"), 1);
}

// The origin fails to open, yet the run must still report its end and leave the running state, and
// the destination must stay without the new establishment.
TEST_F(Execucao, origem_inalcancavel_termina_sem_gravar_nada) {
    operador_.opcoes.caminho_origem = pasta_->filePath("nao_existe.fdb");
    EXPECT_FALSE(executa_run());
    ASSERT_EQ(operador_.erros.size(), 1);
    EXPECT_THAT(operador_.erros[0].toStdString(), ::testing::HasSubstr("nao_existe.fdb"));
    EXPECT_FALSE(operador_.em_execucao);
    EXPECT_EQ(operador_.status.last(), "Fim do Processamento...");
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_EMPRESA"), 0);
}

TEST_F(Execucao, falha_numa_fase_fecha_tudo_e_mantem_o_que_foi_gravado) {
    executa(*origem_,
            "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF)"
            " VALUES (1, 'ANA', 'ANA', 'X', 'S', 'N');"
            "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF)"
            " VALUES (2, 'BIA', 'BIA', 'X', '', 'N')");
    operador_.sem_fases();
    operador_.opcoes.funcionarios = true;
    EXPECT_FALSE(executa_run());
    EXPECT_EQ(operador_.erros, QStringList{"Falha no registro \"Funcionário: BIA\"; nada dele foi gravado.\n"
                                           "Funcionário BIA não foi incluído: a coluna FUN_VENDEDOR de SCA_FUNCIONARIO "
                                           "precisa de um valor e a origem não o tem\n"
                                           "Field 'FUN_VENDEDOR' must have a value."});
    EXPECT_FALSE(base_.DB_ORIGEM.aberta());
    EXPECT_FALSE(base_.DB_DESTINO.aberta());
    EXPECT_FALSE(operador_.em_execucao);
    EXPECT_EQ(texto(*destino_, "SELECT LIST(FUN_NOME) FROM SCA_FUNCIONARIO"), "ANA");
    // BIA failed: counted among the failures, not the imported
    EXPECT_EQ(operador_.contadores[Contador::Funcionarios], "000001");
}

TEST_F(Execucao, fechar_a_janela_durante_a_execucao_para_no_proximo_ponto_de_progresso) {
    executa(*origem_,
            "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF)"
            " VALUES (1, 'ANA', 'ANA', 'X', 'S', 'N');"
            "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF)"
            " VALUES (2, 'BIA', 'BIA', 'X', 'S', 'N')");
    operador_.sem_fases();
    operador_.opcoes.funcionarios = true;
    // The request to close comes when BIA is already announced but not yet written. The run has to
    // notice it between those two moments, otherwise her row would reach the destination and the
    // last check would read both names.
    operador_.ao_processar = [&] {
        if (operador_.status.last() == "Funcionário: BIA") operador_.fechamento_pedido = true;
    };
    // A run cut short by the user counts as not completed, the same as one that failed.
    EXPECT_FALSE(executa_run());
    EXPECT_FALSE(base_.DB_DESTINO.aberta());
    EXPECT_EQ(operador_.status.last(), "Fim do Processamento...");
    EXPECT_EQ(texto(*destino_, "SELECT LIST(FUN_NOME) FROM SCA_FUNCIONARIO"), "ANA");
}

// A destination column narrower than the origin's is announced at the start; a person whose
// value does not fit ends the run naming the record, the column and both lengths.
TEST_F(Execucao, coluna_mais_estreita_no_destino_avisa_no_inicio_e_o_valor_que_nao_cabe_encerra_nomeando_tudo) {
    // Only the origin is widened, and before the insert, because the second name has 33
    // characters: it fits in 50 but not in the 30 the destination keeps.
    executa(*origem_, "ALTER TABLE SCA_FUNCIONARIO ALTER FUN_NOME TYPE VARCHAR(50)");
    executa(*origem_,
            "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF)"
            " VALUES (1, 'ANA', 'ANA', 'X', 'S', 'N');"
            "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF)"
            " VALUES (2, 'BEATRIZ DE ALBUQUERQUE CAVALCANTI', 'BIA', 'X', 'S', 'N')");
    operador_.sem_fases();
    operador_.opcoes.funcionarios = true;
    EXPECT_FALSE(executa_run());
    ASSERT_FALSE(operador_.log.isEmpty());
    // Being the first line of the log shows that the warning comes before any record is tried.
    EXPECT_EQ(operador_.log[0].toStdString(),
              "Aviso: a coluna SCA_FUNCIONARIO.FUN_NOME comporta 30 caracteres no banco de destino e 50 no de origem; "
              "um registro com valor mais longo não será incluído.");
    EXPECT_EQ(operador_.erros,
              QStringList{"Falha no registro \"Funcionário: BEATRIZ DE ALBUQUERQUE CAVALCANTI\"; nada dele foi "
                          "gravado.\nO texto \"BEATRIZ DE ALBUQUERQUE CAVALCANTI\" não cabe na coluna FUN_NOME da "
                          "tabela SCA_FUNCIONARIO do banco de destino: tem 33 caracteres e a coluna comporta 30. "
                          "Aumente a coluna no destino ou encurte o texto na origem."})
        << operador_.erros.join('\n').toStdString();
    // The narrow column alone stops nothing: ANA fits in 30 characters and is merged.
    EXPECT_EQ(texto(*destino_, "SELECT LIST(FUN_NOME) FROM SCA_FUNCIONARIO"), "ANA");
}

// A fault of the program met inside a record (a column name no record set read, asked for while a
// product is being written) ends the run as an error of the program: the operator reads that it is
// one and what it was, the product is undone but neither counted nor listed as failed, and no later
// product is tried. An error of the same product's data, for contrast, fails that product only.
TEST_F(Execucao, erro_interno_num_registro_encerra_a_execucao_sem_culpar_o_registro) {
    namespace dp = teste::dados_produto;
    dp::Insere_Marca(*origem_, dp::kMarca, "ACME");
    dp::Insere_Classificacao(*origem_, dp::kClassificacao, "22021000");
    dp::Insere_Unidade(*origem_, dp::kUnidade, "UN", "UNIDADE");
    dp::Insere_Centro_Custo(*origem_, dp::kCentroCusto, "001001", "MERCADORIAS");
    // Produces products 1-A, 2-B and 3-C, from u'A' + i - 1. B is the one made to fail, with a
    // product before it that must survive and one after it that shows whether the run went on.
    for (int i = 1; i <= 3; ++i) dp::Insere_Produto(*origem_, i, QString::number(i), QString(QChar(u'A' + i - 1)));
    // when product B has its master row written and its row per establishment is being counted
    std::function<void()> falha;
    // The hook runs inside the merge, so whatever falha throws surfaces there as if the merge had
    // raised it. It reads falha at the moment of the call, which lets each run below plant its own
    // failure. std::exchange empties falha before calling it, so it fires only once even though it
    // throws.
    operador_.ao_contar = [&](Contador contador) {
        if (contador == Contador::Produtos_Estab && operador_.status.last() == "Produto: B" && falha)
            std::exchange(falha, nullptr)();
    };
    auto produtos = [&] { return texto(*destino_, "SELECT LIST(ITE_DESCRICAO, ',') FROM SCA_ITEM"); };

    // Asks the run's own record set for a column it never read, which raises an internal fault
    // rather than a data error.
    falha = [&] { base_.CDS_ITEM.campo("ITE_COLUNA_QUE_NAO_EXISTE"); };
    // This variant tells a run that was broken off from one that finished with some records left
    // out, the very difference between the two halves of the test.
    EXPECT_EQ(Executa_Unificacao_Com_Resultado(base_, operador_), Resultado_Unificacao::Falhou);
    ASSERT_EQ(operador_.erros.size(), 1);
    const QStringList linhas = operador_.erros[0].split(u'\n');
    // One line each for the notice, the fault and the record being written; the lines are read by
    // index below.
    ASSERT_EQ(linhas.size(), 3) << operador_.erros[0].toStdString();
    EXPECT_EQ(linhas[0].toStdString(), "Erro interno do programa: uma falha do próprio programa, não dos dados nem "
                                       "dos bancos de dados. Informe esta mensagem ao suporte técnico.");
    EXPECT_EQ(linhas[1].toStdString(),
              "A coluna ITE_COLUNA_QUE_NAO_EXISTE não está entre as que o conjunto CDS_ITEM leu do banco");
    EXPECT_EQ(linhas[2].toStdString(), "Ocorreu no registro \"Produto: B\"; nada dele foi gravado.");
    // The record is named in the message only to locate the fault. Counting it as failed would
    // blame its data.
    EXPECT_EQ(base_.contexto.Falhas, 0);
    EXPECT_TRUE(base_.Falhas().empty());
    EXPECT_THAT(operador_.log.join('\n').toStdString(), ::testing::Not(::testing::HasSubstr("Falha ao incluir")));
    EXPECT_FALSE(operador_.status.contains("Produto: C"));
    // Only A counts as imported, although B already had its master row written when the fault
    // came.
    EXPECT_EQ(operador_.contadores[Contador::Produtos], "000001");
    EXPECT_EQ(produtos(), "A");

    // the next run goes on from there; a failure of B's own data fails B alone
    falha = [] { throw Erro("valor recusado"); };
    // Only the errors are cleared. The log and the statuses of the first run remain, which is why
    // the log is searched below rather than compared whole.
    operador_.erros.clear();
    EXPECT_EQ(Executa_Unificacao_Com_Resultado(base_, operador_), Resultado_Unificacao::Concluida_Com_Falhas);
    EXPECT_TRUE(operador_.erros.isEmpty()) << operador_.erros.join('\n').toStdString();
    // An Erro thrown inside a record is charged to that record, and the run moves on to C.
    EXPECT_EQ(base_.contexto.Falhas, 1);
    ASSERT_EQ(base_.Falhas().size(), 1u);
    EXPECT_EQ(base_.Falhas()[0].mensagem, "valor recusado");
    EXPECT_TRUE(operador_.log.contains("Falha ao incluir produto 2-B\r\nvalor recusado"))
        << operador_.log.join('\n').toStdString();
    // A is not repeated although this run meets it again; a duplicate would read "A,A,C".
    EXPECT_EQ(produtos(), "A,C");
}

TEST(Mensagem, ponto_final_da_caixa_de_erro) {
    // A full stop is added after a letter, accented ones included, a digit or a colon. Text that
    // ends in a full stop, an exclamation mark or a closing parenthesis stays as it is, and an
    // empty text stays empty.
    const std::pair<QString, QString> casos[] = {
        {"", ""}, {"Erro", "Erro."}, {"Erro.", "Erro."}, {"Erro!", "Erro!"}, {"valor 5", "valor 5."},
        {"lista:", "lista:."}, {"fim)", "fim)"}, {"ação é", "ação é."},
    };
    for (const auto& [entrada, saida] : casos) EXPECT_EQ(Mensagem_Com_Ponto(entrada), saida) << entrada.toStdString();
}

}  // namespace
