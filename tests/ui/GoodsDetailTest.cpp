/*
 * Drives the goods detail page as a user would, by clicks and keystrokes, and then compares the
 * widgets, the working copy, the department and the bytes of tovar.dtb. A test first starts the
 * form on a file image with spusti(), acts, and often ends with restartuj() to show that a fresh
 * load gives the same catalogue. Three modes run through the tests: rezim() is 0 for browsing, 1
 * for a new item and 2 for a change. A change marks the old record and appends a new one, so the
 * expected files are built with poZmene() and the offsets with Polia.
 */
#include "GoodsPages.h"
#include "ItemViews.h"

#include "FailingFileSystem.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/LockedFile.h"
#include "storage/DatabazaTovaru.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>

#include <bit>
#include <cstring>
#include <limits>

namespace {

using Icon = platform::Dialogs::Icon;
using Answer = platform::Dialogs::Answer;
using GoodsDetail = GoodsPages;

// Copies the four bytes with memcpy because a field's offset depends on text lengths and need not
// be aligned for a float. The caller must make sure that pozicia + 4 lies within the array; the
// bytes are taken in the order of the machine.
float citajFloat(const QByteArray& bajty, qsizetype pozicia)
{
    float hodnota = 0;
    std::memcpy(&hodnota, bajty.constData() + pozicia, sizeof hodnota);
    return hodnota;
}

// The offsets of the fields that follow the album in a record whose artist and album take a and b bytes.
struct Polia {
    // All three members count bytes, and zaciatok is the record's offset in the whole file. For a
    // record at 5 with one-byte artist and album, the purchase price is at 5 + 13 + 2 = 20, the
    // selling price at 24, the unit price at 28 and the stock at 32. After a change zaciatok is
    // the length of the file before it, since the new record is appended.
    qsizetype zaciatok, a, b;
    qsizetype nakupna() const { return zaciatok + 13 + a + b; }
    qsizetype predajna() const { return zaciatok + 17 + a + b; }
    qsizetype jednotkova() const { return zaciatok + 21 + a + b; }
    qsizetype stav() const { return zaciatok + 25 + a + b; }
};

// The file as it is after a change of the item whose record starts at `stary`: that record marked
// deleted, the changed item appended.
QByteArray poZmene(QByteArray subor, qsizetype stary, const Hudba& zmeneny)
{
    // Marking keeps the file's length, so the appended record starts at the old subor.size(). A
    // second change can therefore pass that size as its `stary`.
    return markedDeleted(subor, stary) + ZaznamTovaru(zmeneny);
}

TEST_F(GoodsDetail, BrowsingStopsAtBothEnds)
{
    // The stock differs per item (1, 2, 3), so a quantity left over from the previous item would
    // show up in the checks below.
    spusti(SuborTovaru({tovar("A", "1", 1), tovar("B", "2", 2), tovar("C", "3", 3)}));
    dvojklikRiadok(0);
    ASSERT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
    EXPECT_FALSE(ui->ButtonPredoslyTovar->isEnabled());
    EXPECT_TRUE(ui->ButtonNasledujuciTovar->isEnabled());

    // One click has to move four things together: the index, the detail fields, the row selected
    // in the list and the stock label beside the list.
    klikni(ui->ButtonNasledujuciTovar);
    EXPECT_EQ(form->DajIndexTovaru(), 1);
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("B - 2"));
    EXPECT_EQ(ui->EditStavNaSklade->text(), QStringLiteral("2,00"));
    EXPECT_EQ(itemViews::currentRow(ui->ListBoxZoznamTovaru), 1);
    EXPECT_EQ(ui->LabelZoznamTovaruNaSklade->text(), QStringLiteral("2,00 ks"));
    EXPECT_TRUE(ui->ButtonPredoslyTovar->isEnabled());
    EXPECT_TRUE(ui->ButtonNasledujuciTovar->isEnabled());

    klikni(ui->ButtonNasledujuciTovar);
    EXPECT_EQ(form->DajIndexTovaru(), 2);
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("C - 3"));
    EXPECT_TRUE(ui->ButtonPredoslyTovar->isEnabled());
    EXPECT_FALSE(ui->ButtonNasledujuciTovar->isEnabled());
    // One more click at the last item must leave the index at 2; browsing neither wraps round to
    // the first item nor runs past the end.
    klikni(ui->ButtonNasledujuciTovar);
    EXPECT_EQ(form->DajIndexTovaru(), 2);

    klikni(ui->ButtonPredoslyTovar);
    klikni(ui->ButtonPredoslyTovar);
    EXPECT_EQ(form->DajIndexTovaru(), 0);
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("A - 1"));
    // The working copy has to follow the browsing as well as the fields do, because a later change
    // starts from it.
    EXPECT_EQ(form->DajPracovnyTovar().DajNazov(), QStringLiteral("A - 1"));
    EXPECT_FALSE(ui->ButtonPredoslyTovar->isEnabled());
    // Browsing shows; every entry field stays closed.
    EXPECT_FALSE(ui->EditInterpret->isEnabled());
    EXPECT_FALSE(ui->ComboBoxZarucnaDoba->isEnabled());
    EXPECT_EQ(rezim(), 0);
}

TEST_F(GoodsDetail, SingleItemCannotBeBrowsed)
{
    // The page is opened by its tab, without choosing a row first, and the single item is already
    // current. With no neighbour on either side both browsing buttons are closed, while changing
    // and deleting stay possible.
    spusti(SuborTovaru({tovar("A", "1")}));
    ui->PageControl->setCurrentWidget(ui->TabSheetUdajeoTovare);
    EXPECT_FALSE(ui->ButtonPredoslyTovar->isEnabled());
    EXPECT_FALSE(ui->ButtonNasledujuciTovar->isEnabled());
    EXPECT_TRUE(ui->ButtonUpravZapis->isEnabled());
    EXPECT_TRUE(ui->ButtonZmazZrus->isEnabled());
}

