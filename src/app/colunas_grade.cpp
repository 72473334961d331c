/*
 * Keeps the column widths of a grid across model resets. atualiza takes stock of the columns, lets
 * mede widen them when a measure is due, and then applies larguras_ to the header. A width dragged
 * with the mouse goes into the same vector and is marked in escolhidas_, which mede leaves alone.
 */
#include "app/colunas_grade.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace unificacao::app {
namespace {
constexpr qint64 kIntervaloMedicaoMs = 500;
}

Colunas_Grade::Colunas_Grade(QTableView* grade) : QObject(grade), grade_(grade) {
    connect(grade_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int coluna, int, int largura) {
        // only a drag with the mouse is the operator's choice
        if (aplicando_ || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
        if (coluna < 0 || static_cast<size_t>(coluna) >= larguras_.size()) return;
        larguras_[static_cast<size_t>(coluna)] = largura;
        escolhidas_[static_cast<size_t>(coluna)] = true;
    });
}

void Colunas_Grade::mede() {
    const QAbstractItemModel* modelo = grade_->model();
    const QHeaderView* titulos = grade_->horizontalHeader();
    const QFontMetrics medida = grade_->fontMetrics();
    // the item's text margins on both sides and the grid line
    const int margens = 2 * (grade_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade_) + 1) + 1;
    int primeira = grade_->rowAt(0);
    int ultima = grade_->rowAt(grade_->viewport()->height() - 1);
    // rowAt gives -1 where no row lies. A grid whose rows end above the bottom is measured to its
    // last row; an empty one gets the range 0 to -1, so only the titles count.
    if (primeira < 0) primeira = 0;
    if (ultima < 0) ultima = modelo->rowCount() - 1;
    for (int c = 0; c < modelo->columnCount(); ++c) {
        const auto i = static_cast<size_t>(c);
        if (escolhidas_[i]) continue;
        int largura = titulos->sectionSizeHint(c);
        for (int l = primeira; l <= ultima; ++l)
            largura = std::max(largura, medida.horizontalAdvance(modelo->index(l, c).data().toString()) + margens);
        // A text needing 300 is stored as 240, and a later measure of 120 leaves the 240.
        larguras_[i] = std::max(larguras_[i], std::min(largura, kLarguraMaxima));
    }
    medicao_.start();
}

void Colunas_Grade::atualiza(bool medir) {
    const QAbstractItemModel* modelo = grade_->model();
    if (!modelo) return;
    const auto colunas = static_cast<size_t>(modelo->columnCount());
    if (colunas != larguras_.size()) {
        larguras_.assign(colunas, 0);
        escolhidas_.assign(colunas, false);
        medir = true;
    }
    if (medir || !medicao_.isValid() || medicao_.elapsed() >= kIntervaloMedicaoMs) mede();
    // Marks the resizes below as the grid's own, so that the sectionResized handler doesn't store
    // them as drags.
    aplicando_ = true;
    QHeaderView* titulos = grade_->horizontalHeader();
    for (size_t i = 0; i < colunas; ++i)
        if (titulos->sectionSize(static_cast<int>(i)) != larguras_[i]) titulos->resizeSection(static_cast<int>(i), larguras_[i]);
    aplicando_ = false;
}

}  // namespace unificacao::app
