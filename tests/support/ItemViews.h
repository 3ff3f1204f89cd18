#pragma once

#include <QStringList>

class QAbstractItemView;

// Reading and using list views the way a user does: by the rows they show and by mouse clicks
// on them.
namespace itemViews {

int rowCount(const QAbstractItemView* view);
QString cellText(const QAbstractItemView* view, int row, int column = 0);
QStringList columnTexts(const QAbstractItemView* view, int column = 0);
QStringList rowTexts(const QAbstractItemView* view, int row);
int cellAlignment(const QAbstractItemView* view, int row, int column);
// The selected rows (a single-selection view has at most one) and the row with the focus.
QList<int> selectedRows(const QAbstractItemView* view);
int currentRow(const QAbstractItemView* view);
// A click (or a double click) on a row, scrolled into view first.
void clickRow(QAbstractItemView* view, int row);
void doubleClickRow(QAbstractItemView* view, int row);

} // namespace itemViews
