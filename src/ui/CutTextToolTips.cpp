#include "CutTextToolTips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace gui {

CutTextToolTips::CutTextToolTips(QAbstractItemView* view)
    : QObject(view), view_(view), viewport_(view->viewport())
{
    viewport_->installEventFilter(this);
}

bool CutTextToolTips::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport's last events come while the view is being destroyed: nothing of the view may be
    // asked before the event is known to be a tooltip's.
    if (event->type() != QEvent::ToolTip || watched != viewport_)
        return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = view_->indexAt(help->pos());
    const QString text = index.data(Qt::DisplayRole).toString();
    // Only the part of the cell inside the view can be read; a list's row may run on past its edge.
    const QRect cell = view_->visualRect(index).intersected(view_->viewport()->rect());
    // The room a cell leaves its text: the style's margin on either side.
    const int margin = view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
    if (index.isValid() && view_->fontMetrics().horizontalAdvance(text) > cell.width() - 2 * margin)
        QToolTip::showText(help->globalPos(), text, view_->viewport(), cell);
    else
        QToolTip::hideText();
    return true;
}

} // namespace gui
