#include "Main.h"

#include "ui_Main.h"

#include "Dialogs.h"
#include "NumberText.h"

#include <QLineEdit>

void TMainForm::NapojVstupPoli() {}

void TMainForm::EditEnter(QObject*) {}
void TMainForm::EditExit(QObject*) {}

bool TMainForm::PravidloCisla(QLineEdit* pole, bool& straz, float& hodnota, int desatinne,
                              const std::function<void()>& poUstaleni)
{
    // The rewrite below changes the text once more; that change only clears the guard.
    if (straz) {
        straz = false;
        return false;
    }

    const QString text = pole->text();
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
            straz = true;
        }
    }
    if (straz)
        platform::Dialogs::instance().beep();
    if (s.isEmpty())
        s = QStringLiteral("0");
    NormalizujOddelovac(s);

    // Accept only what survives writing with `desatinne` decimals and seven significant digits;
    // a text a float cannot hold at all is refused like any other.
    bool prijate = false;
    if (const auto a = platform::parseFloat(s)) {
        const auto b = platform::parseFloat(platform::formatFixed(*a, 7, desatinne));
        if (b && *b == *a) {
            hodnota = *a;
            prijate = true;
        }
    }
    if (!prijate)
        straz = true;

    if (poUstaleni)
        poUstaleni();

    if (straz) {
        const QString naspat = TextCisla(hodnota, desatinne);
        if (naspat == pole->text()) {
            // No change event would follow to clear the guard.
            straz = false;
        } else {
            pole->setText(naspat);
        }
    }
    return true;
}
