/*
 * Decides whether an origin person is already in the destination, and takes a new one through its
 * code, its copied columns and the write of its own row. Presentes_No_Destino holds the
 * destination's numbers and names in memory; Procura_No_Destino asks it first and queries QR_DEST
 * only for a possible match. Registra_Presente then reads the row that query left in QR_DEST, so
 * nothing else may use QR_DEST between the two calls. For an absent record,
 * Numeracao_Abaixo_Da_Reserva chooses the code and Grava_Com_Codigo_Livre writes under it, asking
 * for another while the key is refused as repeated.
 */
#include "people/cadastro.h"

#include "db/chaves.h"
#include "db/erro_banco.h"

#include "util/texto.h"

namespace unificacao {

void Presentes_No_Destino::carrega(Base_Unificacao& base, const Consultas_Presenca& consultas) {
    cnpjs_.clear();
    nomes_.inicia();
    base.DB_DESTINO.executa(consultas.todos, {}, [&](std::vector<db::Valor>& linha) {
        if (!linha[0].e_nulo()) guarda_cnpj(linha[0].texto());
        if (!linha[1].e_nulo()) nomes_.acrescenta(linha[1].texto());
    });
}

void Presentes_No_Destino::acrescenta(const QString& cnpj, const QString& nome) {
    guarda_cnpj(cnpj);
    nomes_.acrescenta(nome);
}

void Presentes_No_Destino::guarda_cnpj(const QString& cnpj) {
    const QString digitos = util::Digitos_Contribuinte(cnpj);
    // Without this, every record lacking a usable number would share the empty key and pass for
    // the same taxpayer.
    if (digitos.isEmpty()) return;
    // The first form met stays: after "11.222.333/0001-81", a second record holding 11222333000181
    // changes nothing, and the query will use the punctuated form.
    cnpjs_.try_emplace(digitos.toStdString(), cnpj == digitos ? QString() : cnpj);
}

QString Presentes_No_Destino::cnpj_guardado(const QString& digitos) const {
    const auto guardado = cnpjs_.find(digitos.toStdString());
    if (guardado == cnpjs_.end()) return {};
    // A null stored form means "the digits themselves"; returning it as it is would tell the
    // caller that the number is absent.
    return guardado->second.isNull() ? digitos : guardado->second;
}

Presenca Procura_No_Destino(Base_Unificacao& base, const Consultas_Presenca& consultas, const QString& cnpj,
                            const QString& nome, const Presentes_No_Destino& presentes) {
    if (const QString digitos = util::Digitos_Contribuinte(cnpj); !digitos.isEmpty()) {
        const QString guardado = presentes.cnpj_guardado(digitos);
        if (guardado.isNull()) return Presenca::Ausente;
        // The query takes the destination's form, not the origin's: an origin 11222333000181 would
        // not equal a column holding "11.222.333/0001-81".
        base.QR_DEST.seleciona(consultas.pelo_cnpj, {guardado});
        return base.QR_DEST.vazio() ? Presenca::Ausente : Presenca::Pelo_Cnpj;
    }
    // the name trimmed and as it stands, each a parameter of the query
    const QString aparado = util::Apara(nome);
    // Either form may match in the query below, so both must be ruled out before it is skipped.
    if (!presentes.nomes().pode_ter(aparado) && !presentes.nomes().pode_ter(nome)) return Presenca::Ausente;
    base.QR_DEST.seleciona(consultas.pelo_nome, {aparado, nome});
    return base.QR_DEST.vazio() ? Presenca::Ausente : Presenca::Pelo_Nome;
}

void Registra_Presente(Base_Unificacao& base, Presenca presenca, const QString& tipo, std::int32_t codigo_origem,
                       const QString& nome, const QString& cnpj, const QString& coluna_codigo) {
    const std::int64_t codigo_destino = base.QR_DEST.campo(coluna_codigo).inteiro64();
    QString motivo = QStringLiteral("pelo nome");
    // Only the query by number selects CNPJ_DESTINO; after a match by name that column is not
    // there to read.
    if (presenca == Presenca::Pelo_Cnpj) {
        // the same taxpayer may be written otherwise in the destination: both forms are named then
        const QString origem = util::Apara(cnpj);
        const QString destino = util::Apara(base.QR_DEST.campo(QStringLiteral("CNPJ_DESTINO")).texto());
        motivo = QStringLiteral("pelo CNPJ/CPF ") + origem;
        if (destino != origem) motivo += QStringLiteral(", no destino ") + destino;
    }
    base.Registra_Reconhecido(tipo, QStringLiteral("%1 - %2").arg(codigo_origem).arg(util::Apara(nome)),
                              motivo + QStringLiteral(" (%1 %2 do destino)").arg(tipo.toLower()).arg(codigo_destino));
}

// With 98998 as the last code, the next is 98999 and the one after it throws. The limit is checked
// before `ultimo_` changes, so a refused code is not remembered.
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
    // The positions belong to the reader of the first copy, so one object must not serve readers
    // with different selections.
    if (colunas_.empty()) {
        for (size_t i = 0; i < quantidade_; ++i) {
            const QString nome = QString::fromLatin1(nomes_[i]);
            colunas_.emplace_back(nome, origem.coluna(nome));
        }
    }
    for (const auto& [nome, posicao] : colunas_) destino.define(nome, origem.valor(posicao));
}

