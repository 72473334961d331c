#include "people/cadastro.h"

#include "db/chaves.h"

#include "util/texto.h"

namespace unificacao {

void Presentes_No_Destino::carrega(Base_Unificacao& base, const Consultas_Presenca& consultas) {
    cnpjs.inicia();
    nomes.inicia();
    base.DB_DESTINO.executa(consultas.todos, {}, [&](std::vector<db::Valor>& linha) {
        if (!linha[0].e_nulo()) cnpjs.acrescenta(linha[0].texto());
        if (!linha[1].e_nulo()) nomes.acrescenta(linha[1].texto());
    });
}

void Presentes_No_Destino::acrescenta(const QString& cnpj, const QString& nome) {
    cnpjs.acrescenta(cnpj);
    nomes.acrescenta(nome);
}

Presenca Procura_No_Destino(Base_Unificacao& base, const Consultas_Presenca& consultas, const QString& cnpj,
                            const QString& nome, const Presentes_No_Destino* presentes) {
    // the value trimmed and as it stands, each a parameter of the query
    auto procura = [&](const QString& sql, const Textos_Do_Destino* textos, const QString& aparado,
                       const QString& valor, Presenca achado) {
        if (textos && !textos->pode_ter(aparado) && !textos->pode_ter(valor)) return Presenca::Ausente;
        base.QR_DEST.seleciona(sql, {aparado, valor});
        return base.QR_DEST.vazio() ? Presenca::Ausente : achado;
    };
    const QString chave = util::Apara(cnpj);
    if (!chave.isEmpty())
        return procura(consultas.pelo_cnpj, presentes ? &presentes->cnpjs : nullptr, chave, cnpj, Presenca::Pelo_Cnpj);
    return procura(consultas.pelo_nome, presentes ? &presentes->nomes : nullptr, util::Apara(nome), nome,
                   Presenca::Pelo_Nome);
}

void Registra_Presente(Base_Unificacao& base, Presenca presenca, const QString& tipo, std::int32_t codigo_origem,
                       const QString& nome, const QString& cnpj, const QString& coluna_codigo) {
    const std::int64_t codigo_destino = base.QR_DEST.campo(coluna_codigo).inteiro64();
    const QString motivo =
        presenca == Presenca::Pelo_Cnpj ? QStringLiteral("pelo CNPJ/CPF ") + util::Apara(cnpj) : QStringLiteral("pelo nome");
    base.Registra_Reconhecido(tipo, QStringLiteral("%1 - %2").arg(codigo_origem).arg(util::Apara(nome)),
                              motivo + QStringLiteral(" (%1 %2 do destino)").arg(tipo.toLower()).arg(codigo_destino));
}

std::int32_t Numeracao_Abaixo_Da_Reserva::proximo(Base_Unificacao& base, const QString& nome) {
    const std::int32_t codigo = ultimo_ ? *ultimo_ + 1 : db::Proximo_Codigo(base.QR_DEST, numeracao_);
    if (codigo >= kPrimeiroCodigoReservado)
        throw Erro(QStringLiteral("Não há mais códigos de %1 livres abaixo de %2 no banco de destino: o %1 %3 não foi "
                                  "incluído")
                       .arg(registro_)
                       .arg(kPrimeiroCodigoReservado)
                       .arg(nome));
    ultimo_ = codigo;
    return codigo;
}

void Colunas_Copiadas::copia(const db::Leitor& origem, db::ConjuntoInclusao& destino) {
    if (colunas_.empty()) {
        for (size_t i = 0; i < quantidade_; ++i) {
            const QString nome = QString::fromLatin1(nomes_[i]);
            colunas_.emplace_back(nome, origem.coluna(nome));
        }
    }
    for (const auto& [nome, posicao] : colunas_) destino.define(nome, origem.valor(posicao));
}

}  // namespace unificacao
