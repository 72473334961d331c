#include "products/numeracao.h"

#include "util/texto.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

// A code handed to a new product and not yet committed.
struct Codigo_Pendente {
    std::int32_t item = 0;
    QString codigo;
    QString descricao;  // the product's, for the log
    bool imobilizado = false;
};

struct Numeracao_Da_Fase {
    Estado_Numeracao estado;
    // kept apart from the state a product copies before it begins: it may hold thousands of codes
    std::vector<Codigo_Pendente> pendentes;
    // The codes the last commit made visible, looked at once more at the next one: a till that
    // read its "highest + 1" before that commit, not seeing them, commits tens of milliseconds later.
    std::vector<Codigo_Pendente> confirmados;
};

// One state per run state object: the window keeps one for the program's lifetime, tests one each.
std::unordered_map<const Base_Unificacao*, Numeracao_Da_Fase>& Estados() {
    static std::unordered_map<const Base_Unificacao*, Numeracao_Da_Fase> estados;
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

// The database compares codes without trailing blanks.
QString Sem_Brancos_Finais(QString codigo) {
    while (codigo.endsWith(u' ')) codigo.chop(1);
    return codigo;
}

bool E_Imobilizado(const db::Cursor& origem) {
    return origem.campo(QStringLiteral("ITE_IMOBILIZADO")).texto() == u"S";
}

// The numbers a generated code would take from an origin asset: its patrimony number written as
// the numbering writes codes (ten digits; the database compares without trailing blanks).
std::shared_ptr<const std::unordered_set<std::int64_t>> Numeros_Dos_Patrimonios(Base_Unificacao& base) {
    auto numeros = std::make_shared<std::unordered_set<std::int64_t>>();
    base.DB_ORIGEM.executa(kPatrimoniosOrigem, {base.contexto.Codigo_Estab_Origem}, [&](std::vector<db::Valor>& linha) {
        const QString patrimonio = Sem_Brancos_Finais(linha[0].texto());
        if (patrimonio.size() != 10) return;
        if (const auto n = Numero_Do_Codigo(patrimonio); n && util::Zeros_Esquerda(*n, 10) == patrimonio)
            numeros->insert(*n);
    });
    return numeros;
}

// A numeric origin code within the numbering's maximum.
bool Dentro_Da_Numeracao(const Estado_Numeracao& estado, const QString& origem) {
    const std::optional<std::int64_t> numero = Numero_Do_Codigo(origem);
    return numero && *numero <= estado.numeracao_maxima;
}

bool Usa_Codigo_Origem(Base_Unificacao& base, const Estado_Numeracao& estado, const QString& origem) {
    if (base.operador().Opcoes().segue_sequencia) return false;
    // a code no product of the company can have is free without asking
    if (!base.Codigos_Do_Destino.pode_ter(origem)) return !(estado.numeracao_maxima > 0 && util::E_Numerico(origem)) ||
                                                          Dentro_Da_Numeracao(estado, origem);
    base.QR_DEST.seleciona(kCodigoTomado, {base.contexto.Codigo_Empresa_Destino, origem});
    const bool tomado = !base.QR_DEST.vazio();
    base.QR_DEST.fecha();
    if (tomado) return false;
    if (estado.numeracao_maxima > 0 && util::E_Numerico(origem)) return Dentro_Da_Numeracao(estado, origem);
    return true;
}

// The highest numeric code of the destination company, as this run's transaction sees it.
std::int64_t Maior_Codigo_Da_Empresa(Base_Unificacao& base) {
    // Numeric order, not text order: an unpadded "99" must not hide a padded "0000000100".
    std::int64_t maior = 0;
    base.DB_DESTINO.executa(kCodigosEmpresa, {base.contexto.Codigo_Empresa_Destino}, [&](std::vector<db::Valor>& linha) {
        if (const auto n = Numero_Do_Codigo(linha[0].texto()); n && *n > maior) maior = *n;
    });
    return maior;
}

QString Novo_Numero(Base_Unificacao& base, Estado_Numeracao& estado) {
    if (!estado.codigos_lidos) {
        const std::int64_t maior = Maior_Codigo_Da_Empresa(base);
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

// A code handed out raises the numbering once the destination's codes are known.
void Anota_Maior(Estado_Numeracao& estado, const QString& codigo) {
    if (!estado.codigos_lidos) return;
    if (const auto n = Numero_Do_Codigo(codigo); n && *n > estado.maior_codigo) estado.maior_codigo = *n;
}

// The codes of pending products that another user's product has, one per product (the lowest key
// found), in the order the products were handed their codes.
struct Codigo_Tomado {
    std::size_t pendente = 0;
    std::int32_t item = 0;  // the other product
    QString descricao;
};

// Fixed list sizes: few statements are prepared, and a second's worth of products takes a few.
constexpr int kTamanhosLista[] = {8, 64, 256};

std::vector<Codigo_Tomado> Codigos_Tomados(Base_Unificacao& base, const std::vector<Codigo_Pendente>& pendentes) {
    // a row is the other user's when its key is none of the pending products'; its code is found
    // among theirs as written, or else letter case aside (a collation that ignores it matched it)
    std::unordered_map<QString, std::size_t> exatos, sem_caixa;
    std::unordered_set<std::int32_t> itens;
    for (std::size_t i = 0; i < pendentes.size(); ++i) {
        const QString codigo = Sem_Brancos_Finais(pendentes[i].codigo);
        exatos.emplace(codigo, i);
        sem_caixa.emplace(codigo.toUpper(), i);
        itens.insert(pendentes[i].item);
    }
    std::unordered_map<std::size_t, Codigo_Tomado> tomados;
    auto linha = [&](std::vector<db::Valor>& valores) {
        const std::int32_t item = valores[0].inteiro();
        if (itens.contains(item)) return;
        const QString codigo = Sem_Brancos_Finais(valores[1].texto());
        std::size_t pendente = 0;
        if (const auto exato = exatos.find(codigo); exato != exatos.end())
            pendente = exato->second;
        else if (const auto parecido = sem_caixa.find(codigo.toUpper()); parecido != sem_caixa.end())
            pendente = parecido->second;
        else
            return;
        const auto [tomado, novo] = tomados.try_emplace(pendente);
        if (novo || item < tomado->second.item) tomado->second = {pendente, item, valores[2].texto()};
    };
    for (std::size_t inicio = 0; inicio < pendentes.size();) {
        const std::size_t restantes = pendentes.size() - inicio;
        int tamanho = kTamanhosLista[std::size(kTamanhosLista) - 1];
        for (int t : kTamanhosLista)
            if (static_cast<std::size_t>(t) >= restantes) {
                tamanho = t;
                break;
            }
        // One lookup of the company and code index per code: with "code IN (...)" the engine reads
        // the company's whole catalogue and compares each code with the list.
        const QString par = QStringLiteral("(ITE_CODIGO_EMPRESA_MASTER = ? AND ITE_CODIGO_ALTERNATIVO = ?)");
        const QString sql = QStringLiteral("SELECT ITE_PK_ITEM, ITE_CODIGO_ALTERNATIVO, ITE_DESCRICAO FROM SCA_ITEM WHERE ") +
                            par + (QStringLiteral(" OR ") + par).repeated(tamanho - 1);
        std::vector<db::Valor> parametros;
        parametros.reserve(2 * static_cast<std::size_t>(tamanho));
        // a short list repeats its last code
        for (std::size_t i = inicio; i < inicio + static_cast<std::size_t>(tamanho); ++i) {
            parametros.emplace_back(base.contexto.Codigo_Empresa_Destino);
            parametros.emplace_back(pendentes[std::min(i, pendentes.size() - 1)].codigo);
        }
        base.DB_DESTINO.executa(sql, parametros, linha);
        inicio += std::min(restantes, static_cast<std::size_t>(tamanho));
    }
    std::vector<Codigo_Tomado> ordem;
    ordem.reserve(tomados.size());
    for (auto& [pendente, tomado] : tomados) ordem.push_back(std::move(tomado));
    std::sort(ordem.begin(), ordem.end(), [](const auto& a, const auto& b) { return a.pendente < b.pendente; });
    return ordem;
}

const QString kGravaCodigo = QStringLiteral("UPDATE SCA_ITEM SET ITE_CODIGO_ALTERNATIVO = ? WHERE ITE_PK_ITEM = ?");

// The product's new code, in the destination and in the product staging row that still shows it.
void Grava_Codigo(Base_Unificacao& base, std::int32_t item, const QString& codigo) {
    auto& cds = base.CDS_ITEM;
    const int atual = cds.posicao();
    if (cds.ativo() && cds.pendentes() == 0 && cds.localiza(QStringLiteral("ITE_PK_ITEM"), {item})) {
        // the set's own UPDATE by key is this very statement
        cds.edita();
        cds.define(QStringLiteral("ITE_CODIGO_ALTERNATIVO"), codigo);
        cds.grava();
        cds.aplica();
        cds.posiciona(atual);  // the staging row the steps read stays the last product's
        return;
    }
    base.DB_DESTINO.executa(kGravaCodigo, {codigo, item});
}

// Rounds of confirmation for the codes given at one commit: each new code is one above every
// code seen, so only another user numbering at that very moment makes a second round.
constexpr int kRodadasConfirmacao = 5;

void Confirma_Codigos_Pendentes(Base_Unificacao& base) {
    Numeracao_Da_Fase& numeracao = Estados()[&base];
    Estado_Numeracao& estado = numeracao.estado;
    std::vector<Codigo_Pendente>& pendentes = numeracao.pendentes;
    // what this commit makes visible, with the codes it ends up with
    std::vector<Codigo_Pendente> deste_commit = pendentes;
    pendentes.insert(pendentes.begin(), numeracao.confirmados.begin(), numeracao.confirmados.end());
    numeracao.confirmados.clear();
    for (int rodada = 0; !pendentes.empty(); ++rodada) {
        if (rodada == kRodadasConfirmacao)
            throw Erro(QStringLiteral("Os códigos dados aos produtos novos da empresa %1 continuam sendo tomados por "
                                      "outro usuário do banco de destino; execute a unificação novamente quando "
                                      "ninguém estiver incluindo produtos.")
                           .arg(base.contexto.Codigo_Empresa_Destino));
        const std::vector<Codigo_Tomado> tomados = Codigos_Tomados(base, pendentes);
        // later numbers start above what the other user gave too
        for (const Codigo_Tomado& t : tomados) Anota_Maior(estado, pendentes[t.pendente].codigo);
        // A code given in place taken as well: the other user is numbering right now, and may be
        // several numbers ahead; one above each code found would climb one number a round.
        if (rodada > 0 && !tomados.empty() && estado.codigos_lidos)
            estado.maior_codigo = std::max(estado.maior_codigo, Maior_Codigo_Da_Empresa(base));
        std::vector<Codigo_Pendente> renumerados;
        for (const Codigo_Tomado& t : tomados) {
            Codigo_Pendente& p = pendentes[t.pendente];
            const QString outro = QStringLiteral("%1 (ITE_PK_ITEM %2)").arg(util::Apara(t.descricao)).arg(t.item);
            if (p.imobilizado) {
                base.Registra_Log(QStringLiteral("Bem imobilizado %1: o número de patrimônio %2 foi dado por outro "
                                                 "usuário ao produto %3 durante a unificação; o bem manteve o "
                                                 "número, que é a sua plaqueta: corrija o código do outro produto")
                                      .arg(util::Apara(p.descricao), p.codigo, outro));
                std::erase_if(deste_commit, [&](const Codigo_Pendente& d) { return d.item == p.item; });  // told once
                continue;
            }
            const QString novo = Novo_Numero(base, estado);
            Anota_Maior(estado, novo);
            Grava_Codigo(base, p.item, novo);
            base.Registra_Log(QStringLiteral("Produto %1: o código %2 foi dado por outro usuário ao produto %3 "
                                             "durante a unificação; o produto recebeu o código %4")
                                  .arg(util::Apara(p.descricao), p.codigo, outro, novo));
            p.codigo = novo;
            base.Codigos_Do_Destino.acrescenta(novo);
            renumerados.push_back(p);
            // the new code becomes visible with this commit, whether the product was merged since the
            // last one or renumbered now after it: looked at once more at the next commit either way
            const auto visto = std::find_if(deste_commit.begin(), deste_commit.end(),
                                            [&](const Codigo_Pendente& d) { return d.item == p.item; });
            if (visto != deste_commit.end())
                visto->codigo = novo;
            else
                deste_commit.push_back(p);
        }
        pendentes = std::move(renumerados);
    }
    numeracao.confirmados = std::move(deste_commit);
}

}  // namespace

QString Gera_Codigo_Produto(Base_Unificacao& base) {
    Estado_Numeracao& estado = Estados()[&base].estado;
    const QString origem = base.CDS_ORIGEM1.campo(QStringLiteral("ITE_CODIGO_ALTERNATIVO")).texto();
    // An asset's code is its patrimony number under every option: the tag on the object, and what
    // the next run finds it by (the loop has already recognised those the destination has).
    const bool usa_origem = E_Imobilizado(base.CDS_ORIGEM1) || Usa_Codigo_Origem(base, estado, origem);
    const QString codigo = usa_origem ? origem : Novo_Numero(base, estado);
    Anota_Maior(estado, codigo);
    // a later product of the loop must find this code taken
    base.Codigos_Do_Destino.acrescenta(codigo);
    return codigo;
}

void Anota_Codigo_Produto(Base_Unificacao& base, std::int32_t item, const QString& codigo) {
    // a dry run commits nothing: no code of it can meet another user's in the destination
    if (base.Simulacao()) return;
    Estados()[&base].pendentes.push_back({item, codigo, base.CDS_ORIGEM1.campo(QStringLiteral("ITE_DESCRICAO")).texto(),
                                          E_Imobilizado(base.CDS_ORIGEM1)});
}

void Reinicia_Numeracao_Produto(Base_Unificacao& base, std::int32_t numeracao_maxima) {
    Numeracao_Da_Fase& numeracao = Estados()[&base];
    numeracao.estado = Estado_Numeracao{.numeracao_maxima = numeracao_maxima};
    numeracao.pendentes.clear();
}

Estado_Numeracao Estado_Numeracao_Produto(Base_Unificacao& base) {
    Numeracao_Da_Fase& numeracao = Estados()[&base];
    numeracao.estado.codigos_pendentes = numeracao.pendentes.size();
    return numeracao.estado;
}

void Restaura_Numeracao_Produto(Base_Unificacao& base, const Estado_Numeracao& antes) {
    Numeracao_Da_Fase& numeracao = Estados()[&base];
    // the product undone takes its code out of those awaiting the commit
    if (numeracao.pendentes.size() > antes.codigos_pendentes) numeracao.pendentes.resize(antes.codigos_pendentes);
    Estado_Numeracao& estado = numeracao.estado;
    if (!antes.codigos_lidos && estado.codigos_lidos) {
        // read for the product that failed: a reading of the destination without its code
        estado.maior_codigo = estado.maior_lido;
        return;
    }
    estado = antes;
}

Confirmacao_Codigos_Produto::Confirmacao_Codigos_Produto(Base_Unificacao& base) : base_(base) {
    Estados()[&base_].pendentes.clear();
    Estados()[&base_].confirmados.clear();
    base_.DB_DESTINO.define_antes_de_confirmar([&b = base_] { Confirma_Codigos_Pendentes(b); });
}

Confirmacao_Codigos_Produto::~Confirmacao_Codigos_Produto() {
    base_.DB_DESTINO.define_antes_de_confirmar({});
    Estados()[&base_].pendentes.clear();
    Estados()[&base_].confirmados.clear();
}

void Confirmacao_Codigos_Produto::conclui() {
    // until a commit made no code visible that was not looked at twice (a product renumbered at the
    // last look is a new code); bounded like the rounds of one commit
    for (int vez = 0; vez < kRodadasConfirmacao && !Estados()[&base_].confirmados.empty(); ++vez) {
        // the tills that chose their numbers before the last commit have committed by now
        const auto falta = kSegundaConferencia - base_.DB_DESTINO.desde_confirmacao();
        if (falta > std::chrono::steady_clock::duration::zero()) std::this_thread::sleep_for(falta);
        base_.DB_DESTINO.commit_retaining();
    }
}

void Confirmacao_Codigos_Produto::antes_de_sair_com_erro() noexcept {
    db::Conexao& destino = base_.DB_DESTINO;
    if (Estados()[&base_].pendentes.empty() || !destino.transacao_ativa() || destino.em_unidade()) return;
    try {
        destino.commit_retaining();  // confirms them first
        return;
    } catch (const std::exception&) {
        // not confirmed, or not committed: undone below
    }
    // a rollback that fails lets the transaction go all the same: nothing unconfirmed is committed
    try {
        destino.rollback();
    } catch (const std::exception&) {
    }
    Estados()[&base_].pendentes.clear();
}

}  // namespace unificacao
