#include "ui/Main.h"

#include "ShownMainWindow.h"

#include "ItemViews.h"
#include "SalesSupport.h"
#include "ScriptedDialogs.h"
#include "WorkDir.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

QDateTime den(int d, int h = 12, int m = 0, int s = 0)
{
    return {QDate(2003, 3, d), QTime(h, m, s)};
}

// Counts how often a view's rows are made anew from here on.
class Naplnenia {
public:
    explicit Naplnenia(const QAbstractItemView* view) : spy_(view->model(), &QAbstractItemModel::modelReset)
    {
    }
    qsizetype pocet() const { return spy_.count(); }

private:
    QSignalSpy spy_;
};

QStringList stlpec(const QAbstractItemView* view, int c)
{
    return itemViews::columnTexts(view, c);
}

class PurchaseList : public ShownMainWindow {
protected:
    // In file order: 1296,50 on the 5th, 50 on the 1st, 100 on the 3rd, 100 on the 2nd.
    void Otvor(const std::vector<PopisNakupu>& nakupy = {
                   {den(5, 9, 7, 5), {{"Elán - Detektívka", 2, 600}, {"Team - Voda", 1, 96.5f}}},
                   {den(1), {{"Hex - Tri", 1, 50}}},
                   {den(3), {{"Modus - Úsmev", 1, 100}}},
                   {den(2, 23, 59, 59), {{"Elán - Hodina", 2, 50}}},
               })
    {
        dir.write("nakupy.dtb", SuborNakupov(nakupy));
        spusti();
        ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
        nakupy_ = ui->ListViewZoznamNakupov;
        polozky = ui->ListViewPolozkyNakupu;
    }

    void klikniRiadok(int i) { itemViews::clickRow(nakupy_, i); }

    QTreeView* nakupy_ = nullptr;
    QTreeView* polozky = nullptr;
};

