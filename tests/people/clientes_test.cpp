/*
 * Runs the client phase, and the supplier phase where both follow the same rules, from an origin
 * database into a destination database and compares what was written there. A test inserts rows on
 * both sides, calls Inclui_Clientes (or the whole Executa_Unificacao) with the shared base_, then
 * reads the destination back as one compact string. What the phase tells its user is collected in
 * operador_: status lines, log, errors, progress notices and the options that steer the run.
 * Origin clients are taken in name order, not code order, and the expected codes and report lines
 * depend on that. base_ lives through the whole test, so a test that repeats a phase sets the
 * counters back to zero when it wants to see what the second run added.
 */
#include "bancos_teste.h"
#include "outro_usuario.h"
#include "pessoas_dados.h"

#include "db/conjuntos.h"
#include "people/clientes.h"
#include "people/fornecedores.h"
#include "tabelas/pessoas.h"
#include "run/unificacao.h"
#include "util/erro.h"

#include <QFile>
#include <gmock/gmock.h>
#include <functional>
#include <map>
#include <set>
#include <tuple>

using namespace unificacao;
using namespace unificacao::teste;
using ::testing::ElementsAre;

namespace {

// Common ground for the client tests: the origin gets one category and one type, both with key 1,
// and the tests read results through relatorio() and clientes_no_destino(). The duplicates report
// is written only when a test sets opcoes.clientes_duplicados; SetUp merely names its path.
class Clientes : public FaseTeste {
protected:
    void SetUp() override {
        // Must come first: the lines below already use the databases and the folder held by the
        // base fixture.
        FaseTeste::SetUp();
        Insere(*origem_, "SCA_CATEGORIACLIENTE",
               {{"CCL_PK_CATEGORIACLIENTE", 1}, {"CCL_DESCRICAO", "VAREJO"}, {"CCL_CODIGO_USUARIO_INC", 0},
                {"CCL_DT_INCLUSAO", Data(2020, 1, 1)}, {"CCL_HR_INCLUSAO", Data(1899, 12, 30)}});
        Insere(*origem_, "SCA_TIPO", {{"TIP_PK_TIPO", 1}, {"TIP_TIPO", "CLI"}, {"TIP_DESCRICAO", "PESSOA FISICA"}});
        // Contact type 1 is put on both sides, so contacts of that type can be carried over. A
        // test that wants a contact left behind adds a type to the origin alone, as the FAX one
        // does.
        for (db::Conexao* c : {origem_.get(), destino_.get()}) Insere_Tipo_Contato(*c, 1, "TEL", "TELEFONE");
        operador_.arquivo_duplicados = pasta_->filePath("Duplicados.txt");
    }
    // Gives the report's raw bytes, so line ends and the single-byte accented letters are compared
    // as written. A file that cannot be opened yields "(sem arquivo)", which keeps a missing
    // report apart from an empty one.
    QByteArray relatorio() {
        QFile f(operador_.arquivo_duplicados);
        if (!f.open(QIODevice::ReadOnly)) return "(sem arquivo)";
        return f.readAll();
    }
    // Joins the clients as "code:name" separated by blanks. The inner SELECT does the sorting,
    // because LIST has no ordering of its own and the comparison needs a fixed sequence.
    QString clientes_no_destino() {
        return destino("SELECT LIST(CLI_CODIGO || ':' || CLI_NOME, ' ') FROM (SELECT * FROM SCA_CLIENTE ORDER BY CLI_CODIGO)");
    }
};

// A client with a CNPJ is looked up by it and not by name, so ANA with a new number is added
// beside the ANA already there. The name decides only for a client without a number. Leading and
// trailing blanks count in neither comparison.
TEST_F(Clientes, presente_pelo_cnpj_ou_sem_ele_pelo_nome_aparado) {
    Insere_Cliente(*destino_, 10, "ANA", {{"CLI_CNPJ_CIC", "52998224725"}});
    Insere_Cliente(*destino_, 11, "BETO");
    Insere_Cliente(*origem_, 1, "ANA", {{"CLI_CNPJ_CIC", "11144477735"}});          // new CNPJ: added despite the name
    Insere_Cliente(*origem_, 2, "CONCEIÇÃO", {{"CLI_CNPJ_CIC", " 52998224725 "}});  // found by CNPJ, blanks aside
    Insere_Cliente(*origem_, 3, "  BETO ");                                         // no CNPJ: found by trimmed name
    Insere_Cliente(*origem_, 4, "   ");                                             // blank name: passed over
    Insere_Cliente(*origem_, 5, "DIANA", {{"CLI_CNPJ_CIC", "39053344705"}});
    Insere_Cliente(*origem_, 6, "DANI", {{"CLI_CNPJ_CIC", "39053344705"}});         // read first, so DIANA finds it
    Insere_Cliente(*origem_, 99000, "ZECA");                                        // outside the merge
    operador_.opcoes.clientes_duplicados = true;

    Inclui_Clientes(base_);
    // The highest destination code is 11, so the two new clients get 12 and 13. Neither keeps its
    // origin code, 1 and 6.
    EXPECT_EQ(clientes_no_destino(), "10:ANA 11:BETO 12:ANA 13:DANI");
    EXPECT_EQ(operador_.contadores[Contador::Clientes], "000002");
    // The lines follow the reading order by name: the leading blanks put "  BETO " ahead of
    // CONCEIÇÃO. Each line carries the origin code and the name untrimmed, and accented letters
    // take one byte each.
    EXPECT_EQ(relatorio(), QByteArray("Cliente: 3-  BETO   -  Ignorado pelo NOME\r\n"
                                      "Cliente: 2-CONCEI\xC7\xC3O  -  Ignorado pelo CNPJ\r\n"
                                      "Cliente: 5-DIANA  -  Ignorado pelo CNPJ\r\n"));
    EXPECT_TRUE(operador_.status.contains("Cliente:    "));  // the blank name is shown, then passed over
    EXPECT_FALSE(base_.Txt.aberto());

    // a second run finds every client it added
    base_.contexto.Clientes = 0;
    Inclui_Clientes(base_);
    EXPECT_EQ(clientes_no_destino(), "10:ANA 11:BETO 12:ANA 13:DANI");
    EXPECT_EQ(base_.contexto.Clientes, 0);
    // ANA, CONCEIÇÃO, DANI and DIANA are now all found by CNPJ, which makes 4. The report is
    // started anew by each run; had the second been appended to the first, the count would be 6.
    EXPECT_EQ(relatorio().count("Ignorado pelo CNPJ"), 4);
}

// The client phase reads its selection as it goes: its progress counts the rows once at the start,
// the clients passed over and those found in the destination among them, never the codes kept
// out of the merge; a phase without clients says so once.
TEST_F(Clientes, andamento_conta_a_selecao_uma_vez_e_termina_em_cada_cliente_percorrido) {
    Inclui_Clientes(base_);
    ASSERT_EQ(operador_.andamentos.size(), 1u);
    EXPECT_EQ(Texto_Andamento(operador_.andamentos[0]).toStdString(), "Clientes: nenhum na origem");

    Insere_Cliente(*destino_, 10, "ANA");
    Insere_Cliente(*origem_, 1, "ANA");  // in the destination
    Insere_Cliente(*origem_, 2, "   ");  // passed over
    for (int i = 3; i <= 11; ++i) Insere_Cliente(*origem_, i, QStringLiteral("CLIENTE %1").arg(i));
    Insere_Cliente(*origem_, 99000, "ZECA");  // outside the merge
    // Drops the notice of the empty run above, so that front() is the first notice of the run that
    // has clients.
    operador_.andamentos.clear();
    // Replaces the clock with one that moves 500 ms each time ao_processar is called. Notices and
    // the estimate of the time left then depend on the work done and not on the speed of the
    // machine.
    operador_.agora = Relogio::time_point{};
    operador_.ao_processar = [&] { *operador_.agora += std::chrono::milliseconds(500); };
    Inclui_Clientes(base_);

    const auto& informes = operador_.andamentos;
    ASSERT_GE(informes.size(), 3u);
    // The total is 11: code 1, blank code 2 and the nine codes 3 to 11. Client 99000 is not part
    // of it.
    EXPECT_EQ(Texto_Andamento(informes.front()).toStdString(), "Clientes: 0 de 11 (0,0 %)");
    for (const Andamento& a : informes) EXPECT_EQ(a.total, 11);
    EXPECT_TRUE(informes.back().concluido);
    EXPECT_EQ(informes.back().feitos, 11);
    EXPECT_TRUE(std::any_of(informes.begin(), informes.end(), [](const Andamento& a) { return a.restante.has_value(); }));
}

// Whether a client is already there is the destination's own comparison, also when the phase
// skips the query for a value it read the destination does not hold: trailing blanks never count,
// and a customer's database may compare names without letter case and accents.
TEST_F(Clientes, presenca_segue_a_comparacao_do_banco_de_destino) {
    // The name column is rebuilt with a collation that ignores letter case and accents. The index
    // on it has to go first, since a column in use by an index cannot be dropped, and the change
    // is made while this test has no client in the destination that would be left without a name.
    executa(*destino_,
            "DROP INDEX IDX_CLI_NOME;"
            "ALTER TABLE SCA_CLIENTE DROP CLI_NOME;"
            "ALTER TABLE SCA_CLIENTE ADD CLI_NOME VARCHAR(60) CHARACTER SET WIN1252 NOT NULL COLLATE WIN_PTBR");
    Insere_Cliente(*destino_, 10, "Conceição");
    Insere_Cliente(*destino_, 11, "ANA", {{"CLI_CNPJ_CIC", "52998224725  "}});
    Insere_Cliente(*origem_, 1, "CONCEICAO");                             // the same name on that comparison
    Insere_Cliente(*origem_, 2, "ANA MARIA", {{"CLI_CNPJ_CIC", "52998224725"}});  // the same CNPJ, blanks aside
    Insere_Cliente(*origem_, 3, "BIA", {{"CLI_CNPJ_CIC", "11144477735"}});
    Insere_Cliente(*origem_, 4, "bia");                                   // the client just added
    Inclui_Clientes(base_);
    // BIA is the only addition. CONCEICAO equals the stored Conceição under this collation, ANA
    // MARIA has the CNPJ of client 11, and bia equals the BIA added moments before, so presence
    // must also take in the clients written during the same run.
    EXPECT_EQ(clientes_no_destino(), "10:Conceição 11:ANA 12:BIA");
}

// Clients and suppliers are the same taxpayer when their CNPJs/CPFs have the same digits; a number
// that names no taxpayer (too short, every digit the same: a walk-in customer's placeholder)
// counts as none, and the name decides.
TEST_F(Clientes, cnpj_cpf_comparado_pelos_digitos_e_sem_contribuinte_pelo_nome) {
    struct Caso {
        const char *nome, *cnpj;                      // the origin record
        const char *nome_destino, *cnpj_destino;      // the destination's, when there is one
        const char* esperado;                         // what recognised it, or "novo"
    };
    // The reason quotes the destination's number only when it is written differently: ANA shows
    // both forms, CARLA just one. IVO and JULIA share a placeholder number and have no
    // counterpart, so both must be added, neither being taken for the other.
    const Caso casos[] = {
        {"ANA", "123.456.789-09", "ANA PAULA", "12345678909", "pelo CNPJ/CPF 123.456.789-09, no destino 12345678909"},
        {"BRUNO S", "98765432100", "BRUNO", "987.654.321-00", "pelo CNPJ/CPF 98765432100, no destino 987.654.321-00"},
        {"CARLA", "11222333000181", "CARLA LTDA", "11222333000181", "pelo CNPJ/CPF 11222333000181"},
        {"CONSUMIDOR FINAL", "000.000.000-00", "CONSUMIDOR FINAL", "000.000.000-00", "pelo nome"},
        {"DIEGO", "11111111111", "ELISA", "11111111111", "novo"},
        {"FABIO", "12345", "GABRIELA", "12345", "novo"},
        {"HELENA", "1234567890", "HELENA", nullptr, "pelo nome"},
        {"IVO", "000.000.000-00", nullptr, nullptr, "novo"},
        {"JULIA", "000.000.000-00", nullptr, nullptr, "novo"},
    };
    // What differs between the two phases: table, column prefix, the word used in the reasons, the
    // helper that inserts a record and the phase itself.
    struct Cadastro {
        const char *tabela, *prefixo, *tipo;
        std::function<void(db::Conexao&, int, const QString&, const Colunas&)> insere;
        std::function<void(Base_Unificacao&)> fase;
    };
    const Cadastro cadastros[] = {
        {"SCA_CLIENTE", "CLI", "cliente", Insere_Cliente, Inclui_Clientes},
        {"SCA_FORNECEDOR", "FOR", "fornecedor", Insere_Fornecedor, Inclui_Fornecedores},
    };
    for (const Cadastro& c : cadastros) {
        const QString coluna_cnpj = QStringLiteral("%1_CNPJ_CIC").arg(c.prefixo);
        QStringList do_destino;  // the codes of the destination's own records
        for (int i = 0; i < int(std::size(casos)); ++i) {
            const Caso& caso = casos[i];
            // Case i has code 1 + i in the origin and 100 + i in the destination, so the code
            // named in a reason points back to its case.
            c.insere(*origem_, 1 + i, caso.nome, {{coluna_cnpj, caso.cnpj}});
            if (!caso.nome_destino) continue;
            c.insere(*destino_, 100 + i, caso.nome_destino,
                     {{coluna_cnpj, caso.cnpj_destino ? db::Valor(caso.cnpj_destino) : db::Valor()}});
            do_destino << QString::number(100 + i);
        }
        c.fase(base_);
        std::map<QString, QString> reconhecidos;
        // The list of recognised records also holds those of the phase run earlier in the loop,
        // and both use the same names and codes. Filtering by type keeps a client's reason from
        // standing in for a supplier's.
        for (const Registro_Reconhecido& r : base_.Reconhecidos())
            if (r.tipo.toLower() == c.tipo) reconhecidos[r.registro] = r.motivo;
        for (int i = 0; i < int(std::size(casos)); ++i) {
            const Caso& caso = casos[i];
            const QString registro = QStringLiteral("%1 - %2").arg(1 + i).arg(caso.nome);
            // Counts the records the phase itself added. The destination's own codes are left out
            // because CONSUMIDOR FINAL has the same name and number on both sides, and its
            // existing row would otherwise pass for a new one.
            const QString novos = destino(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2_CODIGO NOT IN (%6) AND "
                                                         "%2_NOME = '%3' AND %4 = '%5'")
                                              .arg(c.tabela, c.prefixo, caso.nome, coluna_cnpj, caso.cnpj,
                                                   do_destino.join(u',')));
            // For ANA as a client, case 0, this gives "pelo CNPJ/CPF 123.456.789-09, no destino
            // 12345678909 (cliente 100 do destino)".
            const QString esperado =
                QString::fromUtf8(caso.esperado) == "novo"
                    ? QStringLiteral("novo")
                    : QStringLiteral("%1 (%2 %3 do destino)").arg(caso.esperado, c.tipo).arg(100 + i);
            // A recorded recognition comes first, then exactly one added row. Anything else, a
            // record added twice included, gets a text that matches no expectation.
            const QString achado = reconhecidos.count(registro) ? reconhecidos[registro]
                                   : novos == "1"               ? QStringLiteral("novo")
                                                                : QStringLiteral("nem novo nem reconhecido");
            EXPECT_EQ(achado.toStdString(), esperado.toStdString()) << c.tabela << ' ' << caso.nome;
        }
        // a second run finds every record the first added
        const qsizetype antes = base_.Reconhecidos().size();
        // Both counters are cleared because the same check serves both phases; the sum stays 0
        // only if the phase just run adds nothing.
        base_.contexto.Clientes = base_.contexto.Fornecedores = 0;
        c.fase(base_);
        EXPECT_EQ(base_.contexto.Clientes + base_.contexto.Fornecedores, 0) << c.tabela;
        // The list keeps growing, so only the difference belongs to the second run. It must be 9,
        // one for each case, the four added by the first run now being found as well.
        EXPECT_EQ(base_.Reconhecidos().size() - antes, std::size(casos)) << c.tabela;
    }
}

