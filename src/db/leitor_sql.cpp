/*
 * Classifies an SQL statement by its first few words. A small reader moves one index forward over
 * the text, passing blanks and comments before each word, and the two public functions ask it for
 * words in statement order. One looks the first word up in a list; the other follows INSERT INTO
 * or UPDATE to the table name. Each call builds its own reader, so nothing is kept between
 * statements.
 */
#include "db/leitor_sql.h"

#include <QStringList>

namespace unificacao::db {
namespace {

// Reads the words at the head of a statement, over blanks and comments.
class Leitor_Sql {
public:
    explicit Leitor_Sql(const QString& sql) : s_(sql) {}

    void pula_espacos() {
        while (i_ < s_.size()) {
            if (s_[i_].isSpace()) {
                ++i_;
            } else if (s_.mid(i_, 2) == u"--") {
                while (i_ < s_.size() && s_[i_] != u'\n') ++i_;
            } else if (s_.mid(i_, 2) == u"/*") {
                const qsizetype fim = s_.indexOf(QStringLiteral("*/"), i_ + 2);
                i_ = fim < 0 ? s_.size() : fim + 2;
            } else {
                return;
            }
        }
    }
    QChar atual() {
        pula_espacos();
        return i_ < s_.size() ? s_[i_] : QChar();
    }
    // A word or an unquoted name, upper-cased; a quoted name as it is written.
    QString palavra() {
        pula_espacos();
        if (i_ < s_.size() && s_[i_] == u'"') {
            const qsizetype fim = s_.indexOf(u'"', i_ + 1);
            const QString nome = s_.mid(i_ + 1, (fim < 0 ? s_.size() : fim) - i_ - 1);
            i_ = fim < 0 ? s_.size() : fim + 1;
            return nome;
        }
        // At any other character, such as "(", or at the end, the word is empty and the index
        // stays put.
        const qsizetype inicio = i_;
        while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == u'_' || s_[i_] == u'$')) ++i_;
        return s_.mid(inicio, i_ - inicio).toUpper();
    }
    // Passes over a parenthesised list (a column list holds no strings).
    void pula_parenteses() {
        if (atual() != u'(') return;
        int nivel = 0;
        for (; i_ < s_.size(); ++i_) {
            if (s_[i_] == u'(') ++nivel;
            if (s_[i_] == u')' && --nivel == 0) {
                ++i_;
                return;
            }
        }
    }

private:
    // Held by reference: the text must outlive the reader.
    const QString& s_;
    qsizetype i_ = 0;
};

}  // namespace

bool E_Ddl(const QString& sql) {
    static const QStringList comandos{"CREATE", "ALTER", "DROP", "RECREATE", "SET", "COMMENT", "GRANT", "REVOKE",
                                      "DECLARE"};
    return comandos.contains(Leitor_Sql(sql).palavra());
}

Escrita_Sql Escrita_Do_Comando(const QString& sql) {
    Escrita_Sql escrita;
    Leitor_Sql leitor(sql);
    const QChar inicio = leitor.atual().toUpper();
    if (inicio != u'I' && inicio != u'U') return escrita;
    const QString comando = leitor.palavra();
    if (comando == u"INSERT") {
        if (leitor.palavra() != u"INTO") return escrita;
        escrita.tabela = leitor.palavra();
        leitor.pula_parenteses();
        const QString fonte = leitor.palavra();
        // In INSERT INTO T (A, B) VALUES (1, 2) the list is skipped and the word read here is
        // VALUES; any other word counts as Inclusao.
        escrita.tipo = (fonte == u"VALUES" || fonte == u"DEFAULT") ? Tipo_Escrita::Inclusao_Uma_Linha
                                                                   : Tipo_Escrita::Inclusao;
    } else if (comando == u"UPDATE") {
        // For UPDATE OR INSERT this stays "OR" while tipo stays Nenhuma, so tabela is meaningful
        // only with another tipo.
        escrita.tabela = leitor.palavra();
        // UPDATE OR INSERT: which of the two is not known
        if (escrita.tabela != u"OR") escrita.tipo = Tipo_Escrita::Alteracao;
    }
    if (escrita.tabela.isEmpty()) escrita.tipo = Tipo_Escrita::Nenhuma;
    return escrita;
}

}  // namespace unificacao::db