TEST_F(PurchaseList, ListsThePurchasesByDateWithTheirTotals)
{
    Otvor();
    EXPECT_EQ(stlpec(nakupy_, 0), (QStringList{"1.3.2003 12:00:00", "2.3.2003 23:59:59", "3.3.2003 12:00:00",
                                               "5.3.2003 9:07:05"}));
    EXPECT_EQ(stlpec(nakupy_, 1), (QStringList{"50,00", "100,00", "100,00", "1296,50"}));
    EXPECT_EQ(ui->LabelPocetNakupov->text(), "4");
    EXPECT_EQ(itemViews::cellAlignment(nakupy_, 0, 1), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_TRUE(itemViews::selectedRows(nakupy_).isEmpty());
    EXPECT_EQ(itemViews::rowCount(polozky), 0);
    EXPECT_EQ(Tag(polozky), -1);
    EXPECT_EQ(Tag(nakupy_), 0);
    EXPECT_FALSE(nakupy_->header()->sectionsClickable());
    EXPECT_FALSE(nakupy_->header()->sectionsMovable());
}

TEST_F(PurchaseList, NoPurchases)
{
    Otvor({});
    EXPECT_EQ(itemViews::rowCount(nakupy_), 0);
    EXPECT_EQ(ui->LabelPocetNakupov->text(), "0");
    EXPECT_EQ(itemViews::rowCount(polozky), 0);
}

TEST_F(PurchaseList, ColumnsHoldTheirLongestTexts)
{
    Otvor({{QDateTime(QDate(2003, 12, 30), QTime(23, 59, 59)), {{"X", 1, 1234567}}}});
    const QFontMetrics fm = nakupy_->fontMetrics();
    EXPECT_GT(nakupy_->columnWidth(0), fm.horizontalAdvance("30.12.2003 23:59:59"));
    EXPECT_GT(nakupy_->columnWidth(1), fm.horizontalAdvance("1234567,00"));
    EXPECT_GT(nakupy_->columnWidth(1),
              nakupy_->header()->fontMetrics().horizontalAdvance("Celková cena nákupu"));
    EXPECT_GE(nakupy_->columnWidth(0), 110);

    // In the lines the numbers keep their room and the goods name takes the rest.
    klikniRiadok(0);
    EXPECT_GT(polozky->columnWidth(1), fm.horizontalAdvance("1234567,00"));
    EXPECT_GT(polozky->columnWidth(2), fm.horizontalAdvance("1234567,00"));
    EXPECT_EQ(polozky->header()->length(), polozky->viewport()->width());
    EXPECT_EQ(itemViews::cellText(polozky, 0, 2), "1234567,00");
}

TEST_F(PurchaseList, SelectingAPurchaseShowsItsLines)
{
    Otvor();
    klikniRiadok(3);
    ASSERT_EQ(itemViews::rowCount(polozky), 2);
    EXPECT_EQ(stlpec(polozky, 0), (QStringList{"Elán - Detektívka", "Team - Voda"}));
    EXPECT_EQ(stlpec(polozky, 1), (QStringList{"2,00", "1,00"}));
    EXPECT_EQ(stlpec(polozky, 2), (QStringList{"600,00", "96,50"}));
    EXPECT_EQ(itemViews::cellAlignment(polozky, 0, 1), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(Tag(polozky), 3);

    // The same purchase again: the lines stay as they are.
    const Naplnenia naplnenia(polozky);
    klikniRiadok(3);
    QTest::keyClick(nakupy_, Qt::Key_Shift);
    EXPECT_EQ(naplnenia.pocet(), 0);
    EXPECT_EQ(Tag(polozky), 3);

    // Another purchase, reached with the arrow keys, refills them.
    QTest::keyClick(nakupy_, Qt::Key_Up);
    EXPECT_EQ(Tag(polozky), 2);
    EXPECT_EQ(stlpec(polozky, 0), (QStringList{"Modus - Úsmev"}));
    QTest::keyClick(nakupy_, Qt::Key_Up);
    EXPECT_EQ(Tag(polozky), 1);
    EXPECT_EQ(stlpec(polozky, 0), (QStringList{"Elán - Hodina"}));
    klikniRiadok(0);
    EXPECT_EQ(stlpec(polozky, 0), (QStringList{"Hex - Tri"}));
}

TEST_F(PurchaseList, KeyReleaseShowsTheLinesOfTheFocusedPurchase)
{
    Otvor();
    klikniRiadok(0);
    // The row moves unseen by the click handler; the key release alone brings its lines.
    {
        const QSignalBlocker ticho(nakupy_->selectionModel());
        nakupy_->selectionModel()->setCurrentIndex(
            nakupy_->model()->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    ASSERT_EQ(Tag(polozky), 0);
    const Naplnenia naplnenia(polozky);
    QTest::keyRelease(nakupy_, Qt::Key_Shift);
    EXPECT_EQ(naplnenia.pocet(), 1);
    EXPECT_EQ(Tag(polozky), 1);
    EXPECT_EQ(stlpec(polozky, 0), (QStringList{"Elán - Hodina"}));
}

// Enter on a purchase shows its lines as a click does, with either Enter key: a row that has the
// focus but is not selected (Ctrl+Space) is selected. On the purchase whose lines are shown it
// refills nothing.
TEST_F(PurchaseList, EnterOnAPurchaseShowsItsLinesAsAClickDoes)
{
    Otvor();
    struct Enter {
        Qt::Key klavesa;
        Qt::KeyboardModifiers modifikatory;
        int riadok;
        QStringList tovar;
    };
    for (const Enter& enter : {Enter{Qt::Key_Return, Qt::NoModifier, 3, {"Elán - Detektívka", "Team - Voda"}},
                               Enter{Qt::Key_Enter, Qt::KeypadModifier, 1, {"Elán - Hodina"}}}) {
        klikniRiadok(enter.riadok);
        QTest::keyClick(nakupy_, Qt::Key_Space, Qt::ControlModifier);
        ASSERT_TRUE(itemViews::selectedRows(nakupy_).isEmpty());
        ASSERT_EQ(itemViews::currentRow(nakupy_), enter.riadok);
        ASSERT_EQ(itemViews::rowCount(polozky), 0);
        ASSERT_EQ(Tag(polozky), -1);

        QTest::keyClick(nakupy_, enter.klavesa, enter.modifikatory);
        EXPECT_EQ(itemViews::selectedRows(nakupy_), QList<int>{enter.riadok});
        EXPECT_EQ(Tag(polozky), enter.riadok);
        EXPECT_EQ(stlpec(polozky, 0), enter.tovar);

        const Naplnenia naplnenia(polozky);
        QTest::keyClick(nakupy_, enter.klavesa, enter.modifikatory);
        EXPECT_EQ(naplnenia.pocet(), 0);
        EXPECT_EQ(Tag(polozky), enter.riadok);
    }
}

TEST_F(PurchaseList, OrderSwitchSortsStablyAndClearsTheSelection)
{
    Otvor();
    klikniRiadok(1);
    ASSERT_EQ(itemViews::rowCount(polozky), 1);

    QTest::mouseClick(ui->RadioButtonCeny, Qt::LeftButton);
    EXPECT_EQ(form->DajOddelenie().PoradieNakupov(), 1);
    // The equal totals keep the order they had by date (the 2nd before the 3rd), not the file order.
    EXPECT_EQ(stlpec(nakupy_, 0), (QStringList{"1.3.2003 12:00:00", "2.3.2003 23:59:59", "3.3.2003 12:00:00",
                                               "5.3.2003 9:07:05"}));
    EXPECT_EQ(stlpec(nakupy_, 1), (QStringList{"50,00", "100,00", "100,00", "1296,50"}));
    EXPECT_TRUE(itemViews::selectedRows(nakupy_).isEmpty());
    EXPECT_EQ(itemViews::rowCount(polozky), 0);
    EXPECT_EQ(Tag(polozky), -1);
    EXPECT_EQ(Tag(nakupy_), 0);

    QTest::mouseClick(ui->RadioButtonDatumu, Qt::LeftButton);
    EXPECT_EQ(form->DajOddelenie().PoradieNakupov(), 0);
    EXPECT_EQ(stlpec(nakupy_, 1), (QStringList{"50,00", "100,00", "100,00", "1296,50"}));
}

TEST_F(PurchaseList, EqualTotalsUnderPriceKeepTheirPreviousOrder)
{
    // By date the 100 of the 2nd comes before the 100 of the 9th although the file has them the
    // other way round; by price they stay in the order by date.
    Otvor({{den(9), {{"Neskorší", 1, 100}}}, {den(2), {{"Skorší", 1, 100}}}, {den(5), {{"Lacný", 1, 10}}}});
    ASSERT_EQ(stlpec(nakupy_, 0),
              (QStringList{"2.3.2003 12:00:00", "5.3.2003 12:00:00", "9.3.2003 12:00:00"}));
    QTest::mouseClick(ui->RadioButtonCeny, Qt::LeftButton);
    EXPECT_EQ(stlpec(nakupy_, 0),
              (QStringList{"5.3.2003 12:00:00", "2.3.2003 12:00:00", "9.3.2003 12:00:00"}));
    klikniRiadok(1);
    EXPECT_EQ(stlpec(polozky, 0), (QStringList{"Skorší"}));
}

TEST_F(PurchaseList, ReturningToThePageKeepsRowsAndSelection)
{
    Otvor();
    klikniRiadok(2);
    const Naplnenia naplneniaNakupov(nakupy_);
    const Naplnenia naplneniaPoloziek(polozky);

    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
    EXPECT_EQ(naplneniaNakupov.pocet(), 0);
    EXPECT_EQ(itemViews::selectedRows(nakupy_), QList<int>{2});
    EXPECT_EQ(naplneniaPoloziek.pocet(), 0);

    // A rebuild request makes new rows even when the count is the same.
    SetTag(nakupy_, -1);
    emit ui->PageControl->currentChanged(ui->PageControl->indexOf(ui->TabSheetZoznamNakupov));
    EXPECT_EQ(Tag(nakupy_), 0);
    EXPECT_EQ(naplneniaNakupov.pocet(), 1);
    EXPECT_TRUE(itemViews::selectedRows(nakupy_).isEmpty());
    EXPECT_EQ(itemViews::rowCount(polozky), 0);
    EXPECT_EQ(Tag(polozky), -1);
}

} // namespace
