/*
 * Drives the main window with simulated clicks and key presses to test the shopping basket, from
 * picking goods to the stored purchase. The Basket fixture fixes the clock, writes a small goods
 * file and starts the form, and its helpers repeat the steps of a sale: select goods, type a
 * quantity, add a line. Each test then compares what the window shows, what the department holds
 * in memory and what the purchases file contains. Goods positions are those of the sorted list on
 * screen, not the order in the goods file. Parameterised fixtures built on Basket run the same
 * steps over tables of quantities, cancel answers, keys and name lengths.
 */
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
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace {

using platform::Clock;

// Captions are collected in tab order, so comparing the result with a constant checks the order of
// the tabs as well as which of them are visible.
QStringList viditelneZalozky(const QTabWidget* strany)
{
    QStringList out;
    for (int i = 0; i < strany->count(); ++i)
        if (strany->isTabVisible(i))
            out << widgets::caption(strany->tabText(i));
    return out;
}

QStringList riadok(const QAbstractItemView* view, int i)
{
    return itemViews::rowTexts(view, i);
}

// Tabs expected while no basket is open. Compare with SKosikom: opening a basket hides the goods
// detail and the purchase list, and closing it brings them back.
const QStringList BezKosika{"Zoznam tovaru", "Údaje o tovare", "Zoznam nákupov"};
const QStringList SKosikom{"Zoznam tovaru", "Nový nákup"};

// Tests share the scripted `dialogs` and the working directory `dir`, so counts such as
// dialogs.beeps and dialogs.shown.size() cover everything since the start of the test, not just
// the last step.
class Basket : public ShownMainWindow {
protected:
    void SetUp() override
    {
        // The clock is set before the form starts and stands still until a test moves it, so a
        // basket opened without a further Clock::set is dated 5.3.2024 10:00:00.
        Clock::set(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        // In name order: "Elán - Hodina slovenčiny" at 0, "Hex - Tri" at 1.
        spusti(SuborTovaru(
            {TovarNaPredaj("Hex", "Tri", 3, 99.5f), TovarNaPredaj("Elán", "Hodina slovenčiny", 10, 120.5f)}));
    }
    // (Re)starts the program on the given goods file.
    void spusti(const QByteArray& tovary)
    {
        // The running form is destroyed before its goods file is replaced; the form started below
        // then reads the new content.
        form.reset();
        dir.write("tovar.dtb", tovary);
        ShownMainWindow::spusti();
    }
    void klikni(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Adds the goods at `pozicia` in the quantity typed, from the goods list.
    void pridaj(int pozicia, const QString& mnozstvo)
    {
        // The helper may be called with the basket tab in front, where the previous add left it,
        // so it returns to the goods list first. A failed ASSERT in here leaves just this helper;
        // the calling test goes on.
        ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
        VyberTovar(*form, pozicia);
        ZadajMnozstvo(*form, mnozstvo);
        // Checked before the click, because a click on a disabled button does nothing and the
        // failure would show up later as a missing line.
        ASSERT_TRUE(ui->ButtonPridajDoNakupu->isEnabled());
        klikni(ui->ButtonPridajDoNakupu);
        ASSERT_EQ(ui->PageControl->currentWidget(), ui->TabSheetNovyNakup);
    }
    void vyberPolozku(int riadok) { itemViews::clickRow(ui->ListViewNovyNakup, riadok); }
    // Replaces the text of the line's quantity by typing, as a user does over a selected text.
    void zadajMnozstvoPolozky(const QString& text)
    {
        QLineEdit* edit = ui->EditMnozstvoPolozky;
        // With everything selected, the first key replaces the old text. The characters arrive one
        // by one, so the field's entry rule sees each intermediate text.
        edit->selectAll();
        // keyClicks with an empty string sends no key and would leave the old text in place, so
        // Backspace deletes the selection instead.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }
};

// Follows one sale of three lines through every place it must reach: labels, basket list, file
// bytes, department, purchase list and a restarted program.
TEST_F(Basket, WholeSaleReachesTheFileAndThePurchaseList)
{
    // Kept for the comparison near the end, which shows that confirming the sale leaves the goods
    // file byte for byte as it was.
    const QByteArray tovarPredtym = dir.read("tovar.dtb");

    VyberTovar(*form, 0);
    ZadajMnozstvo(*form, "2");
    EXPECT_EQ(form->DajNakupovaneMnozstvo(), 2.0f);
    ASSERT_TRUE(ui->ButtonPridajDoNakupu->isEnabled());
    klikni(ui->ButtonPridajDoNakupu);

    EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetNovyNakup);
    EXPECT_EQ(viditelneZalozky(ui->PageControl), SKosikom);
    EXPECT_EQ(ui->LabelPoloziekvNakupe->text(), "1");
    // 2 x 120,50 = 241.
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
    // 241 + 241 + 1,5 x 99,50 = 631,25. The label rounds to one decimal and prints two, hence
    // 631,30; the purchase itself keeps 631.25, as checked further down.
    EXPECT_EQ(ui->LabelNovyNakupCenaCelkom->text(), "631,30 Sk");
    ASSERT_EQ(itemViews::rowCount(ui->ListViewNovyNakup), 3);
    EXPECT_EQ(riadok(ui->ListViewNovyNakup, 0), (QStringList{"Elán - Hodina slovenčiny", "2,00", "120,50"}));
    EXPECT_EQ(riadok(ui->ListViewNovyNakup, 1), (QStringList{"Elán - Hodina slovenčiny", "2,00", "120,50"}));
    EXPECT_EQ(riadok(ui->ListViewNovyNakup, 2), (QStringList{"Hex - Tri", "1,50", "99,50"}));
    EXPECT_EQ(itemViews::cellAlignment(ui->ListViewNovyNakup, 2, 2), int(Qt::AlignRight | Qt::AlignVCenter));

    // Confirmed five minutes later, the purchase keeps the moment its basket was opened.
    Clock::set(QDateTime(QDate(2024, 3, 5), QTime(10, 5)));
    klikni(ui->ButtonNovyNakupOK);

    // The whole file is compared, the leading "NAKUP" and the one record after it, so a change of
    // the stored layout fails here even if the program could still read back its own new format.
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
    // Exact comparison of floats works here because 631.25 has an exact binary representation. The
    // unrounded total is stored, not the 631,30 on display.
    EXPECT_EQ(ulozeny.DajCenuCelkom(), 631.25f);
    ASSERT_TRUE(ulozeny.MaZoznamPoloziek());
    EXPECT_EQ(ulozeny.Polozky().size(), 3u);
    // An open basket is one that has a list of lines, even an empty one. After the sale there is
    // no list at all, which is how the tests tell a closed basket from an empty one.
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
    // Qt reports a focus widget only for an active window, so without this the check at the end
    // could not hold.
    aktivuj();
    VyberTovar(*form, 0);
    ZadajMnozstvo(*form, "1");
    klikni(ui->ButtonPridajDoNakupu);
    EXPECT_EQ(QApplication::focusWidget(), ui->ButtonDalsiTovar);
}

// One row of the quantity table, used both for the quantity on the goods list and for that of a
// basket line. Texts are UTF-8 and converted when used.
struct PripadMnozstva {
    const char* napisane;
    float naSklade;
    // The number read from the text, also when adding is refused: "6" with 5 in stock still gives
    // 6. In the test of a basket line it counts only if `povolene` is true.
    float mnozstvo;
    // What the field holds after typing. It differs from `napisane` where the entry rule steps in:
    // "1,234" leaves "1,23" and "1a" leaves "1,00".
    const char* text;
    // True for a quantity above zero and at most the stock: 5 of 5 passes, 5,01 of 5 and 0 do not.
    bool povolene;
    int pipnutia;
};

// GoogleTest finds this by argument-dependent lookup to describe a failing case, so it has to stay
// in the namespace of its type. Without it the report would show the raw bytes of the struct.
void PrintTo(const PripadMnozstva& p, std::ostream* os)
{
    *os << '"' << p.napisane << "\" with " << p.naSklade << " in stock";
}

// Basket::SetUp still runs before each case, so the program starts on the default goods first and
// the test then restarts it with the stock of its own case.
class BasketQuantity : public Basket, public ::testing::WithParamInterface<PripadMnozstva> {};

// The 3 typed first gives the field an earlier value. The empty text and "x" must then bring the
// quantity down to 0, which a field that merely kept its old value would not do.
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

// The entry rule of a quantity and its check against the stock.
const std::vector<PripadMnozstva> PripadyMnozstva{
    PripadMnozstva{"0", 5, 0, "0", false, 0}, PripadMnozstva{"", 5, 0, "", false, 0},
    PripadMnozstva{"5,01", 5, 5.01f, "5,01", false, 0}, PripadMnozstva{"6", 5, 6, "6", false, 0},
    PripadMnozstva{"5", 5, 5, "5", true, 0}, PripadMnozstva{"2,5", 2.5f, 2.5f, "2,5", true, 0},
    PripadMnozstva{"0,01", 5, 0.01f, "0,01", true, 0}, PripadMnozstva{"1.5", 5, 1.5f, "1.5", true, 0},
    // A third decimal brings back the previous quantity, without a beep.
    PripadMnozstva{"1,234", 5, 1.23f, "1,23", true, 0},
    // A letter is removed with a beep, and the cleaned value written back.
    PripadMnozstva{"1a", 5, 1, "1,00", true, 1}, PripadMnozstva{"4,2,", 5, 4.2f, "4,20", true, 1},
    PripadMnozstva{"x", 5, 0, "0,00", false, 1}};

// The table is shared with LineQuantity below, so a row added or changed there has to hold for
// both fields.
INSTANTIATE_TEST_SUITE_P(Rules, BasketQuantity, ::testing::ValuesIn(PripadyMnozstva));

// A line's quantity is changed under the rule and the check of the quantity it was added with,
// against the stock of its goods.
class LineQuantity : public BasketQuantity {};

// The line is added with quantity 1 before the case is typed, so every row of the table needs at
// least 1 in stock; otherwise pridaj fails before the rule is reached.
TEST_P(LineQuantity, ChangesOnlyToAQuantityInStock)
{
    const PripadMnozstva& p = GetParam();
    spusti(SuborTovaru({TovarNaPredaj("Elán", "Hodina slovenčiny", p.naSklade, 120.5f)}));
    pridaj(0, "1");
    vyberPolozku(0);
    ASSERT_EQ(ui->EditMnozstvoPolozky->text(), "1,00");
    zadajMnozstvoPolozky("3");
    zadajMnozstvoPolozky(QString::fromUtf8(p.napisane));

    EXPECT_EQ(ui->EditMnozstvoPolozky->text(), QString::fromUtf8(p.text));
    EXPECT_EQ(ui->ButtonZmenMnozstvo->isEnabled(), p.povolene);
    EXPECT_EQ(dialogs.beeps, p.pipnutia);
    // Clicked in the refused cases too: the button is disabled then, and the line must stay at 1.
    // An accepted quantity is expected with both its decimals, 1.23 staying 1.23, unlike in
    // EnterInTheLineQuantityChangesIt, which gives the field the focus first.
    klikni(ui->ButtonZmenMnozstvo);
    ASSERT_EQ(form->DajNovyNakup().Polozky().size(), 1u);
    const float mnozstvo = p.povolene ? p.mnozstvo : 1.0f;
    EXPECT_EQ(form->DajNovyNakup().Polozky()[0].Mnozstvo, mnozstvo);
    // The product is formed in long double and rounded to float once. For "2,5" that is 301.25,
    // for a refused case 120.5.
    EXPECT_EQ(form->DajNovyNakup().DajCenuCelkom(), static_cast<float>(120.5L * mnozstvo));
}

INSTANTIATE_TEST_SUITE_P(Rules, LineQuantity, ::testing::ValuesIn(PripadyMnozstva));

// Two events rewrite the quantity on the goods list: selecting goods and leaving the field. Both
// are checked here, together with the renewed stock check after the selection moves.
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
    // Moving the focus to the list is what leaves the field, so the field had to take the focus
    // just before. 1,24 is then cut to one decimal in the text and in the number alike.
    ui->ListBoxZoznamTovaru->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ui->EditNakupovaneMnozstvo->text(), "1,20");
    EXPECT_EQ(form->DajNakupovaneMnozstvo(), 1.2f);
    EXPECT_TRUE(ui->ButtonPridajDoNakupu->isEnabled());

    // Checked against the stock of the item selected next, without being reset.
    VyberTovar(*form, 1);
    EXPECT_EQ(form->DajNakupovaneMnozstvo(), 1.2f);
    // 1.2 was fine against the 10 in stock of the first goods but exceeds the 1 of "Hex - Tri".
    // The button goes off while the typed quantity stays.
    EXPECT_FALSE(ui->ButtonPridajDoNakupu->isEnabled());
    EXPECT_EQ(dialogs.beeps, 0);
}

// Lines already in the basket are not subtracted from the stock: 2 and 2 of goods with 3 in stock
// are both accepted, since each add is compared with 3 on its own. The total is 4 x 99,50 = 398.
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
    // The basket is open although nothing was added: its list of lines exists and is empty.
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

// Opening a new purchase replaces the current basket completely. Lines and total go, and the date
// becomes the moment of the click, 11:00 instead of 10:00.
TEST_F(Basket, NewPurchaseWhileABasketIsOpenDiscardsItsLines)
{
    VyberTovar(*form, 0);
    ZadajMnozstvo(*form, "1");
    klikni(ui->ButtonPridajDoNakupu);
    Clock::set(QDateTime(QDate(2024, 3, 5), QTime(11, 0)));
    // The other tests reach this button from the purchase list tab, which is hidden while a basket
    // is open, so it is triggered through click() rather than by a mouse event.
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
    // The answer is queued before the click, because the question is asked and answered while that
    // click is being handled.
    dialogs.answerNext(platform::Dialogs::Answer::Yes);
    klikni(ui->ButtonZrusNakup);

    // "NAKUP" alone is the content of a purchases file without any purchase.
    EXPECT_EQ(dir.read("nakupy.dtb"), "NAKUP");
    EXPECT_TRUE(form->DajOddelenie().Nakupy().empty());
    EXPECT_FALSE(form->DajNovyNakup().MaZoznamPoloziek());
    EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetZoznamNakupov);
    EXPECT_EQ(viditelneZalozky(ui->PageControl), BezKosika);
    EXPECT_EQ(ui->LabelPocetNakupov->text(), "0");
}

