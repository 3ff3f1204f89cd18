#include "ResultCheck.h"
#include "ui/Main.h"

#include "ShownMainWindow.h"

#include "FailingFileSystem.h"
#include "ItemViews.h"
#include "SalesSupport.h"
#include "ScriptedDialogs.h"
#include "WorkDir.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/LockedFile.h"
#include "storage/DatabazaNakupov.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using platform::Clock;

QStringList viditelneZalozky(const QTabWidget* strany)
{
    QStringList out;
    for (int i = 0; i < strany->count(); ++i)
        if (strany->isTabVisible(i))
            out << strany->tabText(i);
    return out;
}

QStringList riadok(const QAbstractItemView* view, int i)
{
    return itemViews::rowTexts(view, i);
}

const QStringList BezKosika{"Zoznam tovaru", "Údaje o tovare", "Zoznam nákupov"};
const QStringList SKosikom{"Zoznam tovaru", "Nový nákup"};

class Basket : public ShownMainWindow {
protected:
    void SetUp() override
    {
        Clock::set(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        // In name order: "Elán - Hodina slovenčiny" at 0, "Hex - Tri" at 1.
        spusti(SuborTovaru(
            {TovarNaPredaj("Hex", "Tri", 3, 99.5f), TovarNaPredaj("Elán", "Hodina slovenčiny", 10, 120.5f)}));
    }
    // (Re)starts the program on the given goods file.
    void spusti(const QByteArray& tovary)
    {
        form.reset();
        dir.write("tovar.dtb", tovary);
        ShownMainWindow::spusti();
    }
    void klikni(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
};

TEST_F(Basket, WholeSaleReachesTheFileAndThePurchaseList)
{
    const QByteArray tovarPredtym = dir.read("tovar.dtb");

    VyberTovar(*form, 0);
    ZadajMnozstvo(*form, "2");
    EXPECT_EQ(form->DajNakupovaneMnozstvo(), 2.0f);
    ASSERT_TRUE(ui->ButtonPridajDoNakupu->isEnabled());
    klikni(ui->ButtonPridajDoNakupu);

    EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetNovyNakup);
    EXPECT_EQ(viditelneZalozky(ui->PageControl), SKosikom);
    EXPECT_EQ(ui->LabelPoloziekvNakupe->text(), "1");
    EXPECT_EQ(ui->LabelNovyNakupCenaCelkom->text(), "241,00 Sk");
    EXPECT_TRUE(ui->ButtonNovyNakupOK->isEnabled());

    // The same goods again make a second line; the quantity stays, rewritten by the goods list.
    klikni(ui->ButtonDalsiTovar);
    EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetZoznamTovaru);
    EXPECT_EQ(ui->EditNakupovaneMnozstvo->text(), "2,00");
    klikni(ui->ButtonPridajDoNakupu);
    klikni(ui->ButtonDalsiTovar);
    VyberTovar(*form, 1);
    EXPECT_EQ(ui->EditNakupovaneMnozstvo->text(), "2,00");
    EXPECT_TRUE(ui->ButtonPridajDoNakupu->isEnabled());
    ZadajMnozstvo(*form, "1,5");
    klikni(ui->ButtonPridajDoNakupu);

    EXPECT_EQ(ui->LabelPoloziekvNakupe->text(), "3");
    EXPECT_EQ(ui->LabelNovyNakupCenaCelkom->text(), "631,30 Sk");
    ASSERT_EQ(itemViews::rowCount(ui->ListViewNovyNakup), 3);
    EXPECT_EQ(riadok(ui->ListViewNovyNakup, 0), (QStringList{"Elán - Hodina slovenčiny", "2,00", "120,50"}));
    EXPECT_EQ(riadok(ui->ListViewNovyNakup, 1), (QStringList{"Elán - Hodina slovenčiny", "2,00", "120,50"}));
    EXPECT_EQ(riadok(ui->ListViewNovyNakup, 2), (QStringList{"Hex - Tri", "1,50", "99,50"}));
    EXPECT_EQ(itemViews::cellAlignment(ui->ListViewNovyNakup, 2, 2), int(Qt::AlignRight | Qt::AlignVCenter));

    // Confirmed five minutes later, the purchase keeps the moment its basket was opened.
    Clock::set(QDateTime(QDate(2024, 3, 5), QTime(10, 5)));
    klikni(ui->ButtonNovyNakupOK);

    EXPECT_EQ(dir.read("nakupy.dtb"),
              "NAKUP" +
                  hexBytes("67 00 00 00 55 55 55 55 8d 25 e6 40 00 d0 1d 44 03 00 00 00"
                           " 21 45 6c e1 6e 20 2d 20 48 6f 64 69 6e 61 20 73 6c 6f 76 65 6e e8 69 6e 79 00"
                           " 00 00 00 40 00 00 f1 42"
                           " 21 45 6c e1 6e 20 2d 20 48 6f 64 69 6e 61 20 73 6c 6f 76 65 6e e8 69 6e 79 00"
                           " 00 00 00 40 00 00 f1 42"
                           " 12 48 65 78 20 2d 20 54 72 69 00 00 00 c0 3f 00 00 c7 42"));

