// A run that stops half way (the process killed, a row refused, a commit refused, a full disk)
// leaves the destination with whole records only, and the next run completes it exactly as
// one clean run would.

#include "bancos_teste.h"
#include "cli/amostra.h"
#include "conteudo_banco.h"
#include "programa.h"
#include "run/unificacao.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gmock/gmock.h>
#include <map>
#include <set>

using namespace unificacao;
using ::testing::HasSubstr;

namespace {

using Conteudo = teste::Conteudo_Sem_Chaves;

Conteudo Le_Conteudo(const QString& caminho) { return teste::Le_Conteudo_Sem_Chaves(caminho); }

// Where a run may stop, the destination holds whole records: each client and supplier with
// as many addresses, contacts and company links as the clean run gave it.
void Confere_Registros_Inteiros(const QString& caminho, const Conteudo& limpo, const std::string& caso) {
    const Conteudo parcial = Le_Conteudo(caminho);
    // Counts the rows of `tabela` whose `coluna` holds exactly `codigo`. The " |" closing the
    // searched text keeps code 1 from matching "ECL_CODIGO_CLIENTE=12 |", and the same ending
    // added to each row lets its last column match too.
    auto filhos = [](const Conteudo& c, const QString& tabela, const QString& coluna, const QString& codigo) {
        const QString procurado = coluna + u'=' + codigo + QStringLiteral(" |");
        return std::count_if(c.at(tabela).begin(), c.at(tabela).end(),
                             [&](const QString& linha) { return (linha + QStringLiteral(" |")).contains(procurado); });
    };
    // `codigo` ties a parent to its child rows inside one database; `nome` pairs the same parent
    // between the partial and the clean database.
    struct Familia {
        QString tabela, codigo, nome;
        std::vector<std::pair<QString, QString>> filhas;  // table, column with the parent's code
    };
    const Familia familias[] = {
        {"SCA_CLIENTE", "CLI_CODIGO", "CLI_NOME",
         {{"SCA_ENDERECOCLIENTE", "ECL_CODIGO_CLIENTE"}, {"SCA_CONTATOCLIENTE", "CCI_CODIGO_CLIENTE"},
          {"SCA_CLIENTEEMPRESAMASTER", "CEM_CODIGO_CLIENTE"}}},
        {"SCA_FORNECEDOR", "FOR_CODIGO", "FOR_NOME",
         {{"SCA_ENDERECOFORNECEDOR", "EFO_CODIGO_FORNECEDOR"}, {"SCA_CONTATOFORNECEDOR", "CFO_CODIGO_FORNECEDOR"}}},
    };
    // Reads one column out of a row written as "COLUMN=value | COLUMN=value"; a row without the
    // column gives an empty string.
    auto campo = [](const QString& linha, const QString& coluna) {
        for (const QString& parte : linha.split(QStringLiteral(" | ")))
            if (parte.startsWith(coluna + u'=')) return parte.mid(coluna.size() + 1);
        return QString();
    };
    for (const auto& f : familias) {
        for (const QString& linha : parcial.at(f.tabela)) {
            const QString codigo = campo(linha, f.codigo), nome = campo(linha, f.nome);
            // The pairing goes by name, so the test does not demand that a record got the same
            // code in both databases. Where names repeat, the first one in the clean content is
            // taken.
            const auto no_limpo = std::find_if(limpo.at(f.tabela).begin(), limpo.at(f.tabela).end(),
                                               [&](const QString& l) { return campo(l, f.nome) == nome; });
            // A failed ASSERT returns from this helper only; the test that called it goes on with
            // its next step.
            ASSERT_NE(no_limpo, limpo.at(f.tabela).end()) << caso << ": " << nome.toStdString();
            const QString codigo_limpo = campo(*no_limpo, f.codigo);
            // Each side is counted with its own code for the parent. Only the number of children
            // is compared here; what the rows hold is compared in full after the run that
            // completes the destination.
            for (const auto& [tabela, coluna] : f.filhas)
                EXPECT_EQ(filhos(parcial, tabela, coluna, codigo), filhos(limpo, tabela, coluna, codigo_limpo))
                    << caso << ": " << nome.toStdString() << " em " << tabela.toStdString();
        }
    }
}

// Counts parent rows only, so that the difference between two runs comes out in whole records,
// whatever number of addresses or contacts each one has.
int Registros(const Conteudo& c) {
    return static_cast<int>(c.at("SCA_FUNCIONARIO").size() + c.at("SCA_CLIENTE").size() +
                            c.at("SCA_FORNECEDOR").size());
}

// The demonstration's sample: employees; clients with two addresses and several contacts, new
// postal addresses, cities and districts, and categories, types, tax types and regions created
// for them; suppliers with an address and a contact. Products stay out: their rows are another
// phase's.
class Queda : public ::testing::Test {
protected:
    // The two model databases are built anew for each test and then only copied, so every run
    // starts from the same content however the one before it ended.
    void SetUp() override {
        ASSERT_TRUE(pasta_.isValid());
        cli::Cria_Amostra(pasta_.filePath("modelo_origem.fdb"), semente("origem.sql"), teste::Pasta_Esquema());
        cli::Cria_Amostra(pasta_.filePath("modelo_destino.fdb"), semente("destino.sql"), teste::Pasta_Esquema());
    }
    static QString semente(const char* nome) { return QStringLiteral(UNIFICACAO_AMOSTRA_DIR "/") + nome; }

