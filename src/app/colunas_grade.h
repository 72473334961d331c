#pragma once
// The column widths of a grid over a record set: each column as wide as its title and the
// text of the rows in view, capped so that one long text does not push the other columns out
// of sight. While the columns stay the same the widths only grow, so the grid does not jump as
// the run moves through the rows; a width the operator drags is kept.

#include <QElapsedTimer>
#include <QObject>
#include <vector>

class QTableView;

namespace unificacao::app {

class Colunas_Grade : public QObject {
public:
    static constexpr int kLarguraMaxima = 240;

    explicit Colunas_Grade(QTableView* grade);

    // After the grid's rows changed (its model reset, which takes the widths back to the
    // default): the widths come back, measured again when `medir` or when the last measure is
    // older than a moment; measuring on every record of a run would cost more than the record.
    void atualiza(bool medir);

private:
    void mede();

    QTableView* grade_;
    std::vector<int> larguras_;
    std::vector<bool> escolhidas_;  // dragged by the operator
    bool aplicando_ = false;
    QElapsedTimer medicao_;
};

}  // namespace unificacao::app
