#pragma once
// What the head of a statement says, read without parsing SQL: whether it changes the structure
// of the database, and which table an INSERT or UPDATE writes (a connection counts the rows each
// table received).

#include <QString>

namespace unificacao::db {

// CREATE, ALTER, DROP, RECREATE, SET, COMMENT, GRANT, REVOKE, DECLARE.
bool E_Ddl(const QString& sql);

// How a statement writes rows, as far as counting them goes.
enum class Tipo_Escrita {
    Nenhuma,             // SELECT, savepoints, DELETE, UPDATE OR INSERT, MERGE...: not counted
    Inclusao_Uma_Linha,  // INSERT ... VALUES or DEFAULT VALUES: one row, the database is not asked
    Inclusao,            // INSERT ... SELECT: the rows the database reports
    Alteracao,           // UPDATE: the rows the database reports
};

struct Escrita_Sql {
    Tipo_Escrita tipo = Tipo_Escrita::Nenhuma;
    QString tabela;  // upper-cased; a quoted name as it is written
};

// Returns at the first character for the common case, a statement that starts with neither I nor U.
Escrita_Sql Escrita_Do_Comando(const QString& sql);

}  // namespace unificacao::db
