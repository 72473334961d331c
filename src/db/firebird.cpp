/*
 * Prepares a statement, sends its parameters and turns the rows that come back into Valor. Each
 * execution picks an input layout by the types of its parameters, fills a message buffer laid out
 * that way, and runs the statement or opens a cursor whose rows le_saida decodes. Layouts and
 * buffers belong to the Comando and are reused from call to call, so one statement serves one
 * execution or open cursor at a time. Calls that reach the database go through Chama with the
 * attachment's state, and most of them also through No_Contexto, which adds the side and the table
 * to a failure.
 */
#include "db/firebird.h"
#include "db/envio_em_bloco.h"

#include "util/win1252.h"

#include <QRegularExpression>
#include <atomic>
#include <charconv>
#include <cstring>

using namespace Firebird;

namespace unificacao::db::fb {
namespace {

constexpr unsigned kWin1252 = 53;
// The same base serves both directions: 1 Jan 1970 is Julian day 2440588, so it is sent as 40587
// and read back by adding the base again.
constexpr qint64 kDiaJulianoBase = 2400001;  // ISC_DATE 0 = 17 Nov 1858
// Times are copied between Valor and ISC_TIME with no conversion, which holds only while both
// count the same fractions in a second.
static_assert(ISC_TIME_SECONDS_PRECISION == kFracoesPorSegundo);

ISC_DATE Para_Isc_Data(const QDate& d) { return static_cast<ISC_DATE>(d.toJulianDay() - kDiaJulianoBase); }
QDate De_Isc_Data(ISC_DATE d) { return QDate::fromJulianDay(d + kDiaJulianoBase); }

// Expects the type without its nullable bit, as Layout keeps it.
bool E_Texto(unsigned tipo) { return tipo == SQL_TEXT || tipo == SQL_VARYING; }

// A time zone given as an offset is kept as the offset in minutes plus this; a named region is
// kept above the offsets (its offset needs the engine's time zone database).
constexpr int kFusoDeslocamentoBase = 1439;
// The highest zone number that is an offset: 0 stands for -1439 minutes, 1439 for UTC and 2878 for
// +1439.
constexpr unsigned kFusoDeslocamentoMaximo = 2 * kFusoDeslocamentoBase;

QString Nome_Do_Tipo(unsigned tipo) {
    switch (tipo) {
        case kSqlInt128: return QStringLiteral("INT128");
        case kSqlDecFloat16: return QStringLiteral("DECFLOAT(16)");
        case kSqlDecFloat34: return QStringLiteral("DECFLOAT(34)");
        case kSqlHoraFuso:
        case kSqlHoraFusoEx: return QStringLiteral("TIME WITH TIME ZONE");
        case kSqlDataHoraFuso:
        case kSqlDataHoraFusoEx: return QStringLiteral("TIMESTAMP WITH TIME ZONE");
        default: return QStringLiteral("código %1").arg(tipo);
    }
}

// The SQL and the text parameters pass through here before they are sent; a character outside
// WIN1252 raises an error instead of being replaced in silence.
std::string Bytes(const QString& texto) {
    auto bytes = util::Para_Win1252(texto);
    if (!bytes)
        throw Erro(QStringLiteral("Um texto tem caractere que a página de código WIN1252 dos bancos não representa: "
                                  "\"%1\"; corrija o texto na origem.")
                       .arg(texto));
    return *bytes;
}

// Values are copied byte by byte because a message is a plain byte buffer; reading or writing it
// through a typed pointer would break the language's aliasing rules.
template <class T>
void Escreve(unsigned char* destino, T valor) { std::memcpy(destino, &valor, sizeof(T)); }
template <class T>
T Le(const unsigned char* origem) {
    T valor;
    std::memcpy(&valor, origem, sizeof(T));
    return valor;
}

}  // namespace

IMaster* Mestre() {
    static IMaster* mestre = fb_get_master_interface();
    return mestre;
}

QString Texto_Status(const IStatus* status) {
    char buffer[4096];
    Mestre()->getUtilInterface()->formatStatus(buffer, sizeof buffer, const_cast<IStatus*>(status));
    QString texto = QString::fromUtf8(buffer);
    // A byte sequence that is not UTF-8 leaves replacement characters, and then the whole message
    // is read again as WIN1252. A lone E7 byte, "ç" in WIN1252, is such a case.
    if (texto.contains(QChar::ReplacementCharacter)) texto = util::De_Win1252(buffer);
    return texto;
}

// Copies the whole description once, so filling and reading rows needs no metadata call per field.
// The offsets are only good for buffers of this same metadata, hence `meta` is kept beside them.
Layout::Layout(Posse<IMessageMetadata> m) : meta(std::move(m)) {
    Chama([&](ThrowStatusWrapper* st) {
        tamanho = meta->getMessageLength(st);
        const unsigned n = meta->getCount(st);
        campos.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            auto& c = campos[i];
            // The lowest bit only says that the field accepts NULL; without it the switches need
            // one case per type (449 becomes 448, SQL_VARYING).
            c.tipo = meta->getType(st, i) & ~1u;
            c.subtipo = meta->getSubType(st, i);
            c.comprimento = meta->getLength(st, i);
            c.escala = meta->getScale(st, i);
            c.charset = meta->getCharSet(st, i);
            c.deslocamento = meta->getOffset(st, i);
            c.deslocamento_nulo = meta->getNullOffset(st, i);
            c.nome = QString::fromUtf8(meta->getAlias(st, i));
            c.relacao = QString::fromUtf8(meta->getRelation(st, i));
            c.campo = QString::fromUtf8(meta->getField(st, i));
        }
    });
}