TEST_F(GoodsDetail, NewItemIsWrittenReadBackAndListed)
{
    // A new item takes its date of manufacture from this clock. The date field is not touched
    // below, so the clock must be set before the item is begun for the stored bytes to be
    // predictable.
    platform::Clock::set(QDateTime(QDate(2003, 4, 3), QTime(0, 0)));
    spusti();
    klikni(ui->ButtonNovyTovar);

    ASSERT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
    EXPECT_EQ(rezim(), 1);
    // While an item is being entered the tabs of the list and of the purchases are hidden; they
    // come back once the item is confirmed.
    EXPECT_FALSE(kartaViditelna(ui->TabSheetZoznamTovaru));
    EXPECT_FALSE(kartaViditelna(ui->TabSheetZoznamNakupov));
    EXPECT_TRUE(kartaViditelna(ui->TabSheetUdajeoTovare));
    // The same button begins a new item and confirms it, and the delete button becomes the cancel
    // button. The captions are the visible sign of the mode, so they are checked along with it.
    EXPECT_EQ(widgets::caption(ui->ButtonNovyPridaj->text()), QStringLiteral("Pridaj"));
    EXPECT_FALSE(ui->ButtonNovyPridaj->isEnabled());
    EXPECT_FALSE(ui->ButtonUpravZapis->isVisible());
    EXPECT_EQ(widgets::caption(ui->ButtonZmazZrus->text()), QStringLiteral("Zrušiť"));
    EXPECT_TRUE(ui->ButtonZmazZrus->isEnabled());
    EXPECT_FALSE(ui->ButtonPredoslyTovar->isEnabled());
    EXPECT_FALSE(ui->ButtonNasledujuciTovar->isEnabled());
    EXPECT_TRUE(ui->EditInterpret->hasFocus());
    // An emptied item.
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral(" - "));
    for (const QLineEdit* cena :
         {ui->EditNakupnaCena, ui->EditPredajnaCena, ui->EditStavNaSklade, ui->EditJednotkovaCena})
        EXPECT_EQ(cena->text(), QStringLiteral("0,00")) << cena->objectName().toStdString();
    EXPECT_EQ(ui->EditDPH->text(), QStringLiteral("0,0"));
    EXPECT_EQ(ui->DateTimePickerDatumVyroby->date(), QDate(2003, 4, 3));
    EXPECT_EQ(ui->ComboBoxZarucnaDoba->currentText(), QStringLiteral("Bez záruky"));
    EXPECT_EQ(ui->ComboBoxNosic->currentIndex(), 0);
    EXPECT_EQ(ui->ComboBoxZaner->currentIndex(), 0);
    EXPECT_TRUE(dialogs.shown.empty());

    // The field already has the focus, so typing starts at once. The title takes up the album
    // while it is still being typed: no Tab follows the "C".
    napis(ui->EditInterpret, "AB");
    QTest::keyClick(ui->EditInterpret, Qt::Key_Tab);
    QTest::keyClicks(ui->EditAlbum, "C");
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("AB - C"));
    vyber(ui->ComboBoxNosic, 3);
    vyber(ui->ComboBoxZaner, 19);
    vymaz(ui->EditNakupnaCena);
    // By the time the VAT field is left, the selling price has been worked out from the other two:
    // 100 with 20 % is 100 × 1.20 = 120,00. Nothing is typed into the selling price itself.
    napis(ui->EditNakupnaCena, "100");
    QTest::keyClick(ui->EditNakupnaCena, Qt::Key_Tab);
    vymaz(ui->EditDPH);
    napis(ui->EditDPH, "20");
    QTest::keyClick(ui->EditDPH, Qt::Key_Tab);
    EXPECT_EQ(ui->EditPredajnaCena->text(), QStringLiteral("120,00"));
    vyber(ui->ComboBoxZarucnaDoba, 10);
    vymaz(ui->EditStavNaSklade);
    napis(ui->EditStavNaSklade, "5");
    napis(ui->EditMernaJednotka, "ks");
    // The unit price is still zero here, which alone keeps the button closed. Typing 120 opens it
    // at once, before the field is left.
    EXPECT_FALSE(ui->ButtonNovyPridaj->isEnabled());
    vymaz(ui->EditJednotkovaCena);
    napis(ui->EditJednotkovaCena, "120");
    EXPECT_TRUE(ui->ButtonNovyPridaj->isEnabled());
    EXPECT_EQ(dialogs.beeps, 0);

    klikni(ui->ButtonNovyPridaj);

    // Exactly the record of the file format's example, appended behind the header.
    EXPECT_EQ(dir.read("tovar.dtb"), QByteArray("TOVAR") + ZaznamPrikladuTovaru());
    EXPECT_EQ(rezim(), 0);
    EXPECT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
    EXPECT_TRUE(kartaViditelna(ui->TabSheetZoznamTovaru));
    EXPECT_TRUE(kartaViditelna(ui->TabSheetZoznamNakupov));
    EXPECT_EQ(widgets::caption(ui->ButtonNovyPridaj->text()), QStringLiteral("Nový tovar"));
    EXPECT_TRUE(ui->ButtonUpravZapis->isVisible());
    EXPECT_EQ(widgets::caption(ui->ButtonUpravZapis->text()), QStringLiteral("Upraviť údaje"));
    EXPECT_TRUE(ui->ButtonUpravZapis->isEnabled());
    EXPECT_EQ(widgets::caption(ui->ButtonZmazZrus->text()), QStringLiteral("Zmaž tovar"));
    EXPECT_FALSE(ui->EditInterpret->isEnabled());
    EXPECT_EQ(form->DajIndexTovaru(), 0);
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("AB - C"));
    ASSERT_EQ(form->DajOddelenie().Tovary().size(), 1u);
    const Hudba* novy = form->DajOddelenie().TovarNaPozicii(0);
    EXPECT_EQ(novy->DajNazov(), QStringLiteral("AB - C"));
    // The first record starts right behind the five bytes of the header "TOVAR". The item must
    // know this position, since a later change or deletion marks the record there.
    EXPECT_EQ(novy->PoziciaZaznamu, 5u);

    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
    EXPECT_EQ(riadky(), QStringList{"AB - C"});
    EXPECT_EQ(ui->LabelZoznamTovaruCena->text(), QStringLiteral("120,00 Sk"));

    // What a restart loads is what the running program holds.
    const QStringList pred = katalog(form->DajOddelenie());
    restartuj();
    EXPECT_EQ(katalog(form->DajOddelenie()), pred);
}

TEST_F(GoodsDetail, NewItemTakesItsPlaceInTheChain)
{
    // The file holds C before A, so the order of the list differs from the order of the records. B
    // is written last but belongs between the two, at index 1.
    spusti(SuborTovaru({tovar("C", "3"), tovar("A", "1")}));
    vyplnNovy("B", "2", "ks", "1");
    klikni(ui->ButtonNovyPridaj);
    EXPECT_EQ(form->DajIndexTovaru(), 1);
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("B - 2"));
    // Browsing reaches the new item's neighbours along the chain.
    klikni(ui->ButtonNasledujuciTovar);
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("C - 3"));
    EXPECT_EQ(itemViews::currentRow(ui->ListBoxZoznamTovaru), 2);
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
    EXPECT_EQ(riadky(), (QStringList{"A - 1", "B - 2", "C - 3"}));

    // The click switches the sorting off, and the list falls back to the order of the records: C,
    // A, B. "0 - 0" would come first in a sorted list; unsorted it goes to the end, at index 3.
    klikni(ui->CheckBoxZoraditTovar);
    vyplnNovy("0", "0", "ks", "1");
    klikni(ui->ButtonNovyPridaj);
    EXPECT_EQ(form->DajIndexTovaru(), 3);
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
    EXPECT_EQ(riadky(), (QStringList{"C - 3", "A - 1", "B - 2", "0 - 0"}));
}