// The option decides whether the file is touched at all. Unset, an older report survives byte for
// byte; set, the file is emptied even when no client is read, so an old report can't be taken for
// the result of this run.
TEST_F(Clientes, relatorio_vazio_quando_nada_e_ignorado_e_intocado_sem_a_opcao) {
    Insere_Cliente(*origem_, 1, "ANA");
    {
        QFile antigo(operador_.arquivo_duplicados);
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("relatorio anterior\r\n");
    }
    Inclui_Clientes(base_);  // option unset
    EXPECT_EQ(relatorio(), QByteArray("relatorio anterior\r\n"));

    executa(*origem_, "DELETE FROM SCA_CLIENTE");
    operador_.opcoes.clientes_duplicados = true;
    Inclui_Clientes(base_);  // no origin client at all
    EXPECT_EQ(relatorio(), QByteArray());
}

// The next code is one above the highest below 99000, and 99000 and 99500 do not push it up. With
// nothing below that limit it starts at 1. Codes are given in name order, so ALICE, origin code 9,
// comes first.
TEST_F(Clientes, codigos_seguem_o_maior_abaixo_de_99000) {
    for (int codigo : {99000, 99500}) Insere_Cliente(*destino_, codigo, QStringLiteral("RESERVADO %1").arg(codigo));
    Insere_Cliente(*origem_, 7, "CAIO");
    Insere_Cliente(*origem_, 8, "BRUNA");
    Insere_Cliente(*origem_, 9, "ALICE");
    Inclui_Clientes(base_);
    EXPECT_EQ(clientes_no_destino(), "1:ALICE 2:BRUNA 3:CAIO 99000:RESERVADO 99000 99500:RESERVADO 99500");
}

