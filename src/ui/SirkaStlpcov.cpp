#include "SirkaStlpcov.h"

#include <QAbstractItemModel>
#include <QEvent>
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

// The goods name takes the room the numbers leave, up to the width of a long name: an artist and
// an album of up to 40 letters each. A longer name shows whole in a tooltip.
class PruznyNazov final : public QObject {
public:
    explicit PruznyNazov(QTreeView* view) : QObject(view), view_(view), viewport_(view->viewport())
    {
        viewport_->installEventFilter(this);
        Prisposob();
    }

protected:
    // The viewport is known by its own pointer: its last events come while the view around it is
    // being destroyed, when the view must not be asked anything.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == viewport_ && event->type() == QEvent::Resize)
            Prisposob();
        return QObject::eventFilter(watched, event);
    }

private:
    void Prisposob()
    {
        const QHeaderView* header = view_->header();
        int cisla = 0;
        for (int stlpec = 1; stlpec < header->count(); ++stlpec)
            cisla += header->sectionSize(stlpec);
        const int najviac = view_->fontMetrics().averageCharWidth() * 80;
        view_->setColumnWidth(
            0, std::clamp(view_->viewport()->width() - cisla, header->minimumSectionSize(), najviac));
    }

    QTreeView* view_;
    QObject* viewport_;
};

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

void NastavStlpceNakupov(QTreeView* view)
{
    PevnaHlavicka(view);
    view->header()->setStretchLastSection(false);
    NastavSirku(view, 0, 110, QStringLiteral("30.12.2003 23:59:59"));
    NastavSirku(view, 1, 120, QStringLiteral("1234567,00"));
}

void NastavStlpcePoloziek(QTreeView* view)
{
    QHeaderView* header = view->header();
    PevnaHlavicka(view);
    header->setMinimumSectionSize(40);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    const int cislo = view->fontMetrics().horizontalAdvance(QStringLiteral("1234567,00")) + OkrajBunky(view);
    for (const auto& [stlpec, minimum] : {std::pair{1, 60}, std::pair{2, 51}})
        view->setColumnWidth(stlpec, std::max({minimum, cislo, SirkaHlavicky(view, stlpec)}));
    new PruznyNazov(view);
}

} // namespace sirkaStlpcov