namespace {
constexpr int kTentativasCodigo = 5;
}  // namespace

std::int32_t Grava_Com_Codigo_Livre(Base_Unificacao& base, const Tabela_Pessoa& pessoa, const QString& nome,
                                    std::int32_t codigo, const std::function<std::int32_t()>& outro,
                                    const std::function<void(std::int32_t)>& grava) {
    const QString tabela = QString::fromLatin1(pessoa.tabela);
    const QString registro = QString::fromLatin1(pessoa.registro);
    for (int tentativa = 0;; ++tentativa) {
        try {
            grava(codigo);
            return codigo;
        } catch (const db::Erro_Banco& e) {
            // Only a repeated key is dealt with here; other database errors, and those that are
            // also an Encerra_Execucao, go up unchanged.
            if (dynamic_cast<const Encerra_Execucao*>(&e) || !db::E_Chave_Repetida(e)) throw;
            // the refused row is gone, the record's unit goes on: who holds the code decides
            auto& consulta = base.QR_DEST;
            consulta.seleciona(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                   .arg(QString::fromLatin1(pessoa.coluna_nome), tabela,
                                        QString::fromLatin1(pessoa.coluna_codigo)),
                               {codigo});
            // The key check counts a row another transaction has not committed, while this SELECT
            // cannot see it: a refused key with no visible owner is taken as a pending one.
            if (consulta.vazio())
                throw Erro(QStringLiteral("Registro em uso por outro usuário no banco de destino (tabela %1): o código %2, "
                                          "dado ao %3 %4, está sendo incluído por outro usuário, que ainda não o "
                                          "confirmou; aguarde o outro usuário concluir e execute a unificação "
                                          "novamente.\n%5")
                               .arg(tabela)
                               .arg(codigo)
                               .arg(registro, util::Apara(nome), e.texto_motor()));
            // a busy shop may take the next code too: a few more, each logged, before giving up
            if (tentativa + 1 >= kTentativasCodigo) throw;
            // The holder's name is read before `outro()`, which may run its own query on QR_DEST
            // and replace this row, as proximo_relido does.
            const QString do_outro = util::Apara(consulta.campo(QString::fromLatin1(pessoa.coluna_nome)).texto());
            const std::int32_t tomado = codigo;
            // An error thrown by `outro()`, such as no codes left, leaves the function at once:
            // this loop's catch does not cover its own body.
            codigo = outro();
            base.Registra_Log(QStringLiteral("%1 %2: o código %3 foi dado por outro usuário ao %4 %5 durante a "
                                             "unificação; o %4 recebeu o código %6")
                                  .arg(registro.left(1).toUpper() + registro.mid(1), util::Apara(nome))
                                  .arg(tomado)
                                  .arg(registro, do_outro)
                                  .arg(codigo));
        }
    }
}

}  // namespace unificacao