// A shop keeps creating clients and suppliers while the merge runs, each with the code after the
// highest. When the shop's BRUNA (the second origin record) is about to be merged, the shop takes
// the code the merge would give her.
class Codigo_Da_Loja : public Clientes {
protected:
    // Runs acao once, at the moment the phase has just shown the given status line, to stand for
    // something done by the shop in the middle of the merge. The text must equal the status line
    // exactly, or the action never happens. The arguments are kept by value because the hook is
    // called long after this method has returned.
    void Ao_Chegar_Em(const QString& status, std::function<void()> acao) {
        operador_.ao_processar = [this, status, acao = std::move(acao), feito = false]() mutable {
            // isEmpty() is tested before back(), which may not be called on an empty list. feito
            // is set before the action runs, so later calls under the same status line do not
            // repeat it.
            if (!feito && !operador_.status.isEmpty() && operador_.status.back() == status) {
                feito = true;
                acao();
            }
        };
    }
    struct Cadastro {
        const char *tabela, *prefixo, *status, *registro;
        std::function<void(db::Conexao&, int, const QString&, const Colunas&)> insere;
        std::function<void(Base_Unificacao&)> fase;
    };
    const Cadastro cadastros_[2] = {
        {"SCA_CLIENTE", "CLI", "Cliente: BRUNA", "cliente", Insere_Cliente, Inclui_Clientes},
        {"SCA_FORNECEDOR", "FOR", "Fornecedor: BRUNA", "fornecedor", Insere_Fornecedor, Inclui_Fornecedores},
    };
};

