#include "ui/Main.h"

#include "ShownMainWindow.h"

#include "FailingFileSystem.h"
#include "ItemViews.h"
#include "SalesSupport.h"
#include "ScriptedDialogs.h"
#include "ScriptedFileChoices.h"
#include "TestGoods.h"
#include "WorkDir.h"
#include "platform/Clock.h"
#include "ui/Export.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>

namespace {

using platform::Clock;
using platform::Dialogs;

// The export dialog's controls, found by their names.
struct OknoExportu : widgets::Controls {
    using Controls::Controls;
    WIDGETS_CONTROL(QRadioButton, RadioButtonKatalog);
    WIDGETS_CONTROL(QRadioButton, RadioButtonNakupy);
    WIDGETS_CONTROL(QRadioButton, RadioButtonPredaje);
    WIDGETS_CONTROL(QComboBox, ComboBoxMesiac);
    WIDGETS_CONTROL(QPushButton, ButtonExportovat);
    WIDGETS_CONTROL(QPushButton, ButtonZrusit);
};

Hudba Album(const QString& interpret, const QString& album, std::int8_t nosic, std::int8_t zaner,
            float nakupna, float predajna, float naSklade, const QString& jednotka, std::int32_t zarukaDni)
{
    return TestGoods{.interpret = interpret,
                     .album = album,
                     .nosic = nosic,
                     .zaner = zaner,
                     .nakupnaCena = nakupna,
                     .predajnaCena = predajna,
                     .jednotkovaCena = predajna,
                     .stav = naSklade,
                     .zarukaDni = zarukaDni,
                     .jednotka = jednotka}
        .build();
}

QDateTime Kedy(int rok, int mesiac, int den, int hodina, int minuta, int sekunda = 0)
{
    return {QDate(rok, mesiac, den), QTime(hodina, minuta, sekunda)};
}

// A name with Slovak letters, quotes and a semicolon, which a spreadsheet must read whole.
const QString Zlte = QStringLiteral("Žlté Ploty - Čierne \"ovce\"; live");
const QString Elan = QStringLiteral("Elán - Hodina slovenčiny");
const QString Hex = QStringLiteral("Hex - Tri");

// Today is 15 May 2024: the month of the best-selling tally unless another is chosen.
class Export : public ShownMainWindow {
protected:
    void SetUp() override
    {
        Clock::set(Kedy(2024, 5, 15, 12, 0));
        dir.write("tovar.dtb",
                  SuborTovaru({Album("Žlté Ploty", "Čierne \"ovce\"; live", 3, 19, 100, 120, 5, "ks", 30),
                               Album("Elán", "Hodina slovenčiny", 1, 0, 80, 99.5f, 2.5f, "bal.", -1)}));
        // In the file's order; the list orders them by date.
        dir.write("nakupy.dtb",
                  SuborNakupov({{Kedy(2024, 5, 2, 9, 7, 5), {{Zlte, 2, 120}, {Elan, 0.5f, 99.5f}}},
                                {Kedy(2024, 5, 1, 8, 0), {}},
                                {Kedy(2024, 5, 15, 11, 30), {{Elan, 3, 99.5f}, {Hex, 1, 80}}},
                                {Kedy(2023, 5, 20, 10, 0), {{Hex, 9, 80}}},
                                {Kedy(2024, 4, 10, 16, 45, 30), {{Hex, 2, 80}}}}));
        spusti();
    }
    // The dialog the menu item opens, and the choice of what to export. Closed, it is deleted
    // once the events run.
    QPointer<TFormExport> otvor()
    {
        ui->Exportovat->trigger();
        // A dialog closed before is deleted later; the one just opened is the visible one.
        for (TFormExport* dialog : form->findChildren<TFormExport*>())
            if (dialog->isVisible())
                return dialog;
        ADD_FAILURE() << "no export dialog is open";
        return nullptr;
    }
    // The export runs on its own: the window's events go on until it has ended (its message
    // shown, or the dialog back at its choices).
    static void pockaj(const QPointer<TFormExport>& dialog)
    {
        const QPointer<QPushButton> exportovat = OknoExportu(*dialog).ButtonExportovat;
        EXPECT_TRUE(QTest::qWaitFor([&] { return zatvoreny(dialog) || exportovat->isEnabled(); }, 60000));
    }
    static bool zatvoreny(const QPointer<TFormExport>& dialog) { return !dialog || !dialog->isVisible(); }
    // Exportovať clicked, and the export waited for.
    void exportuj(const QPointer<TFormExport>& dialog)
    {
        QTest::mouseClick(OknoExportu(*dialog).ButtonExportovat, Qt::LeftButton);
        pockaj(dialog);
    }

