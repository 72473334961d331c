#pragma once
// Origin reader: a SELECT walked row by row as a loop advances, without holding its rows. For an
// origin selection too large to hold in memory, and for child rows read by one query walked
// beside their owners' loop instead of one query per owner.

#include "db/conexao.h"
#include "db/valor.h"

#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

namespace unificacao::db {

namespace fb {
class Comando;
}

// The statement is prepared for the reader alone (the connection's cache may drop or run its own
// statements meanwhile). A full commit, rollback or disconnection of the connection closes it; a
// reader closed that way refuses to go on rather than end the loop early.
class Leitor : public Fechavel {
public:
    Leitor(QString nome, Conexao& conexao);
    ~Leitor() override;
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
    // The statement open (for a record set to take its description); an error when none is.
    const fb::Comando& comando() const;

private:
    QString nome_;
    Conexao& conexao_;
    std::unique_ptr<fb::Comando> comando_;
    std::unordered_map<QString, int> por_nome_;
    std::vector<Valor> linha_;
    enum class Estado { Fechado, Aberto, Terminado, Interrompido } estado_ = Estado::Fechado;
};

}  // namespace unificacao::db