TEST_F(Codigo_Da_Loja, confirmado_pela_loja_o_registro_da_unificacao_recebe_o_seguinte_livre) {
    // The contact belongs to origin client 41, BRUNA. It is there to show, after the loop, that
    // child rows follow the code she finally receives and not the one first meant for her.
    Insere_Contato_Cliente(*origem_, 1, 41, 1, "3333-0001");
    for (const Cadastro& c : cadastros_) {
        SCOPED_TRACE(c.tabela);
        c.insere(*origem_, 40, "ALICE", {});
        c.insere(*origem_, 41, "BRUNA", {});
        Outro_Usuario loja(caminho_destino_);
        // ALICE has been given 1 by then and BRUNA is due for 2. The shop inserts its own record
        // under 2 and commits, which makes the code definitely taken, so the merge moves BRUNA on
        // to 3.
        Ao_Chegar_Em(c.status, [&] {
            c.insere(loja.conexao(), 2, "DA LOJA", {});
            loja.conexao().commit();
        });
        operador_.log.clear();
        c.fase(base_);
        EXPECT_EQ(destino(QStringLiteral("SELECT LIST(%1_CODIGO || ':' || %1_NOME, ' ') FROM "
                                         "(SELECT * FROM %2 ORDER BY %1_CODIGO)")
                              .arg(c.prefixo, c.tabela))
                      .toStdString(),
                  "1:ALICE 2:DA LOJA 3:BRUNA");
        EXPECT_THAT(operador_.log.join('\n').toStdString(),
                    ::testing::HasSubstr(QStringLiteral("%1 BRUNA: o código 2 foi dado por outro usuário ao %2 DA LOJA "
                                                        "durante a unificação; o %2 recebeu o código 3")
                                             .arg(QString(c.registro).left(1).toUpper() + QString(c.registro).mid(1),
                                                  c.registro)
                                             .toStdString()));
    }
    // what hangs on the client went with her new code
    EXPECT_EQ(destino("SELECT LIST(CCI_CODIGO_CLIENTE || ':' || CCI_NOME) FROM SCA_CONTATOCLIENTE").toStdString(),
              "3:3333-0001");
}

// A code another user is still inserting, past the wait: that user may yet undo it, so the code is
// not taken as theirs; the merge says the record is in use and a later run gives it the code.
TEST_F(Codigo_Da_Loja, ainda_sem_confirmar_pela_loja_o_registro_esta_em_uso) {
    // The shop never commits while the phase runs, so the phase can only go on once its wait for
    // the lock runs out.
    base_.DB_DESTINO.define_espera_bloqueio(1);
    base_.DB_DESTINO.commit();
    Insere_Cliente(*origem_, 40, "ALICE");
    Insere_Cliente(*origem_, 41, "BRUNA");
    Outro_Usuario loja(caminho_destino_);
    Ao_Chegar_Em("Cliente: BRUNA", [&] { loja.executa("INSERT INTO SCA_CLIENTE (CLI_CODIGO, CLI_NOME, "
                                                      "CLI_CODIGO_CATEGORIA, CLI_CODIGO_TIPO, CLI_CODIGO_USUARIO_INC, "
                                                      "CLI_GRAU_INSTRUCAO, CLI_DT_INCLUSAO, CLI_HR_INCLUSAO) VALUES "
                                                      "(2, 'DA LOJA', 1, 1, 0, 1, CURRENT_DATE, CURRENT_TIMESTAMP)"); });
    const QString erro = Erro_De([&] { Inclui_Clientes(base_); });
    EXPECT_THAT(erro.toStdString(),
                ::testing::StartsWith("Registro em uso por outro usuário no banco de destino (tabela SCA_CLIENTE): o "
                                      "código 2, dado ao cliente BRUNA, está sendo incluído por outro usuário, que "
                                      "ainda não o confirmou; aguarde o outro usuário concluir e execute a unificação "
                                      "novamente.\n"));
    // The message must not claim that the code already exists: the shop's row is not committed and
    // may still vanish.
    EXPECT_THAT(erro.toStdString(), ::testing::Not(::testing::HasSubstr("já existe")));
    // With the shop's row undone, code 2 is free again, and the next run can give it to BRUNA.
    loja.conexao().rollback();
    operador_.ao_processar = nullptr;
    Inclui_Clientes(base_);
    EXPECT_EQ(clientes_no_destino().toStdString(), "1:ALICE 2:BRUNA");
}

// ALICE takes 98999, and BRUNA would need 99000, where the range ends. The free codes below 98998
// are not used to fill gaps, since numbering only goes up from the highest. ALICE stays in the
// destination although the run stops at BRUNA.
TEST_F(Clientes, numeracao_esgotada_encerra_antes_de_gravar_o_cliente) {
    Insere_Cliente(*destino_, 98998, "PENULTIMO");
    Insere_Cliente(*origem_, 1, "ALICE");
    Insere_Cliente(*origem_, 2, "BRUNA");
    EXPECT_EQ(Erro_De([&] { Inclui_Clientes(base_); }),
              "Não há mais códigos de cliente livres abaixo de 99000 no banco de destino: o cliente BRUNA não foi "
              "incluído");
    EXPECT_EQ(clientes_no_destino(), "98998:PENULTIMO 98999:ALICE");
}

