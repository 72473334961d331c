// The command line's options and its terminal output, in process.

#include "cli/argumentos.h"
#include "cli/operador_terminal.h"
#include "operador_gravador.h"

#include <QCoreApplication>
#include <QDir>
#include <gmock/gmock.h>
#include <map>

using namespace unificacao;
using namespace unificacao::cli;
using ::testing::HasSubstr;

namespace {

// What the run reads from an operator, option by option.
std::map<std::string, std::string> Opcoes_Lidas(Operador& operador) {
    // Flags become text so that they fit in one map with the string options, and a failed
    // comparison prints "sim" or "não" beside the option's name.
    auto s = [](bool v) { return std::string(v ? "sim" : "não"); };
    // The options are read once into a local copy, and the 22 entries below come from it. An
    // option added to Opcoes_Unificacao needs an entry here as well, or the tests that compare
    // these maps cannot see it change.
    const Opcoes_Unificacao o = operador.Opcoes();
    return {
        {"Caminho_Origem", o.caminho_origem.toStdString()},
        {"Caminho_Destino", o.caminho_destino.toStdString()},
        {"Codigo_Estab_Origem", o.estab_origem.toStdString()},
        {"Codigo_Estab_Destino", o.estab_destino.toStdString()},
        {"Codigo_Empresa_Destino", o.empresa_destino.toStdString()},
        {"Funcionarios", s(o.funcionarios)},
        {"Codigo_Inicial_Funcionario", o.codigo_inicial_funcionario.toStdString()},
        {"Clientes", s(o.clientes)},
        {"Clientes_Duplicados", s(o.clientes_duplicados)},
        {"Fornecedores", s(o.fornecedores)},
        {"Produtos", s(o.produtos)},
        {"Numeracao_Maxima", o.numeracao_maxima.toStdString()},
        {"Produtos_Somente_Ativos", s(o.somente_ativos)},
        {"Verifica_Pela_Descricao_Referencia", s(o.pela_descricao_referencia)},
        {"Verifica_Existe_Pela_Descricao", s(o.pela_descricao)},
        {"Segue_Sequencia_Destino", s(o.segue_sequencia)},
        {"Produtos_Preco_Venda", s(o.preco_venda)},
        {"Produtos_Historico_Custo", s(o.historico_custo)},
        {"Produtos_Tributacao_Federal", s(o.tributacao_federal)},
        {"Produtos_Tributacao_Estadual", s(o.tributacao_estadual)},
        {"Produtos_Saldo_Estoque", s(o.saldo_estoque)},
        {"Renumerar_Cadastro", s(o.renumerar)},
    };
}

// The options a command line gives the run, through the operator the command line builds; the
// required ones as the window's defaults.
std::map<std::string, std::string> Opcoes_Da_Linha(const QStringList& extras, Linha_Comando* linha = nullptr) {
    // The extras go after the required options, and a repeated option takes its last value: with
    // the extra "--estab-destino=12" the line carries both 1 and 12, and the run reads 12.
    const Linha_Comando l =
        Analisa_Argumentos(QStringList{"--origem", "o.fdb", "--destino", "d.fdb", "--estab-destino", "1"} + extras);
    // This check is non-fatal because gtest's ASSERT macros need a function that returns void.
    // After a rejected line the parser's message is printed and the function still builds an
    // operator from what was parsed.
    EXPECT_EQ(l.pedido, Linha_Comando::Pedido::Executar) << l.erro.toStdString();
    // Gives the caller the parsed line itself, for the options that the map leaves out: the
    // duplicates file, the user, the commit interval and the lock wait.
    if (linha) *linha = l;
    QString nada;
    // Both streams write into one string that is thrown away, since only the options matter here.
    // The string is declared first so that it outlives the streams pointing at it.
    QTextStream saida(&nada), erros(&nada);
    Operador_Terminal operador(l.opcoes, saida, erros, Progresso::Linhas);
    return Opcoes_Lidas(operador);
}

// Only the two paths are set, to the values that Opcoes_Da_Linha passes. The destination
// establishment is left alone, so comparing the two maps also holds the window's default to "1",
// the value given on the command line.
std::map<std::string, std::string> Padroes_Da_Janela() {
    teste::Operador_Gravador janela;  // holds the window's defaults
    janela.opcoes.caminho_origem = "o.fdb";
    janela.opcoes.caminho_destino = "d.fdb";
    return Opcoes_Lidas(janela);
}

// The whole maps are compared, so a default changed on one side only, in the command line or in
// the recorder, fails here and shows the option that differs.
TEST(Argumentos, so_com_as_opcoes_obrigatorias_a_execucao_le_os_padroes_da_janela) {
    EXPECT_EQ(Opcoes_Da_Linha({}), Padroes_Da_Janela());

    // The operator is built by hand here because the duplicates file is asked of the operator
    // itself, while Opcoes_Da_Linha returns only the map of options.
    QString nada;
    QTextStream saida(&nada), erros(&nada);
    Operador_Terminal operador(Analisa_Argumentos({"--origem", "o", "--destino", "d", "--estab-destino", "1"}).opcoes,
                               saida, erros, Progresso::Linhas);
    // Without --duplicados-arquivo the report goes beside the executable, whatever the current
    // directory of the process is.
    EXPECT_EQ(operador.Arquivo_Duplicados(), QDir(QCoreApplication::applicationDirPath()).filePath("Duplicados.txt"));
}

TEST(Argumentos, cada_opcao_muda_so_o_que_a_janela_mudaria) {
    // Each case lists only what differs from the window's defaults. An empty second part means
    // that the arguments end up at the defaults, as with "--verificar descricao-referencia".
    const struct {
        QStringList argumentos;
        std::map<std::string, std::string> mudancas;
    } casos[] = {
        {{"--estab-origem", "3", "--estab-destino=12", "--empresa-destino", "4"},
         {{"Codigo_Estab_Origem", "3"}, {"Codigo_Estab_Destino", "12"}, {"Codigo_Empresa_Destino", "4"}}},
        {{"--sem-funcionarios"}, {{"Funcionarios", "não"}}},
        {{"--codigo-inicial-funcionario", "50"}, {{"Codigo_Inicial_Funcionario", "50"}}},
        {{"--sem-clientes", "--duplicados"}, {{"Clientes", "não"}, {"Clientes_Duplicados", "sim"}}},
        {{"--sem-fornecedores"}, {{"Fornecedores", "não"}}},
        {{"--sem-produtos"}, {{"Produtos", "não"}}},
        {{"--sem-preco-venda"}, {{"Produtos_Preco_Venda", "não"}}},
        {{"--sem-historico-custo"}, {{"Produtos_Historico_Custo", "não"}}},
        {{"--sem-tributacao-estadual"}, {{"Produtos_Tributacao_Estadual", "não"}}},
        {{"--sem-tributacao-federal"}, {{"Produtos_Tributacao_Federal", "não"}}},
        {{"--sem-saldo-estoque"}, {{"Produtos_Saldo_Estoque", "não"}}},
        {{"--todos-produtos"}, {{"Produtos_Somente_Ativos", "não"}}},
        {{"--renumerar"}, {{"Renumerar_Cadastro", "sim"}}},
        {{"--seguir-sequencia-destino"}, {{"Segue_Sequencia_Destino", "sim"}}},
        {{"--numeracao-maxima", "99999"}, {{"Numeracao_Maxima", "99999"}}},
        {{"--verificar", "descricao-referencia"}, {}},
        {{"--verificar", "descricao"},
         {{"Verifica_Pela_Descricao_Referencia", "não"}, {"Verifica_Existe_Pela_Descricao", "sim"}}},
        {{"--verificar=nenhuma"}, {{"Verifica_Pela_Descricao_Referencia", "não"}}},
        {{"--verificar", "descricao", "--verificar", "descricao-referencia"}, {}},  // the last one counts
    };
    for (const auto& caso : casos) {
        // Starting from all the defaults makes side effects visible: "--sem-clientes --duplicados"
        // may change its two entries, and the other 20 must stay as they were. A misspelt name in
        // a case's changes would insert a new key through the brackets, and the comparison would
        // fail.
        auto esperado = Padroes_Da_Janela();
        for (const auto& [opcao, valor] : caso.mudancas) esperado[opcao] = valor;
        EXPECT_EQ(Opcoes_Da_Linha(caso.argumentos), esperado) << caso.argumentos.join(' ').toStdString();
    }

    // The options below are not part of the operator's map, so they are checked on the parsed
    // line. Each call overwrites this variable, and the checks after it concern the latest command
    // line only.
    Linha_Comando linha;
    Opcoes_Da_Linha({"--duplicados-arquivo", "/tmp/dup.txt", "--usuario", "OPERADOR"}, &linha);
    EXPECT_EQ(linha.opcoes.arquivo_duplicados, "/tmp/dup.txt");
    EXPECT_EQ(linha.opcoes.usuario, QString("OPERADOR"));
    // Zero stands for the timed commit and comes only from leaving the option out: typing
    // "--confirmar-a-cada 0" is a usage error, as the next test checks.
    EXPECT_EQ(linha.opcoes.confirmar_a_cada, 0);  // by default, a commit about every second
    Opcoes_Da_Linha({"--confirmar-a-cada", "100"}, &linha);
    EXPECT_EQ(linha.opcoes.confirmar_a_cada, 100);
    Opcoes_Da_Linha({"--confirmar-a-cada=1"}, &linha);
    EXPECT_EQ(linha.opcoes.confirmar_a_cada, 1);
    // The last line parsed gave no lock wait, so this is the default value. The call after it
    // shows that the option replaces it.
    EXPECT_EQ(linha.opcoes.espera_bloqueio, 30);
    Opcoes_Da_Linha({"--espera-bloqueio", "2"}, &linha);
    EXPECT_EQ(linha.opcoes.espera_bloqueio, 2);
}

// Mistakes in what was typed are reported before missing required options. Nearly all the cases
// below leave out --estab-destino and still expect their own message, such as "Opção desconhecida:
// --foo". When several required options are missing, the first is named: with only --destino
// given, the message is about --origem.
TEST(Argumentos, erros_de_uso_dizem_o_que_esta_errado_sem_repetir_valores_secretos) {
    // Two cases fix what counts as a value. In "--origem --destino d" the second word starts with
    // two dashes, so --origem has no value; in "--confirmar-a-cada -3" the single dash is taken as
    // the value and then refused as a number.
    const std::pair<QStringList, QString> casos[] = {
        {{"--destino", "d"}, "Falta a opção obrigatória --origem"},
        {{"--origem", "o"}, "Falta a opção obrigatória --destino"},
        // establishment 1 is most often the destination's head office: never chosen by default
        {{"--origem", "o", "--destino", "d"}, "Falta a opção obrigatória --estab-destino"},
        {{"--origem", "o", "--destino", "d", "--foo"}, "Opção desconhecida: --foo"},
        {{"--origem", "o", "--destino", "d", "--verificar", "codigo"}, "Valor inválido para --verificar: \"codigo\""},
        {{"--origem", "o", "--destino", "d", "--estab-origem", "1a"}, "Valor inválido para --estab-origem: \"1a\""},
        {{"--origem", "o", "--destino", "d", "--estab-destino="}, "Valor inválido para --estab-destino: \"\""},
        {{"--origem", "o", "--destino", "d", "--numeracao-maxima", "12345678901"},
         "Valor inválido para --numeracao-maxima: \"12345678901\""},
        {{"--origem", "o", "--destino", "d", "--confirmar-a-cada", "0"},
         "Valor inválido para --confirmar-a-cada: \"0\" (um número inteiro de 1 em diante)"},
        {{"--origem", "o", "--destino", "d", "--confirmar-a-cada", "-3"}, "Valor inválido para --confirmar-a-cada"},
        {{"--origem", "o", "--destino", "d", "--confirmar-a-cada", "1.5"}, "Valor inválido para --confirmar-a-cada"},
        {{"--origem", "o", "--destino", "d", "--confirmar-a-cada="}, "Valor inválido para --confirmar-a-cada"},
        {{"--origem", "o", "--destino", "d", "--confirmar-a-cada", "99999999999"},
         "Valor inválido para --confirmar-a-cada"},
        {{"--origem", "o", "--destino", "d", "--espera-bloqueio", "0"},
         "Valor inválido para --espera-bloqueio: \"0\" (um número inteiro de 1 em diante)"},
        {{"--origem", "o", "--destino", "d", "--espera-bloqueio=2.5"}, "Valor inválido para --espera-bloqueio"},
        {{"--origem", "o", "--destino", "d", "--espera-bloqueio", "-1"}, "Valor inválido para --espera-bloqueio"},
        {{"--origem", "o", "--destino"}, "Falta o valor da opção --destino"},
        {{"--origem", "--destino", "d"}, "Falta o valor da opção --origem"},
        {{"--origem", "o", "--destino", "d", "--renumerar=sim"}, "A opção --renumerar não aceita valor"},
        {{"--origem", "o", "--destino", "d", "extra"}, "Argumento inesperado: extra"},
        {{"--origem", "o", "--destino", "d", "--senha=s3gr3d0"}, "defina a variável de ambiente ISC_PASSWORD"},
        {{"--origem", "o", "--destino", "d", "--sem-produtos=s3gr3d0"}, "A opção --sem-produtos não aceita valor"},
        {{"--origem", "o", "--destino", "d", "--x=s3gr3d0"}, "Opção desconhecida: --x"},
    };
    for (const auto& [argumentos, mensagem] : casos) {
        const Linha_Comando linha = Analisa_Argumentos(argumentos);
        EXPECT_EQ(linha.pedido, Linha_Comando::Pedido::Erro_Uso) << argumentos.join(' ').toStdString();
        // Only a part of the message is compared, because some messages continue, for instance
        // with the rejected value in quotes or the range that is accepted.
        EXPECT_THAT(linha.erro.toStdString(), HasSubstr(mensagem.toStdString()));
        // This check matters for the three cases that carry "s3gr3d0". For "--x=s3gr3d0" the
        // message may name only the part before the equals sign. Values of known options, by
        // contrast, are quoted back, so a new option for a secret must not take that path.
        EXPECT_THAT(linha.erro.toStdString(), ::testing::Not(HasSubstr("s3gr3d0")));
    }
    // an empty employee start is the window's empty edit: every employee
    EXPECT_EQ(Opcoes_Da_Linha({"--codigo-inicial-funcionario", ""})["Codigo_Inicial_Funcionario"], "");
}

TEST(Argumentos, ajuda_descreve_todas_as_opcoes) {
    // Asking for help does not rescue a line that has an unknown option before it. On its own,
    // "-h" is accepted although the required options are missing.
    EXPECT_EQ(Analisa_Argumentos({"--foo", "--help"}).pedido, Linha_Comando::Pedido::Erro_Uso);
    EXPECT_EQ(Analisa_Argumentos({"-h"}).pedido, Linha_Comando::Pedido::Ajuda);
    const QString uso = Texto_Uso();
    // This list is kept by hand: an option added to the parser has to be added here for its help
    // text to be checked. The entry with 130 includes the line break and the spaces around it, so
    // it matches the start of a line and not a number inside a sentence.
    for (const char* opcao :
         {"--origem", "--destino", "--estab-origem", "--estab-destino", "--empresa-destino", "--sem-funcionarios",
          "--codigo-inicial-funcionario", "--sem-clientes", "--duplicados", "--sem-fornecedores", "--sem-produtos",
          "--sem-preco-venda", "--sem-historico-custo", "--sem-tributacao-estadual", "--sem-tributacao-federal",
          "--sem-saldo-estoque", "--todos-produtos", "--renumerar", "--verificar", "--seguir-sequencia-destino",
          "--numeracao-maxima", "--duplicados-arquivo", "--usuario", "--confirmar-a-cada", "ISC_PASSWORD",
          "SIGTERM", "SIGHUP", "\n  130  ", "--versao"})
        EXPECT_TRUE(uso.contains(QLatin1StringView(opcao))) << opcao;
}

// ---------------------------------------------------------------------------------------------
// Output

struct Saidas {
    // The strings must stay declared before the streams: members are initialised in order of
    // declaration, and each stream receives the address of its string.
    QString saida, erros;
    QTextStream fluxo_saida{&saida}, fluxo_erros{&erros};
};

// Counters print nothing when they change; the last value of each appears in the summary, with
// zeros for those never set. The text is shown as received, so "1234567" keeps its seven digits
// beside the six of the others.
TEST(Saida, sem_terminal_cada_status_e_uma_linha_e_o_log_vai_para_a_saida_padrao) {
    Saidas s;
    Operador_Terminal operador({}, s.fluxo_saida, s.fluxo_erros, Progresso::Linhas);
    operador.Mostra_Status("Conectando ao Banco de Origem");
    operador.Mostra_Status("Funcionário: JOÃO D'ÁVILA");
    operador.Mostra_Contador(Contador::Funcionarios, "000001");
    // The line break in the entry is "\r\n", and the expected output has a plain "\n".
    operador.Registra_Log("Produto 10 com erro\r\nsegunda linha");
    operador.Mostra_Mensagem("Aviso do cliente");
    operador.Mostra_Contador(Contador::Produtos_Estab, "1234567");
    operador.Mostra_Status("Fim do Processamento...");
    // With one line per status there is no open line to end, so this call adds nothing to the
    // expected error output.
    operador.Termina_Progresso();
    operador.Escreve_Resumo();

    EXPECT_EQ(s.erros.toStdString(),
              "Conectando ao Banco de Origem\nFuncionário: JOÃO D'ÁVILA\nAviso do cliente\nFim do Processamento...\n");
    EXPECT_EQ(s.saida.toStdString(),
              "Produto 10 com erro\nsegunda linha\n"
              "Registros Importados\n"
              "  Funcionários:       000001\n"
              "  Clientes:           000000\n"
              "  Fornecedores:       000000\n"
              "  Produtos:           000000\n"
              "  Produtos por Estab: 1234567\n");
}

// The lines a terminal ends up showing: "\r" returns to the start of the line, ESC[K erases
// the rest of it.
QStringList Tela(const QString& bytes) {
    // The list starts with one empty line, so its size is the number of line breaks plus one. For
    // "abc\rde\n" the result is "de" and an empty line, which is why the tests below expect one
    // entry more than the finished lines.
    QStringList linhas{QString()};
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.mid(i, 3) == "\x1b[K") {
            // Together with the loop's own increment this skips the three characters of the erase
            // sequence.
            i += 2;
            continue;
        }
        // The old text is dropped as soon as the cursor returns, so what remains in a line is what
        // was written after its last "\r".
        if (bytes[i] == u'\r') linhas.last().clear();
        else if (bytes[i] == u'\n') linhas << QString();
        else linhas.last() += bytes[i];
    }
    return linhas;
}