    ASSERT_EQ(form->DajOddelenie().Nakupy().size(), 1u);
    const Nakup& ulozeny = *form->DajOddelenie().Nakupy()[0];
    EXPECT_EQ(platform::formatPurchaseDateTime(ulozeny.DajDatumNakupu()), "5.3.2024 10:00:00");
    EXPECT_EQ(ulozeny.DajCenuCelkom(), 631.25f);
    ASSERT_TRUE(ulozeny.MaZoznamPoloziek());
    EXPECT_EQ(ulozeny.Polozky().size(), 3u);
    EXPECT_FALSE(form->DajNovyNakup().MaZoznamPoloziek());

    // The purchase list shows it, nothing selected, no lines.
    EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetZoznamNakupov);
    EXPECT_EQ(viditelneZalozky(ui->PageControl), BezKosika);
    EXPECT_EQ(ui->LabelPocetNakupov->text(), "1");
    ASSERT_EQ(itemViews::rowCount(ui->ListViewZoznamNakupov), 1);
    EXPECT_EQ(riadok(ui->ListViewZoznamNakupov, 0), (QStringList{"5.3.2024 10:00:00", "631,30"}));
    EXPECT_TRUE(itemViews::selectedRows(ui->ListViewZoznamNakupov).isEmpty());
    EXPECT_EQ(itemViews::rowCount(ui->ListViewPolozkyNakupu), 0);

    // A sale changes no stock.
    EXPECT_EQ(dir.read("tovar.dtb"), tovarPredtym);
    EXPECT_EQ(form->DajOddelenie().TovarNaPozicii(0)->DajStavNaSklade(), 10.0f);
    EXPECT_EQ(form->DajOddelenie().TovarNaPozicii(1)->DajStavNaSklade(), 3.0f);
    EXPECT_TRUE(dialogs.shown.empty());

    // What a restart loads is what the department received.
    const double datum = ulozeny.DajDatumNakupu();
    form.reset();
    TMainForm znova;
    ASSERT_EQ(znova.DajOddelenie().Nakupy().size(), 1u);
    EXPECT_EQ(znova.DajOddelenie().Nakupy()[0]->DajDatumNakupu(), datum);
    EXPECT_EQ(znova.DajOddelenie().Nakupy()[0]->DajCenuCelkom(), 631.25f);
}

TEST_F(Basket, AddingGivesTheFocusToTheNextGoodsButton)
{
    aktivuj();
    VyberTovar(*form, 0);
    ZadajMnozstvo(*form, "1");
    klikni(ui->ButtonPridajDoNakupu);
    EXPECT_EQ(QApplication::focusWidget(), ui->ButtonDalsiTovar);
}

struct PripadMnozstva {
    const char* napisane;
    float naSklade;
    float mnozstvo;
    const char* text;
    bool povolene;
    int pipnutia;
};

void PrintTo(const PripadMnozstva& p, std::ostream* os)
{
    *os << '"' << p.napisane << "\" with " << p.naSklade << " in stock";
}

class BasketQuantity : public Basket, public ::testing::WithParamInterface<PripadMnozstva> {};

TEST_P(BasketQuantity, EnablesAddingOnlyForAQuantityInStock)
{
    const PripadMnozstva& p = GetParam();
    spusti(SuborTovaru({TovarNaPredaj("Elán", "Hodina slovenčiny", p.naSklade, 120.5f)}));
    VyberTovar(*form, 0);
    ZadajMnozstvo(*form, "3");
    ZadajMnozstvo(*form, QString::fromUtf8(p.napisane));

    EXPECT_EQ(form->DajNakupovaneMnozstvo(), p.mnozstvo);
    EXPECT_EQ(ui->EditNakupovaneMnozstvo->text(), QString::fromUtf8(p.text));
    EXPECT_EQ(ui->ButtonPridajDoNakupu->isEnabled(), p.povolene);
    EXPECT_EQ(dialogs.beeps, p.pipnutia);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BasketQuantity,
    ::testing::Values(
        PripadMnozstva{"0", 5, 0, "0", false, 0}, PripadMnozstva{"", 5, 0, "", false, 0},
        PripadMnozstva{"5,01", 5, 5.01f, "5,01", false, 0}, PripadMnozstva{"6", 5, 6, "6", false, 0},
        PripadMnozstva{"5", 5, 5, "5", true, 0}, PripadMnozstva{"2,5", 2.5f, 2.5f, "2,5", true, 0},
        PripadMnozstva{"0,01", 5, 0.01f, "0,01", true, 0}, PripadMnozstva{"1.5", 5, 1.5f, "1.5", true, 0},
        // A third decimal brings back the previous quantity, without a beep.
        PripadMnozstva{"1,234", 5, 1.23f, "1,23", true, 0},
        // A letter is removed with a beep, and the cleaned value written back.
        PripadMnozstva{"1a", 5, 1, "1,00", true, 1}, PripadMnozstva{"4,2,", 5, 4.2f, "4,20", true, 1},
        PripadMnozstva{"x", 5, 0, "0,00", false, 1}));

