#include "NumberEntry.h"

#include "platform/Dialogs.h"
#include "platform/NumberText.h"

#include <QLineEdit>

bool gui::NumberEntry::textChanged(float& value, const std::function<void()>& settled)
{
    // The rewrite below changes the text once more; that change only clears the guard.
    if (guard_) {
        guard_ = false;
        return false;
    }

    const QString text = field_.text();
    if (text.isEmpty()) {
        value = 0;
        if (settled)
            settled();
        return true;
    }

    // Keep digits and the first separator; anything else is removed with a beep.
    QString s;
    s.reserve(text.size());
    bool separator = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            s += c;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !separator) {
            separator = true;
            s += c;
        } else {
            guard_ = true;
        }
    }
    if (guard_)
        platform::Dialogs::instance().beep();
    if (s.isEmpty())
        s = QStringLiteral("0");
    platform::normalizeSeparator(s);

    // Accept only what survives writing with `decimals_` decimals and seven significant digits;
    // a text a float cannot hold at all is refused like any other.
    bool accepted = false;
    if (const auto a = platform::parseFloat(s)) {
        const auto b = platform::parseFloat(platform::formatFixed(*a, 7, decimals_));
        if (b && *b == *a) {
            value = *a;
            accepted = true;
        }
    }
    if (!accepted)
        guard_ = true;

    if (settled)
        settled();

    if (guard_) {
        const QString back = platform::formatShown(value, decimals_);
        if (back == field_.text()) {
            // No change event would follow to clear the guard.
            guard_ = false;
        } else {
            field_.setText(back);
        }
    }
    return true;
}
