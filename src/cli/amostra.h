#pragma once
// Sample databases for the demonstration: a database built from the reference schema plus one
// seed script.

#include <QString>

namespace unificacao::cli {

// Creates `banco` (which must not exist) from every schema/*.sql of `pasta_esquema`, then runs
// the seed `semente`, a UTF-8 SQL script: the connection writes its text in the database's WIN1252.
void Cria_Amostra(const QString& banco, const QString& semente, const QString& pasta_esquema);

}  // namespace unificacao::cli
