#pragma once

#include <QObject>

class QAbstractItemView;

namespace gui {

// A list's cell too narrow for its text (a long album name) shows the whole text in a tooltip; a
// cell that shows all of it has none. Installed on the view, which becomes its parent.
class CutTextToolTips final : public QObject {
public:
    explicit CutTextToolTips(QAbstractItemView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* view_;
    QObject* viewport_;
};

} // namespace gui
