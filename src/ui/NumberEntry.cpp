#include "NumberEntry.h"

#include "ui/Main.h"

#include "platform/Dialogs.h"
#include "platform/NumberText.h"

#include <QLineEdit>

bool gui::NumberEntry::Zmena(float& hodnota, const std::function<void()>& poUstaleni)
{
    // The rewrite below changes the text once more; that change only clears the guard.
    if (Straz) {
        Straz = false;
        return false;
    }

    const QString text = Pole.text();
    if (text.isEmpty()) {
        hodnota = 0;
        if (poUstaleni)
            poUstaleni();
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
            Straz = true;
        }
    }
    if (Straz)
        platform::Dialogs::instance().beep();
    if (s.isEmpty())
        s = QStringLiteral("0");
    TMainForm::NormalizujOddelovac(s);

    // Accept only what survives writing with `Desatinne` decimals and seven significant digits;
    // a text a float cannot hold at all is refused like any other.
    bool prijate = false;
    if (const auto a = platform::parseFloat(s)) {
        const auto b = platform::parseFloat(platform::formatFixed(*a, 7, Desatinne));
        if (b && *b == *a) {
            hodnota = *a;
            prijate = true;
        }
    }
    if (!prijate)
        Straz = true;

    if (poUstaleni)
        poUstaleni();

    if (Straz) {
        const QString naspat = TMainForm::TextCisla(hodnota, Desatinne);
        if (naspat == Pole.text()) {
            // No change event would follow to clear the guard.
            Straz = false;
        } else {
            Pole.setText(naspat);
        }
    }
    return true;
}
