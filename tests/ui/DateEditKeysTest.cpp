#include "ui/DateEditKeys.h"

#include "Widgets.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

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
                             Typing{"SlovakDayBeyondTheMonth", "sk_SK", "31", QDate(2003, 4, 30)},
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

} // namespace
