#pragma once
// Which texts a destination column certainly does not hold, so that the query looking for one of
// them (is this CNPJ, this name, this barcode already in the destination?) is skipped when its
// answer can only be "no". The column's texts are read once, each kept by the hash of a form
// coarser than any equality the database can apply: trailing blanks dropped (the database pads
// the shorter text), then letter case and accents dropped (a case- or accent-insensitive collation
// of a customer's database). A text whose form is not there equals none of the column's; one whose
// form is there (or that collides with another's hash) is asked of the database as before, so the
// answer is always the database's own. Texts the run itself writes into the column are added.

#include "db/conexao.h"

#include <QString>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace unificacao {

class Textos_Do_Destino {
public:
    // Reads the first column of every row `sql` gives on `conexao`. Until then, and after
    // `esquece`, any text may be there.
    void carrega(db::Conexao& conexao, const QString& sql, const std::vector<db::Valor>& parametros = {});
    // No text yet, the column's to come by `acrescenta` (a query that reads several columns at once).
    void inicia();
    void esquece();
    // False only when no row read or text added equals `texto` as the database compares.
    bool pode_ter(const QString& texto) const;
    // A text of the column, read or written by the run.
    void acrescenta(const QString& texto);

private:
    static std::uint64_t Forma(const QString& texto);

    bool carregado_ = false;
    std::unordered_set<std::uint64_t> formas_;
};

}  // namespace unificacao
