/*
 * Drives the dialog that names the album sold in the largest quantity in a chosen month, working
 * through its real controls. Each test writes its purchases to nakupy.dtb, builds the main form
 * and then the dialog, and reads the outcome from two labels. The clock is a shared override, set
 * before each test and cleared after it, because the month the dialog opens on and the year it
 * counts depend on it. A table of cases covers which album is chosen, and separate tests cover
 * reopening, closing and the modal run from the menu. The tally behind DajPredaje() exists only
 * while the dialog is open.
 */
#include "ui/Find.h"
#include "ui/Main.h"

#include "SalesSupport.h"
#include "ScriptedDialogs.h"
#include "Widgets.h"
#include "WorkDir.h"
#include "platform/Clock.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using platform::Clock;

// The day defaults to the 10th because the tally goes by month and year. Cases that want another
// day, such as 31 January, pass it.
QDateTime v(int rok, int mesiac, int den = 10)
{
    return {QDate(rok, mesiac, den), QTime(12, 0)};
}

// The dialog's controls the tests use, found by their names.
struct OknoNajpredavanejsieho : widgets::Controls {
    using Controls::Controls;
    WIDGETS_CONTROL(QComboBox, ComboBoxMesiac);
    WIDGETS_CONTROL(QLabel, StaticTextNazov);
    WIDGETS_CONTROL(QLabel, StaticTextMnozstvo);
    WIDGETS_CONTROL(QPushButton, ButtonZrusit);
};

// Today is 15 May 2024 unless a test moves the clock.
class BestSeller : public ::testing::Test {
protected:
    void SetUp() override { Clock::set(v(2024, 5, 15)); }
    // Clears the override so that no later test inherits a moved clock, such as the 29 February
    // set further down.
    void TearDown() override { Clock::set(std::nullopt); }

    // The purchases have to be on disk before the form is built, as the form reads them while it
    // starts. The dialog is created but not shown: the tests call show() themselves, and the tally
    // comes into being with it.
    void Otvor(const std::vector<PopisNakupu>& nakupy)
    {
        dir.write("nakupy.dtb", SuborNakupov(nakupy));
        form = std::make_unique<TMainForm>();
        ASSERT_TRUE(form->Spustene());
        find = std::make_unique<TFormFind>(*form, form.get());
        ui = std::make_unique<OknoNajpredavanejsieho>(*find);
    }

    // Picks a month in the open dialog as a user does, with the arrow keys of the list.
    void VyberMesiac(int mesiac)
    {
        // The list index counts from 0 and months from 1, hence the + 1. At most one of the two
        // loops sends keys, and neither does when the month is already selected.
        while (ui->ComboBoxMesiac->currentIndex() + 1 < mesiac)
            QTest::keyClick(ui->ComboBoxMesiac, Qt::Key_Down);
        // From May to January, for example, index 4 goes down to 0 in four key presses.
        while (ui->ComboBoxMesiac->currentIndex() + 1 > mesiac)
            QTest::keyClick(ui->ComboBoxMesiac, Qt::Key_Up);
    }

    // Members are destroyed in reverse order, so the controls go first, then the dialog, then the
    // form the dialog refers to, and the work directory last.
    WorkDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TFormFind> find;
    std::unique_ptr<OknoNajpredavanejsieho> ui;
};

// The name becomes part of the test's name, so it must be unique and made of letters and digits
// only. The month counts from 1, and the quantity is the whole label text with its unit, empty
// when no album is found.
struct Pripad {
    const char* nazov;
    std::vector<PopisNakupu> nakupy;
    int mesiac;
    QString album;
    QString mnozstvo;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const Pripad& p, std::ostream* os)
{
    *os << p.nazov;
}

class BestSellerTable : public BestSeller, public ::testing::WithParamInterface<Pripad> {};

// Nearly all cases ask for May, the month the dialog opens on, so no key is sent and the labels
// come from show() alone. Only AnotherMonthPicked goes through the month list.
TEST_P(BestSellerTable, ShowsTheAlbumWithTheLargestSum)
{
    const Pripad& p = GetParam();
    Otvor(p.nakupy);
    find->show();
    VyberMesiac(p.mesiac);
    EXPECT_EQ(ui->StaticTextNazov->text(), p.album);
    EXPECT_EQ(ui->StaticTextMnozstvo->text(), p.mnozstvo);
}

