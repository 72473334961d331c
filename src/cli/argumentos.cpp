/*
 * Turns the words of a command line into a request to run with its options filled in, a request
 * for help or version, or a usage error with its message. Two tables drive it: flags that store a
 * fixed bool through a pointer to member, and options paired with a function that checks their
 * text and stores it only when accepted. Analisa_Argumentos makes one pass from left to right and
 * returns at the first error. Only after that pass does it ask whether the three mandatory options
 * were given. No file or database is touched, so a path is accepted here whether or not it exists.
 */
#include "cli/argumentos.h"

#include <cstdint>
#include <functional>
#include <limits>

namespace unificacao::cli {
namespace {

// A flag that takes no value. It stores a fixed value instead of toggling, so giving it twice is
// the same as giving it once, and a new flag needs only a row in kChaves and a line in the help.
struct Chave {
    const char* nome;
    bool Opcoes_Cli::*campo;
    // What the field becomes when the flag is present: --sem-clientes stores false, --duplicados
    // stores true. Without the flag the field keeps its default.
    bool valor;
};

// Each flag clears or sets one check box of the window.
const Chave kChaves[] = {
    {"--sem-funcionarios", &Opcoes_Cli::funcionarios, false},
    {"--sem-clientes", &Opcoes_Cli::clientes, false},
    {"--duplicados", &Opcoes_Cli::clientes_duplicados, true},
    {"--sem-fornecedores", &Opcoes_Cli::fornecedores, false},
    {"--sem-produtos", &Opcoes_Cli::produtos, false},
    {"--sem-preco-venda", &Opcoes_Cli::preco_venda, false},
    {"--sem-historico-custo", &Opcoes_Cli::historico_custo, false},
    {"--sem-tributacao-estadual", &Opcoes_Cli::tributacao_estadual, false},
    {"--sem-tributacao-federal", &Opcoes_Cli::tributacao_federal, false},
    {"--sem-saldo-estoque", &Opcoes_Cli::saldo_estoque, false},
    {"--todos-produtos", &Opcoes_Cli::somente_ativos, false},
    {"--renumerar", &Opcoes_Cli::renumerar, true},
    {"--seguir-sequencia-destino", &Opcoes_Cli::segue_sequencia, true},
    {"--simular", &Opcoes_Cli::simular, true},
};

// Checks and stores the value of an option; returns the usage error, empty when accepted.
using Define_Valor = std::function<QString(Opcoes_Cli&, const QString& opcao, const QString& valor)>;

// Takes ASCII 0 to 9 only, so signs, blanks and the digits of other scripts fail. An empty text
// passes, which is why the callers that need a value test for emptiness themselves.
bool Somente_Digitos(const QString& texto) {
    for (QChar c : texto)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The three texts go to a single arg call, which replaces them in one pass: a "%1" or "%3" typed
// by the user inside the value stays as it is instead of being filled by a later text.
QString Invalido(const QString& opcao, const QString& valor, const QString& esperado) {
    return QStringLiteral("Valor inválido para %1: \"%2\" (%3)").arg(opcao, valor, esperado);
}

// Builds the checker of a free-text option. The lambda keeps the bare descricao pointer, so the
// text must live as long as the table does; the string literals passed to it do.
Define_Valor Texto(QString Opcoes_Cli::*campo, const char* descricao) {
    return [=](Opcoes_Cli& o, const QString& opcao, const QString& valor) {
        // Reached by "--origem=" or by an empty quoted word. The description is decoded as UTF-8
        // because some of them carry accents.
        if (valor.isEmpty()) return QStringLiteral("Valor vazio para %1: informe %2").arg(opcao, QString::fromUtf8(descricao));
        o.*campo = valor;
        // An empty text means "accepted" to the caller, so a refusal must always carry a message.
        return QString();
    };
}

// The edits accept digits only, those of the product and employee limits at most 10 of them
// (maximo 0: no limit). A code that does not fit 32 bits is left to the run, which refuses it
// with the window's own conversion error.
Define_Valor Digitos(QString Opcoes_Cli::*campo, qsizetype maximo, bool vazio_permitido) {
    // Both limits are fixed when the table is built; each call then brings only the options, the
    // name as typed and the text to check.
    return [=](Opcoes_Cli& o, const QString& opcao, const QString& valor) {
        // For --codigo-inicial-funcionario (maximo 10, empty allowed) "" and "0000000001" pass,
        // while "12345678901" fails for its 11 characters and "-5" for its sign. The limit counts
        // characters, so leading zeros use it up.
        if ((valor.isEmpty() && !vazio_permitido) || !Somente_Digitos(valor) || (maximo > 0 && valor.size() > maximo))
            return Invalido(opcao, valor,
                            maximo > 0 ? QStringLiteral("somente algarismos, no máximo %1").arg(maximo)
                                       : QStringLiteral("somente algarismos"));
        // Stored as typed, leading zeros included; no number is formed at this point.
        o.*campo = valor;
        return QString();
    };
}

// A code within [minimo, maximo]; the edits' own rule (digits only) comes first.
Define_Valor Codigo_Na_Faixa(QString Opcoes_Cli::*campo, qint64 minimo, qint64 maximo) {
    // The bounds are held in 64 bits so that the largest 32-bit code can itself be a bound and
    // still be compared with something greater.
    return [=](Opcoes_Cli& o, const QString& opcao, const QString& valor) {
        bool ok = false;
        // 2147483648 converts here and is then refused by the comparison with maximo; a text too
        // long even for 64 bits leaves ok false.
        const qint64 n = valor.toLongLong(&ok);
        // The digit test is not redundant: the conversion alone would take "+5" or a number with
        // blanks around it. With the range 1 to 999, "0" and "1000" are refused and "007" is
        // accepted and kept as "007".
        if (valor.isEmpty() || !Somente_Digitos(valor) || !ok || n < minimo || n > maximo)
            return Invalido(opcao, valor, QStringLiteral("um número de %1 a %2").arg(minimo).arg(maximo));
        o.*campo = valor;
        return QString();
    };
}

// Has the signature of Define_Valor, so it goes into the table directly. Each accepted word writes
// both fields: the last of several --verificar wins, and the two modes are never left on together.
QString Verificar(Opcoes_Cli& o, const QString& opcao, const QString& valor) {
    if (valor == u"descricao-referencia") {
        o.pela_descricao_referencia = true;
        o.pela_descricao = false;
    } else if (valor == u"descricao") {
        o.pela_descricao_referencia = false;
        o.pela_descricao = true;
    } else if (valor == u"nenhuma") {
        o.pela_descricao_referencia = false;
        o.pela_descricao = false;
    } else {
        // The words are compared exactly, letter case included, and a refused one leaves both
        // fields as they were.
        return Invalido(opcao, valor, QStringLiteral("use descricao-referencia, descricao ou nenhuma"));
    }
    return QString();
}

// Texto cannot serve here, since usuario is a std::optional and not a plain QString. Its having a
// value is what later makes Executa_Linha_Comando replace ISC_USER, so an empty name is refused
// instead of stored.
QString Usuario(Opcoes_Cli& o, const QString& opcao, const QString& valor) {
    if (valor.isEmpty()) return QStringLiteral("Valor vazio para %1: informe o nome do usuário").arg(opcao);
    o.usuario = valor;
    return QString();
}

// At least 1; beyond the 32 bits of a count it is refused too.
Define_Valor Inteiro_Positivo(int Opcoes_Cli::*campo) {
    // Zero is refused even though confirmar_a_cada starts at 0: the commit by time is obtained by
    // leaving the option out, not by passing 0.
    return [=](Opcoes_Cli& o, const QString& opcao, const QString& valor) {
        bool ok = false;
        // Past 2147483647 the conversion fails and ok becomes false, so a larger count is refused
        // instead of wrapping round.
        const int n = valor.toInt(&ok);
        if (valor.isEmpty() || !Somente_Digitos(valor) || !ok || n < 1)
            return Invalido(opcao, valor, QStringLiteral("um número inteiro de 1 em diante"));
        o.*campo = n;
        return QString();
    };
}

// An option that takes a value. The function in define returns the error text, or an empty text
// once it has stored the value.
struct Opcao_Com_Valor {
    const char* nome;
    Define_Valor define;
};

// The table is static because its address is handed out: the pointer returned stays valid after
// the call. It is built on the first call and is the place to add an option with a value.
const Opcao_Com_Valor* Procura_Opcao(const QString& nome) {
    static const Opcao_Com_Valor opcoes[] = {
        {"--origem", Texto(&Opcoes_Cli::caminho_origem, "o caminho do banco de origem")},
        {"--destino", Texto(&Opcoes_Cli::caminho_destino, "o caminho do banco de destino")},
        {"--estab-origem", Codigo_Na_Faixa(&Opcoes_Cli::estab_origem, 1, std::numeric_limits<std::int32_t>::max())},
        {"--estab-destino", Codigo_Na_Faixa(&Opcoes_Cli::estab_destino, 1, 999)},
        {"--empresa-destino", Digitos(&Opcoes_Cli::empresa_destino, 0, false)},
        {"--codigo-inicial-funcionario", Digitos(&Opcoes_Cli::codigo_inicial_funcionario, 10, true)},
        {"--numeracao-maxima", Digitos(&Opcoes_Cli::numeracao_maxima, 10, false)},
        {"--verificar", Verificar},
        {"--duplicados-arquivo", Texto(&Opcoes_Cli::arquivo_duplicados, "o caminho do relatório de duplicados")},
        {"--usuario", Usuario},
        {"--confirmar-a-cada", Inteiro_Positivo(&Opcoes_Cli::confirmar_a_cada)},
        {"--espera-bloqueio", Inteiro_Positivo(&Opcoes_Cli::espera_bloqueio)},
        {"--log-arquivo", Texto(&Opcoes_Cli::arquivo_log, "o caminho do arquivo de log")},
        {"--relatorio", Texto(&Opcoes_Cli::arquivo_relatorio, "o caminho do relatório HTML")},
    };
    // The whole name must match, so abbreviations are unknown options, and the caller must already
    // have cut off any "=valor".
    for (const auto& o : opcoes)
        if (nome == QLatin1StringView(o.nome)) return &o;
    return nullptr;
}

// Looked up before Procura_Opcao, so a name present in both tables would act as a flag. Null only
// means "not a flag"; it is not yet an error.
const Chave* Procura_Chave(const QString& nome) {
    for (const auto& c : kChaves)
        if (nome == QLatin1StringView(c.nome)) return &c;
    return nullptr;
}

// Starts from a new Linha_Comando, so the options read before the error are dropped and the caller
// sees only defaults next to the message.
Linha_Comando Erro_De_Uso(const QString& mensagem) {
    Linha_Comando r;
    r.pedido = Linha_Comando::Pedido::Erro_Uso;
    r.erro = mensagem;
    return r;
}

// A dry run commits nothing, so there are no commits to group: the two options are refused
// together whichever comes first; with help asked, the arguments are read as usual.
bool Simular_Com_Confirmacao(const QStringList& argumentos) {
    bool simular = false, confirmar = false;
    for (const QString& argumento : argumentos) {
        // Cut at the first "=", so that --confirmar-a-cada=50 counts as well as --confirmar-a-cada
        // 50.
        const QString nome = argumento.section(u'=', 0, 0);
        // Gives up even when both options were already seen: "--simular --confirmar-a-cada 5
        // --help" shows the help and not the conflict.
        if (nome == u"--help" || nome == u"-h" || nome == u"--versao") return false;
        simular = simular || nome == u"--simular";
        confirmar = confirmar || nome == u"--confirmar-a-cada";
    }
    return simular && confirmar;
}

}  // namespace

// The first word that decides the outcome wins. "--help" returns without asking for the mandatory
// options, but "--foo --help" reports --foo, which comes first. A repeated option overwrites the
// earlier value.
Linha_Comando Analisa_Argumentos(const QStringList& argumentos) {
    if (Simular_Com_Confirmacao(argumentos))
        return Erro_De_Uso(QStringLiteral("As opções --simular e --confirmar-a-cada não podem ser usadas juntas: a "
                                          "simulação não confirma nada no banco de dados"));
    Linha_Comando resultado;
    // the paths start as the window's, which name no database here: both must be given
    QStringList informadas;
    // The index also advances inside the body, when an option takes the next word as its value;
    // that word is then never read as an option.
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& argumento = argumentos[i];
        if (argumento == u"--help" || argumento == u"-h") {
            resultado.pedido = Linha_Comando::Pedido::Ajuda;
            return resultado;
        }
        if (argumento == u"--versao") {
            resultado.pedido = Linha_Comando::Pedido::Versao;
            return resultado;
        }
        // An empty word ends here too. A word such as "-x" passes this test and is refused further
        // down as an unknown option.
        if (!argumento.startsWith(u'-')) return Erro_De_Uso(QStringLiteral("Argumento inesperado: %1").arg(argumento));

        // "--opcao=valor" or "--opcao valor"; only the name is ever repeated back, the value may be a secret
        const qsizetype igual = argumento.indexOf(u'=');
        // Only the first "=" separates: "--origem=/dados/a=b.fdb" gives the name --origem and the
        // value /dados/a=b.fdb.
        const QString nome = igual < 0 ? argumento : argumento.left(igual);
        // Tested ahead of both tables, so that either spelling, with or without "=", is answered
        // with the pointer to ISC_PASSWORD and not as an unknown option.
        if (nome == u"--senha" || nome == u"--password")
            return Erro_De_Uso(QStringLiteral(
                "A senha não é aceita na linha de comando: defina a variável de ambiente ISC_PASSWORD"));

        if (const Chave* chave = Procura_Chave(nome)) {
            // Refused whatever follows the "=": otherwise "--simular=nao" would turn the dry run
            // on.
            if (igual >= 0) return Erro_De_Uso(QStringLiteral("A opção %1 não aceita valor").arg(nome));
            resultado.opcoes.*(chave->campo) = chave->valor;
            continue;
        }
        const Opcao_Com_Valor* opcao = Procura_Opcao(nome);
        if (!opcao) return Erro_De_Uso(QStringLiteral("Opção desconhecida: %1").arg(nome));
        QString valor;
        if (igual >= 0) {
            // May be empty, as in "--codigo-inicial-funcionario="; whether that is allowed is left
            // to the option's own checker.
            valor = argumento.mid(igual + 1);
        } else {
            // Only two dashes mean that the value is missing. A single one is taken as a value, so
            // "-5" reaches the checker, and a value that really starts with "--" must be written
            // after "=".
            if (i + 1 >= argumentos.size() || argumentos[i + 1].startsWith(QStringLiteral("--")))
                return Erro_De_Uso(QStringLiteral("Falta o valor da opção %1").arg(nome));
            valor = argumentos[++i];
        }
        if (const QString erro = opcao->define(resultado.opcoes, nome, valor); !erro.isEmpty())
            return Erro_De_Uso(erro);
        // Noted only once the value is accepted, and without it, so both ways of writing an option
        // satisfy the checks after the loop.
        informadas << nome;
    }
    // The checks go by the names given, not by the fields, which may hold a default. Only the
    // first missing option is reported.
    if (!informadas.contains(u"--origem"))
        return Erro_De_Uso(QStringLiteral("Falta a opção obrigatória --origem (caminho do banco de ORIGEM)"));
    if (!informadas.contains(u"--destino"))
        return Erro_De_Uso(QStringLiteral("Falta a opção obrigatória --destino (caminho do banco de DESTINO)"));
    // no default: establishment 1 is most often the destination's head office, whose records and
    // stock the origin's would be added to without a word
    if (!informadas.contains(u"--estab-destino"))
        return Erro_De_Uso(QStringLiteral("Falta a opção obrigatória --estab-destino (código do estabelecimento no "
                                          "banco de DESTINO; se ele já existir, os registros da origem serão unidos "
                                          "aos dele)"));
    return resultado;
}

// The limits, defaults and exit codes are written out by hand, with nothing tying them to the
// tables or to Codigo_Saida: changing, say, the 999 of --estab-destino means changing it here as
// well.
QString Texto_Uso() {
    return QStringLiteral(
        "Uso: unificacao-cli --origem CAMINHO --destino CAMINHO --estab-destino N [opções]\n"
        "\n"
        "Unifica um estabelecimento do banco de ORIGEM no banco de DESTINO: a mesma execução\n"
        "do botão \"Unificar\" da janela, para scripts e servidores sem tela.\n"
        "\n"
        "Bancos:\n"
        "  --origem CAMINHO                 \"Caminho do Banco de ORIGEM\" (obrigatório)\n"
        "  --destino CAMINHO                \"Caminho do Banco de DESTINO\" (obrigatório)\n"
        "                                   um caminho local abre o arquivo sem servidor;\n"
        "                                   servidor:/pasta/banco.fdb usa um servidor Firebird\n"
        "  --usuario NOME                   usuário do banco (padrão: ISC_USER, senão SYSDBA);\n"
        "                                   a senha vem somente da variável de ambiente ISC_PASSWORD\n"
        "\n"
        "Estabelecimento:\n"
        "  --estab-origem N                 \"Código do Estabelecimento na Origem:\" (padrão 1;\n"
        "                                   de 1 a 2147483647)\n"
        "  --estab-destino N                \"Código do Estabelecimento no Destino:\" (obrigatório;\n"
        "                                   de 1 a 999); se ele já existir no destino, os registros\n"
        "                                   da origem são unidos aos dele\n"
        "  --empresa-destino N              \"Código da Empresa no Destino:\" (padrão 1)\n"
        "\n"
        "Fases (todas ligadas por padrão):\n"
        "  --sem-funcionarios               desmarca \"Funcionários\"\n"
        "  --codigo-inicial-funcionario N   \"código inicial:\" só os funcionários de código N ou maior\n"
        "  --sem-clientes                   desmarca \"Clientes\"\n"
        "  --duplicados                     marca \"Identificar Duplicados\" (relatório dos clientes\n"
        "                                   duplicados)\n"
        "  --duplicados-arquivo CAMINHO     onde gravar o relatório (padrão: Duplicados.txt na\n"
        "                                   pasta do programa ou, se ela não permite gravação,\n"
        "                                   em ~/.local/share/TARVEN/unificacao)\n"
        "  --sem-fornecedores               desmarca \"Fornecedores\"\n"
        "  --sem-produtos                   desmarca \"Produtos\"\n"
        "\n"
        "Produtos:\n"
        "  --sem-preco-venda                desmarca \"Preço de Venda\"\n"
        "  --sem-historico-custo            desmarca \"Histórico do Custo\"\n"
        "  --sem-tributacao-estadual        desmarca \"Tributação Estadual\"\n"
        "  --sem-tributacao-federal         desmarca \"Tributação Federal\"\n"
        "  --sem-saldo-estoque              desmarca \"Saldo em Estoque\"\n"
        "  --todos-produtos                 desmarca \"Importar Somente Produtos Ativos\"\n"
        "  --renumerar                      marca \"Renumerar todo o Cadastro Produtos\"\n"
        "  --verificar MODO                 como reconhecer no destino um produto sem código de\n"
        "                                   barras em comum:\n"
        "                                     descricao-referencia  pela descrição e referência (padrão)\n"
        "                                     descricao             apenas pela descrição\n"
        "                                     nenhuma               não verifica\n"
        "  --seguir-sequencia-destino       marca \"Seguir sequência numérica dos produtos de destino\"\n"
        "  --numeracao-maxima N             \"Gerar um novo número se código for maior que\" N\n"
        "                                   (padrão 0: sem limite)\n"
        "\n"
        "Execução:\n"
        "  --confirmar-a-cada N             confirma (commit) a cada N registros concluídos (padrão:\n"
        "                                   a cada segundo, no primeiro registro concluído depois dele);\n"
        "                                   se a execução parar, os registros ainda não confirmados\n"
        "                                   são incluídos de novo pela próxima execução\n"
        "  --espera-bloqueio SEGUNDOS       quanto esperar por um registro em uso por outro usuário\n"
        "                                   antes de desistir dele (padrão 30)\n"
        "Simulação:\n"
        "  --simular                        percorre toda a unificação sem gravar nada nos dois\n"
        "                                   bancos e mostra, ao final, as linhas que seriam\n"
        "                                   incluídas em cada tabela do destino e os registros\n"
        "                                   que já existem no destino, com o motivo\n"
        "Log:\n"
        "  --log-arquivo CAMINHO            acrescenta a este arquivo o log da execução (início e\n"
        "                                   fim, bancos, opções, linhas do log, contadores e\n"
        "                                   resultado), em UTF-8; padrão: nenhum arquivo\n"
        "  --relatorio ARQUIVO.html         grava no fim o relatório da execução, uma página HTML\n"
        "                                   (opções, bancos, horários, contadores, linhas por\n"
        "                                   tabela, registros já existentes e registros com falha)\n"
        "\n"
        "  -h, --help                       mostra esta ajuda\n"
        "  --versao                         mostra a versão do programa\n"
        "\n"
        "O andamento vai para a saída de erros; as linhas do log, o resumo dos\n"
        "registros importados e as linhas gravadas em cada tabela, para a saída padrão.\n"
        "Ctrl+C, SIGTERM ou SIGHUP (o terminal foi fechado) encerram a execução no fim do\n"
        "registro em andamento, confirmando os registros concluídos; um segundo sinal encerra o\n"
        "programa na hora.\n"
        "\n"
        "Códigos de saída:\n"
        "  0    unificação concluída, sem registros com falha\n"
        "  1    a unificação terminou com erro (nada mais foi tentado depois dele)\n"
        "  2    uso incorreto\n"
        "  3    unificação concluída, mas algum registro falhou e não foi incluído (veja o log)\n"
        "  130  unificação interrompida a pedido do operador\n");
}

}  // namespace unificacao::cli