// The origin's user codes, 55 and 56, are not carried over. While no destination client has a
// user, both columns receive 0.
TEST_F(Clientes, usuario_padrao_do_primeiro_cliente_do_destino_que_tem_um) {
    Insere_Cliente(*origem_, 1, "ALICE", {{"CLI_CODIGO_USUARIO", 55}, {"CLI_CODIGO_USUARIO_INC", 56}});
    Inclui_Clientes(base_);
    EXPECT_EQ(destino("SELECT CLI_CODIGO_USUARIO_INC || '/' || CLI_CODIGO_USUARIO FROM SCA_CLIENTE"), "0/0");

    // Only CLI_CODIGO_USUARIO is changed, so ALICE still has 0 in CLI_CODIGO_USUARIO_INC. The 7/7
    // expected for BRUNA shows that both columns are filled from the first of the two.
    executa(*destino_, "UPDATE SCA_CLIENTE SET CLI_CODIGO_USUARIO = 7");
    Insere_Cliente(*origem_, 2, "BRUNA");
    Inclui_Clientes(base_);
    EXPECT_EQ(destino("SELECT CLI_CODIGO_USUARIO_INC || '/' || CLI_CODIGO_USUARIO FROM SCA_CLIENTE WHERE CLI_CODIGO = 2"),
              "7/7");
}

// The seller is matched by employee name, letter case aside: origin code 1, PEDRO, becomes 30, the
// code of "pedro" in the destination. A seller with no match and the code 0 both become null
// instead of keeping a number that could belong to somebody else there.
TEST_F(Clientes, vendedor_desconhecido_no_destino_fica_sem_vendedor) {
    Insere_Funcionario(*origem_, 1, "PEDRO");
    Insere_Funcionario(*origem_, 2, "JOAO");
    Insere_Funcionario(*destino_, 30, "pedro");
    Insere_Cliente(*origem_, 1, "ALICE", {{"CLI_CODIGO_VENDEDOR", 1}});
    Insere_Cliente(*origem_, 2, "BRUNA", {{"CLI_CODIGO_VENDEDOR", 2}});  // JOAO was never merged
    Insere_Cliente(*origem_, 3, "CAIO", {{"CLI_CODIGO_VENDEDOR", 0}});
    Inclui_Clientes(base_);
    EXPECT_EQ(destino("SELECT LIST(CLI_NOME || '=' || COALESCE(CLI_CODIGO_VENDEDOR, '-'), ' ') FROM "
                      "(SELECT * FROM SCA_CLIENTE ORDER BY CLI_CODIGO)"),
              "ALICE=30 BRUNA=- CAIO=-");
}

// A value for every kind of client column, distinct per column.
db::Valor Valor_De_Teste(const db::ColunaFixa& c, int i) {
    using db::TipoColuna;
    switch (c.tipo) {
        case TipoColuna::TextoFixo: return QString("ABCDE").left(c.tamanho);
        case TipoColuna::Texto: return QStringLiteral("T%1").arg(i).left(c.tamanho);
        case TipoColuna::SmallInt:
        case TipoColuna::Inteiro: return 100 + i;
        // the largest whole part the precision allows
        case TipoColuna::Numerico: {
            // Builds 10 to the power of tamanho, then subtracts 1000 and adds i. With tamanho 9
            // and i = 7 the unscaled number is 999999007: still nine digits, and different for
            // each i below 1000.
            std::int64_t v = 1;
            for (int d = 0; d < c.tamanho; ++d) v *= 10;
            return db::Decimal{v - 1000 + i, c.escala};
        }
        // The remainders keep each part in range, and a day never above 28 exists in every month.
        // For i = 30 the result is 2010-07-03 06:30:07.
        case TipoColuna::DataHora: return Data(2000 + i % 20, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 7);
        default: return db::Valor();
    }
}

// Sorts the table's columns into three groups: those with a rule of their own, those copied as
// they are and those left null. The loops run over the table definition, so a column added there
// falls into one of the groups and upsets a check unless it is dealt with.
TEST_F(Clientes, cada_coluna_copiada_deixada_vazia_ou_traduzida) {
    Insere_Funcionario(*origem_, 4, "PEDRO");
    Insere_Funcionario(*destino_, 30, "PEDRO");
    Insere(*origem_, "SCA_TIPOTRIBUTARIO", {{"TTR_PK_TIPO", 6}, {"TTR_DESCRICAO", "SIMPLES"}});
    Insere(*origem_, "SCA_REGIAO",
           {{"REG_PK_REGIAO", 2}, {"REG_DESCRICAO", " SUL "}, {"REG_CODIGO_USUARIO_INC", 0},
            {"REG_DT_INCLUSAO", Data(2020, 1, 1)}, {"REG_HR_INCLUSAO", Data(1899, 12, 30)}});

    const std::set<QString> regra = {"CLI_CODIGO", "CLI_CODIGO_USUARIO_INC", "CLI_CODIGO_USUARIO",
                                     "CLI_CODIGO_VENDEDOR", "CLI_CODIGO_CATEGORIA", "CLI_CODIGO_TIPO",
                                     "CLI_CODIGO_TIPOTRIBUTARIO", "CLI_CODIGO_REGIAO"};
    const std::set<QString> copiadas(std::begin(kColunasCopiadasCliente), std::end(kColunasCopiadasCliente));
    // Read from a set, so a column listed twice in kColunasCopiadasCliente would lower the number
    // and fail here.
    ASSERT_EQ(copiadas.size(), 98u);
    Colunas linha;
    int i = 0;
    for (const auto& c : tabelas::SCA_CLIENTE.colunas) {
        const QString nome = QString::fromLatin1(c.nome.data(), c.nome.size());
        // The origin gets a value also in the columns that are not to be copied. Without one, a
        // null in the destination would not show that the phase left the column out.
        if (!regra.count(nome)) linha.emplace_back(nome, Valor_De_Teste(c, ++i));
    }
    Insere_Cliente(*origem_, 40, "T0", Sobrepoe(linha, {{"CLI_NOME", "ALICE"}, {"CLI_CODIGO_VENDEDOR", 4},
                                                         {"CLI_CODIGO_TIPOTRIBUTARIO", 6}, {"CLI_CODIGO_REGIAO", 2},
                                                         {"CLI_CODIGO_USUARIO", 8}, {"CLI_CODIGO_USUARIO_INC", 9}}));
    Inclui_Clientes(base_);
    base_.DB_DESTINO.commit_retaining();

    db::Cursor lida_origem("origem", *origem_), lida_destino("destino", *destino_);
    lida_origem.abre("SELECT * FROM SCA_CLIENTE");
    lida_destino.abre("SELECT * FROM SCA_CLIENTE");
    ASSERT_EQ(lida_destino.quantidade(), 1);
    int nulas = 0;
    for (const auto& c : tabelas::SCA_CLIENTE.colunas) {
        const QString nome = QString::fromLatin1(c.nome.data(), c.nome.size());
        if (regra.count(nome)) continue;
        if (copiadas.count(nome)) {
            EXPECT_EQ(lida_destino.campo(nome), lida_origem.campo(nome)) << nome.toStdString();
            // Equality alone would also hold for two nulls, for instance with a column type
            // Valor_De_Teste has no value for.
            EXPECT_FALSE(lida_destino.campo(nome).e_nulo()) << nome.toStdString();
        } else {
            EXPECT_TRUE(lida_destino.campo(nome).e_nulo()) << nome.toStdString();
            ++nulas;
        }
    }
    EXPECT_EQ(nulas, 33);
    // The translated columns are read through joins, so the texts prove that the new keys lead to
    // the right rows. Users 8 and 9 became 0, seller 4 became 30, and the brackets show that the
    // region lost the blanks around it.
    EXPECT_EQ(destino("SELECT CLI_CODIGO || ' ' || CLI_CODIGO_USUARIO_INC || ' ' || CLI_CODIGO_USUARIO || ' ' || "
                      "CLI_CODIGO_VENDEDOR || ' ' || CCL_DESCRICAO || ' ' || TIP_TIPO || ' ' || TIP_DESCRICAO || ' ' || "
                      "TTR_DESCRICAO || ' [' || REG_DESCRICAO || ']' FROM SCA_CLIENTE "
                      "JOIN SCA_CATEGORIACLIENTE ON CCL_PK_CATEGORIACLIENTE = CLI_CODIGO_CATEGORIA "
                      "JOIN SCA_TIPO ON TIP_PK_TIPO = CLI_CODIGO_TIPO "
                      "JOIN SCA_TIPOTRIBUTARIO ON TTR_PK_TIPO = CLI_CODIGO_TIPOTRIBUTARIO "
                      "JOIN SCA_REGIAO ON REG_PK_REGIAO = CLI_CODIGO_REGIAO"),
              "1 0 0 30 VAREJO CLI PESSOA FISICA SIMPLES [SUL]");
}

