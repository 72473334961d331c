#pragma once
// The whole content of a database, for tests that must prove a run left it as it was: every
// row of every user table (each column written out exactly, the rows sorted) and the value of
// every user generator.

#include "db/conexao.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

namespace unificacao::teste {

// Table name -> its rows; generators appear as "GENERATOR <name>" with one row, the value.
using Conteudo = std::map<std::string, std::vector<std::string>>;

Conteudo Conteudo_Banco(db::Conexao& conexao);

// Rows per table of `depois` minus those of `antes`, only the tables that differ.
std::map<std::string, long long> Linhas_A_Mais(const Conteudo& antes, const Conteudo& depois);

// Every table of the database at `caminho` (a file or host/port:path) as text rows, sorted, with
// keys drawn from generators read as their rank in their table (a record undone leaves a gap)
// and the inclusion stamps left out (lookup rows the tool creates carry the moment of the run):
// two runs that wrote the same records compare equal.
using Conteudo_Sem_Chaves = std::map<QString, std::vector<QString>>;
Conteudo_Sem_Chaves Le_Conteudo_Sem_Chaves(const QString& caminho);

}  // namespace unificacao::teste
