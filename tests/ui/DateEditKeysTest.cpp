#include "ui/DateEditKeys.h"

#include "ScriptedDialogs.h"
#include "Widgets.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A date picker as the detail page has it (the locale's long form, a calendar popup), entered by
// Tab from the field before it.
class DatePicker : public ::testing::Test {
protected:
    void open(const QLocale& locale, QDate date = QDate(2003, 4, 3))
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        before = new QLineEdit(window.get());
        edit = new QDateEdit(window.get());
        layout->addWidget(before);
        layout->addWidget(edit);
        edit->setCalendarPopup(true);
        edit->setLocale(locale);
        edit->setDisplayFormat(locale.dateFormat(QLocale::LongFormat));
        edit->setDate(date);
        new gui::DateEditKeys(edit);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_TRUE(edit->hasFocus());
    }

    void type(const char* keys)
    {
        for (const char* k = keys; *k; ++k) {
            if (*k == '>')
                QTest::keyClick(edit, Qt::Key_Tab);
            else
                QTest::keyClick(edit, *k);
        }
    }

    std::unique_ptr<QWidget> window;
    QLineEdit* before = nullptr;
    QDateEdit* edit = nullptr;
};

// Keys typed into a picker entered by Tab: digits, and ">" for Tab to the next part.
struct Typing {
    const char* name;
    const char* locale;
    const char* keys;
    QDate date;
};

void PrintTo(const Typing& t, std::ostream* os)
{
    *os << t.name;
}

class TypedDate : public DatePicker, public ::testing::WithParamInterface<Typing> {};