// A failed save must change neither the file nor the basket, so that the same button can simply be
// pressed again once the cause is gone.
TEST_F(Basket, FailedWriteKeepsTheBasketForAnotherTry)
{
    VyberTovar(*form, 0);
    ZadajMnozstvo(*form, "2");
    klikni(ui->ButtonPridajDoNakupu);
    // The second click adds the same goods and quantity again, giving the two lines that have to
    // survive the failure.
    klikni(ui->ButtonPridajDoNakupu);

    auto subory = std::make_unique<FailingFileSystem>();
    // The budget applies to nakupy.dtb and makes the confirmation below fail with the ENOSPC text.
    // Nothing of the attempt may remain in the file, as the comparison with "NAKUP" shows.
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

    // Ends the simulated failure, so the next click writes normally. The dialog count staying at 1
    // shows that the second try reported no error.
    subory.reset();
    klikni(ui->ButtonNovyNakupOK);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    ASSERT_EQ(form->DajOddelenie().Nakupy().size(), 1u);
    EXPECT_EQ(form->DajOddelenie().Nakupy()[0]->Polozky().size(), 2u);
    EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetZoznamNakupov);

    // The form is destroyed first, and the file is then read through a DatabazaNakupov of the
    // test's own. One undamaged record means the failed try left nothing behind.
    form.reset();
    DatabazaNakupov subor;
    ASSERT_TRUE(subor.open());
    const auto nacitane = Value(subor.Nacitaj());
    EXPECT_FALSE(nacitane.damage);
    EXPECT_EQ(nacitane.records.size(), 1u);
}

