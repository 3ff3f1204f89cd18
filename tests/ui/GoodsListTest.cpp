/*
 * Drives the goods list of the form through its widgets: selection, sorting, search, focus changes
 * and double clicks. Each test first calls spusti, with or without a goods file, and then clicks
 * or types through the fixture's helpers. Results are checked both in the widgets and in the
 * form's own state, mainly the index from DajIndexTovaru and the working copy from
 * DajPracovnyTovar, which have to move together. Row numbers refer to the displayed order, which
 * is sorted at start and can differ from the record order in the file.
 */
#include "GoodsPages.h"
#include "ItemViews.h"

#include <QTest>

namespace {

using GoodsList = GoodsPages;

TEST_F(GoodsList, EmptyDepartment)
{
    spusti();
    // With no goods the file holds just the five bytes TOVAR. Records follow them, which is why
    // the first record in the selection test is expected at position 5.
    EXPECT_EQ(dir.read("tovar.dtb"), QByteArray("TOVAR"));
    EXPECT_EQ(aktivna(), ui->TabSheetZoznamTovaru);
    EXPECT_EQ(itemViews::rowCount(ui->ListBoxZoznamTovaru), 0);
    EXPECT_EQ(ui->LabelTovarPocet->text(), QStringLiteral("0"));
    for (const QLabel* label : {ui->LabelZoznamTovaruNaSklade, ui->LabelZoznamTovaruCena,
                                ui->LabelNakupovaneMnozstvoJednotka, ui->LabelNosic})
        EXPECT_TRUE(label->text().isEmpty()) << label->objectName().toStdString();
    for (const QLineEdit* edit : {ui->EditNajdiTovar, ui->EditNakupovaneMnozstvo}) {
        EXPECT_FALSE(edit->isEnabled()) << edit->objectName().toStdString();
        EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
    }
    EXPECT_FALSE(ui->ButtonUpravit->isEnabled());
    EXPECT_FALSE(ui->ButtonZmazTovar->isEnabled());
    EXPECT_FALSE(ui->ButtonPridajDoNakupu->isEnabled());
    EXPECT_FALSE(ui->ButtonNajdiTovar->isEnabled());
    EXPECT_TRUE(ui->ButtonNovyTovar->isEnabled());
    // -1 stands for no selected item; the detail tab stays hidden in that state.
    EXPECT_EQ(form->DajIndexTovaru(), -1);
    EXPECT_FALSE(kartaViditelna(ui->TabSheetUdajeoTovare));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.beeps, 0);
}

