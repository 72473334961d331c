/*
 * Gathers single-row INSERTs in memory and sends them to the database as EXECUTE BLOCK statements,
 * many rows to one execution. An INSERT is offered to guarda, which keeps it only if it can be
 * rewritten inside a block; envia then cuts the pending ones into blocks in the order they came
 * and empties the list, whether it succeeds or fails. Before a SELECT, pode_ler_guardados tells
 * whether its tables, found by Tabelas_Lidas, may include rows still waiting here. Shapes of
 * INSERTs and prepared blocks outlive a send and are dropped by esquece.
 */
#include "db/envio_em_bloco.h"

#include <QStringList>
#include <algorithm>

namespace unificacao::db {
namespace {

// Character sets a text parameter may be declared in, and the bytes of their widest character
// (the description gives lengths in bytes, a declaration in characters).
struct Conjunto_Caracteres {
    unsigned id;
    const char* nome;
    unsigned bytes;
};
constexpr Conjunto_Caracteres kConjuntos[] = {
    {0, "NONE", 1},     {1, "OCTETS", 1},   {2, "ASCII", 1},    {3, "UNICODE_FSS", 3}, {4, "UTF8", 4},
    {21, "ISO8859_1", 1}, {51, "WIN1250", 1}, {52, "WIN1251", 1}, {53, "WIN1252", 1},   {54, "WIN1253", 1},
    {55, "WIN1254", 1},
};

// Null for a set outside the table; Declaracao_Parametro then gives no declaration, and the INSERT
// is not grouped.
const Conjunto_Caracteres* Conjunto(unsigned charset) {
    // the low byte is the character set, the high byte the collation
    for (const auto& c : kConjuntos)
        if (c.id == (charset & 0xFF)) return &c;
    return nullptr;
}

// A negative scale counts decimal places: an SQL_LONG with scale -2 becomes NUMERIC(9,2), while
// scale 0 stays INTEGER. The precision passed is the one that Firebird keeps in an integer of that
// width.
QString Numerico(const char* inteiro, int precisao, int escala) {
    if (escala >= 0) return QString::fromLatin1(inteiro);
    return QStringLiteral("NUMERIC(%1,%2)").arg(precisao).arg(-escala);
}

}  // namespace

// The type to declare for a parameter in the block's header, rebuilt from the described field. An
// empty string means that it cannot be declared, which makes forma_de refuse the whole INSERT.
QString Declaracao_Parametro(const fb::Layout::Campo& campo) {
    switch (campo.tipo) {
        case SQL_SHORT: return Numerico("SMALLINT", 4, campo.escala);
        case SQL_LONG: return Numerico("INTEGER", 9, campo.escala);
        case SQL_INT64: return Numerico("BIGINT", 18, campo.escala);
        case SQL_FLOAT: return QStringLiteral("FLOAT");
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return QStringLiteral("DOUBLE PRECISION");
        case SQL_TYPE_DATE: return QStringLiteral("DATE");
        case SQL_TYPE_TIME: return QStringLiteral("TIME");
        case SQL_TIMESTAMP: return QStringLiteral("TIMESTAMP");
        case SQL_BOOLEAN: return QStringLiteral("BOOLEAN");
        case SQL_TEXT:
        case SQL_VARYING: {
            const Conjunto_Caracteres* conjunto = Conjunto(campo.charset);
            if (!conjunto || campo.comprimento == 0) return {};
            // Bytes become characters: 120 bytes in UTF8 give VARCHAR(30), but 120 in WIN1252 give
            // VARCHAR(120). A length below one character would give zero, which is no valid
            // declaration.
            const unsigned caracteres = campo.comprimento / conjunto->bytes;
            if (caracteres == 0) return {};
            return QStringLiteral("%1(%2) CHARACTER SET %3")
                .arg(campo.tipo == SQL_TEXT ? QStringLiteral("CHAR") : QStringLiteral("VARCHAR"))
                .arg(caracteres)
                .arg(QString::fromLatin1(conjunto->nome));
        }
        case SQL_BLOB: {
            if (campo.subtipo != 1) return QStringLiteral("BLOB SUB_TYPE %1").arg(campo.subtipo);
            const Conjunto_Caracteres* conjunto = Conjunto(campo.charset);
            if (!conjunto) return {};
            return QStringLiteral("BLOB SUB_TYPE TEXT CHARACTER SET %1").arg(QString::fromLatin1(conjunto->nome));
        }
        default: return {};  // the newer engines' types: the INSERT runs alone
    }
}

// Positions of the question marks that are real parameters, in ascending order. In VALUES (?, '?',
// ?) they are 8 and 16; the quoted one is text and is skipped.
std::vector<qsizetype> Marcas_De_Parametro(const QString& sql) {
    std::vector<qsizetype> marcas;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // a quoted text or name; a doubled quote stays inside it
            for (++i; i < n; ++i) {
                if (sql[i] != c) continue;
                if (i + 1 < n && sql[i + 1] == c) {
                    ++i;
                    continue;
                }
                break;
            }
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            i += 2;
            while (i + 1 < n && !(sql[i] == u'*' && sql[i + 1] == u'/')) ++i;
            ++i;
        } else if (c == u'?') {
            marcas.push_back(i);
        }
    }
    return marcas;
}

