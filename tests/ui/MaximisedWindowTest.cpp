#include "ui/Export.h"
#include "ui/Find.h"
#include "ui/Main.h"
#include "ui/UdajeObchodu.h"
#include "ui/VolbaServera.h"

#include "ShownMainWindow.h"

#include "ItemViews.h"
#include "SalesSupport.h"
#include "WorkDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The contrast of two colours as readability guidelines count it (1 to 21); 4.5 is the least for
// ordinary text.
double kontrast(const QColor& a, const QColor& b)
{
    const auto jas = [](const QColor& c) {
        const auto zlozka = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * zlozka(c.redF()) + 0.7152 * zlozka(c.greenF()) + 0.0722 * zlozka(c.blueF());
    };
    const double ja = jas(a), jb = jas(b);
    return (std::max(ja, jb) + 0.05) / (std::min(ja, jb) + 0.05);
}

// The rectangle of a widget in the coordinates of a page that holds it.
QRect na(const QWidget* stranka, const QWidget* w)
{
    return QRect(w->mapTo(stranka, QPoint(0, 0)), w->size());
}

// The window maximised on a 1920×1080 screen, on a small shop with a long album name and two
// purchases.
class Maximised : public ShownMainWindow {
protected:
    void SetUp() override
    {
        platform::Clock::set(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        dir.write("tovar.dtb",
                  SuborTovaru({TovarNaPredaj("Elán", "Hodina slovenčiny", 10, 120.5f),
                               TovarNaPredaj("Wolfgang Amadeus Mozart",
                                             "Symfónie č. 40 g mol a č. 41 C dur Jupiter", 3, 480)}));
        dir.write(
            "nakupy.dtb",
            SuborNakupov(
                {{QDateTime(QDate(2003, 12, 30), QTime(23, 59, 59)),
                  {{"Elán - Hodina slovenčiny", 2, 120.5f},
                   {"Wolfgang Amadeus Mozart - Symfónie č. 40 g mol a č. 41 C dur Jupiter", 1, 480}}},
                 {QDateTime(QDate(2004, 1, 2), QTime(9, 0)), {{"Elán - Hodina slovenčiny", 1, 120.5f}}}}));
        spusti();
        form->resize(1920, 1080);
        ukaz(ui->TabSheetZoznamTovaru);
    }

    void ukaz(QWidget* stranka)
    {
        ui->PageControl->setCurrentWidget(stranka);
        // The layouts follow once the posted requests are handled.
        QApplication::processEvents();
        form->layout()->activate();
        QApplication::processEvents();
        ASSERT_EQ(form->size(), QSize(1920, 1080));
    }
};

TEST_F(Maximised, DetailPageKeepsItsButtonsUnderItsFields)
{
    ukaz(ui->TabSheetUdajeoTovare);
    QWidget* stranka = ui->TabSheetUdajeoTovare;
    const int poslednePole =
        std::max(na(stranka, ui->EditMernaJednotka).bottom(), na(stranka, ui->EditJednotkovaCena).bottom());
    for (QWidget* tlacidlo : {ui->ButtonNovyPridaj, ui->ButtonUpravZapis, ui->ButtonZmazZrus}) {
        const int medzera = na(stranka, tlacidlo).top() - poslednePole;
        EXPECT_GT(medzera, 0) << tlacidlo->objectName().toStdString();
        EXPECT_LT(medzera, 40) << tlacidlo->objectName().toStdString();
    }
    // The buttons stand under the fields, not across the window.
    EXPECT_LE(na(stranka, ui->ButtonZmazZrus).right(), na(stranka, ui->EditJednotkovaCena).right());
}

TEST_F(Maximised, PurchaseListKeepsDateAndTotalSideBySide)
{
    ukaz(ui->TabSheetZoznamNakupov);
    QTreeView* nakupy = ui->ListViewZoznamNakupov;
    const QFontMetrics fm = nakupy->fontMetrics();
    QHeaderView* hlavicka = nakupy->header();
    // Each column holds its text, and the total starts where the date ends.
    EXPECT_GT(hlavicka->sectionSize(0), fm.horizontalAdvance("30.12.2003 23:59:59"));
    EXPECT_GT(hlavicka->sectionSize(1), hlavicka->fontMetrics().horizontalAdvance("Celková cena nákupu"));
    EXPECT_EQ(hlavicka->sectionViewportPosition(1), hlavicka->sectionSize(0));
    // The right edge of the total, where its digits end, is within a glance of the date.
    EXPECT_LT(hlavicka->sectionViewportPosition(1) + hlavicka->sectionSize(1), 450);
    EXPECT_GT(nakupy->viewport()->width(), 1500);

    // The lines of a purchase: the quantity and the price stand beside the names.
    itemViews::clickRow(nakupy, 0);
    QTreeView* polozky = ui->ListViewPolozkyNakupu;
    ASSERT_EQ(itemViews::rowCount(polozky), 2);
    QHeaderView* riadky = polozky->header();
    EXPECT_GE(riadky->sectionSize(0),
              fm.horizontalAdvance("Wolfgang Amadeus Mozart - Symfónie č. 40 g mol a č. 41 C dur Jupiter"));
    EXPECT_LT(riadky->sectionSize(0), 900);
    EXPECT_EQ(riadky->sectionViewportPosition(2), riadky->sectionSize(0) + riadky->sectionSize(1));
}

TEST_F(Maximised, BasketKeepsItsNumbersAndTotalNearTheirCaptions)
{
    VyberTovar(*form, 0);
    ZadajMnozstvo(*form, "2");
    ASSERT_TRUE(ui->ButtonPridajDoNakupu->isEnabled());
    QTest::mouseClick(ui->ButtonPridajDoNakupu, Qt::LeftButton);
    ukaz(ui->TabSheetNovyNakup);
    ASSERT_EQ(ui->PageControl->currentWidget(), ui->TabSheetNovyNakup);

    QHeaderView* kosik = ui->ListViewNovyNakup->header();
    EXPECT_LT(kosik->sectionViewportPosition(2) + kosik->sectionSize(2), 1100);
    // The sum's digits end close after "Cena celkom:", not at the far edge of the window.
    QWidget* stranka = ui->TabSheetNovyNakup;
    const QLabel* cenaCelkom = form->findChild<QLabel*>(QStringLiteral("Label7"));
    ASSERT_NE(cenaCelkom, nullptr);
    const QRect popis = na(stranka, cenaCelkom);
    const QRect suma = na(stranka, ui->LabelNovyNakupCenaCelkom);
    // The sum is written to the right of its label, so its digits end at the label's right edge.
    ASSERT_TRUE(ui->LabelNovyNakupCenaCelkom->alignment() & Qt::AlignRight);
    EXPECT_LT(suma.right() - popis.right(), 400);
}

TEST_F(Maximised, AddToBasketStandsByTheQuantity)
{
    QWidget* stranka = ui->TabSheetZoznamTovaru;
    const QRect mnozstvo = na(stranka, ui->EditNakupovaneMnozstvo);
    const QRect pridaj = na(stranka, ui->ButtonPridajDoNakupu);
    EXPECT_LT(std::abs(pridaj.left() - mnozstvo.left()), 300);
    EXPECT_GT(pridaj.top(), mnozstvo.bottom());
    EXPECT_LT(pridaj.top() - mnozstvo.bottom(), 40);
}

// Every field of an album while it is browsed: closed for typing, yet its value reads well.
TEST_F(Maximised, FieldsClosedForTypingKeepTheirTextReadable)
{
    ukaz(ui->TabSheetUdajeoTovare);
    QWidget* date = ui->DateTimePickerDatumVyroby->findChild<QLineEdit*>();
    ASSERT_NE(date, nullptr);
    int zatvorene = 0;
    for (QWidget* pole : std::initializer_list<QWidget*>{
             ui->EditNazovTovaru, ui->EditInterpret, ui->EditAlbum, ui->ComboBoxNosic, ui->ComboBoxZaner,
             ui->EditNakupnaCena, ui->EditDPH, ui->EditPredajnaCena, date, ui->ComboBoxZarucnaDoba,
             ui->EditStavNaSklade, ui->EditMernaJednotka, ui->EditJednotkovaCena, ui->ComboBoxDruhTovaru2,
             ui->ComboBoxDruhTovaru}) {
        const QPalette::ColorGroup skupina = pole->isEnabled() ? QPalette::Active : QPalette::Disabled;
        zatvorene += skupina == QPalette::Disabled;
        // A closed list is drawn as a button; an edit writes its text on the field's base.
        const bool akoTlacidlo = qobject_cast<QComboBox*>(pole) != nullptr;
        const QPalette paleta = pole->palette();
        const QColor text = paleta.color(skupina, akoTlacidlo ? QPalette::ButtonText : QPalette::Text);
        const QColor pozadie = paleta.color(skupina, akoTlacidlo ? QPalette::Button : QPalette::Base);
        EXPECT_GE(kontrast(text, pozadie), 4.5)
            << pole->objectName().toStdString() << " " << text.name().toStdString() << " on "
            << pozadie.name().toStdString();
    }
    EXPECT_EQ(zatvorene, 15);

    // Opened for a change and closed again, they stay readable.
    QTest::mouseClick(ui->ButtonUpravZapis, Qt::LeftButton);
    ASSERT_TRUE(ui->EditInterpret->isEnabled());
    QTest::mouseClick(ui->ButtonZmazZrus, Qt::LeftButton);
    ASSERT_FALSE(ui->EditInterpret->isEnabled());
    const QPalette paleta = ui->EditInterpret->palette();
    EXPECT_GE(kontrast(paleta.color(QPalette::Disabled, QPalette::Text),
                       paleta.color(QPalette::Disabled, QPalette::Base)),
              4.5);
}

// Maximised, a dialog keeps its buttons right under its fields, where they were at its own size,
// instead of sinking to the bottom of the screen.
TEST_F(Maximised, DialogsKeepTheirButtonsUnderTheirFields)
{
    std::vector<std::unique_ptr<QDialog>> okna;
    okna.push_back(std::make_unique<TFormFind>(*form, form.get()));
    okna.push_back(std::make_unique<TFormExport>(*form, form.get()));
    okna.push_back(std::make_unique<TFormUdajeObchodu>(Settings(dir.path(".")), form.get()));
    okna.push_back(std::make_unique<TFormServer>(TFormServer::Ucel::Volba, std::nullopt, form.get()));
    okna.push_back(std::make_unique<TFormServer>(TFormServer::Ucel::Prenos, std::nullopt, form.get()));
    for (const auto& okno : okna) {
        okno->show();
        const int vyska = okno->height();
        okno->resize(1920, 1080);
        QApplication::processEvents();
        okno->layout()->activate();
        QApplication::processEvents();
        const QString nazov = okno->windowTitle();
        ASSERT_GT(okno->height(), 1000) << nazov.toStdString();
        for (const QAbstractButton* tlacidlo : okno->findChildren<QAbstractButton*>()) {
            if (!tlacidlo->isVisible() || qobject_cast<const QPushButton*>(tlacidlo) == nullptr)
                continue;
            EXPECT_LT(na(okno.get(), tlacidlo).bottom(), vyska + 40)
                << nazov.toStdString() << " " << tlacidlo->text().toStdString();
        }
        okno->close();
    }
}

} // namespace
