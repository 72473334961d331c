#include "people/cadastro.h"

#include "db/chaves.h"

#include "util/texto.h"

namespace unificacao {

Presenca Procura_No_Destino(Base_Unificacao& base, const Consultas_Presenca& consultas, const QString& cnpj,
                            const QString& nome) {
    const QString chave = util::Apara(cnpj);
    if (!chave.isEmpty()) {
        base.QR_DEST.seleciona(consultas.pelo_cnpj, {chave, cnpj});
        return base.QR_DEST.vazio() ? Presenca::Ausente : Presenca::Pelo_Cnpj;
    }
    base.QR_DEST.seleciona(consultas.pelo_nome, {util::Apara(nome), nome});
    return base.QR_DEST.vazio() ? Presenca::Ausente : Presenca::Pelo_Nome;
}

std::int32_t Novo_Codigo_Abaixo_Da_Reserva(Base_Unificacao& base, const QString& numeracao, const QString& registro,
                                           const QString& nome) {
    const std::int32_t codigo = db::Proximo_Codigo(base.QR_DEST, numeracao);
    if (codigo >= kPrimeiroCodigoReservado)
        throw Erro(QStringLiteral("Não há mais códigos de %1 livres abaixo de %2 no banco de destino: o %1 %3 não foi "
                                  "incluído")
                       .arg(registro)
                       .arg(kPrimeiroCodigoReservado)
                       .arg(nome));
    return codigo;
}

}  // namespace unificacao
