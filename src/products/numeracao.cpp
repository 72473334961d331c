#include "products/numeracao.h"

#include "util/texto.h"

#include <limits>
#include <optional>
#include <unordered_map>

namespace unificacao {
namespace {

constexpr std::int64_t kMaiorCodigo = std::numeric_limits<std::int32_t>::max();

const QString kCodigoTomado = QStringLiteral(
    "SELECT ITE_CODIGO_ALTERNATIVO FROM SCA_ITEM  WHERE ITE_CODIGO_EMPRESA_MASTER = ? AND ITE_CODIGO_ALTERNATIVO = ? "
    "ORDER BY ITE_CODIGO_ALTERNATIVO DESC");
const QString kCodigosEmpresa =
    QStringLiteral("SELECT ITE_CODIGO_ALTERNATIVO AS ULTIMO FROM SCA_ITEM WHERE ITE_CODIGO_EMPRESA_MASTER = ?");

// One state per run state object: the window keeps one for the program's lifetime, tests one each.
std::unordered_map<const Base_Unificacao*, Estado_Numeracao>& Estados() {
    static std::unordered_map<const Base_Unificacao*, Estado_Numeracao> estados;
    return estados;
}

// A numeric code as a number when it fits 32 bits; codes with anything but digits, and codes
// above that range, do not take part in the numbering.
std::optional<std::int64_t> Numero_Do_Codigo(const QString& codigo) {
    if (!util::E_Numerico(codigo)) return std::nullopt;
    bool ok = false;
    const qlonglong n = util::Apara(codigo).toLongLong(&ok, 10);
    if (!ok || n > kMaiorCodigo) return std::nullopt;
    return n;
}

bool Usa_Codigo_Origem(Base_Unificacao& base, const Estado_Numeracao& estado, const QString& origem) {
    if (base.operador().Opcoes().segue_sequencia) return false;
    base.QR_DEST.seleciona(kCodigoTomado, {base.contexto.Codigo_Empresa_Destino, origem});
    const bool tomado = !base.QR_DEST.vazio();
    base.QR_DEST.fecha();
    if (tomado) return false;
    if (estado.numeracao_maxima > 0 && util::E_Numerico(origem)) {
        const std::optional<std::int64_t> numero = Numero_Do_Codigo(origem);
        return numero && *numero <= estado.numeracao_maxima;
    }
    return true;
}

QString Novo_Numero(Base_Unificacao& base, Estado_Numeracao& estado) {
    if (!estado.codigos_lidos) {
        // Numeric order, not text order: an unpadded "99" must not hide a padded "0000000100".
        std::int64_t maior = 0;
        base.DB_DESTINO.executa(kCodigosEmpresa, {base.contexto.Codigo_Empresa_Destino},
                                [&](std::vector<db::Valor>& linha) {
                                    if (const auto n = Numero_Do_Codigo(linha[0].texto()); n && *n > maior) maior = *n;
                                });
        estado.maior_lido = estado.maior_codigo = maior;
        estado.codigos_lidos = true;
    }
    if (estado.maior_codigo >= kMaiorCodigo)
        throw Erro(QStringLiteral("A numeração dos produtos da empresa %1 chegou a %2: não há código novo para o produto")
                       .arg(base.contexto.Codigo_Empresa_Destino)
                       .arg(estado.maior_codigo));
    return util::Zeros_Esquerda(estado.maior_codigo + 1, 10);
}

}  // namespace

QString Gera_Codigo_Produto(Base_Unificacao& base) {
    Estado_Numeracao& estado = Estados()[&base];
    const QString origem = base.CDS_ORIGEM1.campo(QStringLiteral("ITE_CODIGO_ALTERNATIVO")).texto();
    const QString codigo = Usa_Codigo_Origem(base, estado, origem) ? origem : Novo_Numero(base, estado);
    if (estado.codigos_lidos)
        if (const auto n = Numero_Do_Codigo(codigo); n && *n > estado.maior_codigo) estado.maior_codigo = *n;
    return codigo;
}

void Reinicia_Numeracao_Produto(Base_Unificacao& base, std::int32_t numeracao_maxima) {
    Estados()[&base] = Estado_Numeracao{.numeracao_maxima = numeracao_maxima};
}

Estado_Numeracao Estado_Numeracao_Produto(Base_Unificacao& base) { return Estados()[&base]; }

void Restaura_Numeracao_Produto(Base_Unificacao& base, const Estado_Numeracao& antes) {
    Estado_Numeracao& estado = Estados()[&base];
    if (!antes.codigos_lidos && estado.codigos_lidos) {
        // read for the product that failed: a reading of the destination without its code
        estado.maior_codigo = estado.maior_lido;
        return;
    }
    estado = antes;
}

}  // namespace unificacao
