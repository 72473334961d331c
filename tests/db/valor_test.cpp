// Dates and times: every digit kept, and nothing depending on the machine's time zone. The whole
// program runs on a clock with daylight saving, in which the midnight of 15 Oct 2017 never came.

#include "bancos_teste.h"

#include "db/conjuntos.h"
#include "tabelas/pessoas.h"
#include "util/erro.h"

#include <gmock/gmock.h>
#include <cstdlib>
#include <ctime>

using namespace unificacao;
using namespace unificacao::db;

namespace {

// Initialised before main, so the zone is in force before a test body runs. The last argument of
// setenv replaces a TZ already set on the machine, and tzset makes the C library read it.
const bool kFusoComHorarioDeVerao = [] {
    setenv("TZ", "America/Sao_Paulo", 1);
    tzset();
    return true;
}();

// First column of the last row the statement returns, since the callback overwrites the text each
// time; empty when no row comes back.
QString Texto_Banco(Conexao& conexao, const QString& sql, const std::vector<Valor>& parametros = {}) {
    QString texto;
    conexao.executa(sql, parametros, [&](std::vector<Valor>& linha) { texto = linha[0].texto(); });
    return texto;
}

TEST(Valor_Data_Hora, texto_vira_data_e_hora_como_esta_escrito) {
    ASSERT_TRUE(kFusoComHorarioDeVerao);
    struct Caso {
        const char* texto;
        QDate data;
        std::uint32_t fracoes;  // 1/10 000 s since midnight
    };
    // Digits after the point are read as a decimal fraction of the second: ".5" is 5000 units and
    // ".1234" is 1234. So 23:30:00.1234 gives 84600 * 10000 + 1234 = 846001234.
    const Caso casos[] = {
        {"15.10.2017", QDate(2017, 10, 15), 0},  // a midnight the local clock skipped
        {"15.10.2017 00:30:00", QDate(2017, 10, 15), 30 * 60 * 10000u},
        {" 15/10/2017 23:59:59 ", QDate(2017, 10, 15), 86399 * 10000u},
        {"2017-10-15", QDate(2017, 10, 15), 0},
        {"2017-10-15T00:30:00", QDate(2017, 10, 15), 30 * 60 * 10000u},
        {"18.02.2018 23:30:00.1234", QDate(2018, 2, 18), (23 * 3600 + 30 * 60) * 10000u + 1234},  // an hour lived twice
        {"01.01.2020 10:00:00.5", QDate(2020, 1, 1), 10 * 3600 * 10000u + 5000},
    };
    for (const auto& c : casos) {
        const Valor v(c.texto);
        EXPECT_EQ(v.data(), c.data) << c.texto;
        EXPECT_EQ(v.fracoes_do_dia(), c.fracoes) << c.texto;
        const QDateTime dt = v.data_hora();
        EXPECT_TRUE(dt.isValid()) << c.texto;
        EXPECT_EQ(dt.date(), c.data) << c.texto;
        // QTime stops at milliseconds, so the division drops the last digit: 846001234 / 10 =
        // 84600123, that is 23:30:00.123.
        EXPECT_EQ(dt.time(), QTime::fromMSecsSinceStartOfDay(static_cast<int>(c.fracoes / 10))) << c.texto;
    }
    // Parts out of range, a time without seconds and plain words end in the same error, which
    // quotes the input trimmed.
    for (const char* invalido : {"31.02.2017", "15.10.2017 24:00:00", "15.10.2017 10:00", "amanhã", ""})
        EXPECT_EQ(teste::Erro_De([&] { Valor(invalido).data_hora(); }),
                  QStringLiteral("'%1' is not a valid date").arg(QString::fromUtf8(invalido).trimmed()))
            << invalido;
}

TEST(Valor_Data_Hora, construtores_e_leitores_do_qt_seguem_valendo) {
    const Valor momento(Data_Hora(QDate(2017, 10, 15), QTime(0, 0, 1, 250)));
    EXPECT_EQ(momento.tipo(), Valor::Tipo::DataHora);
    // 1 s 250 ms is 12500 units. texto() shows whole seconds, but the fraction is still held: the
    // value equals the one built from exact units.
    EXPECT_EQ(momento.fracoes_do_dia(), 12500u);
    EXPECT_EQ(momento.data_hora(), Data_Hora(QDate(2017, 10, 15), QTime(0, 0, 1, 250)));
    EXPECT_EQ(momento.hora(), QTime(0, 0, 1, 250));
    EXPECT_EQ(momento.texto(), "15/10/2017 00:00:01");
    EXPECT_EQ(momento, Valor(Data_Hora_Exata{QDate(2017, 10, 15), 12500}));

    const Valor hora(QTime(10, 11, 12));
    EXPECT_EQ(hora.tipo(), Valor::Tipo::Hora);
    // A time alone takes 30.12.1899 as its day, the same day stored with the hour in
    // CLI_HR_INCLUSAO further down.
    EXPECT_EQ(hora.data_hora(), Data_Hora(QDate(1899, 12, 30), QTime(10, 11, 12)));
    EXPECT_EQ(Valor(QDate(2017, 10, 15)).data_hora(), Data_Hora(QDate(2017, 10, 15), QTime(0, 0)));
}

TEST(Valor_Data_Hora, intervalos_do_segundo_e_do_dia) {
    struct Caso {
        Valor valor;
        Data_Hora_Exata inicio, fim;
    };
    const QDate dia(2017, 10, 15), seguinte(2017, 10, 16);
    // The interval is half open: inicio belongs to it and fim is the first moment after it.
    // 10:00:00.1234 gives 10:00:00 up to 10:00:01; the last second of the day ends at unit 0 of
    // the next day; a date alone stands for its first second.
    const Caso segundos[] = {
        {Valor(Data_Hora_Exata{dia, 36000 * 10000u + 1234}), {dia, 36000 * 10000u}, {dia, 36001 * 10000u}},
        {Valor(Data_Hora_Exata{dia, 86399 * 10000u + 9999}), {dia, 86399 * 10000u}, {seguinte, 0}},
        {Valor("15.10.2017"), {dia, 0}, {dia, 10000}},
    };
    for (const auto& c : segundos) {
        const Intervalo i = Intervalo_Do_Segundo(c.valor);
        EXPECT_EQ(i.inicio, Valor(c.inicio)) << c.valor.texto().toStdString();
        EXPECT_EQ(i.fim, Valor(c.fim)) << c.valor.texto().toStdString();
    }
    const Intervalo d = Intervalo_Do_Dia(Valor("15.10.2017 23:59:59"));
    EXPECT_EQ(d.inicio, Valor(Data_Hora_Exata{dia, 0}));
    EXPECT_EQ(d.fim, Valor(Data_Hora_Exata{seguinte, 0}));
}

class Valor_No_Banco : public teste::BancosTeste {};

TEST_F(Valor_No_Banco, data_e_hora_copiadas_sem_mudanca_chegam_com_todos_os_digitos) {
    // an origin client stamped on a midnight the local clock skipped, at a time with 1/10 000 s
    executa(*origem_,
            "INSERT INTO SCA_CLIENTE (CLI_CODIGO, CLI_CODIGO_CATEGORIA, CLI_CODIGO_TIPO, CLI_NOME, CLI_DT_INCLUSAO,"
            " CLI_HR_INCLUSAO, CLI_CODIGO_USUARIO_INC, CLI_GRAU_INSTRUCAO) VALUES (1, 1, 1, 'ANA', "
            "'15.10.2017 00:00:00', '30.12.1899 10:00:00.1234', 0, '1')");
    Cursor origem("CDS_ORIGEM1", *origem_);
    origem.abre("SELECT * FROM SCA_CLIENTE");
    ConjuntoInclusao cds("CDS_CLIENTE", *destino_, tabelas::SCA_CLIENTE,
                         "SELECT * FROM SCA_CLIENTE WHERE CLI_CODIGO = 0");
    teste::Poe_Cliente(cds, 1, "ANA");
    // The fields go from the cursor to the data set as Valor, without passing through text, and
    // after Poe_Cliente so that the origin's stamps are the ones posted.
    for (const char* coluna : {"CLI_DT_INCLUSAO", "CLI_HR_INCLUSAO"}) cds.define(coluna, origem.campo(coluna));
    cds.grava();
    cds.aplica();
    destino_->commit_retaining();
    // The database itself writes the stamps out, because texto() would hide the four decimal
    // digits.
    EXPECT_EQ(Texto_Banco(*destino_, "SELECT CAST(CLI_DT_INCLUSAO AS VARCHAR(30)) || ' ' || "
                                     "CAST(CLI_HR_INCLUSAO AS VARCHAR(30)) FROM SCA_CLIENTE"),
              "2017-10-15 00:00:00.0000 1899-12-30 10:00:00.1234");

    // a TIME column and a range test that finds the stored fraction within its second
    executa(*destino_, "CREATE TABLE T_HORA (H TIME, M TIMESTAMP)");
    destino_->executa("INSERT INTO T_HORA VALUES (?, ?)",
                      {Valor(Hora_Exata{36000 * 10000u + 1234}), Valor("15.10.2017 00:30:00.0001")});
    std::vector<Valor> lida;
    destino_->executa("SELECT H, M FROM T_HORA", {}, [&](std::vector<Valor>& l) { lida = l; });
    ASSERT_EQ(lida.size(), 2u);
    EXPECT_EQ(lida[0], Valor(Hora_Exata{36000 * 10000u + 1234}));
    EXPECT_EQ(lida[1], Valor(Data_Hora_Exata{QDate(2017, 10, 15), 1800 * 10000u + 1}));
    // The stored M is 00:30:00.0001, so equality with 00:30:00 would miss it; the range from
    // 00:30:00 up to, but not including, 00:30:01 finds it.
    const Intervalo segundo = Intervalo_Do_Segundo(Valor("15.10.2017 00:30:00"));
    EXPECT_EQ(Texto_Banco(*destino_, "SELECT COUNT(*) FROM T_HORA WHERE M >= ? AND M < ?",
                          {segundo.inicio, segundo.fim}),
              "1");
}

}  // namespace