TEST_F(Basket, RewritingTheQuantityKeepsOneDecimal)
{
    // "Hex - Tri" with only 1 in stock.
    spusti(SuborTovaru(
        {TovarNaPredaj("Hex", "Tri", 1, 99.5f), TovarNaPredaj("Elán", "Hodina slovenčiny", 10, 120.5f)}));
    aktivuj();
    VyberTovar(*form, 0);
    EXPECT_EQ(ui->EditNakupovaneMnozstvo->text(), "0,00");
    EXPECT_FALSE(ui->ButtonPridajDoNakupu->isEnabled());

    ZadajMnozstvo(*form, "1,24");
    EXPECT_EQ(form->DajNakupovaneMnozstvo(), 1.24f);
    // Leaving the field checks the quantity.
    ui->EditNakupovaneMnozstvo->setFocus(Qt::TabFocusReason);
    ui->ListBoxZoznamTovaru->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ui->EditNakupovaneMnozstvo->text(), "1,20");
    EXPECT_EQ(form->DajNakupovaneMnozstvo(), 1.2f);
    EXPECT_TRUE(ui->ButtonPridajDoNakupu->isEnabled());

    // Checked against the stock of the item selected next, without being reset.
    VyberTovar(*form, 1);
    EXPECT_EQ(form->DajNakupovaneMnozstvo(), 1.2f);
    EXPECT_FALSE(ui->ButtonPridajDoNakupu->isEnabled());
    EXPECT_EQ(dialogs.beeps, 0);
}

TEST_F(Basket, EachAddIsCheckedAgainstTheWholeStock)
{
    VyberTovar(*form, 1); // 3 in stock
    ZadajMnozstvo(*form, "2");
    klikni(ui->ButtonPridajDoNakupu);
    klikni(ui->ButtonDalsiTovar);
    EXPECT_TRUE(ui->ButtonPridajDoNakupu->isEnabled());
    klikni(ui->ButtonPridajDoNakupu);
    EXPECT_EQ(ui->LabelPoloziekvNakupe->text(), "2");
    EXPECT_EQ(ui->LabelNovyNakupCenaCelkom->text(), "398,00 Sk");
}

TEST_F(Basket, NewPurchaseButtonOpensAnEmptyBasketOnTheGoodsList)
{
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
    klikni(ui->ButtonNovyNakup);

    EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetZoznamTovaru);
    EXPECT_EQ(viditelneZalozky(ui->PageControl), SKosikom);
    ASSERT_TRUE(form->DajNovyNakup().MaZoznamPoloziek());
    EXPECT_TRUE(form->DajNovyNakup().Polozky().empty());
    EXPECT_EQ(ui->LabelPoloziekvNakupe->text(), "0");
    EXPECT_EQ(ui->LabelNovyNakupCenaCelkom->text(), "0,00 Sk");
    EXPECT_EQ(itemViews::rowCount(ui->ListViewNovyNakup), 0);
    EXPECT_FALSE(ui->ButtonNovyNakupOK->isEnabled());

    // The basket's date is the moment it was opened, not the first add.
    Clock::set(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    VyberTovar(*form, 0);
    ZadajMnozstvo(*form, "1");
    klikni(ui->ButtonPridajDoNakupu);
    EXPECT_EQ(platform::formatPurchaseDateTime(form->DajNovyNakup().DajDatumNakupu()), "5.3.2024 10:00:00");
}

TEST_F(Basket, NewPurchaseWhileABasketIsOpenDiscardsItsLines)
{
    VyberTovar(*form, 0);
    ZadajMnozstvo(*form, "1");
    klikni(ui->ButtonPridajDoNakupu);
    Clock::set(QDateTime(QDate(2024, 3, 5), QTime(11, 0)));
    ui->ButtonNovyNakup->click();

    ASSERT_TRUE(form->DajNovyNakup().MaZoznamPoloziek());
    EXPECT_TRUE(form->DajNovyNakup().Polozky().empty());
    EXPECT_EQ(form->DajNovyNakup().DajCenuCelkom(), 0.0f);
    EXPECT_EQ(platform::formatPurchaseDateTime(form->DajNovyNakup().DajDatumNakupu()), "5.3.2024 11:00:00");
    EXPECT_EQ(ui->LabelPoloziekvNakupe->text(), "0");
}

