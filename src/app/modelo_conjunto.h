#pragma once
// A read-only table model over a record set, for the window's grids: every column of the set in
// its order, titled with the column name, less the columns asked to stay hidden.

#include "db/conjunto.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace unificacao::app {

class Modelo_Conjunto : public QAbstractTableModel {
    Q_OBJECT

public:
    Modelo_Conjunto(const db::ConjuntoMemoria& conjunto, QStringList ocultas = {}, QObject* pai = nullptr);

    const db::ConjuntoMemoria& conjunto() const { return conjunto_; }

    // Reads the set again when its rows changed since the last look and follows its current
    // row; returns true when the rows were read again.
    bool atualiza();
    // The set's current row as last seen, -1 for an empty set.
    int linha_atual() const { return linha_atual_; }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;

private:
    struct Coluna {
        int indice;  // in the set
        QString nome;
        bool numerica;
    };

    void le_estrutura();
    int linha_do_conjunto() const;

    const db::ConjuntoMemoria& conjunto_;
    const QStringList ocultas_;
    // What the view was last told: the set may change under it until the next atualiza().
    std::vector<Coluna> colunas_;
    int linhas_ = 0;
    quint64 versao_ = 0;
    int linha_atual_ = -1;
};

}  // namespace unificacao::app
