#pragma once
// What the operator reads when a database cannot be opened: one Portuguese line naming the
// database and what stands in the way, then the engine's own message.

#include "db/caminho_banco.h"
#include "db/erro_banco.h"

#include <QString>
#include <optional>

namespace unificacao {


// `banco`: "origem" or "destino".
QString Mensagem_Falha_Conexao(const QString& banco, const QString& caminho, const db::Erro_Banco& erro);

}  // namespace unificacao