    ScriptedFileChoices subory;
};

struct Vystup {
    const char* nazov;
    // Which radio button, and for the tally the month picked with the arrow keys.
    int volba;
    int mesiac;
    const char* navrh;
    QByteArray obsah;
};

void PrintTo(const Vystup& v, std::ostream* os)
{
    *os << v.nazov;
}

class Files : public Export, public ::testing::WithParamInterface<Vystup> {};

TEST_P(Files, AreWrittenForASlovakSpreadsheet)
{
    const Vystup& v = GetParam();
    const QPointer<TFormExport> dialog = otvor();
    ASSERT_TRUE(dialog);
    const OknoExportu ui(*dialog);
    QRadioButton* volba =
        std::array{ui.RadioButtonKatalog, ui.RadioButtonNakupy, ui.RadioButtonPredaje}[v.volba];
    QTest::mouseClick(volba, Qt::LeftButton, {}, QPoint(5, volba->height() / 2));
    ASSERT_TRUE(volba->isChecked());
    EXPECT_EQ(ui.ComboBoxMesiac->isEnabled(), v.volba == 2);
    while (ui.ComboBoxMesiac->currentIndex() + 1 > v.mesiac)
        QTest::keyClick(ui.ComboBoxMesiac, Qt::Key_Up);

    subory.answerNext(dir.path("export"));
    exportuj(dialog);

    ASSERT_EQ(subory.asked.size(), 1u);
    EXPECT_EQ(subory.asked[0].kind, ScriptedFileChoices::Kind::Save);
    EXPECT_EQ(QFileInfo(subory.asked[0].start).fileName(), v.navrh);
    EXPECT_EQ(dir.read("export.csv"), v.obsah);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Information);
    EXPECT_TRUE(dialogs.shown[0].text.contains("export.csv")) << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(zatvoreny(dialog));
}

const QByteArray Bom = "\xEF\xBB\xBF";

INSTANTIATE_TEST_SUITE_P(
    Exports, Files,
    ::testing::Values(
        Vystup{
            "Catalogue", 0, 5, "katalog-tovaru.csv",
            // The numbers as the detail page shows them, the stock as the goods list does.
            Bom +
                "Interpret;Album;Nosič;Žáner;Sadzba DPH;Nákupná cena bez DPH;Predajná cena s DPH;"
                "Jednotková cena;Stav na sklade;Merná jednotka;Dátum výroby;Záručná doba\r\n"
                "Elán;Hodina slovenčiny;LP;;20,0;80,00;99,50;99,50;2,50;bal.;3.4.2003;Bez záruky\r\n"
                "Žlté Ploty;\"Čierne \"\"ovce\"\"; live\";CD;Rock;20,0;100,00;120,00;120,00;5,00;ks;3.4.2003;"
                "1 mesiac\r\n"},
        // The total once per purchase, on its first line, as the purchase list shows it; every line
        // with its own price.
        Vystup{"Purchases", 1, 5, "nakupy.csv",
               Bom +
                   "Dátum nákupu;Celková cena nákupu;Tovar;Množstvo;Cena/1;Cena\r\n"
                   "20.5.2023 10:00:00;720,00;Hex - Tri;9,00;80,00;720,00\r\n"
                   "10.4.2024 16:45:30;160,00;Hex - Tri;2,00;80,00;160,00\r\n"
                   "1.5.2024 8:00:00;0,00;;;;\r\n"
                   "2.5.2024 9:07:05;289,80;\"Žlté Ploty - Čierne \"\"ovce\"\"; live\";2,00;120,00;240,00\r\n"
                   "2.5.2024 9:07:05;;Elán - Hodina slovenčiny;0,50;99,50;49,80\r\n"
                   "15.5.2024 11:30:00;378,50;Elán - Hodina slovenčiny;3,00;99,50;298,50\r\n"
                   "15.5.2024 11:30:00;;Hex - Tri;1,00;80,00;80,00\r\n"},
        // The dialog's tally of May 2024, the largest first: 2023 does not count.
        Vystup{"SalesOfThisMonth", 2, 5, "predaje-2024-05.csv",
               Bom + "Album;Predané množstvo\r\n"
                     "Elán - Hodina slovenčiny;3,50\r\n"
                     "\"Žlté Ploty - Čierne \"\"ovce\"\"; live\";2,00\r\n"
                     "Hex - Tri;1,00\r\n"},
        Vystup{"SalesOfAnEarlierMonth", 2, 4, "predaje-2024-04.csv",
               Bom + "Album;Predané množstvo\r\nHex - Tri;2,00\r\n"},
        Vystup{"SalesOfAMonthWithout", 2, 1, "predaje-2024-01.csv", Bom + "Album;Predané množstvo\r\n"}));

