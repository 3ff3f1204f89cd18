#include "ui/FreeTextValidator.h"

#include "ScriptedDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// A text judged as typed into an empty field: what the validator leaves of it, whether it is taken,
// and whether characters were dropped (with a beep).
struct Pripad {
    std::u16string_view text;
    QValidator::State stav;
    std::u16string_view ostane; // the text after the validator, where it is taken
    bool pipnutie = false;
};

class FreeTextValidator : public ::testing::TestWithParam<Pripad> {};

TEST_P(FreeTextValidator, TakesOnlyWhatTheFilesCanHold)
{
    ScriptedDialogs dialogs;
    QString text = QString::fromUtf16(GetParam().text.data(), qsizetype(GetParam().text.size()));
    int pozicia = int(text.size());
    const gui::FreeTextValidator validator(40);
    EXPECT_EQ(validator.validate(text, pozicia), GetParam().stav) << text.toStdString();
    if (GetParam().stav == QValidator::Acceptable) {
        const QString ostane =
            QString::fromUtf16(GetParam().ostane.data(), qsizetype(GetParam().ostane.size()));
        EXPECT_EQ(text.toStdString(), ostane.toStdString());
        // The cursor stays behind what was kept.
        EXPECT_EQ(pozicia, ostane.size());
    }
    EXPECT_EQ(dialogs.beeps, GetParam().pipnutie ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeTextValidator,
    ::testing::Values(Pripad{u"", QValidator::Acceptable, u""},
                      Pripad{u"Žluťoučký kůň úpěl ódy", QValidator::Acceptable, u"Žluťoučký kůň úpěl ódy"},
                      Pripad{u"Łódź – „€“", QValidator::Acceptable, u"Łódź – „€“"},
                      // Nothing storable: nothing is taken.
                      Pripad{u"Жена", QValidator::Invalid, u"", true},
                      Pripad{u"🎵", QValidator::Invalid, u"", true},
                      // The storable rest is taken.
                      Pripad{u"Ωmega", QValidator::Acceptable, u"mega", true},
                      Pripad{u"m²", QValidator::Acceptable, u"m", true},
                      Pripad{u"Bach 🎵 巴赫", QValidator::Acceptable, u"Bach  ", true},
                      Pripad{std::u16string_view(u"a\0b", 3), QValidator::Acceptable, u"ab", true},
                      Pripad{u"1234567890123456789012345678901234567890", QValidator::Acceptable,
                             u"1234567890123456789012345678901234567890"},
                      // Over the limit: as much as fits, with a beep.
                      Pripad{u"12345678901234567890123456789012345678901", QValidator::Acceptable,
                             u"1234567890123456789012345678901234567890", true},
                      Pripad{u"12345678901234567890123456789012345678901🎵", QValidator::Acceptable,
                             u"1234567890123456789012345678901234567890", true},
                      Pripad{u"🎵12345678901234567890123456789012345678901", QValidator::Acceptable,
                             u"1234567890123456789012345678901234567890", true}));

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

// A paste of 500 characters.
const std::string DlhyVklad = "^" + std::string(500, 'x');

TEST_P(FreeTextField, LimitsWhatIsTypedOnly)
{
    QLineEdit pole;
    pole.setValidator(new gui::FreeTextValidator(10, &pole));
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
        Relacia{"PasteBeyondTheLimitCut", {"+abcdefgh", "^xyz"}, "abcdefghxy"},
        Relacia{"PasteCutWhereItWasPasted", {"+abcdefgh", "h", "^xyz"}, "xyabcdefgh"},
        // the cursor stands behind what was kept
        Relacia{"PasteCutThenBackspace", {"+abcdefghi", "h", "s", "^xyz", "<"}, "xbcdefghi"},
        Relacia{"PasteIntoAFullField", {"+abcdefghij", "^xyz"}, "abcdefghij"},
        Relacia{"LongPasteIntoAnEmptyField", {DlhyVklad.c_str()}, "xxxxxxxxxx"},
        Relacia{"PasteWithinTheLimit", {"+abcdefgh", "^xy"}, "abcdefghxy"},
        Relacia{"OnlyWindows1250", {"+aЖb€"}, "ab€"},
        // a paste keeps what the files can hold, where it was pasted
        Relacia{"PasteKeepsTheStorableRest", {"+ab", "h", "^cЖd🎵e"}, "cdeab"},
        Relacia{"PasteOfNothingStorable", {"+ab", "^Жж"}, "ab"},
        Relacia{"PasteOverASelection", {"+abc", "a", "^x巴y"}, "xy"},
        Relacia{"LimitHoldsForTheKeptRest", {"+abcdefgh", "^xЖyz"}, "abcdefghxy"},
        Relacia{"TypingGoesOnAfterAPaste", {"^aЖb", "+c", "<"}, "ab"},
        Relacia{"ProgramTextShownWhole", {"=abcdefghijkl"}, "abcdefghijkl"},
        Relacia{"LongTextCannotGrow", {"=abcdefghijkl", "+x", "^x"}, "abcdefghijkl"},
        Relacia{"ShortenedButNotRegrown", {"=abcdefghijkl", "<", "+x"}, "abcdefghijk"},
        Relacia{"ChangedInPlace", {"=abcdefghijkl", "h", "s", "+Z"}, "Zbcdefghijkl"},
        Relacia{"ReplacedByMoreCut", {"=abcdefghijkl", "h", "s", "^XY"}, "Xbcdefghijkl"},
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

TEST(FreeTextFieldBeep, WhenTheLimitCutAnEdit)
{
    ScriptedDialogs dialogs;
    QLineEdit pole;
    pole.setValidator(new gui::FreeTextValidator(10, &pole));
    QApplication::clipboard()->setText(QStringLiteral("abcdefgh"));
    QTest::keyClick(&pole, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialogs.beeps, 0);
    // Both dropped characters and the limit: one beep for the paste.
    QApplication::clipboard()->setText(QStringLiteral("Жijk"));
    QTest::keyClick(&pole, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pole.text(), QStringLiteral("abcdefghij"));
    EXPECT_EQ(dialogs.beeps, 1);
    QTest::keyClick(&pole, Qt::Key_X);
    EXPECT_EQ(pole.text(), QStringLiteral("abcdefghij"));
    EXPECT_EQ(dialogs.beeps, 2);
    // A text from the program is no edit.
    pole.setText(QStringLiteral("abcdefghijklmnop"));
    EXPECT_EQ(dialogs.beeps, 2);
}

TEST(FreeTextFieldBeep, OncePerEditThatLostCharacters)
{
    ScriptedDialogs dialogs;
    QLineEdit pole;
    pole.setValidator(new gui::FreeTextValidator(40, &pole));
    QApplication::clipboard()->setText(QStringLiteral("Ж🎵a巴"));
    QTest::keyClick(&pole, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pole.text(), QStringLiteral("a"));
    EXPECT_EQ(dialogs.beeps, 1);
    QTest::sendKeyEvent(QTest::Click, &pole, Qt::Key_unknown, QStringLiteral("Ж"), Qt::NoModifier);
    EXPECT_EQ(pole.text(), QStringLiteral("a"));
    EXPECT_EQ(dialogs.beeps, 2);
    QApplication::clipboard()->setText(QStringLiteral("b č"));
    QTest::keyClick(&pole, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pole.text(), QStringLiteral("ab č"));
    EXPECT_EQ(dialogs.beeps, 2);
}

} // namespace