// The name after each FROM or JOIN, in upper case. An empty result means "cannot tell", not "reads
// nothing": pode_ler_guardados answers yes to it while anything is pending.
std::vector<QString> Tabelas_Lidas(const QString& sql) {
    // the words of the text, quoted texts and comments left out
    std::vector<QString> palavras;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'') {
            for (++i; i < n; ++i)
                if (sql[i] == u'\'') {
                    if (i + 1 < n && sql[i + 1] == u'\'') {
                        ++i;
                        continue;
                    }
                    break;
                }
            ++i;
            // The empty word holds the literal's place. Without it, a FROM followed by a text
            // would be paired with whatever word came after that text.
            palavras.emplace_back();  // a value, never a table
        } else if (c == u'"') {
            return {};  // a quoted name: not worth understanding
        } else if ((c == u'-' && i + 1 < n && sql[i + 1] == u'-') || (c == u'/' && i + 1 < n && sql[i + 1] == u'*')) {
            return {};
        } else if (c.isLetter() || c == u'_') {
            qsizetype fim = i;
            while (fim < n && (sql[fim].isLetterOrNumber() || sql[fim] == u'_' || sql[fim] == u'$')) ++fim;
            palavras.push_back(sql.mid(i, fim - i).toUpper());
            i = fim;
        } else {
            if (!c.isSpace()) palavras.emplace_back(c);
            ++i;
        }
    }
    std::vector<QString> tabelas;
    bool alguma = false;
    for (size_t i = 0; i + 1 < palavras.size(); ++i) {
        if (palavras[i] != u"FROM" && palavras[i] != u"JOIN") continue;
        alguma = true;
        const QString& seguinte = palavras[i + 1];
        if (seguinte == u"(") continue;  // a derived table: its own FROM follows
        // A parameter, a number or a literal where a table should be: the whole answer is given up
        // rather than returned in part.
        if (seguinte.isEmpty() || !(seguinte[0].isLetter() || seguinte[0] == u'_')) return {};
        tabelas.push_back(seguinte);
    }
    if (!alguma) return {};
    return tabelas;
}

bool Envio_Em_Bloco::pode_ler_guardados(const std::vector<QString>& tabelas) const {
    if (pendentes_.empty()) return false;
    // A trigger may write to tables other than the INSERT's own, so once one is involved the list
    // in tabelas_ no longer settles the question.
    if (gatilhos_ || tabelas.empty()) return true;
    for (const QString& t : tabelas)
        if (std::find(tabelas_.begin(), tabelas_.end(), t) != tabelas_.end()) return true;
    return false;
}

