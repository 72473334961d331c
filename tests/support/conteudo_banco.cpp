/*
 * Turns a database into sorted text rows per table so that two states can be compared with plain
 * equality. One form is exact, with raw keys and generator values, and shows whether anything
 * changed at all; its row counts can also be subtracted table by table. The other form replaces
 * generated keys by their rank, so two separate runs compare equal even if their generators
 * skipped different numbers. Both find the tables in Firebird's system catalogue, so a new table
 * is covered without a change here.
 */
#include "conteudo_banco.h"

#include <QStringList>
#include <algorithm>
#include <set>

namespace unificacao::teste {
namespace {

// Each kind written so that two different values never read the same (NULL apart from "").
QString Exato(const db::Valor& v) {
    using T = db::Valor::Tipo;
    // Seventeen significant digits tell any two doubles apart. A decimal is written as its
    // unscaled value and scale: valor 1234 with escala 2 gives "1234e-2", while the same amount
    // held as 12340 with escala 3 reads differently. Text is quoted, so an empty string or the
    // text <null> cannot be mistaken for NULL.
    switch (v.tipo()) {
        case T::Nulo: return QStringLiteral("<null>");
        case T::Inteiro: return QString::number(v.inteiro64());
        case T::Real: return QString::number(v.real(), 'g', 17);
        case T::Decimal: {
            const db::Decimal d = v.decimal(v.escala_decimal());
            return QStringLiteral("%1e-%2").arg(d.valor).arg(d.escala);
        }
        case T::Texto: return u'\'' + v.texto() + u'\'';
        case T::Data: return v.data().toString(Qt::ISODate);
        case T::Hora: return v.hora().toString(QStringLiteral("HH:mm:ss.zzz"));
        case T::DataHora: return v.data_hora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
    return {};
}

QStringList Nomes(db::Conexao& conexao, const QString& sql) {
    QStringList nomes;
    // Catalogue names can come padded with blanks, which would otherwise end up in the quoted
    // names and map keys built from them.
    conexao.executa(sql, {}, [&](std::vector<db::Valor>& linha) { nomes << linha[0].texto().trimmed(); });
    return nomes;
}

}  // namespace

Conteudo Conteudo_Banco(db::Conexao& conexao) {
    Conteudo conteudo;
    // A NULL system flag counts as a user table, and a relation with a view definition is left
    // out, since its rows already appear under its base tables.
    const QStringList tabelas = Nomes(conexao, QStringLiteral(
        "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "AND RDB$VIEW_BLR IS NULL ORDER BY RDB$RELATION_NAME"));
    for (const QString& tabela : tabelas) {
        // Taking the entry before the query gives an empty table a key with no rows, so an empty
        // table and a missing one compare as different.
        auto& linhas = conteudo[tabela.toStdString()];
        conexao.executa(QStringLiteral("SELECT * FROM \"%1\"").arg(tabela), {}, [&](std::vector<db::Valor>& linha) {
            QStringList campos;
            for (const db::Valor& v : linha) campos << Exato(v);
            linhas.push_back(campos.join(QStringLiteral(" | ")).toStdString());
        });
        // Without ORDER BY the engine promises no row order. Sorting removes that difference and
        // keeps duplicate rows.
        std::sort(linhas.begin(), linhas.end());
    }
    const QStringList geradores = Nomes(conexao, QStringLiteral(
        "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "ORDER BY RDB$GENERATOR_NAME"));
    for (const QString& gerador : geradores) {
        // A step of 0 reads the generator without advancing it, so taking the snapshot does not
        // alter what it measures.
        conexao.executa(QStringLiteral("SELECT GEN_ID(\"%1\", 0) FROM RDB$DATABASE").arg(gerador), {},
                        [&](std::vector<db::Valor>& linha) {
                            conteudo["GENERATOR " + gerador.toStdString()] = {Exato(linha[0]).toStdString()};
                        });
    }
    return conteudo;
}

// Compares counts, not contents: 3 rows before and 5 after give 2, 5 before and 3 after give -2,
// and a row edited in place does not show. The walk follows `depois`, so a table found just in
// `antes` is not listed.
std::map<std::string, long long> Linhas_A_Mais(const Conteudo& antes, const Conteudo& depois) {
    std::map<std::string, long long> diferenca;
    for (const auto& [tabela, linhas] : depois) {
        if (tabela.starts_with("GENERATOR ")) continue;
        const auto it = antes.find(tabela);
        // Sizes are unsigned; the casts let a table that shrank give a negative number instead of
        // wrapping round.
        const long long a_mais =
            static_cast<long long>(linhas.size()) - (it == antes.end() ? 0 : static_cast<long long>(it->second.size()));
        if (a_mais != 0) diferenca[tabela] = a_mais;
    }
    return diferenca;
}

namespace {

// Columns holding a key drawn from a generator of another table, read as that key's rank.

const std::map<QString, QString> kReferencias = {
    {"CLI_CODIGO_CATEGORIA", "SCA_CATEGORIACLIENTE"},  {"CLI_CODIGO_TIPO", "SCA_TIPO"},
    {"FOR_CODIGO_TIPO", "SCA_TIPO"},                   {"CLI_CODIGO_TIPOTRIBUTARIO", "SCA_TIPOTRIBUTARIO"},
    {"FOR_CODIGO_TIPOTRIBUTARIO", "SCA_TIPOTRIBUTARIO"}, {"CLI_CODIGO_REGIAO", "SCA_REGIAO"},
    {"ECO_CODIGO_BAIRRO", "SCA_BAIRRO"},               {"ECO_CODIGO_CIDADE", "SCA_CIDADE"},
    {"ECL_CODIGO_END_CORREIO", "SCA_ENDERECOCORREIO"}, {"EFO_CODIGO_END_CORREIO", "SCA_ENDERECOCORREIO"},
    {"CCI_CODIGO_TIPO_CONTATO", "SCA_TIPOCONTATO"},    {"CFO_CODIGO_TIPO_CONTATO", "SCA_TIPOCONTATO"},
};

}  // namespace

// Works in two passes. The first loads all the tables into memory and ranks their keys; the second
// writes the text. They cannot be merged, because a row may refer to a table that comes later in
// name order and whose ranks would not exist yet.
Conteudo_Sem_Chaves Le_Conteudo_Sem_Chaves(const QString& caminho) {
    db::Conexao banco(QStringLiteral("DESTINO"));
    banco.define_caminho(caminho);
    banco.abre();
    QStringList tabelas;
    banco.executa("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                  "AND RDB$VIEW_BLR IS NULL ORDER BY 1",
                  {}, [&](std::vector<db::Valor>& l) { tabelas << l[0].texto(); });
    struct Tabela {
        std::vector<db::ColunaBanco> colunas;
        std::vector<std::vector<db::Valor>> linhas;
    };
    std::map<QString, Tabela> lidas;
    std::map<QString, std::map<qint64, int>> posicoes;  // table -> key -> rank
    for (const QString& nome : tabelas) {
        Tabela& t = lidas[nome];
        // Values are matched to columns by position further down, so this list must be in the same
        // order as the columns of SELECT *.
        t.colunas = banco.colunas_da_tabela(nome);
        banco.executa("SELECT * FROM " + nome, {}, [&](std::vector<db::Valor>& l) { t.linhas.push_back(l); });
        for (size_t c = 0; c < t.colunas.size(); ++c) {
            if (!t.colunas[c].nome.contains("_PK_")) continue;
            // The set sorts the keys and drops repeats, so ranks run from 1 without gaps: keys 10,
            // 15 and 40 become 1, 2 and 3.
            std::set<qint64> chaves;
            for (const auto& l : t.linhas) chaves.insert(l[c].inteiro64());
            int posicao = 0;
            for (qint64 k : chaves) posicoes[nome][k] = ++posicao;
        }
    }
    banco.fecha();

    Conteudo_Sem_Chaves conteudo;
    for (const auto& [nome, t] : lidas) {
        auto& linhas = conteudo[nome];
        for (const auto& l : t.linhas) {
            QStringList campos;
            for (size_t c = 0; c < t.colunas.size(); ++c) {
                const QString& coluna = t.colunas[c].nome;
                if (coluna.endsWith("_DT_INCLUSAO") || coluna.endsWith("_HR_INCLUSAO")) continue;
                QString valor = l[c].e_nulo() ? QStringLiteral("<null>") : l[c].texto();
                const auto referencia = kReferencias.find(coluna);
                // A key column is looked up in its own table, a listed reference in the table it
                // points to. Any other column keeps its value, so a generated key missing from
                // kReferencias would still show its raw number.
                const QString tabela_chave = coluna.contains("_PK_") ? nome
                                             : referencia != kReferencias.end() ? referencia->second
                                                                                : QString();
                if (!tabela_chave.isEmpty() && !l[c].e_nulo()) {
                    const auto& mapa = posicoes[tabela_chave];
                    const auto achada = mapa.find(l[c].inteiro64());
                    // A reference to key 15 in the example above reads "#2". A value with no such
                    // key, say 7, reads "<sem 7>", so a dangling reference stays visible.
                    valor = achada == mapa.end() ? QStringLiteral("<sem %1>").arg(valor)
                                                 : QStringLiteral("#%1").arg(achada->second);
                }
                campos << coluna + u'=' + valor;
            }
            linhas.push_back(campos.join(QStringLiteral(" | ")));
        }
        // Sorted after the keys are replaced, so that the raw numbers have no influence on the
        // order.
        std::sort(linhas.begin(), linhas.end());
    }
    return conteudo;
}

}  // namespace unificacao::teste