TEST_F(Clientes, novo_cliente_leva_enderecos_contatos_e_vinculo_com_a_empresa) {
    Insere_Bairro(*origem_, 1, "CENTRO");
    Insere_Cidade(*origem_, 1, "BH");
    Insere_Endereco_Correio(*origem_, 1, "RUA A, 10", 1, 1, "MG", "30000000");
    Insere_Cliente(*origem_, 40, "ALICE", {{"CLI_DT_INCLUSAO", Data(2018, 7, 8)}});
    Insere_Endereco_Cliente(*origem_, 1, 40, 1, "COB", "10");
    Insere_Endereco_Cliente(*origem_, 2, 40, 1, "ENT", "");
    Insere_Contato_Cliente(*origem_, 1, 40, 1, "3333-0000");
    Insere_Contato_Cliente(*origem_, 2, 40, 1, "3333-0001");
    Insere_Cliente(*origem_, 41, "BRUNA");  // neither addresses nor contacts
    base_.contexto.Codigo_Empresa_Destino = 4;

    Inclui_Clientes(base_);
    // An empty number is written as S/N, and the postal address loses what follows its comma: "RUA
    // A, 10" arrives as RUA A.
    EXPECT_EQ(destino("SELECT LIST(ECL_CODIGO_CLIENTE || ECL_CODIGO_TIPO || ECL_NUMERO || ECO_ENDERECO, ' ') FROM "
                      "(SELECT * FROM SCA_ENDERECOCLIENTE JOIN SCA_ENDERECOCORREIO ON "
                      "ECO_PK_ENDERECOCORREIO = ECL_CODIGO_END_CORREIO ORDER BY ECL_PK_ENDERECOCLIENTE)"),
              "1COB10RUA A 1ENTS/NRUA A");
    EXPECT_EQ(destino("SELECT LIST(CCI_CODIGO_CLIENTE || ':' || CCI_NOME, ' ') FROM "
                      "(SELECT * FROM SCA_CONTATOCLIENTE ORDER BY CCI_PK_CONTATOCLIENTE)"),
              "1:3333-0000 1:3333-0001");
    // Each new client is linked to the company in Codigo_Empresa_Destino, here 4, also when it has
    // neither addresses nor contacts. The link takes its date from the client's own inclusion
    // date, 2018-07-08 for ALICE, and not from the day of the merge.
    EXPECT_EQ(destino("SELECT LIST(CEM_CODIGO_CLIENTE || '/' || CEM_CODIGO_EMPRESAMASTER || '/' || "
                      "CAST(CEM_DT_INCLUSAO AS DATE) || '/' || CAST(CEM_HR_INCLUSAO AS TIME), ' ') FROM "
                      "(SELECT * FROM SCA_CLIENTEEMPRESAMASTER ORDER BY CEM_CODIGO_CLIENTE)"),
              "1/4/2018-07-08/10:20:30.0000 2/4/2020-03-04/10:20:30.0000");
    EXPECT_EQ(base_.CDS_CLIENTE.quantidade(), 2);  // the grid shows the clients added
}

TEST_F(Clientes, contatos_gravados_numa_execucao_anterior_nao_barram_os_da_seguinte) {
    Insere_Cliente(*origem_, 40, "ALICE");
    Insere_Contato_Cliente(*origem_, 1, 40, 1, "3333-0000");
    Inclui_Clientes(base_);
    // the next run finds the destination without that client (another database, or a deletion),
    // so the new client receives the same code and the same contact
    executa(*destino_, "DELETE FROM SCA_CONTATOCLIENTE; DELETE FROM SCA_CLIENTEEMPRESAMASTER; DELETE FROM SCA_CLIENTE");
    // The same base_ serves both runs. Whatever it remembers of contacts already written must not
    // carry over, or the contact of the new client 1 would be taken for a repeat and left out.
    Inclui_Clientes(base_);
    EXPECT_EQ(destino("SELECT LIST(CCI_CODIGO_CLIENTE || ':' || CCI_NOME) FROM SCA_CONTATOCLIENTE"), "1:3333-0000");
}

