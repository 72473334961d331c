#include "products/precos_custos_saldos.h"

#include "db/chaves.h"
#include "products/leituras_origem.h"
#include "util/texto.h"

#include <QUuid>
#include <utility>

namespace unificacao {
namespace {

const QString kColunasSaldos = QStringLiteral(
    "SELECT SIE_PK_SALDOITEMEMPRESA, SIE_CODIGO_ITEMEMPRESA, SIE_CODIGO_ITEMLOCALEMPRESA, SIE_DT_LANCAMENTO, "
    "SIE_SALDO_ANTERIOR, SIE_QTD_ENTRADAS, SIE_VLR_ENTRADAS, SIE_ACUMULA_ENTRADAS, SIE_QTD_SAIDAS_PESSOAJURIDICA, "
    "SIE_QTD_SAIDAS_PESSOAFISICA, SIE_SALDO_ATUAL, SIE_PRECO_MEDIO, LAR_CODIGO FROM SCA_SALDOITEMEMPRESA "
    "INNER JOIN SCA_ITEMLOCALEMPRESA ON SIE_CODIGO_ITEMLOCALEMPRESA = ILE_PK_ITEMLOCALEMPRESA "
    "INNER JOIN SCA_LOCALARMAZENAMENTO ON ILE_CODIGO_LOCALARMAZENAMENTO = LAR_PK_LOCALARMAZENAMENTO ");
}  // namespace

const Consulta_Origem kSaldosOrigem{
    kColunasSaldos + QStringLiteral("WHERE SIE_CODIGO_ITEMEMPRESA = ? ORDER BY SIE_PK_SALDOITEMEMPRESA + 0"),
    QStringLiteral("SELECT SIE_PK_SALDOITEMEMPRESA, SIE_CODIGO_ITEMEMPRESA, SIE_CODIGO_ITEMLOCALEMPRESA, "
                   "SIE_DT_LANCAMENTO, SIE_SALDO_ANTERIOR, SIE_QTD_ENTRADAS, SIE_VLR_ENTRADAS, SIE_ACUMULA_ENTRADAS, "
                   "SIE_QTD_SAIDAS_PESSOAJURIDICA, SIE_QTD_SAIDAS_PESSOAFISICA, SIE_SALDO_ATUAL, SIE_PRECO_MEDIO, "
                   "ILE_CODIGO_LOCALARMAZENAMENTO FROM SCA_SALDOITEMEMPRESA "
                   "INNER JOIN SCA_ITEMLOCALEMPRESA ON SIE_CODIGO_ITEMLOCALEMPRESA = ILE_PK_ITEMLOCALEMPRESA "
                   "WHERE SIE_CODIGO_ITEMEMPRESA IN (%1) ORDER BY SIE_CODIGO_ITEMEMPRESA + 0, SIE_PK_SALDOITEMEMPRESA"),
    QStringLiteral("SIE_CODIGO_ITEMEMPRESA"),
    true,
    {Codigo_Do_Local(QStringLiteral("ILE_CODIGO_LOCALARMAZENAMENTO"))}};

namespace {

// The quantities and values that are added, in the order they are written.
const char* const kSomados[] = {
    "SIE_SALDO_ANTERIOR", "SIE_QTD_ENTRADAS",  "SIE_VLR_ENTRADAS",          "SIE_ACUMULA_ENTRADAS",
    "SIE_QTD_SAIDAS_PESSOAJURIDICA", "SIE_QTD_SAIDAS_PESSOAFISICA", "SIE_SALDO_ATUAL"};
const std::vector<QString> kNomesSomados = util::Textos(kSomados);

// The destination row of the item location and posting day (any time of that day), locked: the
// shop's movements change it while the merge runs, and the sum written is computed from what is
// read here, so no other user may change the row between this read and that write. A row another
// user holds is waited for like any write.
const QString kSaldoDoDia = QStringLiteral(
    "SELECT SIE_PK_SALDOITEMEMPRESA, SIE_SALDO_ANTERIOR, SIE_QTD_ENTRADAS, SIE_VLR_ENTRADAS, SIE_ACUMULA_ENTRADAS, "
    "SIE_QTD_SAIDAS_PESSOAJURIDICA, SIE_QTD_SAIDAS_PESSOAFISICA, SIE_SALDO_ATUAL, SIE_PRECO_MEDIO "
    "FROM SCA_SALDOITEMEMPRESA WHERE SIE_CODIGO_ITEMLOCALEMPRESA = ? AND SIE_CODIGO_ITEMEMPRESA = ? "
    "AND SIE_DT_LANCAMENTO >= ? AND SIE_DT_LANCAMENTO < ? WITH LOCK");

const QString kSomaSaldo = QStringLiteral(
    "UPDATE SCA_SALDOITEMEMPRESA SET SIE_SALDO_ANTERIOR = ?, SIE_QTD_ENTRADAS = ?, SIE_VLR_ENTRADAS = ?, "
    "SIE_ACUMULA_ENTRADAS = ?, SIE_QTD_SAIDAS_PESSOAJURIDICA = ?, SIE_QTD_SAIDAS_PESSOAFISICA = ?, "
    "SIE_SALDO_ATUAL = ?, SIE_PRECO_MEDIO = ? WHERE SIE_PK_SALDOITEMEMPRESA = ?");

const QString kIdentidade = QString::fromLatin1(kIdentidadeOrigem);
const QString kDiario = QString::fromLatin1(kDiarioSaldos);

const QString kTabelaExiste = QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?");

const QString kCriaIdentidade = QStringLiteral("CREATE TABLE ") + kIdentidade +
                                QStringLiteral(" (UID_BASE VARCHAR(36) NOT NULL, CONSTRAINT PK_") + kIdentidade +
                                QStringLiteral(" PRIMARY KEY (UID_BASE))");
const QString kLeIdentidade =
    QStringLiteral("SELECT FIRST 1 UID_BASE FROM ") + kIdentidade + QStringLiteral(" ORDER BY UID_BASE");
const QString kGravaIdentidade = QStringLiteral("INSERT INTO ") + kIdentidade + QStringLiteral(" (UID_BASE) VALUES (?)");

// One row per origin balance row already added: origin database, origin establishment, origin
// balance key, the destination establishment it was added to and the destination balance row it
// went into. Journals created before the destination establishment was recorded get the column
// (see Acrescenta_Empresa_Destino); a row it cannot be worked out for stays NULL and counts for
// no establishment, hence a unique key rather than a primary one.
const QString kCriaDiario = QStringLiteral("CREATE TABLE ") + kDiario +
                            QStringLiteral(
                                " (USI_BASE_ORIGEM VARCHAR(36) NOT NULL, USI_EMPRESA_ORIGEM INTEGER NOT NULL, "
                                "USI_SALDO_ORIGEM INTEGER NOT NULL, USI_SALDO_DESTINO INTEGER NOT NULL, "
                                "USI_EMPRESA_DESTINO INTEGER, CONSTRAINT UK_") +
                            kDiario +
                            QStringLiteral(
                                " UNIQUE (USI_BASE_ORIGEM, USI_EMPRESA_ORIGEM, USI_SALDO_ORIGEM, "
                                "USI_EMPRESA_DESTINO))");
const QString kRegistraSaldo = QStringLiteral("INSERT INTO ") + kDiario +
                               QStringLiteral(" (USI_BASE_ORIGEM, USI_EMPRESA_ORIGEM, USI_SALDO_ORIGEM, "
                                              "USI_SALDO_DESTINO, USI_EMPRESA_DESTINO) VALUES (?, ?, ?, ?, ?)");

// The establishment a journal row without one was added to: that of its destination balance row.
const QString kEmpresaDoSaldoDestino = QStringLiteral(
    "SELECT IEM_CODIGO_EMPRESA FROM SCA_SALDOITEMEMPRESA "
    "INNER JOIN SCA_ITEMEMPRESA ON IEM_PK_ITEMEMPRESA = SIE_CODIGO_ITEMEMPRESA "
    "WHERE SIE_PK_SALDOITEMEMPRESA = USI_SALDO_DESTINO");
const QString kColunaEmpresaDestino = QStringLiteral(
    "SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? AND RDB$FIELD_NAME = 'USI_EMPRESA_DESTINO'");
// A dry run over a journal not yet given the column reads it as the real run will once it has it.
const QString kSaldoJaIncluidoSemColuna = QStringLiteral("SELECT USI_SALDO_DESTINO FROM ") + kDiario +
                                          QStringLiteral(" WHERE USI_BASE_ORIGEM = ? AND USI_EMPRESA_ORIGEM = ? "
                                                         "AND USI_SALDO_ORIGEM = ? AND (") +
                                          kEmpresaDoSaldoDestino + QStringLiteral(") = ?");

bool Tabela_Existe(db::Consulta& consulta, const QString& tabela) {
    consulta.seleciona(kTabelaExiste, {tabela});
    return !consulta.vazio();
}

const QString kChavePrimaria = QStringLiteral("PK_") + kDiario;
const QString kChaveUnica = QStringLiteral("UK_") + kDiario;
const QString kRestricaoExiste =
    QStringLiteral("SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = ? AND RDB$CONSTRAINT_NAME = ?");

bool Restricao_Existe(db::Consulta& consulta, const QString& restricao) {
    consulta.seleciona(kRestricaoExiste, {kDiario, restricao});
    return !consulta.vazio();
}

[[noreturn]] void Sem_Diario(const QString& detalhe) {
    throw Erro(QStringLiteral("O controle dos saldos já incluídos não foi preparado: ") + detalhe);
}

// How the balance step reads and keeps the journal in this run.
enum class Diario {
    Completo,         // read and written by destination establishment
    Simulado_Vazio,   // a dry run over databases never prepared: what a real run would create, empty
    Simulado_Antigo,  // a dry run over a journal not yet given the destination establishment
};

Diario Estado_Diario(Base_Unificacao& base) {
    if (!base.DB_DESTINO.simulacao()) return Diario::Completo;
    if (!Tabela_Existe(base.QR_ORIG, kIdentidade) || !Tabela_Existe(base.QR_DEST, kDiario))
        return Diario::Simulado_Vazio;
    return Restricao_Existe(base.QR_DEST, kChaveUnica) ? Diario::Completo : Diario::Simulado_Antigo;
}

// A journal from before the destination establishment was recorded gets the column, filled from
// each row's destination balance row, and the key that includes it. The unique key comes last,
// so a preparation that stopped half way is taken up again by the next run.
void Acrescenta_Empresa_Destino(Base_Unificacao& base) {
    auto& destino = base.QR_DEST;
    if (Restricao_Existe(destino, kChaveUnica)) return;
    auto executa = [&](const QString& sql) {
        destino.executa(sql);
        base.DB_DESTINO.commit_retaining();
    };
    if (Restricao_Existe(destino, kChavePrimaria))
        executa(QStringLiteral("ALTER TABLE ") + kDiario + QStringLiteral(" DROP CONSTRAINT ") + kChavePrimaria);
    destino.seleciona(kColunaEmpresaDestino, {kDiario});
    if (destino.vazio())
        executa(QStringLiteral("ALTER TABLE ") + kDiario + QStringLiteral(" ADD USI_EMPRESA_DESTINO INTEGER"));
    executa(QStringLiteral("UPDATE ") + kDiario + QStringLiteral(" SET USI_EMPRESA_DESTINO = (") +
            kEmpresaDoSaldoDestino + QStringLiteral(") WHERE USI_EMPRESA_DESTINO IS NULL"));
    executa(QStringLiteral("ALTER TABLE ") + kDiario + QStringLiteral(" ADD CONSTRAINT ") + kChaveUnica +
            QStringLiteral(" UNIQUE (USI_BASE_ORIGEM, USI_EMPRESA_ORIGEM, USI_SALDO_ORIGEM, USI_EMPRESA_DESTINO)"));
}

QString Identidade_Da_Origem(Base_Unificacao& base) {
    db::Valor identidade;
    try {
        identidade = base.Respostas.primeiro(base.QR_ORIG, kLeIdentidade, {}, QStringLiteral("UID_BASE"));
    } catch (const Encerra_Execucao&) {
        throw;
    } catch (const Erro& e) {
        Sem_Diario(e.mensagem());
    }
    if (identidade.e_nulo()) Sem_Diario(QStringLiteral("a base de origem não tem identificação"));
    return identidade.texto();
}

// The origin balance rows the journal holds for this origin and both establishments, read once as a
// lookup answered once (Respostas_Guardadas: read again after an undone record or a full commit),
// and told of every row the run records: a product the loop meets twice (two per-establishment
// rows in the origin establishment) finds its balances added the first time.
const QString kSaldosJaIncluidos = QStringLiteral("SELECT USI_SALDO_ORIGEM FROM ") + kDiario +
                                   QStringLiteral(
                                       " WHERE USI_BASE_ORIGEM = ? AND USI_EMPRESA_ORIGEM = ? "
                                       "AND USI_EMPRESA_DESTINO = ?");

std::vector<db::Valor> Chave_Do_Diario(const Base_Unificacao& base, const QString& identidade) {
    return {identidade, base.contexto.Codigo_Estab_Origem, base.contexto.Codigo_Estab_Destino};
}

bool Saldo_Ja_Incluido(Base_Unificacao& base, Diario diario, const QString& identidade, std::int32_t saldo_origem) {
    const std::int32_t estab_origem = base.contexto.Codigo_Estab_Origem;
    const std::int32_t estab_destino = base.contexto.Codigo_Estab_Destino;
    try {
        if (diario == Diario::Simulado_Antigo) {
            base.QR_DEST.seleciona(kSaldoJaIncluidoSemColuna, {identidade, estab_origem, saldo_origem, estab_destino});
            return !base.QR_DEST.vazio();
        }
        return base.Respostas.inteiros(base.DB_DESTINO, kSaldosJaIncluidos, Chave_Do_Diario(base, identidade))
            .contains(saldo_origem);
    } catch (const Encerra_Execucao&) {
        throw;
    } catch (const Erro& e) {
        Sem_Diario(e.mensagem());
    }
}

db::Decimal Soma(const db::Valor& a, const db::Valor& b) {
    return {a.decimal(4).valor + b.decimal(4).valor, 4};
}

// The average price of the summed row, weighted by the positive balances only: a negative
// balance holds no stock at a price, and weighting by it gives prices outside both inputs.
// With no positive balance on either side the destination's price stays.
db::Valor Preco_Medio(const db::Consulta& destino, const db::ConjuntoMemoria& origem) {
    const db::Valor preco_destino = destino.campo(QStringLiteral("SIE_PRECO_MEDIO"));
    double peso = 0, total = 0;
    for (const auto& [saldo, preco] : {std::pair{destino.campo(QStringLiteral("SIE_SALDO_ATUAL")), preco_destino},
                                       std::pair{origem.campo(QStringLiteral("SIE_SALDO_ATUAL")),
                                                 origem.campo(QStringLiteral("SIE_PRECO_MEDIO"))}}) {
        if (saldo.decimal(4).valor <= 0) continue;
        peso += saldo.real();
        total += preco.real() * saldo.real();
    }
    if (peso <= 0) return preco_destino.e_nulo() ? db::Valor(0) : preco_destino;
    return db::Valor(total / peso);
}

// Adds the origin balance row into the destination row of its item location and day, created
// when missing; returns the destination row's key.
std::int32_t Soma_Saldo(Base_Unificacao& base, std::int32_t item_local, const db::ConjuntoMemoria& origem) {
    const db::Intervalo dia = db::Intervalo_Do_Dia(origem.campo(QStringLiteral("SIE_DT_LANCAMENTO")));
    auto& existente = base.QR_DEST;
    const std::vector<db::Valor> chave_dia{item_local, base.Produto.Item_Empresa_Destino, dia.inicio, dia.fim};
    bool existe = false;
    base.Relendo(base.DB_DESTINO, [&] {
        existe = Linha_Existe(base, base.Produto.Itens_Locais_Novos.contains(item_local), kSaldoDoDia, chave_dia);
    });
    if (existe) {
        if (base.Teste_Entre_Leitura_E_Soma) base.Teste_Entre_Leitura_E_Soma();
        const std::int32_t chave = existente.campo(QStringLiteral("SIE_PK_SALDOITEMEMPRESA")).inteiro();
        std::vector<db::Valor> valores;
        for (const QString& nome : kNomesSomados) {
            valores.emplace_back(Soma(existente.campo(nome), origem.campo(nome)));
        }
        valores.push_back(Preco_Medio(existente, origem));
        valores.emplace_back(chave);
        existente.executa(kSomaSaldo, valores);
        return chave;
    }

    auto& cds = base.CDS_SALDO;
    const std::int32_t chave = base.Chaves_Bloco.proxima(QStringLiteral("GEN_SIE_PK_SALDOITEMEMPRESA"));
    cds.insere();
    cds.define(QStringLiteral("SIE_PK_SALDOITEMEMPRESA"), chave);
    cds.define(QStringLiteral("SIE_CODIGO_ITEMEMPRESA"), base.Produto.Item_Empresa_Destino);
    cds.define(QStringLiteral("SIE_CODIGO_ITEMLOCALEMPRESA"), item_local);
    cds.define(QStringLiteral("SIE_DT_LANCAMENTO"), copia::Data(origem, QStringLiteral("SIE_DT_LANCAMENTO")));
    for (const QString& nome : kNomesSomados) cds.define(nome, copia::Numero(origem, nome));
    cds.define(QStringLiteral("SIE_PRECO_MEDIO"), copia::Numero(origem, QStringLiteral("SIE_PRECO_MEDIO")));
    cds.grava();
    cds.aplica();
    cds.reinicia_se_cheio();
    Linha_Gravada(base, kSaldoDoDia, chave_dia);
    return chave;
}

}  // namespace

void Prepara_Diario_Saldos(Base_Unificacao& base) {
    // DDL commits: inside a record unit it would commit half a record
    if (base.DB_DESTINO.em_unidade())
        throw Erro(QStringLiteral("O controle dos saldos já incluídos não pode ser preparado durante um registro"));

    // A dry run creates nothing: without the tables, its balance step reads every origin balance
    // as not yet added and records none (see Estado_Diario).
    if (base.DB_DESTINO.simulacao()) return;
    if (!Tabela_Existe(base.QR_ORIG, kIdentidade)) {
        base.QR_ORIG.executa(kCriaIdentidade);
        base.DB_ORIGEM.commit_retaining();
    }
    base.QR_ORIG.seleciona(kLeIdentidade);
    if (base.QR_ORIG.vazio()) {
        base.QR_ORIG.executa(kGravaIdentidade, {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()});
        base.DB_ORIGEM.commit_retaining();
    }

    if (!Tabela_Existe(base.QR_DEST, kDiario)) {
        base.QR_DEST.executa(kCriaDiario);
        base.DB_DESTINO.commit_retaining();
    }
    Acrescenta_Empresa_Destino(base);
}

namespace {

// The balances of one origin per-establishment row of the product.
void Inclui_Saldos_Do_Item_Empresa(Base_Unificacao& base, std::int32_t item_empresa_origem) {
    auto& origem = base.CDS_ORIGEM4;
    Abre_Origem(base, origem, kSaldosOrigem, item_empresa_origem, {item_empresa_origem});
    if (origem.vazio()) return;

    const Diario diario = Estado_Diario(base);
    const QString identidade = diario == Diario::Simulado_Vazio ? QString() : Identidade_Da_Origem(base);
    for (origem.primeiro(); !origem.fim(); origem.proximo()) {
        const std::int32_t saldo_origem = origem.campo(QStringLiteral("SIE_PK_SALDOITEMEMPRESA")).inteiro();
        if (diario != Diario::Simulado_Vazio && Saldo_Ja_Incluido(base, diario, identidade, saldo_origem)) continue;

        const QString codigo_local = origem.campo(QStringLiteral("LAR_CODIGO")).texto();
        const Item_Local item_local = Localiza_Item_Local(base, codigo_local);
        if (!item_local.item_local) throw Erro(QStringLiteral("Falha ao buscar cadastrar item no Local ") + codigo_local);

        const std::int32_t saldo_destino = Soma_Saldo(base, *item_local.item_local, origem);
        // in the product's unit with the sum itself: both stay or both go
        if (diario == Diario::Completo) {
            base.QR_DEST.executa(kRegistraSaldo, {identidade, base.contexto.Codigo_Estab_Origem, saldo_origem,
                                                  saldo_destino, base.contexto.Codigo_Estab_Destino});
            base.Respostas.acrescenta_inteiro(base.DB_DESTINO, kSaldosJaIncluidos, Chave_Do_Diario(base, identidade),
                                              saldo_origem);
        }
    }
}

}  // namespace

void Inclui_Saldo_Estoque_Produto(Base_Unificacao& base) {
    // Every row of the product in the origin establishment (the loop read them, lowest key first)
    // holds stock of it there; the steps before read the first one only.
    auto& itens_empresa = base.CDS_ORIGEM2;
    std::vector<std::int32_t> chaves;
    for (itens_empresa.primeiro(); !itens_empresa.fim(); itens_empresa.proximo())
        chaves.push_back(itens_empresa.campo(QStringLiteral("IEM_PK_ITEMEMPRESA")).inteiro());
    itens_empresa.primeiro();
    for (const std::int32_t chave : chaves) Inclui_Saldos_Do_Item_Empresa(base, chave);
}

}  // namespace unificacao