TEST_F(Basket, CancelWritesNothing)
{
    VyberTovar(*form, 0);
    ZadajMnozstvo(*form, "2");
    klikni(ui->ButtonPridajDoNakupu);
    klikni(ui->ButtonZrusNakup);

    EXPECT_EQ(dir.read("nakupy.dtb"), "NAKUP");
    EXPECT_TRUE(form->DajOddelenie().Nakupy().empty());
    EXPECT_FALSE(form->DajNovyNakup().MaZoznamPoloziek());
    EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetZoznamNakupov);
    EXPECT_EQ(viditelneZalozky(ui->PageControl), BezKosika);
    EXPECT_EQ(ui->LabelPocetNakupov->text(), "0");
}

TEST_F(Basket, FailedWriteKeepsTheBasketForAnotherTry)
{
    VyberTovar(*form, 0);
    ZadajMnozstvo(*form, "2");
    klikni(ui->ButtonPridajDoNakupu);
    klikni(ui->ButtonPridajDoNakupu);

    auto subory = std::make_unique<FailingFileSystem>();
    subory->setWriteBudget("nakupy.dtb", 30);
    klikni(ui->ButtonNovyNakupOK);

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, platform::Dialogs::Icon::Error);
    EXPECT_EQ(dialogs.shown[0].title, "Chyba");
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("Nákup sa nepodarilo uložiť."));
    // The reason of the file layer follows: which file and why.
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("„nakupy.dtb“")));
    EXPECT_TRUE(dialogs.shown[0].text.contains(platform::systemErrorText(ENOSPC)));

    EXPECT_EQ(dir.read("nakupy.dtb"), "NAKUP");
    EXPECT_TRUE(form->DajOddelenie().Nakupy().empty());
    EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetNovyNakup);
    EXPECT_EQ(viditelneZalozky(ui->PageControl), SKosikom);
    ASSERT_TRUE(form->DajNovyNakup().MaZoznamPoloziek());
    EXPECT_EQ(form->DajNovyNakup().Polozky().size(), 2u);
    EXPECT_EQ(itemViews::rowCount(ui->ListViewNovyNakup), 2);
    EXPECT_TRUE(ui->ButtonNovyNakupOK->isEnabled());

    subory.reset();
    klikni(ui->ButtonNovyNakupOK);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    ASSERT_EQ(form->DajOddelenie().Nakupy().size(), 1u);
    EXPECT_EQ(form->DajOddelenie().Nakupy()[0]->Polozky().size(), 2u);
    EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetZoznamNakupov);

    form.reset();
    DatabazaNakupov subor;
    ASSERT_TRUE(subor.open());
    const auto nacitane = Value(subor.Nacitaj());
    EXPECT_FALSE(nacitane.damage);
    EXPECT_EQ(nacitane.records.size(), 1u);
}

// A line's name must fit the 128-byte line buffer of the purchases file: 118 bytes at most.
class LongName : public Basket, public ::testing::WithParamInterface<int> {};

TEST_P(LongName, FitsTheLineOrIsRefusedBeforeTheBasketOpens)
{
    const int dlzka = GetParam();
    // One byte per character in windows-1250, accents included.
    const QString album(dlzka - 4, QChar(u'č'));
    spusti(SuborTovaru({TovarNaPredaj("A", album, 5, 10)}));
    ASSERT_EQ(form->DajOddelenie().TovarNaPozicii(0)->DajNazov().size(), dlzka);

    VyberTovar(*form, 0);
    ZadajMnozstvo(*form, "1");
    klikni(ui->ButtonPridajDoNakupu);

    if (dlzka <= 118) {
        EXPECT_TRUE(dialogs.shown.empty());
        klikni(ui->ButtonNovyNakupOK);
        EXPECT_TRUE(dialogs.shown.empty());
        ASSERT_EQ(form->DajOddelenie().Nakupy().size(), 1u);
        EXPECT_EQ(form->DajOddelenie().Nakupy()[0]->Polozky()[0].DajNazovTovaru(), "A - " + album);
        return;
    }
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, platform::Dialogs::Icon::Error);
    EXPECT_EQ(dialogs.shown[0].title, "Chyba");
    EXPECT_TRUE(dialogs.shown[0].text.contains("príliš dlhý"));
    EXPECT_FALSE(form->DajNovyNakup().MaZoznamPoloziek());
    // The selection opened the detail tab; the refused line opened no basket.
    EXPECT_EQ(viditelneZalozky(ui->PageControl), BezKosika);
    EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetZoznamTovaru);
    EXPECT_EQ(dir.read("nakupy.dtb"), "NAKUP");
}

INSTANTIATE_TEST_SUITE_P(Limit, LongName, ::testing::Values(118, 119, 200));

} // namespace
