#include "ShortcutLettersStyle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace gui {

ShortcutLettersStyle::ShortcutLettersStyle()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

int ShortcutLettersStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                    QStyleHintReturn* returnData) const
{
    if (hint == SH_UnderlineShortcut && !altHeld_)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

bool ShortcutLettersStyle::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // A held key repeats; only its first press and its last release count.
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() == Qt::Key_Alt && !key->isAutoRepeat())
            setAltHeld(event->type() == QEvent::KeyPress);
        break;
    }
    case QEvent::ApplicationDeactivate:
        setAltHeld(false);
        break;
    default:
        break;
    }
    return QProxyStyle::eventFilter(watched, event);
}

void ShortcutLettersStyle::setAltHeld(bool held)
{
    if (held == altHeld_)
        return;
    altHeld_ = held;
    // Every window drawn anew: the menu bar, an open menu, the labels and buttons with letters.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->update();
}

} // namespace gui
