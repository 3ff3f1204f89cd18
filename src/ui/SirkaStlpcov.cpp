#include "SirkaStlpcov.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace sirkaStlpcov {

namespace {

// Room for a cell's margins on either side of its text.
int OkrajBunky(const QTreeView* view)
{
    return 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 12;
}

int SirkaHlavicky(const QTreeView* view, int stlpec)
{
    const QString text = view->model()->headerData(stlpec, Qt::Horizontal, Qt::DisplayRole).toString();
    return view->header()->fontMetrics().horizontalAdvance(text) + OkrajBunky(view);
}

} // namespace

void PevnaHlavicka(QTreeView* view)
{
    view->header()->setSectionsClickable(false);
    view->header()->setSectionsMovable(false);
}

void NastavSirku(QTreeView* view, int stlpec, int minimum, const QString& vzor)
{
    view->setColumnWidth(stlpec,
                         std::max({minimum, view->fontMetrics().horizontalAdvance(vzor) + OkrajBunky(view),
                                   SirkaHlavicky(view, stlpec)}));
}

void NastavStlpcePoloziek(QTreeView* view)
{
    QHeaderView* header = view->header();
    PevnaHlavicka(view);
    header->setMinimumSectionSize(40);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    const int cislo = view->fontMetrics().horizontalAdvance(QStringLiteral("1234567,00")) + OkrajBunky(view);
    for (const auto& [stlpec, minimum] : {std::pair{1, 60}, std::pair{2, 51}})
        view->setColumnWidth(stlpec, std::max({minimum, cislo, SirkaHlavicky(view, stlpec)}));
}

} // namespace sirkaStlpcov