// Examines a statement once per preparation number and remembers the result, refusals included.
// The fields are filled only after the last check, so a refused shape is left as it was created.
const Envio_Em_Bloco::Forma& Envio_Em_Bloco::forma_de(fb::Comando& comando) {
    auto [it, nova] = formas_.try_emplace(comando.preparacao());
    Forma& forma = it->second;
    if (!nova) return forma;
    if (comando.devolve_linhas() || comando.e_ddl() || !comando.saida().campos.empty() ||
        comando.escrita().tipo != Tipo_Escrita::Inclusao_Uma_Linha)
        return forma;
    const auto& campos = comando.entrada().campos;
    std::vector<qsizetype> marcas = Marcas_De_Parametro(comando.sql());
    // Declarations and marks are paired by position in envia_bloco, so their counts must agree.
    if (marcas.size() != campos.size()) return forma;
    std::vector<QString> declaracoes;
    declaracoes.reserve(campos.size());
    for (const auto& campo : campos) {
        QString declaracao = Declaracao_Parametro(campo);
        if (declaracao.isEmpty()) return forma;
        declaracoes.push_back(std::move(declaracao));
    }
    forma.sql = comando.sql();
    forma.marcas = std::move(marcas);
    forma.declaracoes = std::move(declaracoes);
    forma.aceita = true;
    return forma;
}

// False means that nothing was kept and the INSERT is still the caller's to run. The pending entry
// points at its shape inside formas_, so shapes must outlive the pending list.
bool Envio_Em_Bloco::guarda(fb::Comando& comando, const std::vector<Valor>& parametros, bool com_gatilhos) {
    const Forma& forma = forma_de(comando);
    if (!forma.aceita || parametros.size() != forma.marcas.size()) return false;
    pendentes_.push_back({&forma, comando.preparacao(), parametros});
    const QString& tabela = comando.escrita().tabela;
    if (std::find(tabelas_.begin(), tabelas_.end(), tabela) == tabelas_.end()) tabelas_.push_back(tabela);
    gatilhos_ = gatilhos_ || com_gatilhos;
    return true;
}

bool Envio_Em_Bloco::cabe_em_um_bloco() const {
    if (pendentes_.size() > kComandosPorBloco) return false;
    size_t parametros = 0;
    for (const Pendente& p : pendentes_) parametros += p.parametros.size();
    return parametros <= kParametrosPorBloco;
}

// Fills each block greedily up to both limits. If the parameter limit were 100, INSERTs of 60, 50
// and 40 parameters would go as one block of 60 and one of 90. The first INSERT of a block is
// taken whatever its size, so the loop always advances. On failure the rows not yet sent are
// discarded too, and blocks already executed are not undone here.
void Envio_Em_Bloco::envia(Firebird::IAttachment* anexo, Firebird::ITransaction* transacao, const QString& lado,
                           const std::shared_ptr<fb::Estado_Anexo>& estado) {
    try {
        size_t inicio = 0;
        while (inicio < pendentes_.size()) {
            size_t fim = inicio, parametros = 0;
            while (fim < pendentes_.size() && fim - inicio < kComandosPorBloco &&
                   (fim == inicio || parametros + pendentes_[fim].parametros.size() <= kParametrosPorBloco))
                parametros += pendentes_[fim++].parametros.size();
            envia_bloco(inicio, fim, anexo, transacao, lado, estado);
            inicio = fim;
        }
    } catch (...) {
        descarta();
        throw;
    }
    descarta();
}