// Goes through Executa_Unificacao, so the failure arrives as a false result and an entry in
// operador_.erros instead of an exception. In name order ALICE is added, ANA is found, BRUNO fails
// for want of a category and CAIO is never reached.
TEST_F(Clientes, cliente_sem_categoria_encerra_a_execucao_no_post_com_os_anteriores_gravados) {
    Insere(*origem_, "SCA_EMPRESA", {{"EMP_CODIGO", 1}, {"EMP_NOME", "LOJA"}});
    Insere_Cliente(*destino_, 50, "ANA");
    Insere_Cliente(*origem_, 1, "ALICE");
    Insere_Contato_Cliente(*origem_, 1, 1, 1, "3333-0000");
    Insere_Cliente(*origem_, 2, "ANA");
    Insere_Cliente(*origem_, 3, "BRUNO", {{"CLI_CODIGO_CATEGORIA", 0}});
    Insere_Cliente(*origem_, 4, "CAIO");
    operador_.sem_fases();
    operador_.opcoes.clientes = true;
    operador_.opcoes.clientes_duplicados = true;

    EXPECT_FALSE(Executa_Unificacao(base_, operador_));
    // the record is named before the message, and not counted as imported
    EXPECT_THAT(operador_.erros, ElementsAre("Falha no registro \"Cliente: BRUNO\"; nada dele foi gravado.\n"
                                             "Cliente BRUNO não foi incluído: a coluna CLI_CODIGO_CATEGORIA de "
                                             "SCA_CLIENTE precisa de um valor e a origem não o tem\n"
                                             "Field 'CLI_CODIGO_CATEGORIA' must have a value."));
    // Only ALICE counts as imported. Her contact and her company link remain as well, since the
    // failure undoes nothing but the record it happened in.
    EXPECT_EQ(base_.contexto.Clientes, 1);
    EXPECT_EQ(base_.contexto.Falhas, 1);
    EXPECT_EQ(clientes_no_destino(), "50:ANA 51:ALICE");
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_CONTATOCLIENTE"), "1");
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_CLIENTEEMPRESAMASTER"), "1");
    // what the report listed before the failure is on disk
    EXPECT_EQ(relatorio(), QByteArray("Cliente: 2-ANA  -  Ignorado pelo NOME\r\n"));
    EXPECT_FALSE(base_.Txt.aberto());
}