// Lines are corrected before the sale is confirmed: one changes its quantity, one goes with the
// Delete key, one with "Odober položku". What is stored is exactly what remains, with the total
// of those lines.
TEST_F(Basket, CorrectedBasketIsStoredAsCorrected)
{
    pridaj(0, "2");   // Elán 2 x 120,50
    pridaj(1, "1,5"); // Hex 1,5 x 99,50
    pridaj(0, "1");   // Elán 1 x 120,50
    pridaj(1, "1");   // Hex 1 x 99,50
    // 241 + 149,25 + 120,5 + 99,5 = 610,25, shown rounded to one decimal.
    ASSERT_EQ(ui->LabelNovyNakupCenaCelkom->text(), "610,30 Sk");
    // Nothing to correct before a line is picked.
    EXPECT_FALSE(ui->EditMnozstvoPolozky->isEnabled());
    EXPECT_FALSE(ui->ButtonZmenMnozstvo->isEnabled());
    EXPECT_FALSE(ui->ButtonOdoberPolozku->isEnabled());

    // Row 1 is the line of 1,5 x 99,50; selecting it loads its quantity into the field and enables
    // both correcting buttons.
    vyberPolozku(1);
    EXPECT_EQ(ui->EditMnozstvoPolozky->text(), "1,50");
    EXPECT_TRUE(ui->ButtonZmenMnozstvo->isEnabled());
    EXPECT_TRUE(ui->ButtonOdoberPolozku->isEnabled());
    zadajMnozstvoPolozky("2,5");
    klikni(ui->ButtonZmenMnozstvo);
    EXPECT_EQ(riadok(ui->ListViewNovyNakup, 1), (QStringList{"Hex - Tri", "2,50", "99,50"}));
    // 241 + 248,75 + 120,5 + 99,5
    EXPECT_EQ(ui->LabelNovyNakupCenaCelkom->text(), "709,80 Sk");
    // The line stays selected, its quantity as changed.
    EXPECT_EQ(itemViews::selectedRows(ui->ListViewNovyNakup), QList<int>{1});
    EXPECT_EQ(ui->EditMnozstvoPolozky->text(), "2,50");

    vyberPolozku(0);
    QTest::keyClick(ui->ListViewNovyNakup, Qt::Key_Delete);
    EXPECT_EQ(ui->LabelPoloziekvNakupe->text(), "3");
    EXPECT_EQ(itemViews::columnTexts(ui->ListViewNovyNakup),
              (QStringList{"Hex - Tri", "Elán - Hodina slovenčiny", "Hex - Tri"}));
    // The next line takes the place of the one removed.
    EXPECT_EQ(itemViews::selectedRows(ui->ListViewNovyNakup), QList<int>{0});
    EXPECT_EQ(ui->EditMnozstvoPolozky->text(), "2,50");

    // After the first removal the rows are 2,5 x Hex, 1 x Elán and 1 x Hex, so row 2 is the line
    // added last.
    vyberPolozku(2);
    klikni(ui->ButtonOdoberPolozku);
    EXPECT_EQ(ui->LabelPoloziekvNakupe->text(), "2");
    EXPECT_EQ(riadok(ui->ListViewNovyNakup, 0), (QStringList{"Hex - Tri", "2,50", "99,50"}));
    EXPECT_EQ(riadok(ui->ListViewNovyNakup, 1), (QStringList{"Elán - Hodina slovenčiny", "1,00", "120,50"}));
    // The last line removed: the one before it is selected.
    EXPECT_EQ(itemViews::selectedRows(ui->ListViewNovyNakup), QList<int>{1});
    // 248,75 + 120,5
    EXPECT_EQ(ui->LabelNovyNakupCenaCelkom->text(), "369,30 Sk");
    EXPECT_TRUE(dialogs.shown.empty());

    klikni(ui->ButtonNovyNakupOK);
    ASSERT_EQ(ui->PageControl->currentWidget(), ui->TabSheetZoznamNakupov);
    EXPECT_EQ(riadok(ui->ListViewZoznamNakupov, 0), (QStringList{"5.3.2024 10:00:00", "369,30"}));

    // The file, read by the program's loader, holds those two lines and their total.
    form.reset();
    DatabazaNakupov subor;
    ASSERT_TRUE(subor.open());
    const auto nacitane = Value(subor.Nacitaj());
    EXPECT_FALSE(nacitane.damage);
    ASSERT_EQ(nacitane.records.size(), 1u);
    const Nakup& ulozeny = *nacitane.records[0];
    // The stored total is the exact sum 369.25, recalculated from the remaining lines, while the
    // window showed 369,30.
    EXPECT_EQ(ulozeny.DajCenuCelkom(), 369.25f);
    ASSERT_EQ(ulozeny.Polozky().size(), 2u);
    EXPECT_EQ(ulozeny.Polozky()[0].DajNazovTovaru(), "Hex - Tri");
    EXPECT_EQ(ulozeny.Polozky()[0].Mnozstvo, 2.5f);
    EXPECT_EQ(ulozeny.Polozky()[0].Cena, 99.5f);
    EXPECT_EQ(ulozeny.Polozky()[1].DajNazovTovaru(), "Elán - Hodina slovenčiny");
    EXPECT_EQ(ulozeny.Polozky()[1].Mnozstvo, 1.0f);
    EXPECT_EQ(ulozeny.Polozky()[1].Cena, 120.5f);
}