TEST_F(GoodsDetail, ChangeMarksTheOldRecordAndAppendsTheNew)
{
    const std::vector<Hudba> tovary = {tovar("A", "1"), tovar("B", "2"), tovar("C", "3")};
    const QByteArray povodny = SuborTovaru(tovary);
    spusti(povodny);
    // The middle item is changed, so marking the wrong record or dropping a neighbour would be
    // noticed on either side.
    klikniRiadok(1);
    klikni(ui->ButtonUpravit);

    ASSERT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
    EXPECT_EQ(rezim(), 2);
    EXPECT_FALSE(ui->ButtonNovyPridaj->isVisible());
    EXPECT_EQ(widgets::caption(ui->ButtonUpravZapis->text()), QStringLiteral("Zapíš zmeny"));
    EXPECT_TRUE(ui->ButtonUpravZapis->isEnabled());
    EXPECT_EQ(widgets::caption(ui->ButtonZmazZrus->text()), QStringLiteral("Zrušiť"));
    EXPECT_FALSE(kartaViditelna(ui->TabSheetZoznamTovaru));
    EXPECT_FALSE(kartaViditelna(ui->TabSheetZoznamNakupov));
    EXPECT_FALSE(ui->ButtonPredoslyTovar->isEnabled());
    EXPECT_FALSE(ui->ButtonNasledujuciTovar->isEnabled());
    EXPECT_TRUE(ui->EditInterpret->hasFocus());
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("B - 2"));

    // The confirming button follows the text at each step: an empty artist closes it, and one
    // character opens it again without the field being left.
    vymaz(ui->EditInterpret);
    EXPECT_FALSE(ui->ButtonUpravZapis->isEnabled());
    napis(ui->EditInterpret, "D");
    EXPECT_TRUE(ui->ButtonUpravZapis->isEnabled());
    // The working copy takes the artist when the field is left.
    EXPECT_EQ(form->DajPracovnyTovar().DajInterpreta(), QStringLiteral("B"));
    QTest::keyClick(ui->EditInterpret, Qt::Key_Tab);
    EXPECT_EQ(form->DajPracovnyTovar().DajInterpreta(), QStringLiteral("D"));
    EXPECT_EQ(form->DajPracovnyTovar().DajNazov(), QStringLiteral("D - 2"));

    klikni(ui->ButtonUpravZapis);

    Hudba zmeneny = tovary[1];
    zmeneny.NastavInterpreta("D");
    // The record of B starts behind the header and the record of A, hence 5 plus the size of the
    // first record. The files are compared as hex so that a failure shows which bytes differ.
    const QByteArray ocakavany = poZmene(povodny, 5 + ZaznamTovaru(tovary[0]).size(), zmeneny);
    EXPECT_EQ(dir.read("tovar.dtb").toHex(' '), ocakavany.toHex(' '));

    EXPECT_EQ(rezim(), 0);
    EXPECT_EQ(form->DajOddelenie().Tovary().size(), 3u);
    // With the new artist the item sorts behind "C - 3" and moves from index 1 to 2. The page has
    // to follow the item, not stay at the old index.
    EXPECT_EQ(form->DajIndexTovaru(), 2);
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("D - 2"));
    // Marking the old record shifts nothing, so the new one starts where the file used to end. An
    // item that kept its old position would have the already deleted record marked by the next
    // change.
    EXPECT_EQ(form->DajOddelenie().TovarNaPozicii(2)->PoziciaZaznamu, std::uint32_t(povodny.size()));
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
    EXPECT_EQ(riadky(), (QStringList{"A - 1", "C - 3", "D - 2"}));

    const QStringList pred = katalog(form->DajOddelenie());
    restartuj();
    EXPECT_EQ(katalog(form->DajOddelenie()), pred);
}

TEST_F(GoodsDetail, TwoDecimalPriceStaysExactUntilItsTextChanges)
{
    Hudba t = tovar("A", "1");
    // The field rounds to one decimal and shows two, so 12.57 appears as 12,60. The text therefore
    // does not tell the stored value, and reading it back without need would change the price.
    t.NastavNakupnuCenu(12.57f);
    const QByteArray povodny = SuborTovaru({t});
    spusti(povodny);
    ui->PageControl->setCurrentWidget(ui->TabSheetUdajeoTovare);
    EXPECT_EQ(ui->EditNakupnaCena->text(), QStringLiteral("12,60"));

    // This button begins the change when browsing and writes it in edit mode, so its two clicks
    // here do different things.
    klikni(ui->ButtonUpravZapis);
    EXPECT_EQ(form->DajPracovnyTovar().DajNakupnuCenu(), 12.57f);
    napis(ui->EditAlbum, "2");
    QTest::keyClick(ui->EditAlbum, Qt::Key_Tab);
    klikni(ui->ButtonUpravZapis);
    const QByteArray subor = dir.read("tovar.dtb");
    // Typing "2" replaces the old album instead of extending it, so artist and album still take
    // one byte each, as the offsets assume.
    EXPECT_EQ(citajFloat(subor, Polia{povodny.size(), 1, 1}.nakupna()), 12.57f);

    // Typing the same price makes it a value with one decimal.
    klikni(ui->ButtonUpravZapis);
    vymaz(ui->EditNakupnaCena);
    napis(ui->EditNakupnaCena, "12,57");
    // During typing the working copy holds exactly what was typed; the rounding to 12.6 comes when
    // Tab leaves the field.
    EXPECT_EQ(form->DajPracovnyTovar().DajNakupnuCenu(), 12.57f);
    QTest::keyClick(ui->EditNakupnaCena, Qt::Key_Tab);
    EXPECT_EQ(ui->EditNakupnaCena->text(), QStringLiteral("12,60"));
    EXPECT_EQ(form->DajPracovnyTovar().DajNakupnuCenu(), 12.6f);
}

TEST_F(GoodsDetail, LargeValuesShowWithoutChange)
{
    // These values are ones a float holds exactly, so the shown text can be compared digit by
    // digit. From 2^24 on, neighbouring floats are at least 2 apart, and near 123456792 they are 8
    // apart; any arithmetic on the way to the text and back could land on another value.
    Hudba t = tovar("A", "1", 1e7f, "ks", 33563532.0f);
    t.NastavNakupnuCenu(123456792.0f);
    t.NastavPredajnuCenu(3e9f);
    const QByteArray povodny = SuborTovaru({t});
    spusti(povodny);
    ui->PageControl->setCurrentWidget(ui->TabSheetUdajeoTovare);
    EXPECT_EQ(ui->EditNakupnaCena->text(), QStringLiteral("123456792,00"));
    EXPECT_EQ(ui->EditPredajnaCena->text(), QStringLiteral("3000000000,00"));
    EXPECT_EQ(ui->EditStavNaSklade->text(), QStringLiteral("10000000,00"));
    EXPECT_EQ(ui->EditJednotkovaCena->text(), QStringLiteral("33563532,00"));
    EXPECT_EQ(form->DajPracovnyTovar().DajNakupnuCenu(), 123456792.0f);
    EXPECT_EQ(form->DajPracovnyTovar().DajPredajnuCenu(), 3e9f);
    EXPECT_EQ(form->DajPracovnyTovar().DajJednotkovuCenu(), 33563532.0f);
    // Filling the fields from the program must not be treated as a wrong entry by the user,
    // however long the numbers are.
    EXPECT_EQ(dialogs.beeps, 0);

    klikni(ui->ButtonUpravZapis);
    napis(ui->EditAlbum, "2");
    klikni(ui->ButtonUpravZapis);
    const QByteArray subor = dir.read("tovar.dtb");
    // Although only the album was changed, the whole record is written anew. All four numbers have
    // to go through the edit without being rounded or cut to what a user could type.
    const Polia polia{povodny.size(), 1, 1};
    EXPECT_EQ(citajFloat(subor, polia.nakupna()), 123456792.0f);
    EXPECT_EQ(citajFloat(subor, polia.predajna()), 3e9f);
    EXPECT_EQ(citajFloat(subor, polia.stav()), 1e7f);
    EXPECT_EQ(citajFloat(subor, polia.jednotkova()), 33563532.0f);

    // No guard is left behind by showing them: the first keystroke counts.
    klikni(ui->ButtonUpravZapis);
    napis(ui->EditJednotkovaCena, "5");
    EXPECT_EQ(ui->EditJednotkovaCena->text(), QStringLiteral("5"));
    EXPECT_EQ(form->DajPracovnyTovar().DajJednotkovuCenu(), 5.0f);
}