TEST_P(TypedDate, SetsThePartTypedInto)
{
    open(QLocale(QString::fromLatin1(GetParam().locale)));
    type(GetParam().keys);
    EXPECT_EQ(edit->date(), GetParam().date) << edit->text().toStdString();
    // Still the long form.
    EXPECT_EQ(edit->text(), edit->locale().toString(GetParam().date, QLocale::LongFormat));
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedDate,
                         ::testing::Values(
                             // "štvrtok 3. apríla 2003": Tab selects the weekday, whose digits go to the day.
                             Typing{"SlovakDayMonthYear", "sk_SK", "1571999", QDate(1999, 7, 15)},
                             Typing{"SlovakMonthOfTwoDigits", "sk_SK", "0312", QDate(2003, 12, 3)},
                             Typing{"SlovakDayWithLeadingZero", "sk_SK", "05", QDate(2003, 4, 5)},
                             // 31 April cannot be: the day waits for a month that has it.
                             Typing{"SlovakDayBeyondTheMonthWaits", "sk_SK", "31", QDate(2003, 4, 3)},
                             Typing{"SlovakDayBeyondTheMonthThenItsMonth", "sk_SK", "31.5",
                                    QDate(2003, 5, 31)},
                             Typing{"SlovakDigitThatEndsTheDay", "sk_SK", "42", QDate(2003, 2, 4)},
                             Typing{"SlovakTabToTheYear", "sk_SK", ">>>2010", QDate(2010, 4, 3)},
                             Typing{"SlovakYearNeedsFourDigits", "sk_SK", ">>>201", QDate(2003, 4, 3)},
                             // "Thursday, April 3, 2003": the month comes first, as a name.
                             Typing{"EnglishMonthDayYear", "en_US", "7151999", QDate(1999, 7, 15)},
                             Typing{"EnglishMonthByTab", "en_US", ">11", QDate(2003, 11, 3)},
                             Typing{"GermanShortForm", "de_DE", "2411", QDate(2003, 11, 24)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatePicker, F4AndAltDownOpenTheCalendar)
{
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_F4, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::AltModifier}}) {
        open(QLocale(QLocale::Slovak, QLocale::Slovakia));
        QTest::keyClick(edit, key, modifiers);
        ASSERT_NE(QApplication::activePopupWidget(), nullptr) << key;
        EXPECT_TRUE(edit->calendarWidget()->isVisible());
        // The key opened the calendar and did nothing else.
        EXPECT_EQ(edit->date(), QDate(2003, 4, 3));
        QTest::keyClick(widgets::keyboardTarget(), Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST_F(DatePicker, EscapeClosesTheCalendarWithoutAChange)
{
    open(QLocale(QLocale::Slovak, QLocale::Slovakia));
    QTest::keyClick(edit, Qt::Key_F4);
    QWidget* calendar = widgets::keyboardTarget();
    ASSERT_TRUE(edit->calendarWidget()->isAncestorOf(calendar));
    QTest::keyClick(calendar, Qt::Key_Right);
    QTest::keyClick(calendar, Qt::Key_Down);
    QTest::keyClick(calendar, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(edit->date(), QDate(2003, 4, 3));
    EXPECT_TRUE(edit->hasFocus());

    // Enter takes the date the arrows reached.
    QTest::keyClick(edit, Qt::Key_F4);
    calendar = widgets::keyboardTarget();
    QTest::keyClick(calendar, Qt::Key_Right);
    QTest::keyClick(calendar, Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(edit->date(), QDate(2003, 4, 4));
}

// --- a whole date typed after Home -----------------------------------------------------------

// A date typed into the day part as a user types it, "3.1.2004", "03.01.2004" or "03012004", over
// the picker's date `before`. `typed` is invalid where no such day exists.
struct TypedWhole {
    std::string keys;
    QDate before;
    QDate typed;
};

std::vector<TypedWhole> typedForms()
{
    const auto one = [](int n) { return std::to_string(n); };
    const auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    std::vector<TypedWhole> out;
    // February of a common year and the 31st of a month of a leap year.
    for (const QDate before : {QDate(2026, 2, 10), QDate(2004, 1, 31)}) {
        for (const int year : {2004, 2026, 2000, 1900}) {
            for (int month = 1; month <= 12; ++month) {
                for (const int day : {1, 9, 28, 29, 30, 31}) {
                    const std::string y = one(year);
                    std::vector<std::string> forms{
                        one(day) + "." + one(month) + "." + y, two(day) + "." + two(month) + "." + y,
                        two(day) + two(month) + y, one(day) + "." + two(month) + "." + y,
                        two(day) + "." + one(month) + "." + y};
                    std::sort(forms.begin(), forms.end());
                    forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
                    for (const std::string& keys : forms)
                        out.push_back({keys, before, QDate(year, month, day)});
                }
            }
        }
    }
    return out;
}

TEST_F(DatePicker, ADateTypedWholeIsTakenAsTypedOrRefused)
{
    ScriptedDialogs dialogs;
    open(QLocale(QLocale::Slovak, QLocale::Slovakia));
    for (const TypedWhole& t : typedForms()) {
        SCOPED_TRACE(t.keys + " over " + t.before.toString(Qt::ISODate).toStdString());
        edit->setDate(t.before);
        QTest::keyClick(edit, Qt::Key_Home);
        const int beeps = dialogs.beeps;
        type(t.keys.c_str());
        // A day that cannot exist (31.4., 29.2.2026) is refused with one beep; the field stays.
        const QDate shown = t.typed.isValid() ? t.typed : t.before;
        EXPECT_EQ(edit->date(), shown) << edit->text().toStdString();
        EXPECT_EQ(edit->text(), edit->locale().toString(shown, QLocale::LongFormat));
        EXPECT_EQ(dialogs.beeps - beeps, t.typed.isValid() ? 0 : 1);
    }
}

TEST_F(DatePicker, MonthFirstFormsRefuseADayTheMonthHasNot)
{
    ScriptedDialogs dialogs;
    open(QLocale(QLocale::English, QLocale::UnitedStates), QDate(2026, 1, 10));
    QTest::keyClick(edit, Qt::Key_Home);
    type("2/29/2004");
    EXPECT_EQ(edit->date(), QDate(2004, 2, 29));
    EXPECT_EQ(dialogs.beeps, 0);
    QTest::keyClick(edit, Qt::Key_Home);
    type("4/31/2010");
    EXPECT_EQ(edit->date(), QDate(2004, 2, 29));
    EXPECT_EQ(dialogs.beeps, 1);
}

// A day typed beyond the shown month waits for its month; leaving without one refuses it.
TEST_F(DatePicker, ADayNoMonthGotIsRefusedWhenThePickerIsLeft)
{
    ScriptedDialogs dialogs;
    open(QLocale(QLocale::Slovak, QLocale::Slovakia), QDate(2026, 2, 10));
    QTest::keyClick(edit, Qt::Key_Home);
    type("31");
    EXPECT_EQ(dialogs.beeps, 0);
    QTest::mouseClick(before, Qt::LeftButton);
    ASSERT_TRUE(before->hasFocus());
    EXPECT_EQ(edit->date(), QDate(2026, 2, 10));
    EXPECT_EQ(dialogs.beeps, 1);

    // 29 February waits for a leap year; Enter ends the typing without one.
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_Home);
    type("29.2");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->date(), QDate(2026, 2, 10));
    EXPECT_EQ(dialogs.beeps, 2);
    QTest::keyClick(edit, Qt::Key_Home);
    type("29.2.2028");
    EXPECT_EQ(edit->date(), QDate(2028, 2, 29));
    EXPECT_EQ(dialogs.beeps, 2);
}

// Where the digits lie on the shifted keys (the Slovak keyboard), Shift is held while they are typed.
TEST_F(DatePicker, ShiftedDigitsAreTypedAsDigits)
{
    open(QLocale(QLocale::Slovak, QLocale::Slovakia), QDate(2026, 2, 10));
    QTest::keyClick(edit, Qt::Key_Home);
    for (const char k : std::string("15.6.1987")) {
        if (k == '.') {
            QTest::keyClick(edit, k);
            continue;
        }
        QTest::keyPress(edit, Qt::Key_Shift, Qt::ShiftModifier);
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(k), QString(QLatin1Char(k)), Qt::ShiftModifier);
        QTest::keyRelease(edit, Qt::Key_Shift);
    }
    EXPECT_EQ(edit->date(), QDate(1987, 6, 15));
}

} // namespace