// In the soft hyphen case the two spellings together reach 1 + 1.5 + 0.5 = 3 and beat Hex - Tri
// with 2; kept apart they would have 1.5 each and lose. The spelling met first is the one shown.
// In NoSumAboveZeroNamesTheFirstMet, Hex - Tri ends at 1 - 1 = 0, yet the album met first is named
// with its -1.
INSTANTIATE_TEST_SUITE_P(
    Months, BestSellerTable,
    ::testing::Values(
        Pripad{"NoPurchasesAtAll", {}, 5, "Nenájdený", ""},
        Pripad{"MonthWithoutPurchases", {{v(2024, 4), {{"Elán - Hodina", 3, 10}}}}, 5, "Nenájdený", ""},
        Pripad{"EarlierYearsDoNotCount",
               {{v(2023, 5), {{"Elán - Hodina", 9, 10}}},
                {v(2024, 5), {{"Hex - Tri", 1, 10}}},
                {v(2022, 5), {{"Elán - Hodina", 9, 10}}}},
               5,
               "Hex - Tri",
               "1 ks"},
        Pripad{"OnlyEarlierYears", {{v(2023, 5), {{"Elán - Hodina", 9, 10}}}}, 5, "Nenájdený", ""},
        // Purchases count in file order, not by date: the one of the 20th was stored first.
        Pripad{"TieGoesToTheNameMetFirst",
               {{v(2024, 5, 20), {{"Beta - B", 2, 10}}}, {v(2024, 5, 3), {{"Alfa - A", 2, 10}}}},
               5,
               "Beta - B",
               "2 ks"},
        Pripad{"TieWithinOnePurchaseFollowsTheLines",
               {{v(2024, 5), {{"Zeta - Z", 1.5f, 10}, {"Alfa - A", 1.5f, 10}}}},
               5,
               "Zeta - Z",
               "1,5 ks"},
        Pripad{"LaterLargerSumWins",
               {{v(2024, 5), {{"Beta - B", 2, 10}}}, {v(2024, 5), {{"Alfa - A", 2.5f, 10}}}},
               5,
               "Alfa - A",
               "2,5 ks"},
        Pripad{"NamesDifferingInCaseAreSeparate",
               {{v(2024, 5), {{"Abba - Gold", 2, 10}, {"ABBA - GOLD", 1.5f, 10}}},
                {v(2024, 5), {{"abba - gold", 2.5f, 10}, {"ABBA - GOLD", 1.5f, 10}}}},
               5,
               "ABBA - GOLD",
               "3 ks"},
        // A soft hyphen makes no difference to the locale's comparison: one album.
        Pripad{"NamesTheLocaleFindsEqualAreOne",
               {{v(2024, 5), {{"Hex - Tri", 2, 10}, {"Elán - Hodina", 1, 10}}},
                {v(2024, 5), {{"Elán - Ho\u00addina", 1.5f, 10}, {"Elán - Hodina", 0.5f, 10}}}},
               5,
               "Elán - Hodina",
               "3 ks"},
        Pripad{"SummedAcrossAndWithinPurchases",
               {{v(2024, 5), {{"Elán - Hodina", 1, 10}, {"Hex - Tri", 2, 10}}},
                {v(2024, 5), {{"Elán - Hodina", 0.5f, 10}, {"Elán - Hodina", 0.5f, 10}}},
                {v(2024, 6), {{"Hex - Tri", 5, 10}}},
                {v(2024, 5), {{"Elán - Hodina", 1, 10}}}},
               5,
               "Elán - Hodina",
               "3 ks"},
        Pripad{"AnotherMonthPicked",
               {{v(2024, 5), {{"Elán - Hodina", 1, 10}}}, {v(2024, 1, 31), {{"Hex - Tri", 2, 10}}}},
               1,
               "Hex - Tri",
               "2 ks"},
        // No sum above 0 (returns in a file written elsewhere): the first album met is named.
        Pripad{"NoSumAboveZeroNamesTheFirstMet",
               {{v(2024, 5), {{"Elán - Hodina", -1, 10}, {"Hex - Tri", 1, 10}}},
                {v(2024, 5), {{"Hex - Tri", -1, 10}}},
                {v(2024, 6), {{"Hex - Tri", 5, 10}}}},
               5,
               "Elán - Hodina",
               "-1 ks"},
        // 0,1 and 0,2 as 32-bit floats add up to the float nearest 0,3, written in full.
        Pripad{"FloatSumShownInFull",
               {{v(2024, 5), {{"Elán - Hodina", 0.1f, 10}, {"Elán - Hodina", 0.2f, 10}}}},
               5,
               "Elán - Hodina",
               "0,300000011920929 ks"}),
    [](const ::testing::TestParamInfo<Pripad>& info) { return std::string(info.param.nazov); });