TEST(Saida, no_terminal_uma_linha_viva_e_reescrita_e_termina_com_o_ultimo_status) {
    Saidas s;
    Operador_Terminal operador({}, s.fluxo_saida, s.fluxo_erros, Progresso::Linha_Viva, 100);
    operador.Mostra_Status("Conectando ao Banco de Origem");
    ASSERT_EQ(Tela(s.erros).size(), 1);
    EXPECT_TRUE(Tela(s.erros)[0].startsWith("Conectando ao Banco de Origem"));
    operador.Mostra_Status("Funcionário: ANA");
    operador.Mostra_Contador(Contador::Funcionarios, "000001");
    // a log entry does not land in the middle of the live line, which comes back after it
    operador.Registra_Log("Produto 10 com erro");
    EXPECT_EQ(s.saida.toStdString(), "Produto 10 com erro\n");
    // Still one entry: the live line was redrawn in place, with no line break sent to the error
    // stream by the log entry.
    EXPECT_EQ(Tela(s.erros).size(), 1);
    EXPECT_THAT(Tela(s.erros)[0].toStdString(), HasSubstr("Funcionário: ANA"));
    // The live line drops the leading zeros of "000001". The space after the digit keeps this from
    // matching 10 or 1000.
    EXPECT_THAT(Tela(s.erros)[0].toStdString(), HasSubstr("Func 1 "));

    operador.Mostra_Status("Fim do Processamento...");
    operador.Termina_Progresso();
    operador.Termina_Progresso();  // ends the line once
    const QStringList tela = Tela(s.erros);
    ASSERT_EQ(tela.size(), 2);
    EXPECT_EQ(tela[1], "");
    EXPECT_THAT(tela[0].toStdString(), ::testing::StartsWith("Fim do Processamento..."));
    EXPECT_THAT(tela[0].toStdString(),
                HasSubstr("Func 1 Cli 0 Forn 0 Prod 0 Estab 0"));
    // The line stays below the width of 100, because filling the last column can make a terminal
    // wrap, and a "\r" would then no longer reach the start of the text.
    EXPECT_LT(tela[0].size(), 100);
}