TEST_F(GoodsDetail, DeletionAsksFirstAndMarksOneByte)
{
    const std::vector<Hudba> tovary = {tovar("A", "1", 1), tovar("B", "2", 2)};
    const QByteArray povodny = SuborTovaru(tovary);
    spusti(povodny);
    klikniRiadok(1);

    // No answer has been prepared for this question, and it counts as No. The second attempt
    // prepares Yes first.
    klikni(ui->ButtonZmazTovar);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, Icon::Question);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Odelenie Hudby"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Zmazať tento tovar?"));
    EXPECT_EQ(dialogs.shown[0].buttons, platform::Dialogs::Buttons::YesNo);
    // No: nothing changes.
    EXPECT_EQ(dir.read("tovar.dtb"), povodny);
    EXPECT_EQ(riadky(), (QStringList{"A - 1", "B - 2"}));
    EXPECT_EQ(form->DajIndexTovaru(), 1);

    dialogs.answerNext(Answer::Yes);
    klikni(ui->ButtonZmazTovar);
    // The whole file is compared: apart from the mark at the start of B's record no byte differs,
    // and the length stays the same.
    EXPECT_EQ(dir.read("tovar.dtb"), markedDeleted(povodny, 5 + ZaznamTovaru(tovary[0]).size()));
    EXPECT_EQ(riadky(), QStringList{"A - 1"});
    EXPECT_EQ(ui->LabelTovarPocet->text(), QStringLiteral("1"));
    // The deleted item was the last in the list, so the one before it becomes current. The index,
    // the selected row and the stock label must all agree on it.
    EXPECT_EQ(form->DajIndexTovaru(), 0);
    EXPECT_EQ(itemViews::currentRow(ui->ListBoxZoznamTovaru), 0);
    EXPECT_EQ(ui->LabelZoznamTovaruNaSklade->text(), QStringLiteral("1,00 ks"));
    EXPECT_EQ(aktivna(), ui->TabSheetZoznamTovaru);

    const QStringList pred = katalog(form->DajOddelenie());
    restartuj();
    EXPECT_EQ(katalog(form->DajOddelenie()), pred);
}

TEST_F(GoodsDetail, WithoutACurrentItemNothingCanBeChangedOrDeleted)
{
    spusti(SuborTovaru({tovar("A", "1")}));
    dvojklikRiadok(0);
    // The answer has to be ready before the click, because the question is asked and answered
    // while the click is being handled.
    dialogs.answerNext(Answer::Yes);
    klikni(ui->ButtonZmazZrus);

    // An index of -1 stands for no current item. The detail tab stays visible all the same,
    // because a new item is begun from there.
    EXPECT_EQ(form->DajIndexTovaru(), -1);
    EXPECT_EQ(aktivna(), ui->TabSheetZoznamTovaru);
    EXPECT_EQ(itemViews::rowCount(ui->ListBoxZoznamTovaru), 0);
    EXPECT_FALSE(ui->ButtonUpravit->isEnabled());
    EXPECT_FALSE(ui->ButtonZmazTovar->isEnabled());
    EXPECT_TRUE(kartaViditelna(ui->TabSheetUdajeoTovare));

    ui->PageControl->setCurrentWidget(ui->TabSheetUdajeoTovare);
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral(" - "));
    EXPECT_FALSE(ui->ButtonUpravZapis->isEnabled());
    EXPECT_FALSE(ui->ButtonZmazZrus->isEnabled());

    // Not even a click that gets past the disabled buttons does anything.
    const QByteArray subor = dir.read("tovar.dtb");
    const auto otazky = dialogs.shown.size();
    // Emitting the signal passes over the enabled state of the button, so the handlers themselves
    // must check that there is a current item. Otherwise they would work with index -1.
    emit ui->ButtonUpravZapis->clicked();
    EXPECT_EQ(rezim(), 0);
    emit ui->ButtonZmazZrus->clicked();
    EXPECT_EQ(dialogs.shown.size(), otazky);
    EXPECT_EQ(dir.read("tovar.dtb"), subor);

    // A new item can still be made, and then it is current.
    vyplnNovy("B", "2", "ks", "1");
    klikni(ui->ButtonNovyPridaj);
    // The marked record of the deleted item is still in the file, but it does not count: the new
    // item gets index 0.
    EXPECT_EQ(form->DajIndexTovaru(), 0);
    EXPECT_TRUE(ui->ButtonUpravZapis->isEnabled());
    EXPECT_TRUE(ui->ButtonZmazZrus->isEnabled());
}

TEST_F(GoodsDetail, CancelWritesNothing)
{
    const QByteArray povodny = SuborTovaru({tovar("A", "1", 3)});
    spusti(povodny);
    vyplnNovy("B", "2", "kg", "9");
    // The entry could be confirmed at this point, so it is the cancelling that keeps the file
    // unchanged, not an incomplete item.
    EXPECT_TRUE(ui->ButtonNovyPridaj->isEnabled());
    klikni(ui->ButtonZmazZrus);
    EXPECT_EQ(dir.read("tovar.dtb"), povodny);
    EXPECT_EQ(rezim(), 0);
    EXPECT_EQ(widgets::caption(ui->ButtonZmazZrus->text()), QStringLiteral("Zmaž tovar"));
    EXPECT_EQ(widgets::caption(ui->ButtonNovyPridaj->text()), QStringLiteral("Nový tovar"));
    // After the cancel the page shows the current item again. The stock is read from the working
    // copy too, which must not keep the 9 of the abandoned entry.
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("A - 1"));
    EXPECT_EQ(ui->EditMernaJednotka->text(), QStringLiteral("ks"));
    EXPECT_EQ(form->DajPracovnyTovar().DajStavNaSklade(), 3.0f);
    EXPECT_FALSE(ui->EditInterpret->isEnabled());
    EXPECT_EQ(form->DajOddelenie().Tovary().size(), 1u);

    klikni(ui->ButtonUpravZapis);
    napis(ui->EditInterpret, "xyz");
    // Tab hands "xyz" to the working copy, so cancelling has to restore the copy as well as the
    // texts. If it did not, the next change would begin with the abandoned artist.
    QTest::keyClick(ui->EditInterpret, Qt::Key_Tab);
    klikni(ui->ButtonZmazZrus);
    EXPECT_EQ(dir.read("tovar.dtb"), povodny);
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("A - 1"));
    EXPECT_EQ(form->DajPracovnyTovar().DajInterpreta(), QStringLiteral("A"));
    EXPECT_EQ(widgets::caption(ui->ButtonUpravZapis->text()), QStringLiteral("Upraviť údaje"));
    EXPECT_TRUE(kartaViditelna(ui->TabSheetZoznamTovaru));
    EXPECT_TRUE(kartaViditelna(ui->TabSheetZoznamNakupov));
}

TEST_F(GoodsDetail, CancelInAnEmptyDepartmentShowsAnEmptyPage)
{
    spusti();
    vyplnNovy("B", "2", "kg", "9");
    klikni(ui->ButtonZmazZrus);
    // The empty department's file is the header alone, and it stays so. With no item to go back
    // to, the page is emptied instead of keeping the typed texts.
    EXPECT_EQ(dir.read("tovar.dtb"), QByteArray("TOVAR"));
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral(" - "));
    EXPECT_EQ(ui->EditJednotkovaCena->text(), QStringLiteral("0,00"));
    EXPECT_EQ(form->DajIndexTovaru(), -1);
}