    struct Par {
        QString origem, destino;
    };
    // QFile::copy does not overwrite, so a name can be used again in the same test only after
    // `apaga` removed its files. The checks are EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    Par copia(const QString& nome) {
        Par par{pasta_.filePath(nome + "_origem.fdb"), pasta_.filePath(nome + "_destino.fdb")};
        EXPECT_TRUE(QFile::copy(pasta_.filePath("modelo_origem.fdb"), par.origem));
        EXPECT_TRUE(QFile::copy(pasta_.filePath("modelo_destino.fdb"), par.destino));
        return par;
    }
    // Gives back the result without judging the exit code, since some callers expect a failure.
    // `extras` follow the fixed options on the command line.
    static teste::Resultado executa(const Par& par, const QStringList& extras = {},
                                    const QProcessEnvironment& ambiente = {}) {
        return teste::Executa_Programa(QStringList{"--origem", par.origem, "--destino", par.destino,
                                                   "--estab-destino", "2", "--sem-produtos"} +
                                           extras,
                                       ambiente);
    }
    // Makes the program end itself once it has written `linhas` rows. This is a count, not an
    // index: 1 stops after the first row.
    static QProcessEnvironment encerra_apos(int linhas) {
        QProcessEnvironment ambiente;
        ambiente.insert("UNIFICACAO_TESTE_ENCERRA_APOS_LINHAS", QString::number(linhas));
        return ambiente;
    }
    void apaga(const Par& par) {
        QFile::remove(par.origem);
        QFile::remove(par.destino);
    }
    // Runs once on a fresh copy, without interruption, and returns the content that the tests hold
    // the others to.
    Conteudo limpo() {
        const Par par = copia("limpo");
        const teste::Resultado r = executa(par);
        EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
        return Le_Conteudo(par.destino);
    }

    QTemporaryDir pasta_;
};

// The rows of a clean run in the order they are written (their tables), and where to stop it.
struct Ponto_De_Parada {
    std::string descricao;
    // Receives the whole list, and not just the table of row i, because many cases are defined by
    // the row that follows. The first i that gives true is the stopping point.
    std::function<bool(const QStringList& tabelas, qsizetype i)> depois_da_linha;  // row i (0-based)
    bool tambem_a_cada_3 = false;  // also with a commit every 3 records
};

bool Uma_De(const QString& tabela, std::initializer_list<const char*> tabelas) {
    return std::any_of(tabelas.begin(), tabelas.end(), [&](const char* t) { return tabela == QLatin1StringView(t); });
}

