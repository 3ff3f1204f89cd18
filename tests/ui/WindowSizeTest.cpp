#include "GoodsPages.h"
#include "ItemViews.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include <utility>

namespace {

using WindowSize = GoodsPages;

const QString DlhyAlbum = QStringLiteral("Symfónie č. 40 g mol a č. 41 C dur Jupiter");
const QString DlhyNazov = QStringLiteral("Wolfgang Amadeus Mozart - ") + DlhyAlbum;

void zmenVelkost(QWidget* okno, int sirka, int vyska)
{
    okno->resize(sirka, vyska);
    // The layouts follow once the posted requests are handled.
    QApplication::processEvents();
    okno->layout()->activate();
    QApplication::processEvents();
}

// The tooltip a list shows where the pointer rests on a row.
QString tooltip(QAbstractItemView* view, int riadok)
{
    // A tooltip fades out after it is told to hide; the next one is read once the last is gone.
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    const QRect bunka = view->visualRect(view->model()->index(riadok, 0));
    QHelpEvent pomoc(QEvent::ToolTip, bunka.center(), view->viewport()->mapToGlobal(bunka.center()));
    QApplication::sendEvent(view->viewport(), &pomoc);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST_F(WindowSize, GrownRoomGoesToTheListsNotToButtonsAndShortFields)
{
    spusti(SuborTovaru({tovar("Wolfgang Amadeus Mozart", DlhyAlbum), tovar("A", "B")}));
    zmenVelkost(form.get(), 1900, 1000);

    EXPECT_GT(ui->ListBoxZoznamTovaru->width(), 1500);
    EXPECT_LT(ui->ButtonNovyTovar->width(), 300);
    EXPECT_LT(ui->EditNakupovaneMnozstvo->width(), 200);

    ui->PageControl->setCurrentWidget(ui->TabSheetUdajeoTovare);
    QApplication::processEvents();
    for (QWidget* pole : std::initializer_list<QWidget*>{ui->EditMernaJednotka, ui->EditJednotkovaCena,
                                                         ui->EditNakupnaCena, ui->ComboBoxNosic,
                                                         ui->DateTimePickerDatumVyroby, ui->ButtonZmazZrus})
        EXPECT_LT(pole->width(), 500) << pole->objectName().toStdString();

    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
    QApplication::processEvents();
    QTreeView* nakupy = ui->ListViewZoznamNakupov;
    // The lists take the width; the dates and the totals keep theirs, side by side.
    EXPECT_GT(nakupy->viewport()->width(), 1500);
    EXPECT_LT(nakupy->header()->sectionSize(0), 300);
    EXPECT_LT(nakupy->header()->sectionSize(1), 300);
    EXPECT_GT(ui->ListViewPolozkyNakupu->viewport()->width(), 1500);
}

TEST_F(WindowSize, KindOfGoodsShowsWholeAtEverySize)
{
    spusti(SuborTovaru({tovar("A", "B")}));
    for (const QSize velkost : {form->size(), QSize(640, 480), QSize(1900, 1000)}) {
        zmenVelkost(form.get(), velkost.width(), velkost.height());
        // Each page has its own list of the kind.
        for (const auto& [stranka, druh] :
             {std::pair<QWidget*, QComboBox*>{ui->TabSheetZoznamTovaru, ui->ComboBoxDruhTovaru},
              std::pair<QWidget*, QComboBox*>{ui->TabSheetUdajeoTovare, ui->ComboBoxDruhTovaru2}}) {
            ui->PageControl->setCurrentWidget(stranka);
            QApplication::processEvents();
            ASSERT_TRUE(druh->isVisible()) << druh->objectName().toStdString();
            EXPECT_GE(druh->width(), druh->sizeHint().width()) << velkost.width();
        }
    }
}

TEST_F(WindowSize, LongNamesCanBeReadWhole)
{
    spusti(SuborTovaru({tovar("Wolfgang Amadeus Mozart", DlhyAlbum), tovar("A", "B")}));
    ASSERT_EQ(riadky(), (QStringList{"A - B", DlhyNazov}));
    // Narrower than the long name: the tooltip shows it whole; a name that fits has none.
    zmenVelkost(form.get(), 465, 395);
    ASSERT_LT(ui->ListBoxZoznamTovaru->viewport()->width(),
              ui->ListBoxZoznamTovaru->fontMetrics().horizontalAdvance(DlhyNazov));
    EXPECT_EQ(tooltip(ui->ListBoxZoznamTovaru, 1), DlhyNazov);
    EXPECT_EQ(tooltip(ui->ListBoxZoznamTovaru, 0), QString());

    // The composed name field shows the start of the name.
    klikniRiadok(1);
    ui->PageControl->setCurrentWidget(ui->TabSheetUdajeoTovare);
    EXPECT_EQ(ui->EditNazovTovaru->text(), DlhyNazov);
    EXPECT_EQ(ui->EditNazovTovaru->cursorPosition(), 0);
}

} // namespace