// Enter in the line's quantity changes it as a click on "Zmeň množstvo" does: the field is left
// first, which keeps one decimal, as the goods list's quantity does.
TEST_F(Basket, EnterInTheLineQuantityChangesIt)
{
    aktivuj();
    pridaj(1, "1");
    vyberPolozku(0);
    ui->EditMnozstvoPolozky->setFocus(Qt::TabFocusReason);
    // The button Enter runs is the one drawn as the default.
    EXPECT_TRUE(ui->ButtonZmenMnozstvo->isDefault());
    // 3,01 is above the 3 in stock, although one decimal would make it 3,0. Enter must not let
    // that rounding turn a refused quantity into an accepted one, so the line stays at 1.
    zadajMnozstvoPolozky("3,01");
    QTest::keyClick(ui->EditMnozstvoPolozky, Qt::Key_Return);
    EXPECT_EQ(form->DajNovyNakup().Polozky()[0].Mnozstvo, 1.0f);

    zadajMnozstvoPolozky("2,24");
    // The Enter key of the number pad has its own key code, so it is tried besides Return. 2,24
    // becomes 2,2 on leaving the field, and 2,2 x 99,50 = 218,90.
    QTest::keyClick(ui->EditMnozstvoPolozky, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->DajNovyNakup().Polozky()[0].Mnozstvo, 2.2f);
    EXPECT_EQ(ui->EditMnozstvoPolozky->text(), "2,20");
    EXPECT_EQ(ui->LabelNovyNakupCenaCelkom->text(), "218,90 Sk");
    EXPECT_EQ(dialogs.beeps, 0);
}

