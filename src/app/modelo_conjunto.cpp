/*
 * Presents a record set to a table view without copying its cells. The column list, row count,
 * version and current row are copies taken at the last atualiza, while data reads each value from
 * the set itself. atualiza must therefore be called after the set changes: it resets the model
 * when the version differs and otherwise only moves the row mark.
 */
#include "app/modelo_conjunto.h"

#include <algorithm>

namespace unificacao::app {

namespace {
// Decides the alignment: columns of these types are set to the right, the others to the left.
bool E_Numerica(db::TipoColuna tipo) {
    switch (tipo) {
        case db::TipoColuna::SmallInt:
        case db::TipoColuna::Inteiro:
        case db::TipoColuna::BigInt:
        case db::TipoColuna::Numerico:
        case db::TipoColuna::Real:
            return true;
        default:
            return false;
    }
}
}  // namespace

Modelo_Conjunto::Modelo_Conjunto(const db::ConjuntoMemoria& conjunto, QStringList ocultas, QObject* pai)
    : QAbstractTableModel(pai), conjunto_(conjunto), ocultas_(std::move(ocultas)) {
    le_estrutura();
    linha_atual_ = linha_do_conjunto();
}

void Modelo_Conjunto::le_estrutura() {
    colunas_.clear();
    for (int i = 0; i < conjunto_.quantidade_colunas(); ++i) {
        const db::ColunaConjunto& coluna = conjunto_.coluna(i);
        if (ocultas_.contains(coluna.nome, Qt::CaseInsensitive)) continue;
        // Keeps the column's index in the set, since hidden columns shift the view's numbering:
        // with column 1 hidden, view column 1 reads set column 2.
        colunas_.push_back({i, coluna.nome, E_Numerica(coluna.tipo)});
    }
    linhas_ = conjunto_.quantidade();
    versao_ = conjunto_.versao();
}

int Modelo_Conjunto::linha_do_conjunto() const {
    if (conjunto_.vazio()) return -1;
    // A position past the end is held on the last row: position 5 in a set of 5 rows gives 4.
    return std::min(conjunto_.posicao(), conjunto_.quantidade() - 1);
}

bool Modelo_Conjunto::atualiza() {
    const bool mudou = conjunto_.versao() != versao_;
    if (mudou) {
        // The copies are replaced between begin and end, so that the view never asks with the old
        // counts against the new columns.
        beginResetModel();
        le_estrutura();
        linha_atual_ = linha_do_conjunto();
        endResetModel();
        return true;
    }
    const int atual = linha_do_conjunto();
    if (atual != linha_atual_) {
        const int anterior = linha_atual_;
        linha_atual_ = atual;
        // Only the two row headers are repainted, as no cell depends on the current row. A row of
        // -1 has no header to repaint.
        if (anterior >= 0) emit headerDataChanged(Qt::Vertical, anterior, anterior);
        if (atual >= 0) emit headerDataChanged(Qt::Vertical, atual, atual);
    }
    return false;
}

// The count from the last atualiza, since a view may not see its rows change without being told.
int Modelo_Conjunto::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : linhas_; }

int Modelo_Conjunto::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : static_cast<int>(colunas_.size());
}

QVariant Modelo_Conjunto::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || indice.column() >= columnCount()) return {};
    const Coluna& coluna = colunas_[static_cast<size_t>(indice.column())];
    switch (papel) {
        case Qt::DisplayRole:
            // out of range (the set changed since the last atualiza) reads as NULL
            return conjunto_.valor(indice.row(), coluna.indice).texto();
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter | (coluna.numerica ? Qt::AlignRight : Qt::AlignLeft));
        default:
            return {};
    }
}

QVariant Modelo_Conjunto::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao == Qt::Horizontal) {
        // the tool tip tells the whole name when the column is narrower than its title
        if (papel != Qt::DisplayRole && papel != Qt::ToolTipRole) return {};
        if (secao < 0 || secao >= columnCount()) return {};
        return colunas_[static_cast<size_t>(secao)].nome;
    }
    if (papel != Qt::DisplayRole) return {};
    // the row indicator: marks the set's current row
    return secao == linha_atual_ ? QStringLiteral("\u25B6") : QString();
}

Qt::ItemFlags Modelo_Conjunto::flags(const QModelIndex& indice) const {
    if (!indice.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace unificacao::app