TEST(Saida, sem_terminal_o_andamento_e_uma_linha_no_inicio_a_cada_decimo_e_no_fim) {
    Saidas s;
    Operador_Terminal operador({}, s.fluxo_saida, s.fluxo_erros, Progresso::Linhas);
    {
        Andamento_Fase fase(operador, "Produtos", 1000);
        for (int i = 0; i < 1000; ++i) fase.proximo();
        fase.conclui();
    }
    // With a total of zero there is no percentage to give: the phase writes a single line saying
    // that the origin has none, without an opening line.
    Andamento_Fase(operador, "Clientes", 0).conclui();

    QStringList esperadas;
    // The thousand records give eleven lines: ten from this loop, at 0, 100 and so on up to 900,
    // and the closing one. For the fourth, the line is "Produtos: 300 de 1 000 (30,0 %)".
    for (int decimo = 0; decimo < 10; ++decimo)
        esperadas << QStringLiteral("Produtos: %1 de 1 000 (%2,0 %)").arg(decimo * 100).arg(decimo * 10);
    esperadas << "Produtos: 1 000 de 1 000 (100 %)" << "Clientes: nenhum na origem";
    QStringList linhas = s.erros.split('\n', Qt::SkipEmptyParts);
    // the rate and time, when the machine took a second over it, aside
    for (QString& linha : linhas) linha = linha.section(QStringLiteral(" — "), 0, 0);
    EXPECT_EQ(linhas, esperadas);
}