TEST_F(Basket, RemovingEveryLineLeavesAnEmptyBasket)
{
    pridaj(0, "1");
    pridaj(1, "1");
    vyberPolozku(1);
    QTest::keyClick(ui->ListViewNovyNakup, Qt::Key_Delete);
    // The second Delete works without another click because removing the last row selects the one
    // before it.
    QTest::keyClick(ui->ListViewNovyNakup, Qt::Key_Delete);
    EXPECT_EQ(itemViews::rowCount(ui->ListViewNovyNakup), 0);
    EXPECT_EQ(ui->LabelPoloziekvNakupe->text(), "0");
    EXPECT_EQ(ui->LabelNovyNakupCenaCelkom->text(), "0,00 Sk");
    EXPECT_FALSE(ui->ButtonNovyNakupOK->isEnabled());
    EXPECT_FALSE(ui->ButtonOdoberPolozku->isEnabled());
    EXPECT_FALSE(ui->ButtonZmenMnozstvo->isEnabled());
    EXPECT_FALSE(ui->EditMnozstvoPolozky->isEnabled());
    EXPECT_EQ(ui->EditMnozstvoPolozky->text(), "");
    // Delete on an empty list does nothing.
    QTest::keyClick(ui->ListViewNovyNakup, Qt::Key_Delete);
    // Removing the last line does not close the basket: the list of lines is still there, with
    // nothing in it.
    ASSERT_TRUE(form->DajNovyNakup().MaZoznamPoloziek());
    EXPECT_TRUE(form->DajNovyNakup().Polozky().empty());
    EXPECT_EQ(form->DajNovyNakup().DajCenuCelkom(), 0.0f);

    // The basket stays open for the next goods, and an empty one is dropped without a question.
    EXPECT_EQ(viditelneZalozky(ui->PageControl), SKosikom);
    klikni(ui->ButtonZrusNakup);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(viditelneZalozky(ui->PageControl), BezKosika);
}

