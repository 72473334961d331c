#pragma once
// Creating databases from the reference schema (tests, demo and benchmark).

#include "db/conexao.h"

#include <QString>
#include <QStringList>

namespace unificacao::db {

// The statements of a script: split at ";" outside quotes, "--" comments dropped.
QStringList Comandos_Do_Script(const QString& script);

// Runs every statement of the script and commits.
void Executa_Script(Conexao& conexao, const QString& script);

// Creates the database at `caminho` and loads every schema/*.sql of `pasta_esquema` in name order.
void Cria_Banco_Com_Esquema(const QString& caminho, const QString& pasta_esquema, bool escrita_forcada = false);

}  // namespace unificacao::db