TEST_F(GoodsList, SelectionFillsTheLabelsAndTheWorkingCopy)
{
    // The arguments come back in the checks below: the first two joined as "Elán - Hodina
    // slovenčiny", then the stock 12 with its unit as "12,00 ks", the price as "120,00 Sk" and
    // carrier 3 as "CD".
    Hudba cd = tovar("Elán", "Hodina slovenčiny", 12, "ks", 120, 3);
    cd.NastavNakupnuCenu(12.57f);
    Hudba bez = tovar("Team", "Voda", 2.5f, "bal", 99.99f, 0);
    Hudba chybny = tovar("Modus", "Úsmev", 1, "ks", 1, 9);
    // Written out of alphabetical order on purpose: "Team - Voda" is the first record but the last
    // row, so a mix-up of row and record position shows up.
    spusti(SuborTovaru({bez, cd, chybny}));

    ASSERT_EQ(riadky(), (QStringList{"Elán - Hodina slovenčiny", "Modus - Úsmev", "Team - Voda"}));
    EXPECT_EQ(ui->LabelTovarPocet->text(), QStringLiteral("3"));
    // The first row is selected at start and shown.
    EXPECT_EQ(form->DajIndexTovaru(), 0);
    EXPECT_EQ(ui->LabelZoznamTovaruNaSklade->text(), QStringLiteral("12,00 ks"));
    EXPECT_EQ(ui->LabelZoznamTovaruCena->text(), QStringLiteral("120,00 Sk"));
    EXPECT_EQ(ui->LabelNosic->text(), QStringLiteral("CD"));
    EXPECT_EQ(ui->LabelNakupovaneMnozstvoJednotka->text(), QStringLiteral("ks"));
    EXPECT_TRUE(ui->ButtonUpravit->isEnabled());
    EXPECT_TRUE(ui->ButtonZmazTovar->isEnabled());
    EXPECT_TRUE(kartaViditelna(ui->TabSheetUdajeoTovare));
    EXPECT_TRUE(ui->ListBoxZoznamTovaru->hasFocus());
    // The copy is exact, the price with two decimals and the record position included.
    EXPECT_EQ(form->DajPracovnyTovar().DajNakupnuCenu(), 12.57f);
    EXPECT_EQ(form->DajPracovnyTovar().PoziciaZaznamu,
              form->DajOddelenie().TovarNaPozicii(0)->PoziciaZaznamu);
    // The quantity edit is rewritten from the quantity, which stays 0 here.
    EXPECT_EQ(ui->EditNakupovaneMnozstvo->text(), QStringLiteral("0,00"));
    EXPECT_FALSE(ui->ButtonPridajDoNakupu->isEnabled());

    klikniRiadok(2);
    EXPECT_EQ(form->DajIndexTovaru(), 2);
    EXPECT_EQ(ui->LabelZoznamTovaruNaSklade->text(), QStringLiteral("2,50 bal"));
    EXPECT_EQ(ui->LabelZoznamTovaruCena->text(), QStringLiteral("99,99 Sk"));
    EXPECT_EQ(ui->LabelNosic->text(), QString());
    EXPECT_EQ(form->DajPracovnyTovar().DajNazov(), QStringLiteral("Team - Voda"));
    // Row 2 is the first record of the file, directly behind the five-byte header.
    EXPECT_EQ(form->DajPracovnyTovar().PoziciaZaznamu, 5u);

    // A carrier number outside the list reads as no carrier; the keyboard selects as well.
    QTest::keyClick(ui->ListBoxZoznamTovaru, Qt::Key_Up);
    EXPECT_EQ(form->DajIndexTovaru(), 1);
    EXPECT_EQ(ui->LabelNosic->text(), QString());
    // The label is blank for carrier 9, yet the working copy keeps the number, so an unknown value
    // is not lost by selecting the item.
    EXPECT_EQ(form->DajPracovnyTovar().DajNosic(), 9);
}

TEST_F(GoodsList, SelectionWhileABasketIsOpenKeepsTheDetailTabHidden)
{
    spusti(SuborTovaru({tovar("A", "1"), tovar("B", "2")}));
    ASSERT_TRUE(kartaViditelna(ui->TabSheetUdajeoTovare));
    // What opening a basket does to the tabs.
    ui->PageControl->setTabVisible(ui->PageControl->indexOf(ui->TabSheetNovyNakup), true);
    ui->PageControl->setTabVisible(ui->PageControl->indexOf(ui->TabSheetUdajeoTovare), false);
    // With no basket tab showing, a selection makes the detail tab visible, as at start. Here the
    // index must change while the tab stays hidden.
    klikniRiadok(1);
    EXPECT_EQ(form->DajIndexTovaru(), 1);
    EXPECT_FALSE(kartaViditelna(ui->TabSheetUdajeoTovare));
    // The detail page still opens on a double click.
    dvojklikRiadok(0);
    EXPECT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("A - 1"));
}

