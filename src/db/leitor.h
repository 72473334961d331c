#pragma once
// Origin reader: a SELECT walked row by row as a loop advances, without holding its rows. For an
// origin selection too large to hold in memory, and for child rows read by one query walked
// beside their owners' loop instead of one query per owner.

#include "db/conexao.h"
#include "db/valor.h"

#include <QString>
#include <exception>
#include <future>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace unificacao::db {

namespace fb {
class Comando;
}

// The statement is prepared for the reader alone (the connection's cache may drop or run its own
// statements meanwhile). A full commit, rollback or disconnection of the connection closes it; a
// reader closed that way refuses to go on rather than end the loop early.
//
// The rows are read ahead, a few dozen at a time, on the connection's reading thread
// (`Conexao::em_paralelo`) while the loop works on those read before: the origin is read on one
// core while the destination is written on the other. A failure reading a row is raised when the
// loop asks for that row, as it would have been without the reading ahead.
class Leitor : public Fechavel {
public:
    static constexpr size_t kAdiante = 64;  // rows read ahead at a time

    Leitor(QString nome, Conexao& conexao);
    ~Leitor() override;  // waits for the rows being read ahead
    Leitor(const Leitor&) = delete;
    Leitor& operator=(const Leitor&) = delete;

    const QString& nome() const { return nome_; }
    // Prepares and opens `sql`; no row is current until the first `proxima`.
    void abre(const QString& sql, const std::vector<Valor>& parametros = {});
    // The next row becomes the current one; false at the end.
    bool proxima();
    void fecha() override;

    int indice_coluna(const QString& nome) const;  // -1 when absent
    // Where the column is; an error naming it when the query does not read it.
    int coluna(const QString& nome) const;
    // A column of the current row.
    const Valor& valor(int coluna) const { return linha_[static_cast<size_t>(coluna)]; }
    const Valor& campo(const QString& nome) const { return valor(coluna(nome)); }
    const std::vector<Valor>& linha() const { return linha_; }
    // The current row, taken as it is: no column of it is left until the next `proxima`.
    std::vector<Valor> toma_linha() { return std::move(linha_); }
    // The statement open (for a record set to take its description); an error when none is.
    const fb::Comando& comando() const;

private:
    // Rows read at one time: the first `quantas` of `linhas` (the others keep their room for the
    // next time), then the end of the query or the failure that stopped the reading.
    struct Lidas {
        std::vector<std::vector<Valor>> linhas;
        size_t quantas = 0;
        bool fim = false;
        std::exception_ptr falha;
    };
    void le_adiante();  // the next rows, into `seguintes_`, on the connection's thread
    void espera() noexcept;

    QString nome_;
    Conexao& conexao_;
    std::unique_ptr<fb::Comando> comando_;
    std::unordered_map<QString, int> por_nome_;
    std::vector<Valor> linha_;
    Lidas atuais_;        // the rows the loop is in
    size_t proxima_ = 0;  // of `atuais_`
    Lidas seguintes_;     // being read while `lendo_` is valid
    std::future<void> lendo_;
    enum class Estado { Fechado, Aberto, Terminado, Interrompido } estado_ = Estado::Fechado;
};

}  // namespace unificacao::db