TEST_F(GoodsDetail, ShowingThePageAgainKeepsTheMode)
{
    spusti(SuborTovaru({tovar("A", "1")}));
    vyplnNovy("B", "2", "kg", "9");
    // Only the open basket's tab can be visible beside the detail page now.
    ui->PageControl->setTabVisible(ui->PageControl->indexOf(ui->TabSheetNovyNakup), true);
    ui->PageControl->setCurrentWidget(ui->TabSheetNovyNakup);
    ui->PageControl->setCurrentWidget(ui->TabSheetUdajeoTovare);
    EXPECT_EQ(rezim(), 1);
    EXPECT_EQ(widgets::caption(ui->ButtonNovyPridaj->text()), QStringLiteral("Pridaj"));
    EXPECT_EQ(widgets::caption(ui->ButtonZmazZrus->text()), QStringLiteral("Zrušiť"));
    // Coming back fills the page from the current item and closes the fields, while the mode and
    // the captions remain those of a new item.
    EXPECT_FALSE(ui->EditInterpret->isEnabled());
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("A - 1"));
}

TEST_F(GoodsDetail, ClosingTheFieldsLeavesNoneOfThem)
{
    // A carrier outside the list would complain if it were left.
    spusti(SuborTovaru({tovar("A", "1", 1, "ks", 1, 9)}));
    klikni(ui->ButtonUpravit);
    // The tab is made visible by hand, since switching to it is the way to leave the detail page
    // during a change. Leaving and returning twice covers the fields both when they are open and
    // when they are already closed.
    ui->PageControl->setTabVisible(ui->PageControl->indexOf(ui->TabSheetNovyNakup), true);
    ui->PageControl->setCurrentWidget(ui->TabSheetNovyNakup);
    ui->PageControl->setCurrentWidget(ui->TabSheetUdajeoTovare);
    ui->PageControl->setCurrentWidget(ui->TabSheetNovyNakup);
    ui->PageControl->setCurrentWidget(ui->TabSheetUdajeoTovare);
    EXPECT_EQ(rezim(), 2);
    EXPECT_FALSE(ui->ComboBoxNosic->isEnabled());
    EXPECT_EQ(dialogs.beeps, 0);
    // The comparison uses the application's own palette, so it holds whatever colours the desktop
    // style brings.
    const QColor okno = QApplication::palette().color(QPalette::Base);
    // The search goes through all levels of children, so it also finds the inner widgets of combo
    // boxes and the like. The name prefix picks out the entry fields.
    for (QWidget* pole : ui->TabSheetUdajeoTovare->findChildren<QWidget*>()) {
        if (!pole->isEnabled() && pole->objectName().startsWith(QLatin1String("Edit")) &&
            pole != ui->EditNazovTovaru) {
            EXPECT_EQ(pole->palette().color(QPalette::Base), okno) << pole->objectName().toStdString();
        }
    }
}

TEST_F(GoodsDetail, LongTextsFromAFileAreShownAndStoredWhole)
{
    // Files written elsewhere hold texts longer than the keyboard may enter.
    const QString interpret = QStringLiteral("Spevácky zbor Slovenského rozhlasu a jeho hostia");
    const QString album = QStringLiteral("Vianočné koledy zo všetkých kútov Slovenska, 2. diel");
    const QString jednotka = QStringLiteral("balenie po 12");
    // The texts must really be over the limits of 40, 40 and 10 characters. With shorter ones the
    // rest of the test would pass without showing anything.
    ASSERT_GT(interpret.size(), 40);
    ASSERT_GT(album.size(), 40);
    ASSERT_GT(jednotka.size(), 10);
    const Hudba t = tovar(interpret, album, 1, jednotka);
    const QByteArray povodny = SuborTovaru({t});
    spusti(povodny);
    ui->PageControl->setCurrentWidget(ui->TabSheetUdajeoTovare);
    EXPECT_EQ(ui->EditInterpret->text(), interpret);
    EXPECT_EQ(ui->EditAlbum->text(), album);
    EXPECT_EQ(ui->EditMernaJednotka->text(), jednotka);
    EXPECT_EQ(ui->EditNazovTovaru->text(), interpret + QStringLiteral(" - ") + album);
    EXPECT_EQ(form->DajPracovnyTovar().DajMernuJednotku(), jednotka);

    // Through edit mode and back without a change: the same record again.
    klikni(ui->ButtonUpravZapis);
    EXPECT_EQ(ui->EditAlbum->text(), album);
    klikni(ui->ButtonUpravZapis);
    // Confirming without a change still marks the old record and appends an equal one. The current
    // record now starts at povodny.size(), which is the offset the last comparison marks.
    const QByteArray poPrvej = poZmene(povodny, 5, t);
    EXPECT_EQ(dir.read("tovar.dtb").toHex(' '), poPrvej.toHex(' '));

    // The user may shorten and change such a text, but not make it longer.
    klikni(ui->ButtonUpravZapis);
    zamer(ui->EditAlbum);
    QTest::keyClick(ui->EditAlbum, Qt::Key_End);
    QTest::keyClick(ui->EditAlbum, Qt::Key_Backspace);
    // The album has 52 characters and the backspace leaves 51. That is still over 40, so the "x"
    // is refused and the text stays at 51.
    napis(ui->EditAlbum, "x");
    EXPECT_EQ(ui->EditAlbum->text(), album.chopped(1));
    zamer(ui->EditInterpret);
    QTest::keyClick(ui->EditInterpret, Qt::Key_Home);
    // Selecting one character and typing another keeps the length at 48. That is allowed over the
    // limit, because the text does not grow.
    QTest::keyClick(ui->EditInterpret, Qt::Key_Right, Qt::ShiftModifier);
    napis(ui->EditInterpret, "Ž");
    EXPECT_EQ(ui->EditInterpret->text(), QStringLiteral("Ž") + interpret.mid(1));
    // Once the field has been emptied the old long text gives no more room, and the ordinary limit
    // of 10 applies: "kartón po " is ten characters with its last space.
    vymaz(ui->EditMernaJednotka);
    napis(ui->EditMernaJednotka, "kartón po 24");
    EXPECT_EQ(ui->EditMernaJednotka->text(), QStringLiteral("kartón po "));
    klikni(ui->ButtonUpravZapis);

    Hudba zmeneny = t;
    zmeneny.NastavInterpreta(QStringLiteral("Ž") + interpret.mid(1));
    zmeneny.NastavAlbum(album.chopped(1));
    zmeneny.NastavMernuJednotku(QStringLiteral("kartón po "));
    EXPECT_EQ(dir.read("tovar.dtb").toHex(' '), poZmene(poPrvej, povodny.size(), zmeneny).toHex(' '));
}