void Envio_Em_Bloco::envia_bloco(size_t inicio, size_t fim, Firebird::IAttachment* anexo,
                                 Firebird::ITransaction* transacao, const QString& lado,
                                 const std::shared_ptr<fb::Estado_Anexo>& estado) {
    // The key is the ordered list of preparation numbers, such as "7,7,9,". The same INSERTs in
    // the same order reuse a prepared block with new values; the comma keeps 1,12 apart from 11,2.
    std::string forma;
    for (size_t i = inicio; i < fim; ++i) {
        forma += std::to_string(pendentes_[i].preparacao);
        forma += ',';
    }
    // A prepared block holds about a megabyte and a half in the engine (measured): the
    // shapes used last are kept, the one used longest ago goes.
    auto achado = blocos_.find(forma);
    if (achado != blocos_.end()) {
        achado->second.uso = ++usos_;
    } else {
        if (blocos_.size() >= kBlocosGuardados) {
            auto antigo = std::min_element(blocos_.begin(), blocos_.end(),
                                           [](const auto& a, const auto& b) { return a.second.uso < b.second.uso; });
            blocos_.erase(antigo);
        }
        achado = blocos_.emplace(forma, Bloco_Preparado{nullptr, ++usos_}).first;
    }
    std::unique_ptr<fb::Comando>& bloco = achado->second.comando;
    if (!bloco) {
        // EXECUTE BLOCK (P1 INTEGER = ?, ...) AS BEGIN INSERT ... VALUES (:P1, ...); ... END
        QStringList declaracoes, comandos;
        // Numbering runs through the whole block: if the first INSERT takes P1 and P2, the second
        // starts at P3, so no name repeats.
        int numero = 0;
        for (size_t i = inicio; i < fim; ++i) {
            const Forma& f = *pendentes_[i].forma;
            QString sql;
            qsizetype desde = 0;
            for (size_t j = 0; j < f.marcas.size(); ++j) {
                const QString nome = QStringLiteral("P%1").arg(++numero);
                declaracoes << nome + u' ' + f.declaracoes[j] + QStringLiteral(" = ?");
                // Copies the text between marks and puts a name in place of each one: VALUES (?,
                // ?) becomes VALUES (:P1, :P2). The next copy starts one past the mark, which
                // leaves the question mark out.
                sql += QStringView(f.sql).mid(desde, f.marcas[j] - desde);
                sql += u':' + nome;
                desde = f.marcas[j] + 1;
            }
            sql += QStringView(f.sql).mid(desde);
            comandos << sql + u';';
        }
        // Without parameters the parentheses are left out as well, since an empty list is not
        // valid syntax.
        const QString texto = (declaracoes.isEmpty() ? QStringLiteral("EXECUTE BLOCK AS BEGIN\n")
                                                     : QStringLiteral("EXECUTE BLOCK (") +
                                                           declaracoes.join(QStringLiteral(", ")) +
                                                           QStringLiteral(") AS BEGIN\n")) +
                              comandos.join(u'\n') + QStringLiteral("\nEND");
        try {
            bloco = std::make_unique<fb::Comando>(anexo, transacao, texto, lado, estado);
            ++blocos_preparados_;
        } catch (...) {
            // The entry was added before its statement existed; left behind, it would take up a
            // place among the kept blocks.
            blocos_.erase(forma);
            throw;
        }
    }
    // Values are joined in the same order as the P names were numbered, which is what binds each
    // to its column.
    parametros_.clear();
    for (size_t i = inicio; i < fim; ++i)
        parametros_.insert(parametros_.end(), pendentes_[i].parametros.begin(), pendentes_[i].parametros.end());
    bloco->executa(transacao, parametros_);
    ++blocos_enviados_;
}

void Envio_Em_Bloco::descarta() {
    pendentes_.clear();
    tabelas_.clear();
    gatilhos_ = false;
}

// Pending entries go first because they point into formas_. The block key does not name the
// attachment a block was prepared on, so kept blocks must be dropped here before another
// attachment is used.
void Envio_Em_Bloco::esquece() {
    descarta();
    blocos_.clear();
    formas_.clear();
}

}  // namespace unificacao::db