TEST(Saida, no_terminal_o_andamento_vem_antes_do_status_e_fica_numa_linha_ao_fim_da_fase) {
    // The numbers exercise the rounding: 1234 of 100000 is 1.234 %, shown as 1,2, and 1161 seconds
    // are 19.35 minutes, shown as 19. Further down, 1176 seconds are 19.6 minutes and become 20.
    Andamento a;
    a.fase = "Produtos";
    a.feitos = 1234;
    a.total = 100000;
    a.por_segundo = 85;
    a.restante = std::chrono::seconds(1161);
    const QString texto = "Produtos: 1 234 de 100 000 (1,2 %) — 85 por segundo — faltam cerca de 19 min";
    // The progress text has 76 characters and fits in the 79 usable at width 80. The status adds
    // at least 18 more, which needs the width of 100, and the counters fit only at 140. As space
    // shrinks the counters go first, then the name.
    for (int largura : {80, 100, 140}) {
        Saidas s;
        Operador_Terminal operador({}, s.fluxo_saida, s.fluxo_erros, Progresso::Linha_Viva, largura);
        operador.Mostra_Status("Produto: COCA 2L");
        operador.Mostra_Andamento(a);
        operador.Termina_Progresso();
        const QString linha = Tela(s.erros)[0];
        EXPECT_TRUE(linha.startsWith(texto)) << largura << ": " << linha.toStdString();
        EXPECT_LE(linha.size(), largura - 1) << largura;
        // the record's name where there is room, the counters where there is room for them too
        EXPECT_EQ(linha.contains("| Produto: COCA 2L"), largura >= 100) << largura;
        EXPECT_EQ(linha.contains("Prod 0 Estab 0"), largura >= 140) << largura;
    }

    Saidas s;
    Operador_Terminal operador({}, s.fluxo_saida, s.fluxo_erros, Progresso::Linha_Viva, 80);
    operador.Mostra_Andamento(a);
    a.feitos = a.total;
    // A finished phase leaves its line on the screen and the next status starts a new one. That
    // gives three entries: the phase, the supplier's line and the empty one after the final line
    // break.
    a.concluido = true;
    a.decorrido = std::chrono::seconds(1176);
    operador.Mostra_Andamento(a);
    operador.Mostra_Status("Fornecedor: ACME");
    operador.Termina_Progresso();
    const QStringList tela = Tela(s.erros);
    ASSERT_EQ(tela.size(), 3);
    EXPECT_EQ(tela[0].toStdString(), "Produtos: 100 000 de 100 000 (100 %) — 85 por segundo — em 20 min");
    EXPECT_TRUE(tela[1].startsWith("Fornecedor: ACME")) << tela[1].toStdString();
}