// A paste longer than a field takes keeps as much as fits, with a beep, and the item is stored so.
TEST_F(GoodsDetail, ALongPasteKeepsWhatFits)
{
    spusti();
    vyplnNovy("", "", "", "5");
    QString dlhy;
    while (dlhy.size() < 500)
        dlhy += QStringLiteral("Spevácky zbor Slovenského rozhlasu ");
    // The phrase has 35 characters, so the loop ends at 15 × 35 = 525, and the cut brings the text
    // to exactly 500.
    dlhy.truncate(500);
    vloz(ui->EditInterpret, dlhy);
    EXPECT_EQ(ui->EditInterpret->text(), dlhy.left(40));
    EXPECT_EQ(dialogs.beeps, 1);
    // Into a field that holds text, at the cursor: what fits of the paste.
    napis(ui->EditAlbum, "Koledy ");
    vloz(ui->EditAlbum, dlhy);
    // "Koledy " takes 7 of the 40 characters, which leaves 33 for the paste. The text already in
    // the field is not pushed out.
    EXPECT_EQ(ui->EditAlbum->text(), QStringLiteral("Koledy ") + dlhy.left(33));
    EXPECT_EQ(dialogs.beeps, 2);
    // What the files cannot hold goes as before; then the limit.
    vloz(ui->EditMernaJednotka, QStringLiteral("balenie 🎵 po 12 kusov"));
    // Without the note sign two spaces stand side by side: "balenie" and both spaces make 9
    // characters, so just the "p" still fits. Losing characters for two reasons in one paste gives
    // one beep, not two.
    EXPECT_EQ(ui->EditMernaJednotka->text(), QStringLiteral("balenie  p"));
    EXPECT_EQ(dialogs.beeps, 3);
    // A paste that fits whole keeps it all, without a beep.
    vymaz(ui->EditMernaJednotka);
    vloz(ui->EditMernaJednotka, QStringLiteral("kus"));
    EXPECT_EQ(ui->EditMernaJednotka->text(), QStringLiteral("kus"));
    EXPECT_EQ(dialogs.beeps, 3);
    zamer(ui->EditInterpret);
    klikni(ui->ButtonNovyPridaj);

    restartuj();
    ASSERT_EQ(form->DajOddelenie().Tovary().size(), 1u);
    const Hudba* t = form->DajOddelenie().TovarNaPozicii(0);
    EXPECT_EQ(t->DajInterpreta(), dlhy.left(40));
    EXPECT_EQ(t->DajAlbum(), QStringLiteral("Koledy ") + dlhy.left(33));
    EXPECT_EQ(t->DajMernuJednotku(), QStringLiteral("kus"));
}

// Confirming while the focus is still in a field that was typed into, by ways that do not move
// the focus first: the record holds the text the field shows.
struct PotvrdeniePriPisani {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within the suite.
    const char* nazov;
    int rezim;            // the mode confirmed
    // The object name of the button, by which potvrd() finds it in the form. A renamed widget is
    // not caught when compiling but makes the case fail.
    const char* tlacidlo; // the button activated
    // Klik runs the whole click at once, AnimovanyKlik presses now and releases a little later
    // through the event loop, and Obsluha emits just the signal. None of them sends a mouse press,
    // so the focus stays in the field.
    enum Sposob { Klik, AnimovanyKlik, Obsluha } sposob;
};

// GoogleTest finds this function through the type's namespace, so it must stay beside the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const PotvrdeniePriPisani& p, std::ostream* os)
{
    *os << p.nazov;
}

// The fixture already derives from the GoogleTest base class, so just the parameter interface is
// added; TestWithParam would bring in that base a second time.
class ConfirmWhileTyping : public GoodsPages, public ::testing::WithParamInterface<PotvrdeniePriPisani> {
protected:
    // Activates the case's button in the case's way; the page is back in browse mode after it.
    void potvrd(const PotvrdeniePriPisani& p)
    {
        // A failed ASSERT leaves this function but not the test that called it. The callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE.
        auto* tlacidlo = form->findChild<QPushButton*>(p.tlacidlo);
        ASSERT_NE(tlacidlo, nullptr);
        switch (p.sposob) {
        case PotvrdeniePriPisani::Klik:
            tlacidlo->click();
            break;
        case PotvrdeniePriPisani::AnimovanyKlik:
            tlacidlo->animateClick();
            // animateClick() returns before the button is released, so the test has to let events
            // run until the item is confirmed. If the confirmation were refused, the wait would
            // run out and the case would fail here.
            ASSERT_TRUE(QTest::qWaitFor([&] { return rezim() == 0; }));
            break;
        case PotvrdeniePriPisani::Obsluha:
            // The button's handler alone: no press moves the focus first (Enter in the field is
            // the keyboard tests' case).
            emit tlacidlo->clicked();
            break;
        }
    }
};