// "Zruš Nákup" drops a basket with lines only when the question is answered "Áno".
struct Zrusenie {
    // Becomes part of the GoogleTest case name, so it has to be unique and made of letters and
    // digits, without spaces.
    const char* nazov;
    int riadky;
    // Queued even where no question is expected. For the empty basket it is No and the basket
    // still has to go, which shows that the answer was not consulted.
    platform::Dialogs::Answer odpoved;
    bool zrusene;
};

void PrintTo(const Zrusenie& z, std::ostream* os)
{
    *os << z.nazov;
}

// Each case queues a scripted answer; CancelQuestionKeys below puts the same question in a real
// message box.
class CancelQuestion : public Basket, public ::testing::WithParamInterface<Zrusenie> {};

TEST_P(CancelQuestion, AsksOnlyForABasketWithLines)
{
    const Zrusenie& z = GetParam();
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
    // Opens the basket through the button, so that the case with zero lines has an open, empty
    // basket to cancel.
    klikni(ui->ButtonNovyNakup);
    // Alternates between the two goods: i = 0 adds position 0, i = 1 adds position 1.
    for (int i = 0; i < z.riadky; ++i)
        pridaj(i % 2, "1");
    // With no lines added, the goods list is still in front, and the cancel button belongs to the
    // basket tab.
    ui->PageControl->setCurrentWidget(ui->TabSheetNovyNakup);
    dialogs.answerNext(z.odpoved);
    klikni(ui->ButtonZrusNakup);

    ASSERT_EQ(dialogs.shown.size(), z.riadky > 0 ? 1u : 0u);
    if (z.riadky > 0) {
        EXPECT_EQ(dialogs.shown[0].icon, platform::Dialogs::Icon::Question);
        EXPECT_EQ(dialogs.shown[0].title, "Zrušiť nákup");
        EXPECT_EQ(dialogs.shown[0].text, "Zrušiť nákup? Položky v nákupnom košíku sa neuložia.");
        // "Nie" is the default answer: Enter keeps the basket.
        EXPECT_EQ(dialogs.shown[0].buttons, platform::Dialogs::Buttons::YesNoDefaultNo);
    }
    if (z.zrusene) {
        EXPECT_FALSE(form->DajNovyNakup().MaZoznamPoloziek());
        EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetZoznamNakupov);
        EXPECT_EQ(viditelneZalozky(ui->PageControl), BezKosika);
    } else {
        EXPECT_EQ(form->DajNovyNakup().Polozky().size(), std::size_t(z.riadky));
        EXPECT_EQ(ui->LabelPoloziekvNakupe->text(), QString::number(z.riadky));
        EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetNovyNakup);
        EXPECT_EQ(viditelneZalozky(ui->PageControl), SKosikom);
        // Still ready to be confirmed.
        klikni(ui->ButtonNovyNakupOK);
        EXPECT_EQ(form->DajOddelenie().Nakupy().size(), 1u);
    }
    // 5 is the length of "NAKUP". The file grows past it just in the case where the basket was
    // kept, because that branch goes on to confirm it.
    EXPECT_EQ(dir.read("nakupy.dtb").size() > 5, !z.zrusene);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CancelQuestion,
    ::testing::Values(Zrusenie{"EmptyBasketDropsAtOnce", 0, platform::Dialogs::Answer::No, true},
                      Zrusenie{"NoKeepsTheBasket", 2, platform::Dialogs::Answer::No, false},
                      Zrusenie{"YesDropsTheBasket", 2, platform::Dialogs::Answer::Yes, true}),
    [](const auto& info) { return std::string(info.param.nazov); });