TEST_F(Export, TheTallyIsTheBestSellingDialogs)
{
    // The order of the purchase list plays no part, as in the dialog.
    ui->RadioButtonCeny->click();
    const QPointer<TFormExport> dialog = otvor();
    ASSERT_TRUE(dialog);
    OknoExportu(*dialog).RadioButtonPredaje->setChecked(true);
    subory.answerNext(dir.path("predaje.csv"));
    exportuj(dialog);
    EXPECT_TRUE(dir.read("predaje.csv")
                    .startsWith(Bom + "Album;Predané množstvo\r\nElán - Hodina slovenčiny;3,50\r\n"));
}

TEST_F(Export, AFailedWriteSaysWhyAndLeavesNoFile)
{
    dir.write("subor", "x");
    struct Pripad {
        QString cesta;
        const char* dovod;
    };
    for (const Pripad& p : {Pripad{dir.path("chyba/export.csv"), "súbor alebo priečinok neexistuje"},
                            Pripad{dir.path("subor/export.csv"), "časť cesty nie je priečinok"}}) {
        dialogs.shown.clear();
        const QPointer<TFormExport> dialog = otvor();
        ASSERT_TRUE(dialog);
        subory.answerNext(p.cesta);
        exportuj(dialog);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Error);
        EXPECT_EQ(dialogs.shown[0].title, "Chyba");
        EXPECT_TRUE(dialogs.shown[0].text.startsWith("Export sa nepodaril.\n"))
            << dialogs.shown[0].text.toStdString();
        EXPECT_TRUE(dialogs.shown[0].text.contains(QString::fromUtf8(p.dovod)))
            << dialogs.shown[0].text.toStdString();
        // The dialog stays for another try.
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    }
    EXPECT_EQ(dir.entries(), (QStringList{"nakupy.dtb", "subor", "tovar.dtb"}));
}

TEST_F(Export, AnExistingFileIsReplacedWhole)
{
    dir.write("nakupy.csv", QByteArray(100000, 'x'));
    const QPointer<TFormExport> dialog = otvor();
    ASSERT_TRUE(dialog);
    OknoExportu(*dialog).RadioButtonNakupy->setChecked(true);
    subory.answerNext(dir.path("nakupy.csv"));
    exportuj(dialog);
    EXPECT_TRUE(dir.read("nakupy.csv").startsWith(Bom + "Dátum nákupu;"));
    EXPECT_TRUE(dir.read("nakupy.csv").endsWith("15.5.2024 11:30:00;;Hex - Tri;1,00;80,00;80,00\r\n"));
}