TEST_P(ConfirmWhileTyping, StoresTheTextTheFieldShows)
{
    const PotvrdeniePriPisani& p = GetParam();
    platform::Clock::set(QDateTime(QDate(2003, 4, 3), QTime(0, 0)));
    const Hudba povodnyTovar = tovar("A", "1");
    const QByteArray povodny = SuborTovaru({povodnyTovar});
    spusti(povodny);
    if (p.rezim == 1)
        vyplnNovy("B", "2", "ks", "5");
    else
        klikni(ui->ButtonUpravit);
    // Entered by Tab, the field's text is selected: "x" replaces it.
    napis(ui->EditAlbum, "x");
    // The case depends on this: had the focus already moved on, the working copy would hold the
    // "x" and the confirmation would have nothing left to take over.
    ASSERT_TRUE(ui->EditAlbum->hasFocus());

    ASSERT_NO_FATAL_FAILURE(potvrd(p));

    EXPECT_EQ(rezim(), 0);
    QByteArray ocakavany;
    // A new item leaves the old bytes alone and adds its record behind them. A change also marks
    // the first record, which starts at 5, right behind the header.
    if (p.rezim == 1) {
        const Hudba novy = zadanyTovar();
        ocakavany = povodny + ZaznamTovaru(novy);
    } else {
        Hudba zmeneny = povodnyTovar;
        zmeneny.NastavAlbum("x");
        ocakavany = poZmene(povodny, 5, zmeneny);
    }
    EXPECT_EQ(dir.read("tovar.dtb").toHex(' '), ocakavany.toHex(' '));
    EXPECT_EQ(ui->EditNazovTovaru->text(), p.rezim == 1 ? QStringLiteral("B - x") : QStringLiteral("A - x"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmWhileTyping,
    ::testing::Values(
        PotvrdeniePriPisani{"NewByClick", 1, "ButtonNovyPridaj", PotvrdeniePriPisani::Klik},
        PotvrdeniePriPisani{"NewByAnimatedClick", 1, "ButtonNovyPridaj", PotvrdeniePriPisani::AnimovanyKlik},
        PotvrdeniePriPisani{"NewByHandler", 1, "ButtonNovyPridaj", PotvrdeniePriPisani::Obsluha},
        PotvrdeniePriPisani{"ChangeByClick", 2, "ButtonUpravZapis", PotvrdeniePriPisani::Klik},
        PotvrdeniePriPisani{"ChangeByHandler", 2, "ButtonUpravZapis", PotvrdeniePriPisani::Obsluha},
        // In edit mode the first button's handler confirms the change too.
        PotvrdeniePriPisani{"ChangeByTheFirstButtonsHandler", 2, "ButtonNovyPridaj",
                            PotvrdeniePriPisani::Obsluha}),
    [](const auto& info) { return std::string(info.param.nazov); });

// A date still waiting for its month when the item is confirmed, by any of the ways: refused as
// leaving the field refuses it, never stored as the part typed so far nor as a nearby day.
using ConfirmWhileTypingADate = ConfirmWhileTyping;

// The alias gives the same fixture a second suite name, so this test gets its own list of cases
// and does not run with the list above.
TEST_P(ConfirmWhileTypingADate, StoresNoDateThatWasNotTyped)
{
    const PotvrdeniePriPisani& p = GetParam();
    // The new item's date is February's, the stored item's April's: neither month has a 31st.
    platform::Clock::set(QDateTime(QDate(2026, 2, 10), QTime(0, 0)));
    Hudba stary = tovar("A", "1");
    stary.NastavDatumVyroby(platform::toDateTimeValue(QDateTime(QDate(2003, 4, 10), QTime(0, 0))));
    spusti(SuborTovaru({stary}));
    if (p.rezim == 1)
        vyplnNovy("B", "2", "ks", "5");
    else
        klikni(ui->ButtonUpravit);
    QDateEdit* datum = ui->DateTimePickerDatumVyroby;
    const QDate predtym = datum->date();
    zamer(datum);
    // Home goes to the start of the date, where the day is typed. A 31st exists neither in
    // February 2026 nor in April 2003, so the text is an unfinished date, and typing it is not yet
    // an error: no beep so far.
    QTest::keyClick(datum, Qt::Key_Home);
    QTest::keyClick(datum, Qt::Key_3);
    QTest::keyClick(datum, Qt::Key_1);
    ASSERT_TRUE(datum->hasFocus());
    ASSERT_EQ(dialogs.beeps, 0);

    ASSERT_NO_FATAL_FAILURE(potvrd(p));
    // Unlike a carrier outside the list, an unfinished date does not stop the confirmation. The
    // item is stored with the date it had before, and one beep tells that the typing was dropped.
    EXPECT_EQ(rezim(), 0);
    EXPECT_EQ(dialogs.beeps, 1);
    restartuj();
    // "B - 2" sorts behind "A - 1", so the new item is at 1, while the changed one is alone at 0.
    const Hudba* ulozeny = form->DajOddelenie().TovarNaPozicii(p.rezim == 1 ? 1 : 0);
    ASSERT_NE(ulozeny, nullptr);
    EXPECT_EQ(platform::fromDateTimeValue(ulozeny->DajDatumVyroby()).date(), predtym);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmWhileTypingADate,
    ::testing::Values(
        PotvrdeniePriPisani{"NewByClick", 1, "ButtonNovyPridaj", PotvrdeniePriPisani::Klik},
        PotvrdeniePriPisani{"NewByAnimatedClick", 1, "ButtonNovyPridaj", PotvrdeniePriPisani::AnimovanyKlik},
        PotvrdeniePriPisani{"NewByHandler", 1, "ButtonNovyPridaj", PotvrdeniePriPisani::Obsluha},
        PotvrdeniePriPisani{"ChangeByClick", 2, "ButtonUpravZapis", PotvrdeniePriPisani::Klik},
        PotvrdeniePriPisani{"ChangeByHandler", 2, "ButtonUpravZapis", PotvrdeniePriPisani::Obsluha},
        PotvrdeniePriPisani{"ChangeByTheFirstButtonsHandler", 2, "ButtonNovyPridaj",
                            PotvrdeniePriPisani::Obsluha}),
    [](const auto& info) { return std::string(info.param.nazov); });

TEST_F(GoodsDetail, ConfirmingCouplesThePriceOfTheFieldBeingTyped)
{
    const QByteArray povodny = SuborTovaru({tovar("A", "1")});
    spusti(povodny);
    klikni(ui->ButtonUpravit);
    vymaz(ui->EditPredajnaCena);
    napis(ui->EditPredajnaCena, "150");
    // click() leaves the focus in the price field, so the purchase price has not been worked out
    // yet. The confirmation must finish the field first, or the record would pair the new selling
    // price with the old purchase price.
    ui->ButtonUpravZapis->click();

    const QByteArray subor = dir.read("tovar.dtb");
    const Polia polia{povodny.size(), 1, 1};
    // The stock is the last of the fields that Polia locates, so four bytes from its offset cover
    // the reads below. If nothing had been appended, the test stops here instead of reading past
    // the end.
    ASSERT_GE(subor.size(), polia.stav() + 4);
    EXPECT_EQ(citajFloat(subor, polia.predajna()), 150.0f);
    // 150 with VAT 20 % is 125 without it.
    EXPECT_EQ(citajFloat(subor, polia.nakupna()), 125.0f);
}

TEST_F(GoodsDetail, ConfirmingStopsAtAFieldThatMayNotBeLeft)
{
    // A carrier outside the list: the field keeps the focus when it is left.
    const QByteArray povodny = SuborTovaru({tovar("A", "1", 1, "ks", 1, 9)});
    spusti(povodny);
    klikni(ui->ButtonUpravit);
    // A valid change waits in another field, so a confirmation that did not stop would have
    // something to write.
    napis(ui->EditAlbum, "x");
    zamer(ui->ComboBoxNosic);
    ui->ButtonUpravZapis->click();

    EXPECT_EQ(dir.read("tovar.dtb"), povodny);
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(rezim(), 2);
    EXPECT_TRUE(ui->ComboBoxNosic->hasFocus());
    EXPECT_EQ(widgets::caption(ui->ButtonUpravZapis->text()), QStringLiteral("Zapíš zmeny"));

    // A click of the mouse: the list refuses to be left when the button is pressed, and the click
    // that follows stores nothing either.
    const int pipnutia = dialogs.beeps;
    klikni(ui->ButtonUpravZapis);
    EXPECT_EQ(dir.read("tovar.dtb"), povodny);
    // Both the press and the click that follows may beep, so the test asks for more beeps than
    // before and not for an exact number.
    EXPECT_GT(dialogs.beeps, pipnutia);
    EXPECT_EQ(rezim(), 2);
    EXPECT_TRUE(ui->ComboBoxNosic->hasFocus());

    // Once a carrier is picked, the same confirmation stores the change.
    vyber(ui->ComboBoxNosic, 3);
    ui->ButtonUpravZapis->click();
    EXPECT_EQ(rezim(), 0);
    // The record holds the album typed before the refusals as well as the carrier picked after
    // them: the refused attempts lost nothing.
    Hudba zmeneny = tovar("A", "x", 1, "ks", 1, 3);
    EXPECT_EQ(dir.read("tovar.dtb").toHex(' '), poZmene(povodny, 5, zmeneny).toHex(' '));
}

TEST_F(GoodsDetail, ConfirmingStopsWhenLeavingTheFieldLeavesTheDataIncomplete)
{
    const QByteArray povodny = SuborTovaru({tovar("A", "1")});
    spusti(povodny);
    vyplnNovy("B", "2", "ks", "5");
    vymaz(ui->EditJednotkovaCena);
    // 0,04 is above zero, so the button is open while the field is being typed in. Leaving the
    // field rounds to one decimal and gives zero. The data must therefore be checked again after
    // the field is left and before anything is written.
    napis(ui->EditJednotkovaCena, "0,04");
    ASSERT_TRUE(ui->ButtonNovyPridaj->isEnabled());
    // Leaving the field shows the price with one decimal: 0,00, which is no price.
    ui->ButtonNovyPridaj->click();

    EXPECT_EQ(dir.read("tovar.dtb"), povodny);
    EXPECT_EQ(rezim(), 1);
    EXPECT_EQ(ui->EditJednotkovaCena->text(), QStringLiteral("0,00"));
    EXPECT_FALSE(ui->ButtonNovyPridaj->isEnabled());
}

// A date of manufacture that the picker cannot show: only a damaged file holds one.
struct PoskodenyDatum {
    const char* nazov;
    double hodnota;
};

void PrintTo(const PoskodenyDatum& d, std::ostream* os)
{
    *os << d.nazov;
}

class DamagedDate : public GoodsPages, public ::testing::WithParamInterface<PoskodenyDatum> {};

TEST_P(DamagedDate, ShowsNoOtherItemsDateAndIsStoredUnchanged)
{
    const double datum = GetParam().hodnota;
    Hudba poskodeny = tovar("B", "2");
    poskodeny.NastavDatumVyroby(datum);
    const QByteArray povodny = SuborTovaru({tovar("A", "1"), poskodeny});
    spusti(povodny);
    QDateEdit* picker = ui->DateTimePickerDatumVyroby;
    dvojklikRiadok(0);
    // Item A's date has to be in the picker first; otherwise a date left over from it could not be
    // told from a correct display of B.
    ASSERT_EQ(picker->date(), QDate(2003, 4, 3));

    klikni(ui->ButtonNasledujuciTovar);
    ASSERT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("B - 2"));
    // For a date it cannot show, the picker falls back to its lowest date, while the working copy
    // keeps the real value. The two differ on purpose, so the picker must not be read back unless
    // the user changes it.
    EXPECT_EQ(picker->date(), picker->minimumDate());
    // The bits are compared because a NaN is not equal even to itself, and because the file must
    // get back exactly the same eight bytes.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(form->DajPracovnyTovar().DajDatumVyroby()),
              std::bit_cast<std::uint64_t>(datum));

    // Changed in nothing, the item keeps the bytes of its date.
    klikni(ui->ButtonUpravZapis);
    EXPECT_EQ(picker->date(), picker->minimumDate());
    klikni(ui->ButtonUpravZapis);
    // The damaged item is second, so its record starts behind the header and the record of A. The
    // appended record equals the old one, date included.
    const QByteArray ocakavany = poZmene(povodny, 5 + ZaznamTovaru(tovar("A", "1")).size(), poskodeny);
    EXPECT_EQ(dir.read("tovar.dtb").toHex(' '), ocakavany.toHex(' '));

    // Back on an item with a date, the picker shows that date again.
    klikni(ui->ButtonPredoslyTovar);
    EXPECT_EQ(picker->date(), QDate(2003, 4, 3));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedDate,
    ::testing::Values(PoskodenyDatum{"NaN", std::bit_cast<double>(std::uint64_t(0x7FF8DEADBEEF0001))},
                      PoskodenyDatum{"Infinity", std::numeric_limits<double>::infinity()},
                      PoskodenyDatum{"MinusInfinity", -std::numeric_limits<double>::infinity()},
                      PoskodenyDatum{"Huge", 1e300}, PoskodenyDatum{"BeyondTheCalendar", 3000001.0},
                      // 1 January 10000 and about 17 BC: real dates, outside what the picker shows
                      PoskodenyDatum{"AfterThePicker", 2958466.0},
                      PoskodenyDatum{"BeforeThePicker", -700000.0}),
    [](const auto& info) { return std::string(info.param.nazov); });

