#include "base/produto_corrente.h"

#include "base/base_unificacao.h"
#include "base/carimbo.h"

namespace unificacao {
namespace {

// The statement (by its address: the tests are constants) and the values, trailing blanks of a
// text aside as the database's comparison ignores them.
std::string Chave_Do_Teste(const QString& teste, const std::vector<db::Valor>& chave) {
    std::vector<db::Valor> valores;
    valores.reserve(chave.size() + 1);
    // Equal SQL held in two QString objects gives two different keys.
    valores.emplace_back(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(&teste)));
    for (const db::Valor& v : chave) {
        if (v.tipo() != db::Valor::Tipo::Texto) {
            valores.push_back(v);
            continue;
        }
        QString texto = v.texto();
        qsizetype fim = texto.size();
        while (fim > 0 && texto[fim - 1] == u' ') --fim;
        // "AB" and "AB  " share a key, and a text of blanks alone counts as empty.
        texto.truncate(fim);
        valores.emplace_back(texto);
    }
    std::string s;
    db::Codifica(valores, s);
    return s;
}

}  // namespace

bool Linha_Existe(Base_Unificacao& base, bool dono_novo, const QString& teste, const std::vector<db::Valor>& chave,
                  Gravacoes_Anotadas anotadas) {
    const bool gravada = base.Produto.Testes_Gravados.contains(Chave_Do_Teste(teste, chave));
    if (dono_novo && !gravada) return false;
    if (gravada || anotadas == Gravacoes_Anotadas::Nao) {
        base.QR_DEST.seleciona(teste, chave);
        return !base.QR_DEST.vazio();
    }
    // no row of this unit has these values: the rows it keeps to send together need not go first
    const db::Conexao::Leitura_Sem_Envio sem_envio(base.DB_DESTINO);
    base.QR_DEST.seleciona(teste, chave);
    return !base.QR_DEST.vazio();
}

void Linha_Gravada(Base_Unificacao& base, const QString& teste, const std::vector<db::Valor>& chave) {
    base.Produto.Testes_Gravados.insert(Chave_Do_Teste(teste, chave));
}

Carimbo_Produto Carimbo_Do_Produto(Base_Unificacao& base) {
    auto& item = base.CDS_ITEM;
    if (item.ativo() && !item.vazio() && !item.fim())
        return {item.campo(QStringLiteral("ITE_CODIGO_USUARIO_INC")), item.campo(QStringLiteral("ITE_DT_INCLUSAO")),
                item.campo(QStringLiteral("ITE_HR_INCLUSAO"))};
    const Carimbo_Inclusao agora = Carimbo_Agora();
    return {db::Valor(0), db::Valor(agora.data), db::Valor(agora.hora)};
}

}  // namespace unificacao