// The question as the program shows it, in a real message box: Enter and Escape both keep the
// basket.
class CancelQuestionKeys : public Basket, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(CancelQuestionKeys, KeepTheBasket)
{
    pridaj(0, "1");
    pridaj(1, "2");
    ASSERT_EQ(form->DajNovyNakup().Polozky().size(), 2u);

    // Puts the fixture's scripted dialogs aside so that the question appears as a real
    // QMessageBox.
    platform::Dialogs::install(nullptr);
    QString predvolene;
    bool videna = false;
    // The key is pressed once the box is up; a box that stays open for any reason is closed after
    // five seconds.
    QTimer odpovedaj;
    odpovedaj.setInterval(10);
    // The click on the cancel button does not return while the box is open, so the key has to come
    // from a timer running inside the box's own event loop. Both timers are started before the
    // click for that reason.
    QObject::connect(&odpovedaj, &QTimer::timeout, qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No box yet: the timer keeps running and looks again 10 ms later.
        if (!box)
            return;
        // Stopped before the key is sent, so that it is pressed once. The default button's caption
        // is also read beforehand, since the key closes the box.
        odpovedaj.stop();
        videna = true;
        predvolene = box->defaultButton() ? widgets::caption(box->defaultButton()->text()) : QString();
        QTest::keyClick(box, GetParam());
    });
    odpovedaj.start();
    QTimer zachrana;
    zachrana.setSingleShot(true);
    QObject::connect(&zachrana, &QTimer::timeout, qApp, [] {
        if (QWidget* okno = QApplication::activeModalWidget())
            okno->close();
    });
    zachrana.start(5000);
    klikni(ui->ButtonZrusNakup);
    // If no box ever appeared, the timers would still be running; they are stopped before anything
    // else can become modal.
    odpovedaj.stop();
    zachrana.stop();
    // Restored ahead of the first ASSERT, which would otherwise return from the test with the
    // fixture's dialogs still uninstalled.
    platform::Dialogs::install(&dialogs);

    // Without this check the test could pass on a basket that was kept although no question was
    // shown.
    ASSERT_TRUE(videna);
    EXPECT_EQ(predvolene, "Nie");
    EXPECT_EQ(form->DajNovyNakup().Polozky().size(), 2u);
    EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetNovyNakup);
    EXPECT_EQ(viditelneZalozky(ui->PageControl), SKosikom);
    EXPECT_EQ(dir.read("nakupy.dtb"), "NAKUP");
}