// A write that fails shows why, and leaves the file, the department, the list and the mode as
// they were, so the user can try again.
struct Zlyhanie {
    const char* nazov;
    int rezim; // the mode the action starts in
};

void PrintTo(const Zlyhanie& z, std::ostream* os)
{
    *os << z.nazov;
}

class FailedWrite : public GoodsPages, public ::testing::WithParamInterface<Zlyhanie> {};

TEST_P(FailedWrite, IsReportedAndChangesNothing)
{
    const QByteArray povodny = SuborTovaru({tovar("A", "1"), tovar("B", "2")});
    spusti(povodny);
    klikniRiadok(1);
    const int rezimAkcie = GetParam().rezim;
    if (rezimAkcie == 1)
        vyplnNovy("C", "3", "ks", "5");
    if (rezimAkcie == 2) {
        klikni(ui->ButtonUpravit);
        napis(ui->EditAlbum, "x");
        // Tab hands the album to the working copy before the snapshots are taken, so the change is
        // complete when the write fails.
        QTest::keyClick(ui->EditAlbum, Qt::Key_Tab);
    }
    if (rezimAkcie == 0)
        dialogs.answerNext(Answer::Yes);
    // The snapshots are taken after the entry and just before the failing click, so any difference
    // later comes from the failed write.
    const QStringList katalogPred = katalog(form->DajOddelenie());
    const QStringList riadkyPred = riadky();
    const std::uint32_t poziciaPred = form->DajPracovnyTovar().PoziciaZaznamu;

    // Writes can fail as long as this object lives. It is held by a pointer so that the test can
    // end it halfway and try the same action again.
    auto subory = std::make_unique<FailingFileSystem>();
    // A budget of zero makes the first byte written to this file fail. It is set after the start,
    // so loading and the entry run undisturbed.
    subory->setWriteBudget("tovar.dtb", 0);
    QPushButton* potvrd = rezimAkcie == 1   ? ui->ButtonNovyPridaj
                          : rezimAkcie == 2 ? ui->ButtonUpravZapis
                                            : ui->ButtonZmazTovar;
    klikni(potvrd);

    ASSERT_FALSE(dialogs.shown.empty());
    // The last dialog is taken because a deletion shows its question before the error.
    const auto& chyba = dialogs.shown.back();
    EXPECT_EQ(chyba.icon, Icon::Error);
    EXPECT_EQ(chyba.title, QStringLiteral("Chyba"));
    // The reason of the file layer follows: which file and why.
    EXPECT_TRUE(chyba.text.contains(QStringLiteral("„tovar.dtb“"))) << chyba.text.toStdString();
    EXPECT_TRUE(chyba.text.contains(platform::systemErrorText(ENOSPC))) << chyba.text.toStdString();
    EXPECT_EQ(dir.read("tovar.dtb"), povodny);
    EXPECT_EQ(katalog(form->DajOddelenie()), katalogPred);
    EXPECT_EQ(riadky(), riadkyPred);
    // The mode stays as it was, so a new or changed item remains open with what was typed and can
    // be confirmed again.
    EXPECT_EQ(rezim(), rezimAkcie);
    EXPECT_EQ(form->DajIndexTovaru(), 1);
    // The position must not move to where the record would have been appended, or the second
    // attempt would mark the wrong place.
    EXPECT_EQ(form->DajPracovnyTovar().PoziciaZaznamu, poziciaPred);

    // Once the disk takes writes again, the same click succeeds.
    subory.reset();
    // The deletion asks again on the second attempt, so it needs an answer of its own.
    if (rezimAkcie == 0)
        dialogs.answerNext(Answer::Yes);
    klikni(potvrd);
    EXPECT_EQ(rezim(), 0);
    // This holds for the deletion too, which adds no record but changes the mark of one.
    EXPECT_NE(dir.read("tovar.dtb"), povodny);
    const QStringList po = katalog(form->DajOddelenie());
    restartuj();
    EXPECT_EQ(katalog(form->DajOddelenie()), po);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedWrite,
                         ::testing::Values(Zlyhanie{"ConfirmNew", 1}, Zlyhanie{"ConfirmChange", 2},
                                           Zlyhanie{"Delete", 0}),
                         [](const auto& info) { return std::string(info.param.nazov); });

} // namespace