TEST_F(GoodsList, SortingOnAndOff)
{
    // The stock equals the place in the file, 1 to 4, so the stock label tells which record is
    // shown even where names differ by case alone.
    spusti(SuborTovaru({tovar("B", "2", 1), tovar("a", "1", 2), tovar("C", "3", 3), tovar("A", "1", 4)}));
    // Letter case is ignored and equal names keep their file order: "a - 1" (stock 2) comes before
    // "A - 1" (stock 4).
    EXPECT_EQ(riadky(), (QStringList{"a - 1", "A - 1", "B - 2", "C - 3"}));

    // Starts from the last row, so that ending on row 0 after the switch is a real change.
    klikniRiadok(3);
    EXPECT_EQ(form->DajIndexTovaru(), 3);
    klikni(ui->CheckBoxZoraditTovar);
    EXPECT_FALSE(ui->CheckBoxZoraditTovar->isChecked());
    EXPECT_FALSE(form->DajOddelenie().ZoraditTovar());
    EXPECT_EQ(riadky(), (QStringList{"B - 2", "a - 1", "C - 3", "A - 1"}));
    // Every switch ends on the first row, shown.
    EXPECT_EQ(itemViews::currentRow(ui->ListBoxZoznamTovaru), 0);
    EXPECT_EQ(form->DajIndexTovaru(), 0);
    EXPECT_EQ(ui->LabelZoznamTovaruNaSklade->text(), QStringLiteral("1,00 ks"));
    EXPECT_EQ(form->DajPracovnyTovar().DajNazov(), QStringLiteral("B - 2"));

    klikniRiadok(2);
    klikni(ui->CheckBoxZoraditTovar);
    EXPECT_TRUE(form->DajOddelenie().ZoraditTovar());
    EXPECT_EQ(riadky(), (QStringList{"a - 1", "A - 1", "B - 2", "C - 3"}));
    EXPECT_EQ(form->DajIndexTovaru(), 0);
    EXPECT_EQ(ui->LabelZoznamTovaruNaSklade->text(), QStringLiteral("2,00 ks"));
}

struct Hladanie {
    const char* nazov;
    // UTF-8, converted with fromUtf8 before it is typed.
    const char* text;
    int zaciatok;             // the selected row before the search, -1 for none
    std::vector<int> najdene; // the selected row after each click
};

// Found by GoogleTest through argument-dependent lookup, so it has to stay in the namespace of
// Hladanie. Failures then print the case name instead of raw bytes.
void PrintTo(const Hladanie& h, std::ostream* os)
{
    *os << h.nazov;
}

class Search : public GoodsPages, public ::testing::WithParamInterface<Hladanie> {};

TEST_P(Search, WalksDownThroughTheMatches)
{
    // Sorting puts the records in stock order 3, 2, 4, 5, 1. "Č" has to sort before "E"; by plain
    // character codes it would land behind "xyz".
    spusti(SuborTovaru({tovar("xyz", "abcd", 1), tovar("Čechomor", "Proměny", 2),
                        tovar("ČECHOMOR", "Live", 3), tovar("Elán", "Abc", 4), tovar("Team", "Voda", 5)}));
    // The expected rows of the cases are indexes into this order, so a different order ends the
    // test here.
    ASSERT_EQ(riadky(), (QStringList{"ČECHOMOR - Live", "Čechomor - Proměny", "Elán - Abc", "Team - Voda",
                                     "xyz - abcd"}));
    const Hladanie& h = GetParam();
    // The start selects row 0, so -1 needs the selection cleared. Otherwise row 0 would be skipped
    // as the selected row and "čechomor" would first stop at row 1.
    if (h.zaciatok >= 0)
        klikniRiadok(h.zaciatok);
    else
        ui->ListBoxZoznamTovaru->clearSelection();

    napis(ui->EditNajdiTovar, QString::fromUtf8(h.text));
    ASSERT_TRUE(ui->ButtonNajdiTovar->isEnabled());
    for (int ocakavany : h.najdene) {
        klikni(ui->ButtonNajdiTovar);
        // Each click searches on from the row reached before, so after a wrong row the remaining
        // expectations would mean nothing.
        ASSERT_EQ(itemViews::currentRow(ui->ListBoxZoznamTovaru), ocakavany);
        EXPECT_EQ(form->DajIndexTovaru(), ocakavany);
        EXPECT_EQ(form->DajPracovnyTovar().DajNazov(), riadky()[ocakavany]);
        // The stocks are whole numbers, so "%1,00 ks" gives the label text: row 0 has stock 3 and
        // reads "3,00 ks".
        EXPECT_EQ(ui->LabelZoznamTovaruNaSklade->text(),
                  QStringLiteral("%1,00 ks")
                      .arg(form->DajOddelenie().TovarNaPozicii(ocakavany)->DajStavNaSklade()));
    }
    // A search without a match is silent too: the selection stays, with no dialog and no beep.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.beeps, 0);
}