TEST_F(Export, CancellingTheFileChoiceWritesNothing)
{
    const QPointer<TFormExport> dialog = otvor();
    ASSERT_TRUE(dialog);
    QTest::mouseClick(OknoExportu(*dialog).ButtonExportovat, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(OknoExportu(*dialog).ButtonZrusit, Qt::LeftButton);
    EXPECT_TRUE(zatvoreny(dialog));
}

// The controls an export shows while it runs.
struct PriebehExportu : widgets::Controls {
    using Controls::Controls;
    WIDGETS_CONTROL(QProgressBar, ProgressBarExport);
    WIDGETS_CONTROL(QLabel, LabelPriebeh);
};

TEST_F(Export, RunsOffTheWindowsThreadWithItsProgress)
{
    for (int volba = 0; volba < 3; ++volba) {
        SCOPED_TRACE(volba);
        dialogs.shown.clear();
        // Where the file is put on the disk (flushed under a name of its own in the folder): never
        // on the window's thread. Nothing else is written meanwhile.
        std::atomic<int> naOkne = 0;
        std::atomic<int> inde = 0;
        FailingFileSystem sledovanie([&](FailingFileSystem::Step krok, const QString&) {
            if (krok == FailingFileSystem::Step::Flush)
                ++(QThread::currentThread() == qApp->thread() ? naOkne : inde);
            return 0;
        });
        const QPointer<TFormExport> dialog = otvor();
        ASSERT_TRUE(dialog);
        const OknoExportu ui(*dialog);
        std::array{ui.RadioButtonKatalog, ui.RadioButtonNakupy, ui.RadioButtonPredaje}[volba]->setChecked(
            true);
        const QString subor = QStringLiteral("export%1.csv").arg(volba);
        subory.answerNext(dir.path(subor));
        QTest::mouseClick(ui.ButtonExportovat, Qt::LeftButton);

        // The click has returned and the export is under way: its progress shows, the choices wait
        // for its end, and it can be cancelled.
        const PriebehExportu priebeh(*dialog);
        EXPECT_TRUE(priebeh.ProgressBarExport->isVisible());
        EXPECT_TRUE(priebeh.LabelPriebeh->text().contains(subor))
            << priebeh.LabelPriebeh->text().toStdString();
        for (QWidget* w :
             std::initializer_list<QWidget*>{ui.RadioButtonKatalog, ui.RadioButtonNakupy,
                                             ui.RadioButtonPredaje, ui.ComboBoxMesiac, ui.ButtonExportovat})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(ui.ButtonZrusit->isEnabled());
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_FALSE(dir.exists(subor));

        pockaj(dialog);
        EXPECT_EQ(naOkne, 0);
        EXPECT_GT(inde, 0);
        EXPECT_TRUE(dir.read(subor).startsWith(Bom));
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Information);
        EXPECT_TRUE(zatvoreny(dialog));
    }
}

// However an export is stopped before it ended, a file it was to replace keeps what it held and
// nothing else is left.
TEST_F(Export, ZrusitStopsItAndLeavesNothing)
{
    dir.write("export.csv", "predtym");
    const QStringList predtym = dir.entries();
    for (int volba = 0; volba < 3; ++volba) {
        SCOPED_TRACE(volba);
        const QPointer<TFormExport> dialog = otvor();
        ASSERT_TRUE(dialog);
        const OknoExportu ui(*dialog);
        QRadioButton* vybrana =
            std::array{ui.RadioButtonKatalog, ui.RadioButtonNakupy, ui.RadioButtonPredaje}[volba];
        vybrana->setChecked(true);
        subory.answerNext(dir.path("export.csv"));
        QTest::mouseClick(ui.ButtonExportovat, Qt::LeftButton);
        QTest::mouseClick(ui.ButtonZrusit, Qt::LeftButton);
        pockaj(dialog);

        EXPECT_EQ(dir.read("export.csv"), "predtym");
        EXPECT_EQ(dir.entries(), predtym);
        EXPECT_TRUE(dialogs.shown.empty());
        // Back at the choices, for another export or for closing.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(PriebehExportu(*dialog).ProgressBarExport->isVisible());
        EXPECT_TRUE(PriebehExportu(*dialog).LabelPriebeh->text().startsWith("Export je zrušený"))
            << PriebehExportu(*dialog).LabelPriebeh->text().toStdString();
        EXPECT_TRUE(ui.ButtonExportovat->isEnabled());
        EXPECT_TRUE(vybrana->isChecked());
        EXPECT_EQ(ui.ComboBoxMesiac->isEnabled(), volba == 2);
        QTest::mouseClick(ui.ButtonZrusit, Qt::LeftButton);
        EXPECT_TRUE(zatvoreny(dialog));
    }

    // Another try writes the file.
    const QPointer<TFormExport> dialog = otvor();
    ASSERT_TRUE(dialog);
    OknoExportu(*dialog).RadioButtonNakupy->setChecked(true);
    subory.answerNext(dir.path("export.csv"));
    exportuj(dialog);
    EXPECT_TRUE(dir.read("export.csv").startsWith(Bom + "Dátum nákupu;"));
    EXPECT_TRUE(zatvoreny(dialog));
}

