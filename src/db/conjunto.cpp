/*
 * Holds query rows in memory as packed bytes and reads, searches and changes them there. A load
 * first settles the column description, then encodes the rows into shared blocks, and reads decode
 * a row on demand into small caches keyed by row number. Searches go through hash indexes built on
 * first use, and a candidate found by hash is confirmed by rebuilding its key from the row.
 * Changes pass through a buffer: begin an insert or edit, define columns, then store or cancel.
 * Code that alters row bytes or numbering must also reset the decoded caches, keep the indexes
 * right and raise the version.
 */
#include "db/conjunto.h"

#include "db/erro_banco.h"
#include "db/firebird.h"
#include "util/erro.h"
#include "util/texto.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace unificacao::db {
namespace {

// Compact row encoding: per column a tag byte and its payload. Origin cursors and lookup
// tables hold hundreds of thousands of rows; a decoded Valor per cell would take ten times
// the memory.
enum Marca : unsigned char { kNulo, kInteiro, kReal, kDecimal, kTexto, kData, kHora, kDataHora };

// Writes seven bits per byte, lowest first, with the high bit set while more bytes follow. 300
// becomes 0xAC 0x02: the low bits 0x2C plus the flag, then 2. Values below 128 take one byte.
void Poe_Varint(std::string& s, std::uint64_t v) {
    while (v >= 0x80) {
        s.push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    s.push_back(static_cast<char>(v));
}
// Moves the sign into the lowest bit so that small negative numbers stay short too: 0, -1, 1, -2
// become 0, 1, 2, 3. Written as plain unsigned numbers, negatives would take ten bytes.
void Poe_Inteiro(std::string& s, std::int64_t v) {
    Poe_Varint(s, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}
// Reads one number and leaves p on the byte after it. Nothing but the cleared high bit marks the
// end, so p must stand exactly where Poe_Varint began writing.
std::uint64_t Tira_Varint(const char*& p) {
    std::uint64_t v = 0;
    int deslocamento = 0;
    for (;;) {
        const auto b = static_cast<unsigned char>(*p++);
        v |= static_cast<std::uint64_t>(b & 0x7F) << deslocamento;
        if (!(b & 0x80)) return v;
        deslocamento += 7;
    }
}
// Undoes Poe_Inteiro: the lowest bit selects a mask of all zeros or all ones. For 5, 5 >> 1 is 2,
// and 2 ^ -1 gives -3.
std::int64_t Tira_Inteiro(const char*& p) {
    const std::uint64_t v = Tira_Varint(p);
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

}  // namespace

// Replaces the contents of s, so a caller can reuse one string for many rows and keep its
// capacity. Neither the column count nor a row end is written: the reader has to know how many
// values to take. Le_Um and Pula_Um must follow any change to a payload made here.
void Codifica(const std::vector<Valor>& valores, std::string& s) {
    s.clear();
    for (const Valor& v : valores) {
        switch (v.tipo()) {
            case Valor::Tipo::Nulo: s.push_back(kNulo); break;
            case Valor::Tipo::Inteiro:
                s.push_back(kInteiro);
                Poe_Inteiro(s, v.inteiro64());
                break;
            case Valor::Tipo::Real: {
                s.push_back(kReal);
                const double d = v.real();
                // The double goes in as its raw bytes in the machine's own order, which suits an
                // encoding read back in memory by the same program.
                s.append(reinterpret_cast<const char*>(&d), sizeof d);
                break;
            }
            case Valor::Tipo::Decimal: {
                // The decimal is taken at the scale the value itself reports, and that scale is
                // stored beside the number, so reading back needs no column description.
                const Decimal d = v.decimal(v.escala_decimal());
                s.push_back(kDecimal);
                Poe_Inteiro(s, d.valor);
                s.push_back(static_cast<char>(d.escala));
                break;
            }
            case Valor::Tipo::Texto: {
                const QByteArray utf8 = v.texto().toUtf8();
                s.push_back(kTexto);
                // The length counts UTF-8 bytes, not characters, because readers use it to move
                // the pointer.
                Poe_Varint(s, static_cast<std::uint64_t>(utf8.size()));
                s.append(utf8.constData(), static_cast<size_t>(utf8.size()));
                break;
            }
            case Valor::Tipo::Data:
                s.push_back(kData);
                Poe_Inteiro(s, v.data().toJulianDay());
                break;
            case Valor::Tipo::Hora:
                s.push_back(kHora);
                Poe_Inteiro(s, v.fracoes_do_dia());
                break;
            case Valor::Tipo::DataHora: {
                const Data_Hora_Exata dt = v.data_hora_exata();
                s.push_back(kDataHora);
                Poe_Inteiro(s, dt.data.toJulianDay());
                Poe_Inteiro(s, dt.fracoes);
                break;
            }
        }
    }
}

namespace {

// Builds the value at p and leaves p on the next tag. A null is a tag without payload and falls to
// the default branch.
Valor Le_Um(const char*& p) {
    switch (static_cast<unsigned char>(*p++)) {
        case kInteiro: return Valor(Tira_Inteiro(p));
        case kReal: {
            double d;
            // Payloads follow one another without padding, so the double may sit at an unaligned
            // address; copying its bytes avoids reading through a misaligned pointer.
            std::memcpy(&d, p, sizeof d);
            p += sizeof d;
            return Valor(d);
        }
        case kDecimal: {
            const std::int64_t v = Tira_Inteiro(p);
            // The scale was stored as one byte; reading it as signed char keeps a negative scale
            // negative even where plain char is unsigned.
            const int escala = static_cast<signed char>(*p++);
            return Valor(Decimal{v, escala});
        }
        case kTexto: {
            const auto n = static_cast<qsizetype>(Tira_Varint(p));
            Valor v(QString::fromUtf8(p, n));
            p += n;
            return v;
        }
        case kData: return Valor(QDate::fromJulianDay(Tira_Inteiro(p)));
        case kHora: return Valor(Hora_Exata{static_cast<std::uint32_t>(Tira_Inteiro(p))});
        case kDataHora: {
            const QDate d = QDate::fromJulianDay(Tira_Inteiro(p));
            return Valor(Data_Hora_Exata{d, static_cast<std::uint32_t>(Tira_Inteiro(p))});
        }
        default: return Valor();
    }
}

// Steps over one value without building it.
void Pula_Um(const char*& p) {
    switch (static_cast<unsigned char>(*p++)) {
        case kInteiro:
        case kData:
        case kHora:
            Tira_Varint(p);
            break;
        case kReal:
            p += sizeof(double);
            break;
        case kDecimal:
            Tira_Varint(p);
            ++p;
            break;
        case kTexto:
            // The right side is evaluated first, so p already stands past the length when the
            // text's byte count is added to it.
            p += Tira_Varint(p);
            break;
        case kDataHora:
            Tira_Varint(p);
            Tira_Varint(p);
            break;
        default:
            break;
    }
}

// Decodes the first `colunas` values. The row must hold at least that many, since the end of s is
// not consulted.
void Decodifica(std::string_view s, size_t colunas, std::vector<Valor>& valores) {
    valores.resize(colunas);
    const char* p = s.data();
    for (size_t i = 0; i < colunas; ++i) valores[i] = Le_Um(p);
}

bool E_Texto(TipoColuna t) {
    return t == TipoColuna::Texto || t == TipoColuna::TextoFixo || t == TipoColuna::TextoLongo;
}
bool E_Numero(TipoColuna t) {
    return t == TipoColuna::SmallInt || t == TipoColuna::Inteiro || t == TipoColuna::BigInt ||
           t == TipoColuna::Numerico || t == TipoColuna::Real;
}

// One component of a locate key, compared the way the column's kind compares.
void Poe_Componente(std::string& chave, const Valor& v, TipoColuna tipo, Brancos_Finais brancos) {
    if (v.e_nulo()) {
        chave.push_back('\0');
    } else if (E_Texto(tipo)) {
        chave.push_back('\1');
        // the upper-case text's own characters, after their count: a text already upper-case
        // (the common case) is not copied
        const QString texto = util::Maiusculas(v.texto());
        qsizetype fim = texto.size();
        if (brancos == Brancos_Finais::Ignorados)
            while (fim > 0 && texto[fim - 1] == u' ') --fim;
        // The count goes before the characters so that a text containing the separator cannot be
        // mistaken for the start of the next component.
        Poe_Varint(chave, static_cast<std::uint64_t>(fim));
        chave.append(reinterpret_cast<const char*>(texto.utf16()), static_cast<size_t>(fim) * sizeof(char16_t));
    } else if (E_Numero(tipo)) {
        chave.push_back('\2');
        try {
            if (v.tipo() == Valor::Tipo::Real) {
                const double d = v.real();
                // Whole doubles are written as integers so that 2.0 gives the same "2" as an
                // integer column does. Below 9e15 a double still represents each integer exactly
                // and the cast stays within 64 bits.
                if (std::floor(d) == d && std::fabs(d) < 9e15)
                    chave += std::to_string(static_cast<std::int64_t>(d));
                else
                    chave += QString::number(d, 'g', 17).toStdString();
            } else if (v.tipo() == Valor::Tipo::Decimal) {
                chave += v.texto().toStdString();  // trailing zeros already dropped
            } else {
                chave += std::to_string(v.inteiro64());
            }
        } catch (const Erro&) {
            chave += "\3" + v.texto().toStdString();  // a text that is no number matches nothing
        }
    } else {
        chave.push_back('\4');
        chave += v.texto().toStdString();
    }
    chave.push_back('\x1f');
}

// Size as a record set keeps it: characters of a text, digits of a NUMERIC. The database
// describes a NUMERIC by its storage (2, 4 or 8 bytes), which holds up to 4, 9 or 18 digits;
// taken as digits, the bytes would refuse every value from 100 up in a NUMERIC(4,2).
int Tamanho_Da_Coluna(const fb::Layout::Campo& s) {
    // Other kinds keep the length the database describes; for NUMERIC the storage size is turned
    // into the digit count that Converte_Para_Coluna checks against.
    if (Tipo_Da_Coluna(s.tipo, s.subtipo, s.escala) != TipoColuna::Numerico) return static_cast<int>(s.comprimento);
    switch (s.comprimento) {
        case 2: return 4;
        case 4: return 9;
        default: return 18;
    }
}

// Narrows the search to a few rows and proves nothing by itself: different keys may share a hash,
// so localiza compares the full keys afterwards.
std::uint64_t Hash_Chave(const std::string& chave) { return std::hash<std::string>{}(chave); }


[[noreturn]] void Fora_Da_Faixa(const Valor& v, const ColunaConjunto& c) {
    throw Erro(QStringLiteral("Valor %1 não cabe na coluna %2").arg(v.texto(), c.nome));
}

}  // namespace

// A null passes through unchanged for every kind; whether the column may be null is left to
// confere_obrigatorias. The other values come back in the column's own kind, or an error is
// raised.
Valor Converte_Para_Coluna(const Valor& v, const ColunaConjunto& c) {
    if (v.e_nulo()) return v;
    switch (c.tipo) {
        case TipoColuna::Texto:
        case TipoColuna::TextoFixo:
        case TipoColuna::TextoLongo: {
            QString t = v.texto();
            // the database would refuse it without naming the column; blanks beyond the size it drops
            if (c.tipo != TipoColuna::TextoLongo && c.tamanho > 0 && t.size() > c.tamanho &&
                !t.mid(c.tamanho).trimmed().isEmpty())
                throw Erro(QStringLiteral("O texto \"%1\" não cabe na coluna %2%3 do banco de destino: tem %4 "
                                          "caracteres e a coluna comporta %5. Aumente a coluna no destino ou encurte "
                                          "o texto na origem.")
                               .arg(t, c.nome,
                                    c.relacao.isEmpty() ? QString() : QStringLiteral(" da tabela ") + c.relacao)
                               .arg(t.size())
                               .arg(c.tamanho));
            // An empty text is stored as null, so a required text column given "" counts as having
            // no value.
            return t.isEmpty() ? Valor() : Valor(t);
        }
        case TipoColuna::SmallInt:
        case TipoColuna::Inteiro:
        case TipoColuna::BigInt: {
            const std::int64_t n = v.inteiro64();
            const bool cabe = c.tipo == TipoColuna::SmallInt ? (n >= -32768 && n <= 32767)
                              : c.tipo == TipoColuna::Inteiro
                                  ? (n >= std::numeric_limits<std::int32_t>::min() &&
                                     n <= std::numeric_limits<std::int32_t>::max())
                                  : true;
            // Smaller integer kinds are checked against their own range, so 32768 is refused for a
            // SmallInt; a BigInt takes whatever 64 bits hold.
            if (!cabe) Fora_Da_Faixa(v, c);
            return Valor(n);
        }
        case TipoColuna::Numerico: {
            const Decimal d = v.decimal(c.escala);
            // The limit is in units of the column's scale. With 4 digits and scale 2 it is 10000,
            // so 99.99, held as 9999, passes and 100.00, held as 10000, is refused. Stopping at 18
            // digits keeps the power of ten within 64 bits.
            if (c.tamanho > 0 && c.tamanho < 19) {
                std::int64_t limite = 1;
                for (int i = 0; i < c.tamanho; ++i) limite *= 10;
                if (d.valor >= limite || d.valor <= -limite) Fora_Da_Faixa(v, c);
            }
            return Valor(d);
        }
        case TipoColuna::Real: return Valor(v.real());
        case TipoColuna::Data: return Valor(v.data());
        case TipoColuna::Hora: return Valor(Hora_Exata{v.fracoes_do_dia()});
        case TipoColuna::DataHora: return Valor(v.data_hora_exata());
    }
    return v;
}

// The view points into a block, not at a copy. Blocks neither move nor shrink while rows are
// added, replaced or erased, so it holds until clear().
std::string_view Linhas_Codificadas::operator[](size_t i) const {
    const Ref& r = refs_[i];
    return {blocos_[r.bloco].get() + r.inicio, r.tamanho};
}

Linhas_Codificadas::Ref Linhas_Codificadas::guarda(std::string_view linha) {
    // blocks grow from 4 KB to 1 MB, so that a one-row query takes little and a long cursor
    // never copies what it already holds
    constexpr size_t kMenor = 4096, kMaior = size_t{1} << 20;
    if (linha.size() > livre_) {
        // The next block doubles the last one within the two bounds, yet is never smaller than the
        // row. A first row of 5000 bytes gets a block of 5000, and the next block is then 10000.
        // Space left at the end of the earlier block is not used again.
        const size_t tamanho = std::max(linha.size(), std::clamp(capacidade_ultimo_ * 2, kMenor, kMaior));
        blocos_.push_back(std::make_unique_for_overwrite<char[]>(tamanho));
        capacidade_ultimo_ = livre_ = tamanho;
    }
    const Ref r{static_cast<std::uint32_t>(blocos_.size() - 1), static_cast<std::uint32_t>(capacidade_ultimo_ - livre_),
                static_cast<std::uint32_t>(linha.size())};
    if (!linha.empty()) std::memcpy(blocos_.back().get() + r.inicio, linha.data(), linha.size());
    livre_ -= linha.size();
    return r;
}

void Linhas_Codificadas::push_back(std::string_view linha) { refs_.push_back(guarda(linha)); }

void Linhas_Codificadas::substitui(size_t i, std::string_view linha) { refs_[i] = guarda(linha); }

// Drops the reference alone: the bytes stay in their block, and the rows after it move down by one
// index.
void Linhas_Codificadas::erase(size_t i) { refs_.erase(refs_.begin() + static_cast<std::ptrdiff_t>(i)); }

// Frees the blocks as well as the references and resets the sizes, so the next load starts again
// from the smallest block.
void Linhas_Codificadas::clear() {
    refs_.clear();
    refs_.shrink_to_fit();
    blocos_.clear();
    blocos_.shrink_to_fit();
    capacidade_ultimo_ = livre_ = 0;
}

ConjuntoMemoria::ConjuntoMemoria(QString nome) : nome_(std::move(nome)) {}
ConjuntoMemoria::~ConjuntoMemoria() = default;

// Looks first in a small cache keyed by the address of the name's characters, then in the map.
// Absent names are cached too, as -1, and the cached copy of the name keeps its characters alive
// so that the address cannot pass to another text.
int ConjuntoMemoria::indice_coluna(const QString& nome) const {
    const auto endereco = reinterpret_cast<std::uintptr_t>(nome.constData());
    // two places a name may be in: the names of a long row (a client's hundred columns) rarely
    // push one another out
    const size_t lugar = ((endereco >> 1) * 0x9E3779B97F4A7C15ULL >> 54) % vistos_.size();
    // The shift by 54 leaves the top ten bits of the product, 0 to 1023, one for each of the 1024
    // entries. Flipping the last bit gives the neighbour: 6 pairs with 7, and 7 with 6.
    Nome_Visto* const par[2] = {&vistos_[lugar], &vistos_[lugar ^ 1]};
    // the same characters at the same address, held by the entry, are the same name: a shared
    // text is never changed in place
    for (const Nome_Visto* visto : par)
        if (visto->geracao == geracao_colunas_ && visto->nome.constData() == nome.constData() &&
            visto->nome.size() == nome.size())
            return visto->indice;
    // names come upper-case nearly always: found as they are, without a copy to upper-case
    int indice = -1;
    // The map's keys are upper-case, so a name in any other case misses here and is found by the
    // second lookup.
    if (const auto it = por_nome_.find(nome); it != por_nome_.end())
        indice = it->second;
    else if (const auto maiusculo = por_nome_.find(nome.toUpper()); maiusculo != por_nome_.end())
        indice = maiusculo->second;
    // into a place another description's name holds, else in turn
    Nome_Visto& visto = par[0]->geracao != geracao_colunas_   ? *par[0]
                        : par[1]->geracao != geracao_colunas_ ? *par[1]
                                                              : *par[(substitui_visto_++) & 1];
    visto = {nome, indice, geracao_colunas_};
    return indice;
}

// Nothing is decoded here; the first read of a field does it. Both caches are dropped because they
// are matched by row number alone.
void ConjuntoMemoria::primeiro() {
    posicao_ = 0;
    fim_ = linhas_.empty();
    atual_decodificada_ = -1;
    vista_linha_ = -1;
}

// Past the last row the position stays where it is and the end flag goes up, so campo still reads
// the last row after a loop has finished.
void ConjuntoMemoria::proximo() {
    if (posicao_ + 1 < quantidade())
        ++posicao_;
    else
        fim_ = true;
}

bool ConjuntoMemoria::fim() const { return fim_ || linhas_.empty(); }

// An index out of range is ignored and the current row stays; a valid one also takes the set out
// of its end state.
void ConjuntoMemoria::posiciona(int linha) {
    if (linha < 0 || linha >= quantidade()) return;
    posicao_ = linha;
    fim_ = false;
}

// Decodes the current row once, however many fields are read from it. The set must not be empty,
// which callers check first. The cache knows the row by index, so whoever changes its bytes in
// place must reset atual_decodificada_.
void ConjuntoMemoria::carrega_atual() const {
    if (atual_decodificada_ == posicao_) return;
    Decodifica(linhas_[static_cast<size_t>(posicao_)], colunas_.size(), atual_);
    atual_decodificada_ = posicao_;
}

// While a row is being inserted or edited its buffer answers, so values just defined are visible
// before the row is stored. An empty set gives null, but an unknown column raises even then.
Valor ConjuntoMemoria::campo(const QString& nome) const {
    const int i = indice_coluna(nome);
    if (i < 0) throw Coluna_Nao_Lida(nome_, nome);
    if (estado_ != Estado::Navegando) return buffer_[static_cast<size_t>(i)];
    if (linhas_.empty()) return Valor();
    carrega_atual();
    return atual_[static_cast<size_t>(i)];
}

// Keeps a decoded row apart from the current one, so that cells read elsewhere do not push the
// current row out of its cache. Indexes out of range give null.
Valor ConjuntoMemoria::valor(int linha, int coluna) const {
    if (linha < 0 || linha >= quantidade() || coluna < 0 || coluna >= quantidade_colunas()) return Valor();
    if (vista_linha_ != linha) {
        Decodifica(linhas_[static_cast<size_t>(linha)], colunas_.size(), vista_);
        vista_linha_ = linha;
    }
    return vista_[static_cast<size_t>(coluna)];
}

std::vector<Valor> ConjuntoMemoria::linha(int linha) const { return decodifica(linhas_[static_cast<size_t>(linha)]); }

std::vector<Valor> ConjuntoMemoria::decodifica(std::string_view codificada) const {
    std::vector<Valor> valores;
    Decodifica(codificada, colunas_.size(), valores);
    return valores;
}

// Rows go first, since their bytes make sense only with the column list they were encoded for. The
// new generation number makes earlier entries of the name cache stale without clearing them.
void ConjuntoMemoria::define_colunas(std::vector<ColunaConjunto> colunas) {
    esvazia();
    descricao_ = {};
    colunas_ = std::move(colunas);
    geracao_colunas_ = ++geracoes_;
    por_nome_.clear();
    // emplace keeps the first entry, so of two columns with the same name the leftmost is the one
    // found by name.
    for (size_t i = 0; i < colunas_.size(); ++i) por_nome_.emplace(colunas_[i].nome.toUpper(), static_cast<int>(i));
}

// Drops an insert or edit in progress along with the rows, but leaves the columns and ativo_ as
// they are, which lets a reload of the same statement go on with its description.
void ConjuntoMemoria::esvazia() {
    linhas_.clear();
    estado_ = Estado::Navegando;
    buffer_.clear();
    posicao_ = 0;
    fim_ = true;
    atual_decodificada_ = -1;
    vista_linha_ = -1;
    invalida_indices();
    ++versao_;
}

void ConjuntoMemoria::desativa() {
    esvazia();
    ativo_ = false;
}

// The generation counter is not reset, so a number from before cannot come back for a different
// column list.
void ConjuntoMemoria::esquece_colunas() {
    desativa();
    anteriores_.clear();
    define_colunas({});
}

void ConjuntoMemoria::carrega(Conexao& conexao, const QString& sql, const std::vector<Valor>& parametros,
                              const TabelaFixa* fixa) {
    fb::Comando& comando = conexao.comando(sql);
    prepara_carga(comando, conexao, fixa);
    // Taken after prepara_carga, which may put another description, and so another map, in place.
    const std::vector<int>& mapa = descricao_.mapa;
    std::vector<Valor> mapeada(mapa.size());
    std::string codificada;
    comando.executa(conexao.transacao_para(comando), parametros, [&](std::vector<Valor>& linha) {
        // Puts the result's columns in the set's order. With a fixed list holding result columns 3
        // and 0, mapa is {3, 0} and the other columns are dropped here.
        for (size_t i = 0; i < mapa.size(); ++i) mapeada[i] = std::move(linha[static_cast<size_t>(mapa[i])]);
        Codifica(mapeada, codificada);
        linhas_.push_back(codificada);
    });
    carregado();
}

// The bytes are stored without being decoded or checked, so each row must carry the statement's
// columns in its own order, as Codifica writes them.
void ConjuntoMemoria::carrega_linhas(const fb::Comando& comando, const Conexao& conexao,
                                     const std::vector<std::string>& linhas) {
    prepara_carga(comando, conexao, nullptr);
    for (const std::string& linha : linhas) linhas_.push_back(linha);
    carregado();
}

// Takes the cheapest way to the right description: keep the current one, exchange it with a
// remembered one, or describe the statement anew. A description matches on the statement's
// preparation number and the address of the fixed list, so the list must stay at one address
// between loads.
void ConjuntoMemoria::prepara_carga(const fb::Comando& comando, const Conexao& conexao, const TabelaFixa* fixa) {
    constexpr size_t kAnteriores = 8;
    const auto mesma = [&](const Descricao& d) { return d.preparacao == comando.preparacao() && d.fixa == fixa; };
    if (mesma(descricao_) && !colunas_.empty()) {
        esvazia();
        return;
    }
    const auto guardada = std::find_if(anteriores_.begin(), anteriores_.end(),
                                       [&](const Descricao_Guardada& g) { return mesma(g.descricao); });
    if (guardada != anteriores_.end()) {
        // The rows and indexes must go before the columns change, since this path does not pass
        // through define_colunas.
        esvazia();
        // An exchange rather than a copy: the description in use until now takes the slot of the
        // one coming back, so two statements loaded in turn stay remembered without being
        // described again.
        std::swap(descricao_, guardada->descricao);
        std::swap(colunas_, guardada->colunas);
        std::swap(por_nome_, guardada->por_nome);
        // the columns it had: what was found by name for them holds again
        std::swap(geracao_colunas_, guardada->geracao);
        return;
    }
    // A preparation number of 0 marks columns that did not come from a load, and those are not
    // remembered. When eight are already held, the one at the front makes room.
    if (descricao_.preparacao != 0 && !colunas_.empty()) {
        if (anteriores_.size() >= kAnteriores) anteriores_.erase(anteriores_.begin());
        anteriores_.push_back({std::move(descricao_), std::move(colunas_), std::move(por_nome_), geracao_colunas_});
    }
    descreve(comando, conexao, fixa);
}

// Makes the set active on its first row once the rows are in. The version rises here as well as in
// esvazia, so a view that refreshed during the load notices the finished rows.
void ConjuntoMemoria::carregado() {
    ativo_ = true;
    primeiro();
    ++versao_;
}

// Builds the columns and the map from result column to set column. With a fixed list, an optional
// column the result lacks is left out, so later columns take lower indexes; without one, no column
// is marked required.
void ConjuntoMemoria::descreve(const fb::Comando& comando, const Conexao& conexao, const TabelaFixa* fixa) {
    const auto& saida = comando.saida().campos;
    std::vector<int> mapa;
    std::vector<ColunaConjunto> colunas;
    if (fixa) {
        for (const ColunaFixa& f : fixa->colunas) {
            const QString nome = QString::fromLatin1(f.nome.data(), static_cast<qsizetype>(f.nome.size()));
            int achada = -1;
            for (size_t i = 0; i < saida.size(); ++i)
                if (saida[i].nome == nome) achada = static_cast<int>(i);
            if (achada < 0 && f.opcional) continue;
            if (achada < 0)
                throw Erro(QStringLiteral("A tabela %1 do %2 não tem a coluna %3: confira se o banco é do sistema e "
                                          "está na versão esperada")
                               .arg(QString::fromLatin1(fixa->tabela.data(), static_cast<qsizetype>(fixa->tabela.size())),
                                    conexao.descricao(), nome));
            const auto& s = saida[static_cast<size_t>(achada)];
            mapa.push_back(achada);
            // The database gives the scale as a negative power of ten, -2 for two decimal places;
            // the set keeps it as 2.
            colunas.push_back({nome, Tipo_Da_Coluna(s.tipo, s.subtipo, s.escala), Tamanho_Da_Coluna(s),
                               -s.escala, f.obrigatoria,
                               QString::fromLatin1(fixa->tabela.data(), static_cast<qsizetype>(fixa->tabela.size()))});
        }
    } else {
        for (size_t i = 0; i < saida.size(); ++i) {
            const auto& s = saida[i];
            mapa.push_back(static_cast<int>(i));
            colunas.push_back({s.nome, Tipo_Da_Coluna(s.tipo, s.subtipo, s.escala), Tamanho_Da_Coluna(s),
                               -s.escala, false, s.relacao});
        }
    }
    define_colunas(std::move(colunas));
    // Must follow define_colunas, which blanks the description; set earlier, it would be lost and
    // the next load would describe the statement again.
    descricao_ = {comando.preparacao(), fixa, std::move(mapa)};
}

// The values follow the order of the index's columns, not that of the set, and there must be one
// for each of them.
std::string ConjuntoMemoria::chave(const Indice& indice, const std::vector<Valor>& valores) const {
    std::string k;
    for (size_t i = 0; i < indice.colunas.size(); ++i)
        Poe_Componente(k, valores[i], colunas_[static_cast<size_t>(indice.colunas[i])].tipo, indice.brancos);
    return k;
}

// For key columns 4 and 1 it steps over 0, 2 and 3, puts column 1 in chaves[1] and column 4 in
// chaves[0], and stops there. The scratch vector is shared by calls on the same set, so they must
// not run at the same time.
std::string ConjuntoMemoria::chave_da_linha(const Indice& indice, int linha) const {
    // only the key's columns are built; the others are stepped over
    const char* p = linhas_[static_cast<size_t>(linha)].data();
    std::vector<Valor>& chaves = chaves_da_linha_;
    chaves.assign(indice.colunas.size(), Valor());
    const int ultima = *std::max_element(indice.colunas.begin(), indice.colunas.end());
    for (int c = 0; c <= ultima; ++c) {
        if (std::find(indice.colunas.begin(), indice.colunas.end(), c) == indice.colunas.end()) {
            Pula_Um(p);
            continue;
        }
        const Valor valor = Le_Um(p);
        // Goes through the whole key without stopping at a match, since a column may be listed in
        // it twice.
        for (size_t k = 0; k < indice.colunas.size(); ++k)
            if (indice.colunas[k] == c) chaves[k] = valor;
    }
    return chave(indice, chaves);
}

// The generation is compared before the pointer is followed, because emptying indices_ destroys
// the indexes these entries point to. The four entries are replaced in turn.
ConjuntoMemoria::Indice& ConjuntoMemoria::indice(const QString& colunas, Brancos_Finais brancos) {
    // the same text (by its address, as for column names) asked again, locate after locate
    for (const Indice_Visto& visto : indices_vistos_)
        if (visto.indice && visto.geracao == geracao_indices_ && visto.brancos == brancos &&
            visto.colunas.constData() == colunas.constData() && visto.colunas.size() == colunas.size())
            return *visto.indice;
    Indice& achado = procura_indice(colunas, brancos);
    indices_vistos_[proximo_visto_++ % indices_vistos_.size()] = {colunas, brancos, &achado, geracao_indices_};
    return achado;
}

ConjuntoMemoria::Indice& ConjuntoMemoria::procura_indice(const QString& colunas, Brancos_Finais brancos) {
    const QString nome = colunas.toUpper();
    // the two ways of comparing keep indexes of their own
    const QString chave_indice = brancos == Brancos_Finais::Ignorados ? nome + QStringLiteral("|RTRIM") : nome;
    // The index sits behind a pointer, so adding others to the map does not move it, and
    // references handed out hold until invalida_indices.
    auto& indice = indices_[chave_indice];
    if (indice) return *indice;
    auto novo = std::make_unique<Indice>();
    novo->brancos = brancos;
    for (const QString& parte : nome.split(u';')) {
        const int i = indice_coluna(parte.trimmed());
        if (i < 0) {
            indices_.erase(chave_indice);  // the empty entry just made: no index handed out goes
            throw Coluna_Nao_Lida(nome_, parte.trimmed());
        }
        novo->colunas.push_back(i);
    }
    novo->linhas.reserve(static_cast<size_t>(quantidade()));
    // Building reads every row once; later searches with the same columns and blank rule reuse the
    // result until the indexes are dropped.
    for (int linha = 0; linha < quantidade(); ++linha) novo->linhas.emplace(Hash_Chave(chave_da_linha(*novo, linha)), linha);
    indice = std::move(novo);
    return *indice;
}

void ConjuntoMemoria::invalida_indices() {
    indices_.clear();
    ++geracao_indices_;
}

// Fits a row just appended, which leaves the numbers of the others alone. A replaced row would
// keep its old hash entry, which is why edits drop the indexes instead.
void ConjuntoMemoria::indexa(int linha) {
    for (auto& [nome, indice] : indices_) indice->linhas.emplace(Hash_Chave(chave_da_linha(*indice, linha)), linha);
}

// Any insert or edit in progress is cancelled first, whether or not a row is then found.
bool ConjuntoMemoria::localiza(const QString& colunas, const std::vector<Valor>& valores, Brancos_Finais brancos) {
    if (estado_ != Estado::Navegando) cancela();
    Indice& i = indice(colunas, brancos);
    if (valores.size() != i.colunas.size())
        throw Erro_Interno(QStringLiteral("%1: localizar %2 com %3 valor(es)").arg(nome_, colunas).arg(valores.size()));
    const std::string procurada = chave(i, valores);
    const auto [inicio, fim] = i.linhas.equal_range(Hash_Chave(procurada));
    int primeira = -1;
    // Rows under one hash come in no useful order, so the lowest row number that matches is kept.
    // The number is compared before the key, which spares rebuilding keys for rows that could not
    // win.
    for (auto it = inicio; it != fim; ++it)
        if ((primeira < 0 || it->second < primeira) && chave_da_linha(i, it->second) == procurada) primeira = it->second;
    if (primeira < 0) return false;
    posiciona(primeira);
    return true;
}

void ConjuntoMemoria::insere() {
    if (estado_ != Estado::Navegando) cancela();  // a row abandoned by an error never reaches the database
    buffer_.assign(colunas_.size(), Valor());
    definidas_.assign(colunas_.size(), false);
    estado_ = Estado::Inserindo;
}

// The buffer starts as a copy of the current row, so columns not defined afterwards keep their
// values, while definidas_ records which ones were given.
void ConjuntoMemoria::edita() {
    if (estado_ != Estado::Navegando) cancela();
    if (linhas_.empty()) throw Erro_Interno(QStringLiteral("%1: não há registro para alterar").arg(nome_));
    carrega_atual();
    buffer_ = atual_;
    definidas_.assign(colunas_.size(), false);
    estado_ = Estado::Editando;
}

void ConjuntoMemoria::define(const QString& nome, const Valor& valor) {
    if (estado_ == Estado::Navegando)
        throw Erro_Interno(
            QStringLiteral("%1: registro fora de inclusão ou alteração ao gravar a coluna %2").arg(nome_, nome));
    const int i = indice_coluna(nome);
    if (i < 0) throw Coluna_Nao_Lida(nome_, nome);
    // Conversion comes before the assignment, so a value that does not fit raises here and leaves
    // both the old value and its mark untouched.
    buffer_[static_cast<size_t>(i)] = Converte_Para_Coluna(valor, colunas_[static_cast<size_t>(i)]);
    definidas_[static_cast<size_t>(i)] = true;
}

// Leaves the stored rows and the position alone. grava_na_memoria also uses it to close the buffer
// after storing the row.
void ConjuntoMemoria::cancela() {
    estado_ = Estado::Navegando;
    buffer_.clear();
    definidas_.clear();
}

// Reads the buffer, so it needs an insert or edit in progress, and raises for the first required
// column that is null.
void ConjuntoMemoria::confere_obrigatorias() const {
    for (size_t i = 0; i < colunas_.size(); ++i)
        if (colunas_[i].obrigatoria && buffer_[i].e_nulo())
            throw Coluna_Sem_Valor(colunas_[i].relacao, colunas_[i].nome,
                                   QStringLiteral("Field '%1' must have a value").arg(colunas_[i].nome));
}

// With no insert or edit open it changes nothing and returns the current position. If a required
// column is missing, the error leaves the buffer and state open, so the value can still be defined
// and the row stored again.
int ConjuntoMemoria::grava_na_memoria() {
    if (estado_ == Estado::Navegando) return posicao_;
    confere_obrigatorias();
    std::string codificada;
    Codifica(buffer_, codificada);
    int linha;
    if (estado_ == Estado::Inserindo) {
        linhas_.push_back(codificada);
        linha = quantidade() - 1;
        // The row must already be in linhas_, because indexing reads the key back from its encoded
        // bytes.
        indexa(linha);
    } else {
        linha = posicao_;
        linhas_.substitui(static_cast<size_t>(linha), codificada);
        invalida_indices();
    }
    cancela();
    posiciona(linha);
    // An edited row keeps its number, so without these resets the caches would go on showing the
    // values from before the edit.
    atual_decodificada_ = -1;
    vista_linha_ = -1;
    ++versao_;
    return linha;
}

// Rows after the removed one are renumbered, so the row numbers in the indexes no longer hold. The
// index must be in range.
void ConjuntoMemoria::remove_linha(int linha) {
    linhas_.erase(static_cast<size_t>(linha));
    invalida_indices();
    atual_decodificada_ = -1;
    vista_linha_ = -1;
    // Removing the last of five rows while standing on it moves the position from 4 to 3; an
    // emptied set goes back to 0. Otherwise the position keeps its number.
    if (posicao_ >= quantidade()) posicao_ = quantidade() > 0 ? quantidade() - 1 : 0;
    ++versao_;
}

// Puts back earlier bytes, such as linha_codificada returned. They must have been encoded for the
// columns the set holds now, since nothing here checks them.
void ConjuntoMemoria::restaura_linha(int linha, const std::string& original) {
    linhas_.substitui(static_cast<size_t>(linha), original);
    invalida_indices();
    atual_decodificada_ = -1;
    vista_linha_ = -1;
    ++versao_;
}

Erro_Interno Coluna_Nao_Lida(const QString& conjunto, const QString& coluna) {
    return Erro_Interno(
        QStringLiteral("A coluna %1 não está entre as que o conjunto %2 leu do banco").arg(coluna, conjunto));
}

}  // namespace unificacao::db
