#include "ui/Main.h"

#include "ShownMainWindow.h"

#include "SalesSupport.h"
#include "ScriptedDialogs.h"
#include "ScriptedFileChoices.h"
#include "TestGoods.h"
#include "WorkDir.h"
#include "platform/Clock.h"
#include "ui/Export.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
    // The dialog the menu item opens, and the choice of what to export.
    TFormExport* otvor()
    {
        ui->Exportovat->trigger();
        // A dialog closed before is deleted later; the one just opened is the visible one.
        for (TFormExport* dialog : form->findChildren<TFormExport*>())
            if (dialog->isVisible())
                return dialog;
        ADD_FAILURE() << "no export dialog is open";
        return nullptr;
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
    TFormExport* dialog = otvor();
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
    QTest::mouseClick(ui.ButtonExportovat, Qt::LeftButton);

    ASSERT_EQ(subory.asked.size(), 1u);
    EXPECT_EQ(subory.asked[0].kind, ScriptedFileChoices::Kind::Save);
    EXPECT_EQ(QFileInfo(subory.asked[0].start).fileName(), v.navrh);
    EXPECT_EQ(dir.read("export.csv"), v.obsah);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Information);
    EXPECT_TRUE(dialogs.shown[0].text.contains("export.csv")) << dialogs.shown[0].text.toStdString();
    EXPECT_FALSE(dialog->isVisible());
}

const QByteArray Bom = "\xEF\xBB\xBF";

INSTANTIATE_TEST_SUITE_P(
    Exports, Files,
    ::testing::Values(
        Vystup{
            "Catalogue", 0, 5, "katalog-tovaru.csv",
            Bom +
                "Interpret;Album;Nosič;Žáner;Sadzba DPH;Nákupná cena bez DPH;Predajná cena s DPH;"
                "Jednotková cena;Stav na sklade;Merná jednotka;Dátum výroby;Záručná doba\r\n"
                "Elán;Hodina slovenčiny;LP;;20;80;99,5;99,5;2,5;bal.;3.4.2003;Bez záruky\r\n"
                "Žlté Ploty;\"Čierne \"\"ovce\"\"; live\";CD;Rock;20;100;120;120;5;ks;3.4.2003;1 mesiac\r\n"},
        Vystup{"Purchases", 1, 5, "nakupy.csv",
               Bom + "Dátum nákupu;Celková cena nákupu;Tovar;Množstvo;Cena/1\r\n"
                     "20.5.2023 10:00:00;720;Hex - Tri;9;80\r\n"
                     "10.4.2024 16:45:30;160;Hex - Tri;2;80\r\n"
                     "1.5.2024 8:00:00;0;;;\r\n"
                     "2.5.2024 9:07:05;289,75;\"Žlté Ploty - Čierne \"\"ovce\"\"; live\";2;120\r\n"
                     "2.5.2024 9:07:05;289,75;Elán - Hodina slovenčiny;0,5;99,5\r\n"
                     "15.5.2024 11:30:00;378,5;Elán - Hodina slovenčiny;3;99,5\r\n"
                     "15.5.2024 11:30:00;378,5;Hex - Tri;1;80\r\n"},
        // The dialog's tally of May 2024, the largest first: 2023 does not count.
        Vystup{"SalesOfThisMonth", 2, 5, "predaje-2024-05.csv",
               Bom + "Album;Predané množstvo\r\n"
                     "Elán - Hodina slovenčiny;3,5\r\n"
                     "\"Žlté Ploty - Čierne \"\"ovce\"\"; live\";2\r\n"
                     "Hex - Tri;1\r\n"},
        Vystup{"SalesOfAnEarlierMonth", 2, 4, "predaje-2024-04.csv",
               Bom + "Album;Predané množstvo\r\nHex - Tri;2\r\n"},
        Vystup{"SalesOfAMonthWithout", 2, 1, "predaje-2024-01.csv", Bom + "Album;Predané množstvo\r\n"}));

TEST_F(Export, TheTallyIsTheBestSellingDialogs)
{
    // The order of the purchase list plays no part, as in the dialog.
    ui->RadioButtonCeny->click();
    TFormExport* dialog = otvor();
    ASSERT_TRUE(dialog);
    OknoExportu(*dialog).RadioButtonPredaje->setChecked(true);
    subory.answerNext(dir.path("predaje.csv"));
    QTest::mouseClick(OknoExportu(*dialog).ButtonExportovat, Qt::LeftButton);
    EXPECT_TRUE(dir.read("predaje.csv")
                    .startsWith(Bom + "Album;Predané množstvo\r\nElán - Hodina slovenčiny;3,5\r\n"));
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
        TFormExport* dialog = otvor();
        ASSERT_TRUE(dialog);
        subory.answerNext(p.cesta);
        QTest::mouseClick(OknoExportu(*dialog).ButtonExportovat, Qt::LeftButton);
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
    TFormExport* dialog = otvor();
    ASSERT_TRUE(dialog);
    OknoExportu(*dialog).RadioButtonNakupy->setChecked(true);
    subory.answerNext(dir.path("nakupy.csv"));
    QTest::mouseClick(OknoExportu(*dialog).ButtonExportovat, Qt::LeftButton);
    EXPECT_TRUE(dir.read("nakupy.csv").startsWith(Bom + "Dátum nákupu;"));
    EXPECT_TRUE(dir.read("nakupy.csv").endsWith("15.5.2024 11:30:00;378,5;Hex - Tri;1;80\r\n"));
}

TEST_F(Export, CancellingTheFileChoiceWritesNothing)
{
    TFormExport* dialog = otvor();
    ASSERT_TRUE(dialog);
    QTest::mouseClick(OknoExportu(*dialog).ButtonExportovat, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(OknoExportu(*dialog).ButtonZrusit, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}

} // namespace