TEST_F(BestSeller, OpensOnTheCurrentMonthEveryTime)
{
    Otvor({{v(2024, 5), {{"Elán - Hodina", 1, 10}}}, {v(2024, 2), {{"Hex - Tri", 1, 10}}}});
    find->show();
    EXPECT_EQ(ui->ComboBoxMesiac->currentIndex(), 4);
    EXPECT_EQ(ui->ComboBoxMesiac->currentText(), "Máj");
    EXPECT_EQ(ui->StaticTextNazov->text(), "Elán - Hodina");
    ASSERT_TRUE(find->DajPredaje());
    // Only the album sold in May is in the tally; the February purchase adds no entry of its own.
    EXPECT_EQ(find->DajPredaje()->size(), 1u);

    // March has no purchases and is neither of the two months the clock is set to, so the second
    // show() has to move the list itself and cannot pass by keeping the old selection.
    VyberMesiac(3);
    EXPECT_EQ(ui->StaticTextNazov->text(), "Nenájdený");
    QTest::mouseClick(ui->ButtonZrusit, Qt::LeftButton);
    EXPECT_FALSE(find->isVisible());
    EXPECT_FALSE(find->DajPredaje());

    Clock::set(v(2024, 2, 29));
    find->show();
    EXPECT_EQ(ui->ComboBoxMesiac->currentIndex(), 1);
    EXPECT_EQ(ui->StaticTextNazov->text(), "Hex - Tri");
    EXPECT_EQ(ui->StaticTextMnozstvo->text(), "1 ks");
}

// All three ways close the same dialog in turn, so each round also shows that it can be opened
// again after the previous one.
TEST_F(BestSeller, EveryWayOfClosingFreesTheTally)
{
    Otvor({{v(2024, 5), {{"Elán - Hodina", 1, 10}}}});
    const std::vector<std::pair<const char*, std::function<void()>>> sposoby = {
        {"Zrušiť", [&] { QTest::mouseClick(ui->ButtonZrusit, Qt::LeftButton); }},
        {"Escape", [&] { QTest::keyClick(find.get(), Qt::Key_Escape); }},
        {"close box", [&] { find->close(); }},
    };
    for (const auto& [nazov, zatvor] : sposoby) {
        SCOPED_TRACE(nazov);
        find->show();
        // Without this check the last expectation of the loop would also pass for a dialog that
        // never made a tally.
        ASSERT_TRUE(find->DajPredaje());
        ASSERT_FALSE(find->DajPredaje()->empty());
        zatvor();
        EXPECT_FALSE(find->isVisible());
        EXPECT_FALSE(find->DajPredaje());
    }
}

TEST_F(BestSeller, MenuItemRunsTheDialogModally)
{
    Otvor({{v(2024, 5), {{"Elán - Hodina", 2, 10}}}});
    // Hands the form this fixture's dialog, so that the menu item runs the very instance whose
    // controls ui holds.
    form->NastavFormFind(find.get());
    QString nazov;
    QString mnozstvo;
    bool modalny = false;
    // trigger() does not return while the modal dialog is open, so the look inside is scheduled
    // beforehand and runs in the dialog's own event loop. The click at its end closes the dialog
    // and lets trigger() return; the values gathered here are checked after that.
    QTimer::singleShot(0, find.get(), [&] {
        nazov = ui->StaticTextNazov->text();
        mnozstvo = ui->StaticTextMnozstvo->text();
        modalny = find->isModal();
        QTest::mouseClick(ui->ButtonZrusit, Qt::LeftButton);
    });
    widgets::find<QAction>(*form, "BestSeller")->trigger();
    EXPECT_TRUE(modalny);
    EXPECT_EQ(nazov, "Elán - Hodina");
    EXPECT_EQ(mnozstvo, "2 ks");
    EXPECT_FALSE(find->isVisible());
    EXPECT_FALSE(find->DajPredaje());
}

} // namespace