INSTANTIATE_TEST_SUITE_P(Keys, CancelQuestionKeys, ::testing::Values(Qt::Key_Return, Qt::Key_Escape),
                         [](const auto& info) {
                             return std::string(info.param == Qt::Key_Return ? "Enter" : "Escape");
                         });

// A line's name must fit the 128-byte line buffer of the purchases file: 118 bytes at most.
class LongName : public Basket, public ::testing::WithParamInterface<int> {};

// The name is checked when the line is added, not when the purchase is saved, so a name that is
// too long is refused before a basket exists that could not be stored.
TEST_P(LongName, FitsTheLineOrIsRefusedBeforeTheBasketOpens)
{
    // Length of the whole line name. The artist "A" and the separator " - " take 4 characters, so
    // 118 leaves an album of 114.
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
    // This add would have been the one to open the basket, so its refusal has to leave no list of
    // lines behind.
    EXPECT_FALSE(form->DajNovyNakup().MaZoznamPoloziek());
    // The selection opened the detail tab; the refused line opened no basket.
    EXPECT_EQ(viditelneZalozky(ui->PageControl), BezKosika);
    EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetZoznamTovaru);
    EXPECT_EQ(dir.read("nakupy.dtb"), "NAKUP");
}

// 118 is the longest name accepted, 119 the shortest refused, and 200 is longer than the whole
// 128-byte buffer.
INSTANTIATE_TEST_SUITE_P(Limit, LongName, ::testing::Values(118, 119, 200));

} // namespace