// A first run records the order in which the rows are written and gives the expected content. Each
// stopping point is then turned into a row number, a run on a fresh copy dies there, its
// destination is checked for whole records, and a second run on the same files must reach the
// expected content.
TEST_F(Queda, morte_no_meio_de_um_registro_e_nova_execucao_dao_o_destino_de_uma_execucao_limpa) {
    const Par modelo = copia("roteiro");
    QProcessEnvironment registra;
    // The row numbers taken from this list hold for the later runs only while these write the same
    // rows in the same order, which is why all start from copies of the same models with the same
    // phases.
    registra.insert("UNIFICACAO_TESTE_REGISTRA_LINHAS", pasta_.filePath("roteiro.txt"));
    ASSERT_EQ(executa(modelo, {}, registra).codigo, 0);
    const Conteudo esperado = Le_Conteudo(modelo.destino);
    QFile arquivo(pasta_.filePath("roteiro.txt"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // One table name per row written. Skipping empty parts drops the piece after the final line
    // break, so the size of the list equals the number of rows, as the case of the last row needs.
    const QStringList tabelas = QString::fromUtf8(arquivo.readAll()).split(u'\n', Qt::SkipEmptyParts);

    {
        // completed records still uncommitted at the end are committed by the closing steps
        const Par par = copia("limpo_n3");
        ASSERT_EQ(executa(par, {"--confirmar-a-cada", "3"}).codigo, 0);
        EXPECT_EQ(Le_Conteudo(par.destino), esperado);
    }

    // The bounds check matters because the cases ask about i + 1, which lies past the end when i
    // is the last row.
    auto e = [&](qsizetype i, const char* tabela) { return i < tabelas.size() && tabelas[i] == QLatin1StringView(tabela); };
    auto postal = [&](qsizetype i) {
        return i < tabelas.size() && Uma_De(tabelas[i], {"SCA_CIDADE", "SCA_BAIRRO", "SCA_UNIDADEFEDERATIVA",
                                                         "SCA_ENDERECOCORREIO"});
    };
    // Each case names the row after which the run dies, and often the one it never gets to write.
    // If row 7 is a client and row 8 its address, the first case about a client picks i = 7 and
    // the death leaves the client without any address. A case that the sample stops producing
    // fails the test below instead of being skipped.
    const Ponto_De_Parada pontos[] = {
        {"depois do registro do estabelecimento", [&](auto&, auto i) { return e(i, "SCA_EMPRESA"); }},
        {"depois de um funcionário", [&](auto&, auto i) { return e(i, "SCA_FUNCIONARIO"); }},
        {"entre o cliente e seus endereços",
         [&](auto&, auto i) { return e(i, "SCA_CLIENTE") && e(i + 1, "SCA_ENDERECOCLIENTE"); }, true},
        {"entre dois endereços do cliente",
         [&](auto&, auto i) { return e(i, "SCA_ENDERECOCLIENTE") && (e(i + 1, "SCA_ENDERECOCLIENTE") || postal(i + 1)); }},
        {"logo após um bairro, cidade ou endereço postal novo", [&](auto&, auto i) { return postal(i); }},
        {"entre dois contatos",
         [&](auto&, auto i) { return e(i, "SCA_CONTATOCLIENTE") && e(i + 1, "SCA_CONTATOCLIENTE"); }},
        {"antes do vínculo com a empresa", [&](auto&, auto i) { return e(i + 1, "SCA_CLIENTEEMPRESAMASTER"); }},
        {"logo após uma classificação criada para o cliente",
         [&](auto& t, auto i) { return Uma_De(t[i], {"SCA_CATEGORIACLIENTE", "SCA_TIPOTRIBUTARIO", "SCA_REGIAO"}); },
         true},
        {"logo após o tipo criado para o fornecedor",
         [&](auto&, auto i) { return e(i, "SCA_TIPO") && e(i + 1, "SCA_FORNECEDOR"); }},
        {"dentro de um fornecedor",
         [&](auto&, auto i) { return e(i, "SCA_FORNECEDOR") && e(i + 1, "SCA_ENDERECOFORNECEDOR"); }, true},
        {"entre o endereço e o contato do fornecedor",
         [&](auto&, auto i) { return e(i, "SCA_ENDERECOFORNECEDOR") && e(i + 1, "SCA_CONTATOFORNECEDOR"); }},
        {"depois da última linha", [&](auto& t, auto i) { return i + 1 == t.size(); }},
    };
    int perdas_com_3 = 0;
    for (const auto& ponto : pontos) {
        qsizetype linha = 0;
        while (linha < tabelas.size() && !ponto.depois_da_linha(tabelas, linha)) ++linha;
        ASSERT_LT(linha, tabelas.size()) << "a amostra não tem o caso: " << ponto.descricao;
        // Turns the index into a count of rows: with `linha` = 4, rows 0 to 4 are written and the
        // program ends after the fifth.
        const int m = static_cast<int>(linha) + 1;
        const std::string caso = "morte " + ponto.descricao + " (linha " + std::to_string(m) + ")";

        // commit every N records (0: the default, about every second) -> records the death kept
        std::map<int, int> registros;
        // The 3 must stay last: the `break` below ends the loop for the points that do not use it.
        // It also needs the count for 1 already stored when the two are compared.
        for (int n : {1, 0, 3}) {
            if (n == 3 && !ponto.tambem_a_cada_3) break;
            const Par par = copia(QStringLiteral("m%1_n%2").arg(m).arg(n));
            const QStringList extras = n > 0 ? QStringList{"--confirmar-a-cada", QString::number(n)} : QStringList{};
            const teste::Resultado morta = executa(par, extras, encerra_apos(m));
            // Code 99 tells the requested death from an ordinary error, which ends with 1 in the
            // other tests. Without this check a run that failed early would pass for an
            // interrupted one.
            ASSERT_EQ(morta.codigo, 99) << caso << "\n" << morta.erros.toStdString();
            EXPECT_FALSE(morta.erros.contains("Fim do Processamento")) << caso;
            Confere_Registros_Inteiros(par.destino, esperado, caso);
            // Counted before the next run, which fills in what is missing and would hide the loss.
            registros[n] = Registros(Le_Conteudo(par.destino));

            // The completing run uses the default commit interval whatever `n` was, so it also
            // covers going on with other options than those of the run that died.
            const teste::Resultado nova = executa(par);
            ASSERT_EQ(nova.codigo, 0) << caso << "\n" << nova.erros.toStdString();
            EXPECT_EQ(Le_Conteudo(par.destino), esperado) << caso << ", confirmando a cada " << n;
            // Besides saving space, this frees the names: two stopping points that fall on the
            // same row would build the same `m..._n...` files.
            apaga(par);
        }
        if (!ponto.tambem_a_cada_3) continue;
        // records completed but not yet committed are lost, at most N - 1 of them
        EXPECT_LE(registros[3], registros[1]) << caso;
        // With a commit for each record the death keeps every finished one. Committing every 3, a
        // death after 7 finished records keeps 6 and loses 1, after 8 it loses 2, and after 9
        // none; hence the limit of 2.
        EXPECT_GE(registros[3], registros[1] - 2) << caso;
        // Added up over the points, because a single one may fall right after a commit and lose
        // nothing.
        perdas_com_3 += registros[1] - registros[3];
    }
    EXPECT_GT(perdas_com_3, 0);  // a commit every 3 records does leave records uncommitted
}

// A trigger in the destination makes one insert fail inside a client. The run must report it and
// undo that client with all that was created for it, keep the client before, and include
// everything once the trigger is gone.
TEST_F(Queda, linha_recusada_no_meio_do_cliente_nao_deixa_nada_dele_e_a_execucao_seguinte_o_inclui_inteiro) {
    const Conteudo esperado = limpo();
    const Par par = copia("recusa");
    {
        // the destination refuses the contact of the second client, the last row of that client
        db::Conexao destino("DESTINO");
        destino.define_caminho(par.destino);
        destino.abre();
        // The exception is committed before the trigger that refers to it is created. Further down
        // they are dropped in the opposite order, since Firebird refuses to drop an exception that
        // a trigger still uses.
        destino.executa("CREATE EXCEPTION E_CONTATO_RECUSADO 'contato recusado pelo teste'", {});
        destino.commit_retaining();
        // The condition singles out one contact by its value, so the contacts of other clients
        // still go in and the refusal comes after earlier records were completed.
        destino.executa("CREATE TRIGGER T_CONTATO_RECUSADO FOR SCA_CONTATOCLIENTE BEFORE INSERT AS BEGIN "
                        "IF (NEW.CCI_NOME = '(16) 99123-4567') THEN EXCEPTION E_CONTATO_RECUSADO; END",
                        {});
        destino.fecha();
    }
    const teste::Resultado recusada = executa(par);
    EXPECT_EQ(recusada.codigo, 1);
    EXPECT_THAT(recusada.erros.toStdString(), HasSubstr("contato recusado pelo teste"));

    const Conteudo parcial = Le_Conteudo(par.destino);
    // Searches the text of the whole row, so a search may span two neighbouring columns, provided
    // it gives them in the order in which the row lists them.
    auto tem = [&](const char* tabela, const QString& trecho) {
        const auto& linhas = parcial.at(tabela);
        return std::any_of(linhas.begin(), linhas.end(), [&](const QString& l) { return l.contains(trecho); });
    };
    EXPECT_TRUE(tem("SCA_CLIENTE", "CLI_NOME=ANTÔNIO CARLOS PEREIRA"));  // the client before stays whole
    EXPECT_FALSE(tem("SCA_CLIENTE", "BAR D'ÁVILA"));
    // nor any row created for it alone: category, type, tax type, region, city, postal address
    EXPECT_FALSE(tem("SCA_CATEGORIACLIENTE", "=ATACADO"));
    // TIP_TIPO is part of the search so that the same description under another TIP_TIPO would not
    // fail the test.
    EXPECT_FALSE(tem("SCA_TIPO", "TIP_TIPO=CLI | TIP_DESCRICAO=PESSOA JURÍDICA"));
    EXPECT_FALSE(tem("SCA_TIPOTRIBUTARIO", "LUCRO PRESUMIDO"));
    EXPECT_FALSE(tem("SCA_REGIAO", "Zona Sul"));
    EXPECT_FALSE(tem("SCA_ENDERECOCORREIO", "ANHANGUERA"));
    Confere_Registros_Inteiros(par.destino, esperado, "linha recusada");

    {
        db::Conexao destino("DESTINO");
        destino.define_caminho(par.destino);
        destino.abre();
        destino.executa("DROP TRIGGER T_CONTATO_RECUSADO", {});
        destino.commit_retaining();
        destino.executa("DROP EXCEPTION E_CONTATO_RECUSADO", {});
        destino.fecha();
    }
    // Runs on the same destination, not on a fresh copy: the point is that it continues from what
    // the refused run left there.
    const teste::Resultado nova = executa(par);
    ASSERT_EQ(nova.codigo, 0) << nova.erros.toStdString();
    EXPECT_EQ(Le_Conteudo(par.destino), esperado);
}

TEST_F(Queda, relatorio_de_duplicados_em_disco_cheio_termina_a_execucao_nomeando_o_arquivo) {
    const Par par = copia("cheio");
    // /dev/full is a Linux device that opens normally and refuses every write for lack of space,
    // so the disk need not really be filled.
    const teste::Resultado r = executa(par, {"--duplicados", "--duplicados-arquivo", "/dev/full"});
    EXPECT_EQ(r.codigo, 1);
    // Checks the end of the output and not just its presence: the message naming the file must be
    // the last thing shown, after the closing line.
    EXPECT_TRUE(r.erros.endsWith("Fim do Processamento...\n"
                                 "Não foi possível gravar o relatório de duplicados /dev/full: "
                                 "não há espaço livre no disco.\n"))
        << r.erros.toStdString();
}

TEST(Arquivo_Duplicados, falha_ao_gravar_ou_fechar_vira_erro_com_o_nome_do_arquivo) {
    Arquivo_Duplicados txt;
    txt.abre("/dev/full");
    // The error is expected from the call that writes the line, not held back until the file is
    // closed.
    EXPECT_EQ(teste::Erro_De([&] { txt.escreve_linha("Cliente: 1-ANA  -  Ignorado pelo NOME"); }),
              "Não foi possível gravar o relatório de duplicados /dev/full: não há espaço livre no disco");
    txt.fecha();  // never raises: it also runs while an error is on its way
    EXPECT_FALSE(txt.aberto());

    QTemporaryDir pasta;
    const QString caminho = pasta.filePath("Duplicados.txt");
    // The same object is used again after the failure, so this also checks that `fecha` left it
    // ready for another file.
    txt.abre(caminho);
    txt.escreve_linha("Cliente: 2-BIA  -  Ignorado pelo CNPJ");
    txt.conclui();
    QFile escrito(caminho);
    ASSERT_TRUE(escrito.open(QIODevice::ReadOnly));
    // The file was opened without text mode, so the line ending is compared as stored: a carriage
    // return and a line feed.
    EXPECT_EQ(escrito.readAll(), QByteArray("Cliente: 2-BIA  -  Ignorado pelo CNPJ\r\n"));
}

// The window keeps its connections between runs: a commit the destination refuses ends the
// run, and the next run opens them again.
class Commit_Recusado : public teste::BancosTeste {};

TEST_F(Commit_Recusado, termina_a_execucao_e_a_seguinte_na_mesma_janela_abre_e_conclui) {
    executa(*origem_, "INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_NOME) VALUES (1, 'LOJA CENTRO')");
    destino_->executa("CREATE EXCEPTION E_RECUSA 'confirmação recusada pelo teste'", {});
    destino_->commit_retaining();
    // The trigger fires on each commit in the destination and refuses it only while establishment
    // 2 exists. It stays in place for both runs: the first, for establishment 2, is refused, and
    // the second, for 3, goes through.
    destino_->executa("CREATE TRIGGER T_RECUSA ON TRANSACTION COMMIT AS BEGIN "
                      "IF (EXISTS(SELECT 1 FROM SCA_EMPRESA WHERE EMP_CODIGO = 2)) THEN EXCEPTION E_RECUSA; END",
                      {});
    destino_->commit_retaining();

    // Both objects outlive the two runs, as they would in an open window. The list of errors is
    // therefore not new in the second run, and a size still at 1 there means that it added none.
    Base_Unificacao base;
    teste::Operador_Gravador janela;
    janela.opcoes.caminho_origem = caminho_origem_;
    janela.opcoes.caminho_destino = caminho_destino_;
    janela.sem_fases();
    janela.opcoes.estab_destino = "2";
    EXPECT_FALSE(Executa_Unificacao(base, janela));
    ASSERT_EQ(janela.erros.size(), 1);
    EXPECT_THAT(janela.erros[0].toStdString(), HasSubstr("confirmação recusada pelo teste"));
    EXPECT_FALSE(base.DB_DESTINO.aberta());
    EXPECT_FALSE(base.DB_ORIGEM.aberta());

    janela.opcoes.estab_destino = "3";
    EXPECT_TRUE(Executa_Unificacao(base, janela)) << janela.erros.join('\n').toStdString();
    EXPECT_EQ(janela.erros.size(), 1);
    // LIST joins all the codes into one text, so "3" alone shows both that the second run stored
    // its establishment and that nothing of the refused one remained.
    EXPECT_EQ(texto(*destino_, "SELECT LIST(EMP_CODIGO) FROM SCA_EMPRESA"), "3");
}

}  // namespace
