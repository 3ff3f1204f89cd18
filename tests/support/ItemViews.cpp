/*
 * Reads item views through their model and selection model, and turns a row number into real mouse
 * events on the view. The text helpers build on rowCount and cellText. Both click helpers get
 * their point from rowCentre, so rows here are rows of the view's own model.
 */
#include "ItemViews.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTest>

#include <algorithm>

namespace itemViews {

int rowCount(const QAbstractItemView* view)
{
    // Counts top-level rows only; a view without a model counts as empty.
    return view->model() ? view->model()->rowCount() : 0;
}

QString cellText(const QAbstractItemView* view, int row, int column)
{
    // An index outside the model yields an empty text, not a failure.
    return view->model()->index(row, column).data(Qt::DisplayRole).toString();
}

QStringList columnTexts(const QAbstractItemView* view, int column)
{
    QStringList out;
    for (int i = 0; i < rowCount(view); ++i)
        out << cellText(view, i, column);
    return out;
}

QStringList rowTexts(const QAbstractItemView* view, int row)
{
    QStringList out;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        out << cellText(view, row, c);
    return out;
}

int cellAlignment(const QAbstractItemView* view, int row, int column)
{
    return view->model()->index(row, column).data(Qt::TextAlignmentRole).toInt();
}

QList<int> selectedRows(const QAbstractItemView* view)
{
    QList<int> rows;
    // A selected row appears once per selected cell, so three selected columns would otherwise
    // list it three times.
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
        if (!rows.contains(index.row()))
            rows << index.row();
    // Selection order depends on how the rows were picked; sorting makes the result comparable.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int currentRow(const QAbstractItemView* view)
{
    const QModelIndex current = view->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

namespace {
QPoint rowCentre(QAbstractItemView* view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    // Scrolling must precede visualRect, whose coordinates are the viewport's and change with
    // scrolling.
    view->scrollTo(index);
    return view->visualRect(index).center();
}
} // namespace

void clickRow(QAbstractItemView* view, int row)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(view, row));
}

void doubleClickRow(QAbstractItemView* view, int row)
{
    // Taken once, so both events hit the same point.
    const QPoint where = rowCentre(view, row);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, where);
}

} // namespace itemViews