TEST(Saida, linha_viva_cabe_no_terminal) {
    // At width 12 at most 11 characters may be used, and "Produto: X" already takes 10, so the
    // text has to be cut rather than dropped.
    for (int largura : {80, 40, 12}) {
        Saidas s;
        Operador_Terminal operador({}, s.fluxo_saida, s.fluxo_erros, Progresso::Linha_Viva, largura);
        operador.Mostra_Status("Produto: " + QString(120, u'X'));
        operador.Termina_Progresso();
        const QString linha = Tela(s.erros)[0];
        EXPECT_LE(linha.size(), largura - 1) << largura;
        EXPECT_TRUE(linha.startsWith("Produto: X")) << largura;
    }
}

TEST(Saida, erro_fica_abaixo_do_ultimo_status_e_interrupcao_fala_do_operador) {
    Saidas s;
    Operador_Terminal operador({}, s.fluxo_saida, s.fluxo_erros, Progresso::Linha_Viva);
    operador.Mostra_Status("Fim do Processamento...");
    operador.Mostra_Erro("Field 'FUN_VENDEDOR' must have a value.");
    // The argument says whether the run was interrupted. With false the stored message is written,
    // and with true a fixed sentence takes its place. Termina_Progresso is not called here, so
    // writing the error also has to end the live line.
    operador.Escreve_Erro(false);
    // an interruption is told by the run's result, not by the text of its error
    operador.Mostra_Erro("Unificação interrompida: a janela foi fechada durante a execução.");
    operador.Escreve_Erro(true);
    const QStringList tela = Tela(s.erros);
    ASSERT_EQ(tela.size(), 4);
    EXPECT_TRUE(tela[0].startsWith("Fim do Processamento..."));
    EXPECT_EQ(tela[1].toStdString(), "Field 'FUN_VENDEDOR' must have a value.");
    EXPECT_EQ(tela[2].toStdString(), "Unificação interrompida a pedido do operador.");
}

}  // namespace
