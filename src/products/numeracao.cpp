#include "products/numeracao.h"

#include "util/texto.h"

#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace unificacao {
namespace {

constexpr std::int64_t kMaiorCodigo = std::numeric_limits<std::int32_t>::max();

const QString kCodigoTomado = QStringLiteral(
    "SELECT ITE_CODIGO_ALTERNATIVO FROM SCA_ITEM  WHERE ITE_CODIGO_EMPRESA_MASTER = ? AND ITE_CODIGO_ALTERNATIVO = ? "
    "ORDER BY ITE_CODIGO_ALTERNATIVO DESC");
const QString kCodigosEmpresa =
    QStringLiteral("SELECT ITE_CODIGO_ALTERNATIVO AS ULTIMO FROM SCA_ITEM WHERE ITE_CODIGO_EMPRESA_MASTER = ?");
// The patrimony numbers of the origin establishment's assets: each will be an asset's code.
const QString kPatrimoniosOrigem = QStringLiteral(
    "SELECT ITE_CODIGO_ALTERNATIVO FROM SCA_ITEMEMPRESA INNER JOIN SCA_ITEM ON IEM_CODIGO_ITEM = ITE_PK_ITEM "
    "WHERE IEM_CODIGO_EMPRESA = ? AND ITE_IMOBILIZADO = 'S'");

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

bool E_Imobilizado(const db::Cursor& origem) {
    return origem.campo(QStringLiteral("ITE_IMOBILIZADO")).texto() == u"S";
}

// The numbers a generated code would take from an origin asset: its patrimony number written as
// the numbering writes codes (ten digits; the database compares without trailing blanks).
std::shared_ptr<const std::unordered_set<std::int64_t>> Numeros_Dos_Patrimonios(Base_Unificacao& base) {
    auto numeros = std::make_shared<std::unordered_set<std::int64_t>>();
    base.DB_ORIGEM.executa(kPatrimoniosOrigem, {base.contexto.Codigo_Estab_Origem}, [&](std::vector<db::Valor>& linha) {
        QString patrimonio = linha[0].texto();
        while (patrimonio.endsWith(u' ')) patrimonio.chop(1);
        if (patrimonio.size() != 10) return;
        if (const auto n = Numero_Do_Codigo(patrimonio); n && util::Zeros_Esquerda(*n, 10) == patrimonio)
            numeros->insert(*n);
    });
    return numeros;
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
        estado.patrimonios = Numeros_Dos_Patrimonios(base);
        estado.codigos_lidos = true;
    }
    // a number an origin asset carries is passed over: the asset comes with it later in the loop
    std::int64_t numero = estado.maior_codigo + 1;
    while (numero <= kMaiorCodigo && estado.patrimonios->contains(numero)) ++numero;
    if (numero > kMaiorCodigo)
        throw Erro(QStringLiteral("A numeração dos produtos da empresa %1 chegou a %2: não há código novo para o produto")
                       .arg(base.contexto.Codigo_Empresa_Destino)
                       .arg(numero - 1));
    return util::Zeros_Esquerda(numero, 10);
}

}  // namespace

QString Gera_Codigo_Produto(Base_Unificacao& base) {
    Estado_Numeracao& estado = Estados()[&base];
    const QString origem = base.CDS_ORIGEM1.campo(QStringLiteral("ITE_CODIGO_ALTERNATIVO")).texto();
    // An asset's code is its patrimony number under every option: the tag on the object, and what
    // the next run finds it by (the loop has already recognised those the destination has).
    const bool usa_origem = E_Imobilizado(base.CDS_ORIGEM1) || Usa_Codigo_Origem(base, estado, origem);
    const QString codigo = usa_origem ? origem : Novo_Numero(base, estado);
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