// Covers child rows that are read apart from the client loop and must still reach the right
// parent, in key order, whatever the order in which they were stored. The two clients called MARIA
// have nothing but their CNPJ to tell them apart.
TEST_F(Clientes, enderecos_contatos_e_vinculos_de_cada_cliente_lidos_ao_lado_da_fase) {
    Insere_Bairro(*origem_, 1, "CENTRO");
    Insere_Cidade(*origem_, 1, "BH");
    Insere_Endereco_Correio(*origem_, 1, "RUA A, 10", 1, 1, "MG", "30000001");
    Insere_Endereco_Correio(*origem_, 2, "RUA B, 20", 99, 1, "MG", "30000002");  // its district is missing
    Insere_Endereco_Correio(*origem_, 3, "RUA C, 30", 1, 1, "MG", "30000003");
    // two clients of the same name, stored in the reverse of their codes, each with rows of its own
    // stored out of key order (each is written in key order); one client without children between
    // them in the loop
    Insere_Cliente(*origem_, 11, "MARIA", {{"CLI_CNPJ_CIC", "11144477735"}});
    Insere_Cliente(*origem_, 10, "MARIA", {{"CLI_CNPJ_CIC", "52998224725"}});
    Insere_Cliente(*origem_, 12, "ANA", {{"CLI_CNPJ_CIC", "39053344705"}});
    Insere_Cliente(*origem_, 13, "BETO", {{"CLI_CNPJ_CIC", "71428793860"}});
    Insere_Endereco_Cliente(*origem_, 5, 10, 3, "ENT", "5");
    Insere_Endereco_Cliente(*origem_, 2, 10, 1, "COB", "2");
    Insere_Endereco_Cliente(*origem_, 6, 10, 3, "COB", "6");  // the postal address of its first again
    Insere_Endereco_Cliente(*origem_, 3, 11, 2, "COB", "3");
    Insere_Endereco_Cliente(*origem_, 4, 11, 3, "ENT", "4");
    Insere_Tipo_Contato(*origem_, 2, "FAX", "FAX");  // the destination has no such type
    Insere_Contato_Cliente(*origem_, 9, 13, 1, "3333");
    Insere_Contato_Cliente(*origem_, 10, 13, 2, "3334");
    Insere_Contato_Cliente(*origem_, 11, 13, 1, " ");
    Insere_Contato_Cliente(*origem_, 12, 13, 1, "Beto");
    Insere_Contato_Cliente(*origem_, 13, 13, 1, "BETO");  // the same, letter case aside
    Insere_Contato_Cliente(*origem_, 8, 11, 1, "2222");
    Insere_Contato_Cliente(*origem_, 7, 10, 1, "1111-B");
    Insere_Contato_Cliente(*origem_, 6, 10, 1, "1111-A");
    // a link the destination already has for a code the third new client receives
    Insere(*destino_, "SCA_CLIENTEEMPRESAMASTER",
           {{"CEM_PK_CLIEMPRESAMASTER", 900}, {"CEM_CODIGO_CLIENTE", 3}, {"CEM_CODIGO_EMPRESAMASTER", 9}});

    Inclui_Clientes(base_);
    // Sums up one client's addresses and contacts as "addresses | contacts". The client is found
    // by CNPJ because the expected codes do not say which MARIA got 3 and which 4. COALESCE puts
    // "-" where there are no rows, as a null part would make the whole concatenation null;
    // RDB$DATABASE supplies the single row to select from.
    auto filhos = [&](const char* cnpj) {
        const QString cliente = QStringLiteral("(SELECT CLI_CODIGO FROM SCA_CLIENTE WHERE CLI_CNPJ_CIC = '%1')").arg(cnpj);
        return destino(QStringLiteral("SELECT COALESCE((SELECT LIST(ECL_CODIGO_TIPO || ECL_NUMERO || ' ' || ECO_ENDERECO, "
                                      "', ') FROM (SELECT * FROM SCA_ENDERECOCLIENTE JOIN SCA_ENDERECOCORREIO ON "
                                      "ECO_PK_ENDERECOCORREIO = ECL_CODIGO_END_CORREIO WHERE ECL_CODIGO_CLIENTE = %1 "
                                      "ORDER BY ECL_PK_ENDERECOCLIENTE)), '-') || ' | ' || "
                                      "COALESCE((SELECT LIST(CCI_NOME, ', ') FROM (SELECT * FROM SCA_CONTATOCLIENTE "
                                      "WHERE CCI_CODIGO_CLIENTE = %1 ORDER BY CCI_PK_CONTATOCLIENTE)), '-') "
                                      "FROM RDB$DATABASE")
                           .arg(cliente));
    };
    EXPECT_EQ(clientes_no_destino(), "1:ANA 2:BETO 3:MARIA 4:MARIA");
    // Origin keys 2, 5 and 6, in that order, although they were stored as 5, 2, 6. The postal
    // address used twice serves both rows.
    EXPECT_EQ(filhos("52998224725"), "COB2 RUA A, ENT5 RUA C, COB6 RUA C | 1111-A, 1111-B");
    // Address 3 is missing because its postal address refers to district 99, which does not exist;
    // address 4 of the same client is still written.
    EXPECT_EQ(filhos("11144477735"), "ENT4 RUA C | 2222");
    EXPECT_EQ(filhos("39053344705"), "- | -");
    // Of five contacts two remain: the FAX type is unknown to the destination, one name is blank,
    // and BETO repeats Beto.
    EXPECT_EQ(filhos("71428793860"), "- | 3333, Beto");
    EXPECT_EQ(operador_.log.size(), 1);  // the FAX contact
    // the keys come from blocks drawn ahead: every generator stands at or beyond the keys written,
    // so the destination's own programs never draw one of them again
    for (const auto& [gerador, tabela, chave] :
         {std::tuple{"GEN_ECO_PK_ENDERECOCORREIO", "SCA_ENDERECOCORREIO", "ECO_PK_ENDERECOCORREIO"},
          std::tuple{"GEN_ECL_PK_ENDERECOCLIENTE", "SCA_ENDERECOCLIENTE", "ECL_PK_ENDERECOCLIENTE"},
          std::tuple{"GEN_CCI_PK_CONTATOCLIENTE", "SCA_CONTATOCLIENTE", "CCI_PK_CONTATOCLIENTE"},
          std::tuple{"GEN_CEM_EMPRESAMASTER", "SCA_CLIENTEEMPRESAMASTER", "CEM_PK_CLIEMPRESAMASTER"}})
        EXPECT_GE(numero(*destino_, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(gerador)),
                  numero(*destino_, QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %1 < 900").arg(chave, tabela)))
            << gerador;
    // Client 3 keeps only its earlier link, to company 9, and gets none to company 1: a code that
    // already has a link receives no second one.
    EXPECT_EQ(destino("SELECT LIST(CEM_CODIGO_CLIENTE || '/' || CEM_CODIGO_EMPRESAMASTER, ' ') FROM "
                      "(SELECT * FROM SCA_CLIENTEEMPRESAMASTER ORDER BY CEM_CODIGO_CLIENTE)"),
              "1/1 2/1 3/9 4/1");
}

// The missing generator comes to light when ALICE's contact is to be written, after the client
// itself. Neither she nor her company link may remain, as a client without its contacts would be
// found on the next run and never completed.
TEST_F(Clientes, gerador_que_o_destino_nao_tem_falha_onde_falharia_e_o_cliente_nao_fica) {
    Insere_Cliente(*origem_, 40, "ALICE");
    Insere_Contato_Cliente(*origem_, 1, 40, 1, "3333-0000");
    executa(*destino_, "DROP GENERATOR GEN_CCI_PK_CONTATOCLIENTE");
    EXPECT_THAT(Erro_De([&] { Inclui_Clientes(base_); }).toStdString(),
                ::testing::StartsWith("Falha ao Registrar Contato do Cliente "));
    // The message names the client by the new destination code, 1, and not by the origin's 40.
    EXPECT_THAT(operador_.mensagens, ElementsAre("Falha ao incluir contatos do cliente 1"));
    EXPECT_EQ(clientes_no_destino(), "");
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_CLIENTEEMPRESAMASTER"), "0");
}

// Region keys differ between the databases, so a region is matched by its trimmed description.
// Origin regions 1 and 3 are both SUL once trimmed and must end up as a single destination row.
TEST_F(Clientes, regiao_procurada_uma_vez_por_descricao_e_tabela_restrita_a_ultima) {
    Insere_Regiao(*origem_, 1, " SUL ");
    Insere_Regiao(*origem_, 2, "NORTE");
    Insere_Regiao(*origem_, 3, "SUL");
    Insere_Regiao(*destino_, 7, "NORTE");
    // Sets the generator to 20 so that a newly created region gets the recognisable key 21, well
    // apart from the existing 7.
    executa(*destino_, "SET GENERATOR GEN_REG_PK_REGIAO TO 20");
    const int regioes[] = {1, 2, 3, 1};
    for (int codigo = 1; codigo <= 4; ++codigo)
        Insere_Cliente(*origem_, codigo, QStringLiteral("CLIENTE %1").arg(codigo),
                       {{"CLI_CODIGO_REGIAO", regioes[codigo - 1]}});

    Inclui_Clientes(base_);
    // each client with the key of its trimmed description; SUL created once
    const QString regiao_de_cada_um = destino("SELECT LIST(CLI_CODIGO || '=' || REG_PK_REGIAO || ':' || REG_DESCRICAO, "
                                              "' ') FROM (SELECT * FROM SCA_CLIENTE JOIN SCA_REGIAO ON "
                                              "REG_PK_REGIAO = CLI_CODIGO_REGIAO ORDER BY CLI_CODIGO)");
    EXPECT_EQ(regiao_de_cada_um, "1=21:SUL 2=7:NORTE 3=21:SUL 4=21:SUL");
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_REGIAO"), "2");
    // as the lookups leave it: restricted to the last client's region
    EXPECT_EQ(base_.TBL_REGIAO.restricao(), "REG_DESCRICAO = 'SUL'");
    EXPECT_EQ(base_.TBL_REGIAO.quantidade(), 1);
}

}  // namespace
