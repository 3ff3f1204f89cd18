#include "ui/Main.h"

#include "ShownMainWindow.h"

#include "ItemViews.h"
#include "SalesSupport.h"
#include "ScriptedDialogs.h"
#include "ScriptedFileChoices.h"
#include "WorkDir.h"
#include "platform/Clock.h"
#include "ui/NahladDokladu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPrintDialog>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using platform::Dialogs;

// The text of a PDF file as poppler reads it, its lines' runs of spaces made one.
QString TextPdf(const QString& cesta)
{
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", "-enc", "UTF-8", cesta, "-"});
    EXPECT_TRUE(pdftotext.waitForFinished(30000)) << "pdftotext (poppler-utils) must be installed";
    EXPECT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

// Three purchases; the second, of two lines, is the one printed first.
class Receipt : public ShownMainWindow {
protected:
    void SetUp() override
    {
        platform::Clock::set(QDateTime(QDate(2024, 5, 15), QTime(12, 0)));
        dir.write(
            "nakupy.dtb",
            SuborNakupov({{QDateTime(QDate(2024, 5, 1), QTime(8, 0)), {{"Hex - Tri", 1, 80}}},
                          {QDateTime(QDate(2024, 5, 2), QTime(9, 7, 5)),
                           {{"Žlté Ploty - Čierne ovce", 2, 120}, {"Elán - Hodina slovenčiny", 0.5f, 99.5f}}},
                          {QDateTime(QDate(2024, 5, 3), QTime(10, 0)),
                           {{"Elán - Hodina slovenčiny", 2.5f, 249.5f}, {"Hex - Tri", 1, 459}}}}));
        spusti();
        ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
    }
    NahladDokladu* nahlad() const { return form->findChild<NahladDokladu*>(); }

    // The preview of the second purchase's receipt, active, and its toolbar.
    void otvorNahlad(QToolBar*& lista)
    {
        itemViews::clickRow(ui->ListViewZoznamNakupov, 1);
        ui->ButtonTlacitDoklad->click();
        ASSERT_TRUE(nahlad());
        ASSERT_TRUE(QTest::qWaitForWindowActive(nahlad()));
        lista = nahlad()->findChild<QToolBar*>();
        ASSERT_TRUE(lista);
    }

    // Saves the receipt of the open preview as a PDF and reads its text.
    QString ulozAPrecitaj()
    {
        NahladDokladu* n = nahlad();
        EXPECT_TRUE(n && n->isVisible());
        if (!n)
            return {};
        subory.answerNext(dir.path("doklad"));
        widgets::find<QAction>(*n, "AkciaUlozitPdf")->trigger();
        EXPECT_TRUE(dir.exists("doklad.pdf"));
        return TextPdf(dir.path("doklad.pdf"));
    }

    ScriptedFileChoices subory;
};

TEST_F(Receipt, TheSelectedPurchaseIsPreviewedAndSavedAsAPdf)
{
    itemViews::clickRow(ui->ListViewZoznamNakupov, 1);
    QTest::mouseClick(ui->ButtonTlacitDoklad, Qt::LeftButton);
    ASSERT_TRUE(nahlad());
    EXPECT_TRUE(nahlad()->isModal());
    EXPECT_EQ(nahlad()->windowTitle(), "Doklad o nákupe");

    const QString text = ulozAPrecitaj();
    for (const char* cast :
         {"Nákupno-predajné oddelenie - Hudba", "Doklad o nákupe", "Dátum nákupu: 2.5.2024 9:07:05",
          "Tovar Množstvo Cena/1 Cena", "Žlté Ploty - Čierne ovce 2,00 120,00 240,00",
          "Elán - Hodina slovenčiny 0,50 99,50 49,80", "Spolu: 289,80 Sk"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(cast))) << cast << " in: " << text.toStdString();
    EXPECT_FALSE(text.contains("Hex - Tri")) << text.toStdString();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Information);
    EXPECT_TRUE(dialogs.shown[0].text.contains("doklad.pdf")) << dialogs.shown[0].text.toStdString();
    ASSERT_EQ(subory.asked.size(), 1u);
    EXPECT_EQ(subory.asked[0].kind, ScriptedFileChoices::Kind::Save);
}

// The customer reads on paper the amounts the till showed: money rounded to ten halers.
TEST_F(Receipt, ShowsTheAmountsOfTheScreen)
{
    QTreeView* nakupy = ui->ListViewZoznamNakupov;
    itemViews::clickRow(nakupy, 2);
    EXPECT_EQ(itemViews::cellText(nakupy, 2, 1), "1082,80");
    EXPECT_EQ(itemViews::rowTexts(ui->ListViewPolozkyNakupu, 0),
              (QStringList{"Elán - Hodina slovenčiny", "2,50", "249,50"}));
    QTest::mouseClick(ui->ButtonTlacitDoklad, Qt::LeftButton);

    const QString text = ulozAPrecitaj();
    for (const char* cast :
         {"Elán - Hodina slovenčiny 2,50 249,50 623,80", "Hex - Tri 1,00 459,00 459,00", "Spolu: 1082,80 Sk"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(cast))) << cast << " in: " << text.toStdString();
}

