#include "conteudo_banco.h"

#include <algorithm>

namespace unificacao::teste {
namespace {

// Each kind written so that two different values never read the same (NULL apart from "").
QString Exato(const db::Valor& v) {
    using T = db::Valor::Tipo;
    switch (v.tipo()) {
        case T::Nulo: return QStringLiteral("<null>");
        case T::Inteiro: return QString::number(v.inteiro64());
        case T::Real: return QString::number(v.real(), 'g', 17);
        case T::Decimal: {
            const db::Decimal d = v.decimal(v.escala_decimal());
            return QStringLiteral("%1e-%2").arg(d.valor).arg(d.escala);
        }
        case T::Texto: return u'\'' + v.texto() + u'\'';
        case T::Data: return v.data().toString(Qt::ISODate);
        case T::Hora: return v.hora().toString(QStringLiteral("HH:mm:ss.zzz"));
        case T::DataHora: return v.data_hora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
    return {};
}

QStringList Nomes(db::Conexao& conexao, const QString& sql) {
    QStringList nomes;
    conexao.executa(sql, {}, [&](std::vector<db::Valor>& linha) { nomes << linha[0].texto().trimmed(); });
    return nomes;
}

}  // namespace

Conteudo Conteudo_Banco(db::Conexao& conexao) {
    Conteudo conteudo;
    const QStringList tabelas = Nomes(conexao, QStringLiteral(
        "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "AND RDB$VIEW_BLR IS NULL ORDER BY RDB$RELATION_NAME"));
    for (const QString& tabela : tabelas) {
        auto& linhas = conteudo[tabela.toStdString()];
        conexao.executa(QStringLiteral("SELECT * FROM \"%1\"").arg(tabela), {}, [&](std::vector<db::Valor>& linha) {
            QStringList campos;
            for (const db::Valor& v : linha) campos << Exato(v);
            linhas.push_back(campos.join(QStringLiteral(" | ")).toStdString());
        });
        std::sort(linhas.begin(), linhas.end());
    }
    const QStringList geradores = Nomes(conexao, QStringLiteral(
        "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "ORDER BY RDB$GENERATOR_NAME"));
    for (const QString& gerador : geradores) {
        conexao.executa(QStringLiteral("SELECT GEN_ID(\"%1\", 0) FROM RDB$DATABASE").arg(gerador), {},
                        [&](std::vector<db::Valor>& linha) {
                            conteudo["GENERATOR " + gerador.toStdString()] = {Exato(linha[0]).toStdString()};
                        });
    }
    return conteudo;
}

std::map<std::string, long long> Linhas_A_Mais(const Conteudo& antes, const Conteudo& depois) {
    std::map<std::string, long long> diferenca;
    for (const auto& [tabela, linhas] : depois) {
        if (tabela.starts_with("GENERATOR ")) continue;
        const auto it = antes.find(tabela);
        const long long a_mais =
            static_cast<long long>(linhas.size()) - (it == antes.end() ? 0 : static_cast<long long>(it->second.size()));
        if (a_mais != 0) diferenca[tabela] = a_mais;
    }
    return diferenca;
}

}  // namespace unificacao::teste