// The leftmost match in the text wins, whatever the order of the alternatives. UPDATE followed by
// OR is passed over, so "UPDATE OR INSERT INTO cliente" gives CLIENTE and not OR.
QString Tabela_Do_Comando(const QString& sql) {
    static const QRegularExpression tabela(
        QStringLiteral("\\b(?:INSERT\\s+INTO|UPDATE(?!\\s+OR\\b)|DELETE\\s+FROM|FROM)\\s+\"?([A-Za-z0-9_$]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = tabela.match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// Runs `f` and raises an Erro_Banco again with the side and the table of this statement. Other
// errors go through untouched, and without a side nothing is added.
template <class F>
auto Comando::No_Contexto(F&& f) {
    if (lado_.isEmpty()) return f();
    try {
        return f();
    } catch (const Erro_Banco& e) {
        Lanca_Erro_Banco(e.Com_Contexto(lado_, Tabela_Do_Comando(sql_)));
    }
}

namespace {
// Atomic because statements may be prepared on more than one thread. It is incremented before use,
// so the first preparation is 1 and 0 never names one.
std::atomic<std::uint64_t> preparacoes{0};
}  // namespace

Comando::Comando(IAttachment* anexo, ITransaction* transacao, const QString& sql, const QString& lado,
                 std::shared_ptr<Estado_Anexo> estado)
    : anexo_(anexo),
      estado_(std::move(estado)),
      comando_(nullptr, estado_.get()),
      sql_(sql),
      preparacao_(++preparacoes),
      lado_(lado),
      cursor_(nullptr, estado_.get()) {
    // Encoded before anything is sent: a statement with a character outside WIN1252 fails here,
    // without reaching the database.
    const std::string texto = Bytes(sql);
    No_Contexto([&] { Chama(estado_.get(), [&](ThrowStatusWrapper* st) {
        // Length 0 means that the text ends at its null byte, and 3 is the SQL dialect. The flag
        // brings the metadata along with the preparation, for the type and the two layouts read
        // just below.
        comando_.reset(anexo_->prepare(st, transacao, 0, texto.c_str(), 3, IStatement::PREPARE_PREFETCH_METADATA));
        const unsigned tipo = comando_->getType(st);
        devolve_linhas_ = tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd;
        if (devolve_linhas_) {
            // Blanks and line breaks are collapsed and letters raised, so the searches below don't
            // depend on how the SQL was laid out.
            const QString simples = sql_.simplified().toUpper();
            bloqueia_ = tipo == isc_info_sql_stmt_select_for_upd || simples.contains(QStringLiteral(" WITH LOCK"));
            // The count of FROM rules out a subquery: "SELECT GEN_ID(G, 1), (SELECT MAX(ID) FROM
            // T) FROM RDB$DATABASE" passes the first two tests but has two, and does read a table.
            so_geradores_ = simples.startsWith(QStringLiteral("SELECT GEN_ID(")) &&
                            simples.endsWith(QStringLiteral(" FROM RDB$DATABASE")) &&
                            simples.count(QStringLiteral(" FROM ")) == 1;
        }
        e_ddl_ = tipo == isc_info_sql_stmt_ddl;
        entrada_base_ = std::make_unique<Layout>(Posse<IMessageMetadata>(comando_->getInputMetadata(st)));
        saida_ = std::make_unique<Layout>(Posse<IMessageMetadata>(comando_->getOutputMetadata(st)));
    }); });
}

const std::vector<QString>& Comando::tabelas_lidas() {
    if (!tabelas_lidas_) tabelas_lidas_ = Tabelas_Lidas(sql_);
    return *tabelas_lidas_;
}

// The cursor goes before the statement it was opened on. A failure is swallowed, since a
// destructor must not raise, and the handle is then left to Posse.
Comando::~Comando() {
    fecha_cursor();
    if (!comando_) return;
    try {
        Chama(estado_.get(), [&](ThrowStatusWrapper* st) { comando_->free(st); });
        // A free that succeeds has already released the interface, so Posse must let go of it
        // without releasing it a second time.
        comando_.larga();
    } catch (const Erro&) {
    }
}

// Finds or builds the layout for these parameters. Their types are written as a short key and each
// distinct key gets one layout: an integer and the text "ABC" for a VARCHAR(40) place give
// "i,t40,", and a decimal with two places gives "d2,".
const Layout& Comando::entrada_para(const std::vector<Valor>& parametros) {
    const auto& base = entrada_base_->campos;
    if (parametros.size() != base.size())
        throw Erro_Interno(QStringLiteral("O comando espera %1 parâmetro(s) e recebeu %2: %3")
                               .arg(base.size()).arg(parametros.size()).arg(sql_));
    // Each value travels in its own type; the database converts to the column's type, so a
    // value that does not fit is refused with the database's own message. The shape is built in
    // the same room call after call; a statement run row after row keeps its shape and its layout.
    std::string& forma = forma_;
    forma.clear();
    std::vector<unsigned>& comprimentos = comprimentos_;
    comprimentos.assign(parametros.size(), 0);
    // Appends the letter and the number without a temporary string; 24 characters hold any 64-bit
    // number with its sign.
    const auto numero = [&forma](char tipo, long long n) {
        char digitos[24];
        forma += tipo;
        forma.append(digitos, std::to_chars(digitos, digitos + sizeof digitos, n).ptr);
    };
    // A NULL travels in the type the last value of its place travelled in: the null flag is all
    // that is read of it, and a statement whose places are NULL now and then (a block of many rows
    // above all) keeps one shape instead of one per pattern of NULLs.
    if (vistos_.size() != parametros.size()) vistos_.assign(parametros.size(), Valor());
    // Updated before the key is built. A place that received 5 and now receives NULL still gives
    // "i"; one that has only had NULLs gives "n" and keeps the type the database described.
    for (size_t i = 0; i < parametros.size(); ++i)
        if (!parametros[i].e_nulo()) vistos_[i] = parametros[i];
    const auto tipo_de = [&](size_t i) -> const Valor& { return parametros[i].e_nulo() ? vistos_[i] : parametros[i]; };
    for (size_t i = 0; i < parametros.size(); ++i) {
        const Valor& v = tipo_de(i);
        switch (v.tipo()) {
            case Valor::Tipo::Nulo: forma += 'n'; break;
            case Valor::Tipo::Inteiro: forma += 'i'; break;
            case Valor::Tipo::Real: forma += 'r'; break;
            case Valor::Tipo::Decimal:
                numero('d', v.escala_decimal());
                break;
            case Valor::Tipo::Data: forma += 'a'; break;
            case Valor::Tipo::Hora: forma += 'h'; break;
            case Valor::Tipo::DataHora: forma += 's'; break;
            case Valor::Tipo::Texto: {
                // A blob's text travels apart and the message carries only its id, so its length
                // is no part of the key.
                if (base[i].tipo == SQL_BLOB) {
                    forma += 'b';
                    break;
                }
                // Characters are counted as bytes, which holds because WIN1252 uses one byte for
                // each; a text it can't represent is refused later by Bytes.
                const unsigned bytes = static_cast<unsigned>(v.texto().size());
                // A text place takes the column's full length, so "A" and "ABC" for a VARCHAR(40)
                // share one layout. Where the column is not text, the length is the value's own.
                unsigned comprimento = E_Texto(base[i].tipo) ? base[i].comprimento : 0;
                // a longer value travels at its own length, so the database refuses it naming both
                if (bytes > comprimento) comprimento = bytes;
                comprimentos[i] = comprimento;
                numero('t', comprimento);
                break;
            }
        }
        forma += ',';
    }
    // The usual case of a loop: same key as the last call, so the map isn't searched. Both
    // pointers stay good because a std::map doesn't move its entries when others are added.
    if (ultima_entrada_ && *ultima_forma_ == forma) return *ultima_entrada_;
    // The entry is created empty and filled below. If the building fails it stays empty, and the
    // next call with this key tries again.
    auto& [forma_guardada, layout] = *entradas_.try_emplace(forma).first;
    if (!layout)
        Chama([&](ThrowStatusWrapper* st) {
            // The builder starts from what the database described, so a place that is not
            // redefined, NULL or blob, keeps its described type.
            Posse<IMetadataBuilder> construtor(entrada_base_->meta->getBuilder(st));
            for (unsigned i = 0; i < parametros.size(); ++i) {
                const Valor& v = tipo_de(i);
                auto define = [&](unsigned tipo, unsigned comprimento, int escala, int subtipo = 0) {
                    // The nullable bit is set on every place defined here, since the same layout
                    // must also carry a NULL in a later call.
                    construtor->setType(st, i, tipo | 1u);
                    construtor->setSubType(st, i, subtipo);
                    construtor->setLength(st, i, comprimento);
                    construtor->setScale(st, i, escala);
                };
                switch (v.tipo()) {
                    case Valor::Tipo::Nulo:
                        break;
                    case Valor::Tipo::Inteiro:
                        define(SQL_INT64, 8, 0);
                        break;
                    case Valor::Tipo::Real:
                        define(SQL_DOUBLE, 8, 0);
                        break;
                    case Valor::Tipo::Decimal:
                        // The engine's scale is negative: 12.34 travels as the integer 1234 with
                        // scale -2.
                        define(SQL_INT64, 8, -v.escala_decimal());
                        break;
                    case Valor::Tipo::Data:
                        define(SQL_TYPE_DATE, sizeof(ISC_DATE), 0);
                        break;
                    case Valor::Tipo::Hora:
                        define(SQL_TYPE_TIME, sizeof(ISC_TIME), 0);
                        break;
                    case Valor::Tipo::DataHora:
                        define(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP), 0);
                        break;
                    case Valor::Tipo::Texto:
                        if (base[i].tipo == SQL_BLOB) break;
                        define(SQL_VARYING, comprimentos[i], 0);
                        construtor->setCharSet(st, i, E_Texto(base[i].tipo) ? base[i].charset : kWin1252);
                        break;
                }
            }
            layout = std::make_unique<Layout>(Posse<IMessageMetadata>(construtor->getMetadata(st)));
        });
    // Set only once the layout exists, so a failure above leaves the previous pair matching each
    // other.
    ultima_forma_ = &forma_guardada;
    ultima_entrada_ = layout.get();
    return *layout;
}

// The type in the layout decides how each value is written, so `layout` must be the one
// entrada_para returned for these same parameters and `buffer` at least `tamanho` bytes long.
void Comando::preenche_entrada(ITransaction* transacao, const Layout& layout, const std::vector<Valor>& parametros,
                               unsigned char* buffer) {
    for (size_t i = 0; i < parametros.size(); ++i) {
        const auto& c = layout.campos[i];
        const Valor& v = parametros[i];
        // -1 marks a NULL. Its data area is left as it was, zeros from prepara_entrada, because
        // only the flag is read.
        Escreve<short>(buffer + c.deslocamento_nulo, v.e_nulo() ? -1 : 0);
        if (v.e_nulo()) continue;
        unsigned char* p = buffer + c.deslocamento;
        switch (c.tipo) {
            case SQL_INT64: Escreve<std::int64_t>(p, v.tipo() == Valor::Tipo::Decimal ? v.decimal(-c.escala).valor : v.inteiro64()); break;
            case SQL_DOUBLE: Escreve<double>(p, v.real()); break;
            case SQL_TYPE_DATE: Escreve<ISC_DATE>(p, Para_Isc_Data(v.data())); break;
            case SQL_TYPE_TIME: Escreve<ISC_TIME>(p, v.fracoes_do_dia()); break;
            case SQL_TIMESTAMP: {
                const Data_Hora_Exata dt = v.data_hora_exata();
                ISC_TIMESTAMP ts{Para_Isc_Data(dt.data), dt.fracoes};
                Escreve(p, ts);
                break;
            }
            case SQL_VARYING: {
                const std::string bytes = Bytes(v.texto());
                // A VARCHAR is a two-byte length followed by the text. There is room for it
                // because entrada_para made the place at least as long as this text.
                Escreve<unsigned short>(p, static_cast<unsigned short>(bytes.size()));
                std::memcpy(p + 2, bytes.data(), bytes.size());
                break;
            }
            // The content is written to a new blob of the same transaction, in parts of at most
            // 32768 bytes: 70000 bytes go as 32768, 32768 and 4464. An empty text makes a blob
            // with no parts, which is not a NULL.
            case SQL_BLOB: {
                const std::string bytes = Bytes(v.texto());
                Chama(estado_.get(), [&](ThrowStatusWrapper* st) {
                    ISC_QUAD id{};
                    Posse<IBlob> blob(anexo_->createBlob(st, transacao, &id, 0, nullptr), estado_.get());
                    for (size_t feito = 0; feito < bytes.size();) {
                        const unsigned parte = static_cast<unsigned>(std::min<size_t>(bytes.size() - feito, 32768));
                        blob->putSegment(st, parte, bytes.data() + feito);
                        feito += parte;
                    }
                    blob->close(st);
                    // Closing released the blob. Had a part failed before this, Posse would still
                    // hold it.
                    blob.larga();
                    Escreve(p, id);
                });
                break;
            }
            default:
                throw Erro_Interno(
                    QStringLiteral("Tipo de parâmetro não suportado (%1) em: %2").arg(c.tipo).arg(sql_));
        }
    }
}

// Decodes the row in `buffer` into `linha`, resized to one value per column. `transacao` is needed
// for blobs, whose content is fetched here while the row is current.
void Comando::le_saida(ITransaction* transacao, const unsigned char* buffer, std::vector<Valor>& linha) {
    const auto& campos = saida_->campos;
    linha.resize(campos.size());
    for (size_t i = 0; i < campos.size(); ++i) {
        const auto& c = campos[i];
        if (Le<short>(buffer + c.deslocamento_nulo) != 0) {
            linha[i] = Valor();
            continue;
        }
        const unsigned char* p = buffer + c.deslocamento;
        // Gives exact numbers their decimal places back: 1234 with scale -2 becomes a Decimal of
        // 1234 with two places, 12.34, while scale 0 stays an integer.
        auto numero = [&](std::int64_t v) { return c.escala < 0 ? Valor(Decimal{v, -c.escala}) : Valor(v); };
        switch (c.tipo) {
            case SQL_TEXT: {
                // fixed-length text comes padded with blanks; the padding is not part of the value
                unsigned n = c.comprimento;
                while (n > 0 && p[n - 1] == ' ') --n;
                linha[i] = util::De_Win1252({reinterpret_cast<const char*>(p), n});
                break;
            }
            // The text carries its own length, so blanks at its end belong to the value and are
            // kept, unlike those of SQL_TEXT.
            case SQL_VARYING:
                linha[i] = util::De_Win1252({reinterpret_cast<const char*>(p + 2), Le<unsigned short>(p)});
                break;
            case SQL_SHORT: linha[i] = numero(Le<std::int16_t>(p)); break;
            case SQL_LONG: linha[i] = numero(Le<std::int32_t>(p)); break;
            case SQL_INT64: linha[i] = numero(Le<std::int64_t>(p)); break;
            case SQL_FLOAT: linha[i] = Valor(static_cast<double>(Le<float>(p))); break;
            case SQL_DOUBLE:
            case SQL_D_FLOAT: linha[i] = Valor(Le<double>(p)); break;
            case SQL_TYPE_DATE: linha[i] = Valor(De_Isc_Data(Le<ISC_DATE>(p))); break;
            case SQL_TYPE_TIME: linha[i] = Valor(Hora_Exata{Le<ISC_TIME>(p)}); break;
            case SQL_TIMESTAMP: {
                const auto ts = Le<ISC_TIMESTAMP>(p);
                linha[i] = Valor(Data_Hora_Exata{De_Isc_Data(ts.timestamp_date), ts.timestamp_time});
                break;
            }
            // There is no boolean among the values built here: true is read as the integer 1 and
            // false as 0.
            case SQL_BOOLEAN: linha[i] = Valor(std::int64_t{*p != 0}); break;
            case SQL_BLOB: {
                ISC_QUAD id = Le<ISC_QUAD>(p);
                std::string bytes;
                Chama(estado_.get(), [&](ThrowStatusWrapper* st) {
                    Posse<IBlob> blob(anexo_->openBlob(st, transacao, &id, 0, nullptr), estado_.get());
                    char parte[16384];
                    for (;;) {
                        unsigned lidos = 0;
                        const int r = blob->getSegment(st, sizeof parte, parte, &lidos);
                        // RESULT_SEGMENT means that the segment was larger than the buffer and
                        // goes on in the next call, so what was read counts. Any other result is
                        // the end of the blob, since errors raise.
                        if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT) break;
                        bytes.append(parte, lidos);
                    }
                    blob->close(st);
                    blob.larga();
                });
                linha[i] = util::De_Win1252(bytes);
                break;
            }
            case kSqlInt128: {
                // two 64-bit halves, the low one first, as the machine orders them
                const auto baixo = Le<std::uint64_t>(p);
                const auto alto = Le<std::int64_t>(p + 8);
                // The value fits when the high half merely repeats the sign of the low one. For -5
                // the high half is -1 and it fits; for 2^63 the low half looks negative but the
                // high one is 0, so it doesn't.
                const bool cabe = alto == (static_cast<std::int64_t>(baixo) < 0 ? -1 : 0);
                if (!cabe) throw Erro_Interno(QStringLiteral("A coluna %1 tem um valor INT128 que não cabe em 64 bits, que "
                                                             "este programa não lê: %2").arg(c.nome, sql_));
                linha[i] = numero(static_cast<std::int64_t>(baixo));
                break;
            }
            case kSqlHoraFuso:
            case kSqlHoraFusoEx:
            case kSqlDataHoraFuso:
            case kSqlDataHoraFusoEx: {
                const bool com_data = c.tipo == kSqlDataHoraFuso || c.tipo == kSqlDataHoraFusoEx;
                const unsigned char* fuso = p + (com_data ? sizeof(ISC_TIMESTAMP) : sizeof(ISC_TIME));
                const auto zona = Le<std::uint16_t>(fuso);
                // The extended types bring the offset in minutes right after the zone, so even a
                // region can be read. The others give it only through the zone number: 1499 is
                // 1499 - 1439 = 60 minutes.
                int minutos = 0;
                if (c.tipo == kSqlHoraFusoEx || c.tipo == kSqlDataHoraFusoEx)
                    minutos = Le<std::int16_t>(fuso + 2);
                else if (zona <= kFusoDeslocamentoMaximo)
                    minutos = int{zona} - kFusoDeslocamentoBase;
                else
                    throw Erro_Interno(QStringLiteral("A coluna %1 é %2 com o fuso de uma região, que este programa não "
                                                      "converte: %3").arg(c.nome, Nome_Do_Tipo(c.tipo), sql_));
                // the engine keeps the UTC time: the zone's local one may fall on the day before or after
                const std::int64_t local = std::int64_t{com_data ? Le<ISC_TIMESTAMP>(p).timestamp_time : Le<ISC_TIME>(p)} +
                                           std::int64_t{minutos} * 60 * kFracoesPorSegundo;
                // Division rounded down, not towards zero. 01:00 UTC at -180 minutes is
                // -72,000,000 fractions: `dias` is -1 and 792,000,000 remain, which is 22:00 of
                // the day before. Plain division would give day 0 and a negative time.
                const std::int64_t dias = local >= 0 ? local / kFracoesPorDia : -((-local + kFracoesPorDia - 1) / kFracoesPorDia);
                const auto fracoes = static_cast<std::uint32_t>(local - dias * kFracoesPorDia);
                // Without a date there is no day to move, so the time just wraps around midnight.
                if (com_data)
                    linha[i] = Valor(Data_Hora_Exata{De_Isc_Data(Le<ISC_TIMESTAMP>(p).timestamp_date).addDays(dias), fracoes});
                else
                    linha[i] = Valor(Hora_Exata{fracoes});
                break;
            }
            default:
                // a value read as NULL would be copied as one: the statement stops instead
                throw Erro_Interno(QStringLiteral("A coluna %1 é de um tipo que este programa não lê (%2): %3")
                                       .arg(c.nome, Nome_Do_Tipo(c.tipo), sql_));
        }
    }
}

// `linha` is called from inside this, so an Erro_Banco that it raises passes through the same
// handler. It must not run this same statement, whose buffers are in use until the last row.
void Comando::executa(ITransaction* transacao, const std::vector<Valor>& parametros,
                      const std::function<void(std::vector<Valor>&)>& linha) {
    No_Contexto([&] { executa_sem_contexto(transacao, parametros, linha); });
}

// Only what lies past the column's length counts, and blanks there don't: for a column of 5,
// "ABCDE  " is not larger and "ABCDEF" is. NULLs and places that aren't text are skipped.
bool Comando::parametro_maior_que_a_coluna(const std::vector<Valor>& parametros) const {
    const auto& base = entrada_base_->campos;
    for (size_t i = 0; i < parametros.size() && i < base.size(); ++i) {
        if (parametros[i].tipo() != Valor::Tipo::Texto || !E_Texto(base[i].tipo)) continue;
        const QString& texto = parametros[i].texto();
        // the length a WIN1252 column counts is one byte per character
        if (texto.size() > static_cast<qsizetype>(base[i].comprimento) &&
            !texto.mid(base[i].comprimento).trimmed().isEmpty())
            return true;
    }
    return false;
}

namespace {
// Relaxed order is enough for a plain count that no other data depends on.
std::atomic<std::uint64_t> comandos_executados{0};
}  // namespace

std::uint64_t Comandos_Executados() { return comandos_executados.load(std::memory_order_relaxed); }

// The returned metadata belongs to the layout kept in `entradas_`, so the caller must not release
// it. It describes `buffer_entrada_` only until the next call.
IMessageMetadata* Comando::prepara_entrada(ITransaction* transacao, const std::vector<Valor>& parametros) {
    const Layout& entrada = entrada_para(parametros);
    // The buffer is made of 64-bit words so that it is aligned for the widest field. The +1 covers
    // the remainder: 20 bytes take 3 words, and an empty message still has one. Clearing it also
    // drops the previous call's values.
    buffer_entrada_.assign(entrada.tamanho / 8 + 1, 0);
    preenche_entrada(transacao, entrada, parametros, reinterpret_cast<unsigned char*>(buffer_entrada_.data()));
    return entrada.campos.empty() ? nullptr : entrada.meta.get();
}

void Comando::executa_sem_contexto(ITransaction* transacao, const std::vector<Valor>& parametros,
                                   const std::function<void(std::vector<Valor>&)>& linha) {
    // Counted before the test below, so a search answered without going to the database is counted
    // too.
    comandos_executados.fetch_add(1, std::memory_order_relaxed);
    // A search for a text longer than the column it is compared with: no row can hold it, while
    // the engine would refuse the search itself (string right truncation) and end the run.
    if (devolve_linhas_ && parametro_maior_que_a_coluna(parametros)) return;
    IMessageMetadata* meta_entrada = prepara_entrada(transacao, parametros);
    void* bufe = meta_entrada ? buffer_entrada_.data() : nullptr;

    // Only the two SELECT types recognised by the constructor go on to a cursor; the rest run
    // once, with no output buffer.
    if (!devolve_linhas_) {
        Chama(estado_.get(),
              [&](ThrowStatusWrapper* st) { comando_->execute(st, transacao, meta_entrada, bufe, nullptr, nullptr); });
        return;
    }
    buffer_saida_.assign(saida_->tamanho / 8 + 1, 0);
    auto* bufs = reinterpret_cast<const unsigned char*>(buffer_saida_.data());
    std::vector<Valor> valores;
    Chama(estado_.get(), [&](ThrowStatusWrapper* st) {
        // A cursor local to this call, not `cursor_`; if a row or `linha` raises, it goes with the
        // scope.
        Posse<IResultSet> cursor(comando_->openCursor(st, transacao, meta_entrada, bufe, saida_->meta.get(), 0),
                                 estado_.get());
        // The end of the rows ends the loop, while a failed fetch raises. Without `linha` the rows
        // are still fetched to the last, so a locking SELECT reaches all of them.
        while (cursor->fetchNext(st, buffer_saida_.data()) == IStatus::RESULT_OK) {
            le_saida(transacao, bufs, valores);
            if (linha) linha(valores);
        }
        cursor->close(st);
        cursor.larga();
    });
}

void Comando::abre_cursor(ITransaction* transacao, const std::vector<Valor>& parametros) {
    // A statement can have only one cursor open, so one left from an earlier walk is closed first.
    fecha_cursor();
    if (!devolve_linhas_) throw Erro_Interno(QStringLiteral("O comando não devolve linhas: %1").arg(sql_));
    comandos_executados.fetch_add(1, std::memory_order_relaxed);
    // no row can hold a text longer than the column (see executa_sem_contexto): nothing to read
    if (parametro_maior_que_a_coluna(parametros)) return;
    No_Contexto([&] {
        IMessageMetadata* meta_entrada = prepara_entrada(transacao, parametros);
        // Sized once for the whole walk: each `proxima` fetches into this same buffer.
        buffer_saida_.assign(saida_->tamanho / 8 + 1, 0);
        Chama(estado_.get(), [&](ThrowStatusWrapper* st) {
            cursor_.reset(comando_->openCursor(st, transacao, meta_entrada, meta_entrada ? buffer_entrada_.data() : nullptr,
                                               saida_->meta.get(), 0));
        });
    });
}

// `transacao` is used to read the row's blobs, so it should be the one the cursor was opened in.
// When this returns false, `linha` keeps what it had.
bool Comando::proxima(ITransaction* transacao, std::vector<Valor>& linha) {
    if (!cursor_) return false;
    return No_Contexto([&] {
        const bool lida = Chama(estado_.get(), [&](ThrowStatusWrapper* st) {
            if (cursor_->fetchNext(st, buffer_saida_.data()) == IStatus::RESULT_OK) return true;
            // Closed as soon as the rows end, which frees the statement for another execution;
            // later calls stop at the test above.
            cursor_->close(st);
            cursor_.larga();
            return false;
        });
        // Decoded after the fetch's Chama has returned, because reading a blob makes calls of its
        // own with their own status.
        if (lida) le_saida(transacao, reinterpret_cast<const unsigned char*>(buffer_saida_.data()), linha);
        return lida;
    });
}

// Also used by the destructor and before a new cursor is opened, where an old cursor's failure
// must not get in the way. Either path leaves `cursor_` empty.
void Comando::fecha_cursor() noexcept {
    if (!cursor_) return;
    try {
        Chama(estado_.get(), [&](ThrowStatusWrapper* st) { cursor_->close(st); });
        cursor_.larga();
    } catch (const Erro&) {
        cursor_.reset();  // its transaction gone: only the reference is dropped
    }
}

// Asked of the engine at each call, so it must come before the statement runs again. It is outside
// No_Contexto: a failure here names neither side nor table.
std::uint64_t Comando::linhas_afetadas() {
    return Chama(estado_.get(), [&](ThrowStatusWrapper* st) { return comando_->getAffectedRecords(st); });
}

}  // namespace unificacao::db::fb