TEST_F(Receipt, TheContextMenuPrintsThePurchaseUnderTheMouse)
{
    QTreeView* nakupy = ui->ListViewZoznamNakupov;
    itemViews::clickRow(nakupy, 1);
    // A right click on the first purchase: it becomes the selected one, its lines shown.
    const QPoint miesto = nakupy->visualRect(nakupy->model()->index(0, 0)).center();
    QTest::mouseClick(nakupy->viewport(), Qt::RightButton, {}, miesto);
    QContextMenuEvent udalost(QContextMenuEvent::Mouse, miesto, nakupy->viewport()->mapToGlobal(miesto));
    QApplication::sendEvent(nakupy->viewport(), &udalost);
    EXPECT_EQ(itemViews::selectedRows(nakupy), QList<int>{0});
    EXPECT_EQ(itemViews::columnTexts(ui->ListViewPolozkyNakupu), QStringList{"Hex - Tri"});

    auto* menu = nakupy->findChild<QMenu*>("MenuNakupu");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Tlačiť doklad...");
    menu->actions()[0]->trigger();
    menu->close();

    const QString text = ulozAPrecitaj();
    EXPECT_TRUE(text.contains("Hex - Tri 1,00 80,00 80,00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Spolu: 80,00 Sk")) << text.toStdString();
}

// The print dialog a print action opens, closed unanswered; whether one opened.
class TlacovyDialog final {
public:
    TlacovyDialog()
    {
        hladaj_.setInterval(0);
        hladaj_.callOnTimeout([this] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                ++otvorene;
                dialog->reject();
            }
        });
        hladaj_.start();
    }
    int otvorene = 0;

private:
    QTimer hladaj_;
};

TEST_F(Receipt, CtrlPPrintsAsThePrintButtonDoes)
{
    QToolBar* lista = nullptr;
    ASSERT_NO_FATAL_FAILURE(otvorNahlad(lista));
    // Which of the toolbar's actions ran.
    std::vector<QAction*> spustene;
    for (QAction* akcia : lista->actions())
        QObject::connect(akcia, &QAction::triggered, nahlad(),
                         [&spustene, akcia] { spustene.push_back(akcia); });

    TlacovyDialog tlac;
    QTest::keyClick(widgets::keyboardTarget(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(tlac.otvorene, 1);
    ASSERT_EQ(spustene.size(), 1u);
    EXPECT_EQ(spustene[0]->text(), QCoreApplication::translate("QPrintPreviewDialog", "Print"));
    EXPECT_EQ(spustene[0]->shortcut(), QKeySequence(QKeySequence::Print));
    // The same action as the button shows.
    auto* tlacidlo = qobject_cast<QToolButton*>(lista->widgetForAction(spustene[0]));
    ASSERT_TRUE(tlacidlo);
    EXPECT_EQ(tlacidlo->defaultAction(), spustene[0]);
}

TEST_F(Receipt, TabReachesThePreviewsButtons)
{
    QToolBar* lista = nullptr;
    ASSERT_NO_FATAL_FAILURE(otvorNahlad(lista));
    for (const Qt::Key klavesa : {Qt::Key_Tab, Qt::Key_Backtab}) {
        // Round the whole dialog once: every button of the toolbar on the way.
        QSet<QAction*> dosiahnute;
        QWidget* prvy = widgets::keyboardTarget();
        ASSERT_TRUE(prvy);
        for (int i = 0; i < 100; ++i) {
            QTest::keyClick(widgets::keyboardTarget(), klavesa,
                            klavesa == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget* fokus = widgets::keyboardTarget();
            if (auto* tlacidlo = qobject_cast<QToolButton*>(fokus); tlacidlo && lista->isAncestorOf(tlacidlo))
                dosiahnute.insert(tlacidlo->defaultAction());
            if (fokus == prvy)
                break;
        }
        for (QAction* akcia : lista->actions()) {
            auto* tlacidlo = qobject_cast<QToolButton*>(lista->widgetForAction(akcia));
            if (tlacidlo && tlacidlo->isVisible() && tlacidlo->isEnabled()) {
                EXPECT_TRUE(dosiahnute.contains(akcia)) << akcia->text().toStdString() << " by " << klavesa;
            }
        }
    }

    // Space on the print button prints.
    QAction* tlac = nullptr;
    for (QAction* akcia : lista->actions())
        if (akcia->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
            tlac = akcia;
    ASSERT_TRUE(tlac);
    lista->widgetForAction(tlac)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(lista->widgetForAction(tlac)->hasFocus());
    TlacovyDialog dialog;
    QTest::keyClick(widgets::keyboardTarget(), Qt::Key_Space);
    EXPECT_EQ(dialog.otvorene, 1);
}

TEST_F(Receipt, WithoutASelectedPurchaseItSaysWhatToDo)
{
    QTest::mouseClick(ui->ButtonTlacitDoklad, Qt::LeftButton);
    EXPECT_FALSE(nahlad());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Information);
    EXPECT_TRUE(dialogs.shown[0].text.contains("Vyberte v zozname nákup"))
        << dialogs.shown[0].text.toStdString();
}

TEST_F(Receipt, AFailedSaveSaysWhyAndLeavesNoFile)
{
    itemViews::clickRow(ui->ListViewZoznamNakupov, 0);
    ui->ButtonTlacitDoklad->click();
    ASSERT_TRUE(nahlad());
    subory.answerNext(dir.path("chyba/doklad.pdf"));
    widgets::find<QAction>(*nahlad(), "AkciaUlozitPdf")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Error);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("Doklad sa nepodarilo uložiť.\n"))
        << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown[0].text.contains("súbor alebo priečinok neexistuje"))
        << dialogs.shown[0].text.toStdString();
    EXPECT_FALSE(dir.exists("chyba"));
}

} // namespace
