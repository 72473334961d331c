/*
 * Copies origin employees whose nickname is not found in the destination, optionally from a
 * starting code upward. An employee keeps its code when that is free and otherwise takes the next
 * one; a name already in use gets the code as a prefix. Column tables state how each value is
 * carried over, while company, establishment and a few others are set by rule. Each new employee
 * is written through TBL_FUNCIONARIO and committed before the next.
 */
#include "people/funcionarios.h"

#include "db/chaves.h"
#include "people/cadastro.h"
#include "util/texto.h"

namespace unificacao {
namespace {

const QString kNumeracao = QStringLiteral("SELECT MAX(FUN_CODIGO) AS ULTIMO FROM SCA_FUNCIONARIO");
const Tabela_Pessoa kTabelaFuncionario{"SCA_FUNCIONARIO", "FUN_CODIGO", "FUN_NOME", "funcionário"};

// How a value crosses over: Texto writes its text form, Texto_Aparado the trimmed text, Moeda a
// decimal taken with scale 4, and Inalterado hands over the value as read, without conversion.
enum class Copia { Texto, Texto_Aparado, Moeda, Inalterado };

struct Coluna_Copiada {
    const char* nome;
    Copia copia;
};

// The origin columns a new employee takes, in the table's column order (code, name, company
// and the other rule columns are set apart).
const Coluna_Copiada kAntesDaEmpresa[] = {
    {"FUN_APELIDO", Copia::Texto},
    {"FUN_SENHA", Copia::Texto},
    {"FUN_VENDEDOR", Copia::Texto},
    {"FUN_ENDERECO", Copia::Texto},
    {"FUN_NUMERO", Copia::Texto},
    {"FUN_COMPLEMENTO", Copia::Texto},
    {"FUN_BAIRRO", Copia::Texto_Aparado},
    {"FUN_CIDADE", Copia::Texto_Aparado},
    {"FUN_UF", Copia::Texto},
    {"FUN_CEP", Copia::Texto},
    {"FUN_TELEFONE_RESIDENCIAL", Copia::Texto},
    {"FUN_TELEFONE_CELULAR", Copia::Texto},
    {"FUN_TELEFONE_EMPRESA", Copia::Texto},
    {"FUN_RAMAL_EMPRESA", Copia::Texto},
    {"FUN_EMAIL", Copia::Texto},
    {"FUN_OPERADOR_ECF", Copia::Texto},
    {"FUN_GERENTE_VENDAS", Copia::Texto},
    {"FUN_ATIVO", Copia::Texto},
    {"FUN_CALCULA_COMISSAO", Copia::Texto},
    {"FUN_LOCAL_TRABALHO", Copia::Texto},
    {"FUN_ALTERADO", Copia::Texto},
};
// The list is split at FUN_CODIGO_EMPRESA_MASTER, which takes its value from the run's context
// between the two copies.
const Coluna_Copiada kDepoisDaEmpresa[] = {
    {"FUN_COMPRADOR", Copia::Texto},
    {"FUN_LIMITE_COMPRA", Copia::Moeda},
    {"FUN_GARCOM", Copia::Texto},
    {"FUN_LIMITE_COMPRA_DIA", Copia::Moeda},
    {"FUN_NUMERO_CRACHA", Copia::Texto},
};
const Coluna_Copiada kInalteradas[] = {
    {"FUN_INSTALADOR", Copia::Inalterado},        {"FUN_AJUDANTE", Copia::Inalterado},
    {"FUN_QTDE_ERROS_SENHA", Copia::Inalterado},  {"FUN_DT_ALTERACAO_QTDE_SENHA", Copia::Inalterado},
    {"FUN_TIPO_COMISSAO", Copia::Inalterado},     {"FUN_REALIZA_COLETA", Copia::Inalterado},
    {"FUN_COMISSAO_COMPARTILHADA", Copia::Inalterado}, {"FUN_SGF_AGENDA_INTERVALO", Copia::Inalterado},
    {"FUN_REQUISITANTE", Copia::Inalterado},      {"FUN_CONTAGEM_ESTOQUE", Copia::Inalterado},
    {"FUN_ECOMMERCE_ATIVO", Copia::Inalterado},
};

// The array is taken by reference so that its length N is deduced; a column added to one of the
// tables above is picked up with no count to update.
template <size_t N>
void Copia_Colunas(const db::Cursor& origem, db::TabelaPesquisa& destino, const Coluna_Copiada (&colunas)[N]) {
    for (const auto& c : colunas) {
        const QString nome = QString::fromLatin1(c.nome);
        const db::Valor v = origem.campo(nome);
        switch (c.copia) {
            case Copia::Texto: destino.define(nome, v.texto()); break;
            case Copia::Texto_Aparado: destino.define(nome, util::Apara(v.texto())); break;
            case Copia::Moeda: destino.define(nome, db::Valor(v.decimal(4))); break;
            case Copia::Inalterado: destino.define(nome, v); break;
        }
    }
}

}  // namespace

void Inclui_Funcionarios(Base_Unificacao& base) {
    Operador& op = base.operador();
    // The starting code is joined into the SQL text below, so it is reduced to digits first. The
    // reduced form is also stored back in the options.
    const QString codigo_inicial = util::Somente_Numeros(op.Opcoes().codigo_inicial_funcionario);
    op.Define_Codigo_Inicial_Funcionario(codigo_inicial);

    auto& origem = base.CDS_ORIGEM1;
    // With no digits left there is no lower limit and every origin employee is selected.
    if (!util::Apara(codigo_inicial).isEmpty())
        origem.abre(QStringLiteral("SELECT * FROM SCA_FUNCIONARIO WHERE FUN_CODIGO >= ") + codigo_inicial +
                    QStringLiteral(" ORDER BY FUN_NOME"));
    else
        origem.abre(QStringLiteral("SELECT * FROM SCA_FUNCIONARIO ORDER BY FUN_NOME"));
    if (origem.vazio()) return;

    auto& tbl = base.TBL_FUNCIONARIO;
    for (origem.primeiro(); !origem.fim(); origem.proximo()) {
        const QString nome = origem.campo(QStringLiteral("FUN_NOME")).texto();
        base.Mensagem_Status(QStringLiteral("Funcionário: ") + nome);

        const QString apelido = origem.campo(QStringLiteral("FUN_APELIDO")).texto();
        // The nickname alone decides the match, not the name or the code. New rows go into this
        // same table, so a nickname repeated within the origin can also match an employee copied
        // earlier in the run.
        if (tbl.localiza(QStringLiteral("FUN_APELIDO"), {apelido})) {
            const std::int64_t codigo_origem = origem.campo(QStringLiteral("FUN_CODIGO")).inteiro64();
            base.Registra_Reconhecido(
                QStringLiteral("Funcionário"), QStringLiteral("%1 - %2").arg(codigo_origem).arg(util::Apara(nome)),
                QStringLiteral("pelo apelido %1 (funcionário %2 do destino)")
                    .arg(apelido, QString::number(tbl.campo(QStringLiteral("FUN_CODIGO")).inteiro64())));
            continue;
        }

        base.Em_Registro([&] {
            base.Atualiza_Contador(Contador::Funcionarios);
            const db::Valor codigo_origem = origem.campo(QStringLiteral("FUN_CODIGO"));
            // Looks for the origin code in the destination: 57 stays 57 when no employee there has
            // it, and is replaced by the next code otherwise.
            base.QR_DEST.seleciona(QStringLiteral("SELECT FUN_CODIGO FROM SCA_FUNCIONARIO WHERE FUN_CODIGO = ?"),
                                   {codigo_origem});
            // Reads the maximum anew on each call, as it also serves for later attempts. It reuses
            // QR_DEST, so the result of the selection above must be tested before it runs.
            auto proximo = [&] { return db::Proximo_Codigo(base.QR_DEST, kNumeracao); };
            const std::int32_t codigo = base.QR_DEST.vazio() ? codigo_origem.inteiro() : proximo();

            // The inner codigo hides the outer one on purpose of scope: it is the code of the
            // current attempt, and both the row and the name prefix must use it.
            Grava_Com_Codigo_Livre(base, kTabelaFuncionario, nome, codigo, proximo, [&](std::int32_t codigo) {
                QString novo_nome = nome;
                // The name is tested inside the writer, so a new attempt with another code builds
                // its own prefix.
                base.QR_DEST.seleciona(QStringLiteral("SELECT FUN_CODIGO FROM SCA_FUNCIONARIO WHERE FUN_NOME = ?"),
                                       {nome});
                if (!base.QR_DEST.vazio()) {
                    // the name is made unique by prefixing the new code, within 29 characters
                    const QString texto_codigo = QString::number(codigo);
                    // Code 1234 has 4 digits, so the name is cut to 28 - 4 = 24 characters; 4
                    // digits, the hyphen and 24 characters make 29.
                    novo_nome = texto_codigo + u'-' + util::Apara(nome.left(28 - texto_codigo.size()));
                }

                tbl.insere();
                tbl.define(QStringLiteral("FUN_CODIGO"), codigo);
                tbl.define(QStringLiteral("FUN_NOME"), novo_nome);
                Copia_Colunas(origem, tbl, kAntesDaEmpresa);
                // Company and establishment come from the run, since the origin's codes describe
                // the origin's own structure.
                tbl.define(QStringLiteral("FUN_CODIGO_EMPRESA_MASTER"), base.contexto.Codigo_Empresa_Destino);
                Copia_Colunas(origem, tbl, kDepoisDaEmpresa);
                tbl.define(QStringLiteral("FUN_CODIGO_EMPRESA"), util::Texto_Para_Inteiro(op.Opcoes().estab_destino));
                // Set to "N" for every employee copied, whatever the origin holds.
                tbl.define(QStringLiteral("FUN_PROFISSIONAL_AGENDA"), QStringLiteral("N"));
                Copia_Colunas(origem, tbl, kInalteradas);
                try {
                    tbl.grava();
                } catch (...) {
                    tbl.cancela();  // the refused row leaves the table as it was
                    // Passed on so that the surrounding calls learn of the failure; swallowing it
                    // would let the commit below run as if the employee had been written.
                    throw;
                }
            });
            // Committing here keeps the employees already copied when a later one fails.
            base.DB_DESTINO.commit_retaining();
        });
    }
}

}  // namespace unificacao