TEST_F(Export, ClosingTheDialogStopsItAndLeavesNothing)
{
    dir.write("katalog.csv", "predtym");
    const QStringList predtym = dir.entries();
    const QPointer<TFormExport> dialog = otvor();
    ASSERT_TRUE(dialog);
    subory.answerNext(dir.path("katalog.csv"));
    QTest::mouseClick(OknoExportu(*dialog).ButtonExportovat, Qt::LeftButton);
    QTest::keyClick(dialog, Qt::Key_Escape);
    // It closes once the export has stopped.
    EXPECT_TRUE(QTest::qWaitFor([&] { return zatvoreny(dialog); }, 60000));
    EXPECT_EQ(dir.read("katalog.csv"), "predtym");
    EXPECT_EQ(dir.entries(), predtym);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Export, TheWindowEndingMeanwhileStopsIt)
{
    const QPointer<TFormExport> dialog = otvor();
    ASSERT_TRUE(dialog);
    subory.answerNext(dir.path("katalog.csv"));
    QTest::mouseClick(OknoExportu(*dialog).ButtonExportovat, Qt::LeftButton);
    ui.reset();
    form.reset();
    EXPECT_FALSE(dir.exists("katalog.csv"));
    EXPECT_EQ(dir.entries(), (QStringList{"nakupy.dtb", "tovar.dtb"}));
    EXPECT_TRUE(dialogs.shown.empty());
}

// The amounts of the screen, on file: a sale of 2,5 x 249,50 and 459,00 reads 1082,80 in the
// purchase list, and purchase prices worked out from a selling price (15,50 / 1,2 and 8 / 1,1)
// read 12,90 and 7,30 on the detail page.
class ScreenAmounts : public Export {
protected:
    void SetUp() override
    {
        Clock::set(Kedy(2024, 5, 15, 12, 0));
        dir.write("tovar.dtb", SuborTovaru({Album("A", "Odvodená", 1, 0, 15.5f / 1.2f, 15.5f, 3, "ks", -1),
                                            Album("B", "Odvodená", 1, 0, 8.0f / 1.1f, 8, 3, "ks", -1)}));
        dir.write("nakupy.dtb",
                  SuborNakupov({{Kedy(2024, 5, 2, 9, 0), {{Elan, 2.5f, 249.5f}, {Hex, 1, 459}}}}));
        spusti();
    }
    QByteArray exportujVolbu(int volba)
    {
        const QPointer<TFormExport> dialog = otvor();
        if (!dialog)
            return {};
        const OknoExportu ui(*dialog);
        std::array{ui.RadioButtonKatalog, ui.RadioButtonNakupy, ui.RadioButtonPredaje}[volba]->setChecked(
            true);
        subory.answerNext(dir.path("export.csv"));
        exportuj(dialog);
        return dir.read("export.csv");
    }
};

TEST_F(ScreenAmounts, AreTheExportsAmounts)
{
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
    ASSERT_EQ(itemViews::rowCount(ui->ListViewZoznamNakupov), 1);
    EXPECT_EQ(itemViews::cellText(ui->ListViewZoznamNakupov, 0, 1), "1082,80");
    EXPECT_EQ(exportujVolbu(1), Bom +
                                    "Dátum nákupu;Celková cena nákupu;Tovar;Množstvo;Cena/1;Cena\r\n"
                                    "2.5.2024 9:00:00;1082,80;Elán - Hodina slovenčiny;2,50;249,50;623,80\r\n"
                                    "2.5.2024 9:00:00;;Hex - Tri;1,00;459,00;459,00\r\n");
    EXPECT_EQ(exportujVolbu(0).split('\n').mid(1, 2),
              (QByteArrayList{"A;Odvodená;LP;;20,0;12,90;15,50;15,50;3,00;ks;3.4.2003;Bez záruky\r",
                              "B;Odvodená;LP;;20,0;7,30;8,00;8,00;3,00;ks;3.4.2003;Bez záruky\r"}));
}

} // namespace
