#include "FreeTextValidator.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

struct Pripad {
    std::u16string_view text;
    QValidator::State stav;
};

class FreeTextValidator : public ::testing::TestWithParam<Pripad> {};

TEST_P(FreeTextValidator, TakesOnlyWhatTheFilesCanHold)
{
    QString text = QString::fromUtf16(GetParam().text.data(), qsizetype(GetParam().text.size()));
    int pozicia = 0;
    const ui::FreeTextValidator validator(40);
    EXPECT_EQ(validator.validate(text, pozicia), GetParam().stav) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeTextValidator,
    ::testing::Values(Pripad{u"", QValidator::Acceptable},
                      Pripad{u"Žluťoučký kůň úpěl ódy", QValidator::Acceptable},
                      Pripad{u"Łódź – „€“", QValidator::Acceptable}, Pripad{u"Жена", QValidator::Invalid},
                      Pripad{u"Ωmega", QValidator::Invalid}, Pripad{u"m²", QValidator::Invalid},
                      Pripad{u"🎵", QValidator::Invalid},
                      Pripad{std::u16string_view(u"a\0b", 3), QValidator::Invalid},
                      Pripad{u"1234567890123456789012345678901234567890", QValidator::Acceptable},
                      Pripad{u"12345678901234567890123456789012345678901", QValidator::Invalid}));

// A short session in a field that takes at most 10 characters typed. Each step is one of:
// "=text" the program writes the text; "+text" typed; "^text" pasted; "<" backspace; "h" Home;
// "e" End; "s" select the next character; "a" select all; "z" undo; "y" redo.
struct Relacia {
    const char* nazov;
    std::vector<const char*> kroky;
    const char* text; // the field's text at the end
};

void PrintTo(const Relacia& r, std::ostream* os)
{
    *os << r.nazov;
}

class FreeTextField : public ::testing::TestWithParam<Relacia> {};

TEST_P(FreeTextField, LimitsWhatIsTypedOnly)
{
    QLineEdit pole;
    pole.setValidator(new ui::FreeTextValidator(10, &pole));
    for (const char* k : GetParam().kroky) {
        const QString krok = QString::fromUtf8(k);
        const QString text = krok.mid(1);
        switch (krok.at(0).unicode()) {
        case '=':
            pole.setText(text);
            break;
        case '+':
            for (const QChar znak : text)
                QTest::sendKeyEvent(QTest::Click, &pole, Qt::Key_unknown, QString(znak), Qt::NoModifier);
            break;
        case '^':
            QApplication::clipboard()->setText(text);
            QTest::keyClick(&pole, Qt::Key_V, Qt::ControlModifier);
            break;
        case '<':
            QTest::keyClick(&pole, Qt::Key_Backspace);
            break;
        case 'h':
            QTest::keyClick(&pole, Qt::Key_Home);
            break;
        case 'e':
            QTest::keyClick(&pole, Qt::Key_End);
            break;
        case 's':
            QTest::keyClick(&pole, Qt::Key_Right, Qt::ShiftModifier);
            break;
        case 'a':
            QTest::keyClick(&pole, Qt::Key_A, Qt::ControlModifier);
            break;
        case 'z':
            QTest::keyClick(&pole, Qt::Key_Z, Qt::ControlModifier);
            break;
        case 'y':
            // The context menu's Redo; its key differs between desktops.
            pole.redo();
            break;
        default:
            FAIL() << "unknown step " << k;
        }
    }
    EXPECT_EQ(pole.text().toStdString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeTextField,
    ::testing::Values(
        Relacia{"TypedUpToTheLimit", {"+abcdefghijk"}, "abcdefghij"},
        Relacia{"PasteBeyondTheLimitRefusedWhole", {"+abcdefgh", "^xyz"}, "abcdefgh"},
        Relacia{"PasteWithinTheLimit", {"+abcdefgh", "^xy"}, "abcdefghxy"},
        Relacia{"OnlyWindows1250", {"+aЖb€"}, "ab€"},
        Relacia{"ProgramTextShownWhole", {"=abcdefghijkl"}, "abcdefghijkl"},
        Relacia{"LongTextCannotGrow", {"=abcdefghijkl", "+x", "^x"}, "abcdefghijkl"},
        Relacia{"ShortenedButNotRegrown", {"=abcdefghijkl", "<", "+x"}, "abcdefghijk"},
        Relacia{"ChangedInPlace", {"=abcdefghijkl", "h", "s", "+Z"}, "Zbcdefghijkl"},
        Relacia{"ReplacedByMoreRefused", {"=abcdefghijkl", "h", "s", "^XY"}, "abcdefghijkl"},
        Relacia{"ReplacedByLess", {"=abcdefghijkl", "h", "s", "s", "^X"}, "Xcdefghijkl"},
        Relacia{"UndoBringsBackTheProgramText", {"=abcdefghijkl", "<", "z"}, "abcdefghijkl"},
        // the undo returns to a text the user made, and the limit still holds afterwards
        Relacia{"UndoOfOneOfTwoDeletions", {"=abcdefghijkl", "<", "h", "e", "<", "z", "+x"}, "abcdefghijk"},
        Relacia{"RedoOfADeletion", {"=abcdefghijkl", "<", "z", "y", "+x"}, "abcdefghijk"},
        Relacia{"EmptiedThenTypedAnew", {"=abcdefghijkl", "a", "<", "+0123456789x"}, "0123456789"},
        Relacia{"CharactersOfALongTextStillChecked", {"=abcdefghijkl", "h", "s", "+Ж"}, "abcdefghijkl"},
        // a new text from the program forgets what the field held before
        Relacia{"NewProgramTextResets", {"=abcdefghijkl", "<", "=abc", "+defghijklm"}, "abcdefghij"}),
    [](const auto& info) { return std::string(info.param.nazov); });

} // namespace
