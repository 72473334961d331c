#pragma once
// Sample databases for the demonstration: a database built from the reference schema plus one
// seed script.

#include <QString>
#include <QStringList>

namespace unificacao::cli {

// Creates `banco` (which must not exist) from every schema/*.sql of `pasta_esquema`, then runs
// the seed `semente`, a UTF-8 SQL script (the connection writes its text in the database's
// WIN1252), and after it, in name order, the seeds beside it named after it: for "origem.sql",
// every "origem_*.sql" of the same folder. Each part of the merge keeps its sample in a file of
// its own.
void Cria_Amostra(const QString& banco, const QString& semente, const QString& pasta_esquema);

// The seeds `Cria_Amostra` runs for `semente`, in order.
QStringList Sementes_Da_Amostra(const QString& semente);

}  // namespace unificacao::cli