// The rows are those of the sorted list. "ABC" from row 0 stops at "Elán - Abc" (2), then "xyz -
// abcd" (4), and a third click stays on 4. The case name becomes part of the test name, so it must
// be unique and made of ASCII letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Search,
                         ::testing::Values(
                             // letter case ignored, the selected row itself is never a candidate
                             Hladanie{"CaseIgnored", "ABC", 0, {2, 4, 4}},
                             // accented capitals lowered as well; walks down, stays on the last match
                             Hladanie{"Accents", "čechomor", -1, {0, 1, 1}},
                             Hladanie{"AccentedCapitals", "ČECH", 0, {1, 1}},
                             // with no row selected the search starts at the top
                             Hladanie{"FromNoSelection", "voda", -1, {3, 3}},
                             // no wrap: a match above the selection is not found
                             Hladanie{"NoWrap", "Elán", 3, {3}}, Hladanie{"LastRow", "a", 4, {4}},
                             Hladanie{"NotFound", "Beatles", 1, {1}}),
                         [](const auto& info) { return std::string(info.param.nazov); });

TEST_F(GoodsList, SearchButtonFollowsTheSearchText)
{
    spusti(SuborTovaru({tovar("A", "B")}));
    EXPECT_FALSE(ui->ButtonNajdiTovar->isEnabled());
    napis(ui->EditNajdiTovar, "b");
    EXPECT_TRUE(ui->ButtonNajdiTovar->isEnabled());
    vymaz(ui->EditNajdiTovar);
    EXPECT_FALSE(ui->ButtonNajdiTovar->isEnabled());
}

TEST_F(GoodsList, LeavingAListEditRestoresItsColourAndRewritesTheQuantity)
{
    spusti(SuborTovaru({tovar("A", "B")}));
    // Read before the edit gets the focus, because the focus changes the colour.
    const QColor zaklad = ui->EditNajdiTovar->palette().color(QPalette::Base);
    zamer(ui->EditNajdiTovar);
    EXPECT_NE(ui->EditNajdiTovar->palette().color(QPalette::Base), zaklad);
    // Emptied from code while the focus is in the search edit. The "0,00" below therefore shows
    // that leaving one edit rewrites the other from the stored quantity.
    ui->EditNakupovaneMnozstvo->setText(QString());
    QTest::keyClick(ui->EditNajdiTovar, Qt::Key_Tab);
    EXPECT_EQ(ui->EditNajdiTovar->palette().color(QPalette::Base), zaklad);
    EXPECT_EQ(ui->EditNakupovaneMnozstvo->text(), QStringLiteral("0,00"));
}

TEST_F(GoodsList, DoubleClickOpensTheDetailPageOnTheSelectedItem)
{
    spusti(SuborTovaru({tovar("A", "1"), tovar("B", "2"), tovar("C", "3")}));
    // Row 0 is selected at start, so the double click on row 1 has to move the selection as well
    // as open the page.
    dvojklikRiadok(1);
    EXPECT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
    EXPECT_EQ(rezim(), 0);
    EXPECT_EQ(form->DajIndexTovaru(), 1);
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("B - 2"));
    // The page opens for viewing: the item is filled in, but this edit is disabled.
    EXPECT_FALSE(ui->EditInterpret->isEnabled());
}

} // namespace
