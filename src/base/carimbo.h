#pragma once
#include "db/valor.h"

#include <QDateTime>
#include <QString>

namespace unificacao {

// Inclusion stamp of the lookup records the tool creates itself: today at midnight, and the
// time of day on the zero date 30.12.1899.
struct Carimbo_Inclusao {
    QDateTime data;
    QDateTime hora;
};
Carimbo_Inclusao Carimbo_Agora();

// The three inclusion columns of the row `conjunto` is writing, named after the table's column
// prefix: "GPR" sets GPR_CODIGO_USUARIO_INC, GPR_DT_INCLUSAO and GPR_HR_INCLUSAO.
// The three names of a prefix (`sigla` in static storage), built once for its address.
struct Colunas_Inclusao {
    QString usuario, data, hora;
};
const Colunas_Inclusao& Colunas_De_Inclusao(const char* sigla);
template <class Conjunto>
void Define_Inclusao(Conjunto& conjunto, const char* sigla, const db::Valor& usuario, const db::Valor& data,
                     const db::Valor& hora) {
    const Colunas_Inclusao& colunas = Colunas_De_Inclusao(sigla);
    conjunto.define(colunas.usuario, usuario);
    conjunto.define(colunas.data, data);
    conjunto.define(colunas.hora, hora);
}

// A record the tool creates itself is included by user 0.
template <class Conjunto>
void Define_Inclusao(Conjunto& conjunto, const char* sigla, const Carimbo_Inclusao& carimbo) {
    Define_Inclusao(conjunto, sigla, 0, carimbo.data, carimbo.hora);
}

}  // namespace unificacao
