#include "Main.h"

#include "ui_Main.h"

#include "ScriptedDialogs.h"
#include "WorkDir.h"

#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList tabTexts(const QTabWidget* tabs, bool visible)
{
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i) == visible)
            out << tabs->tabText(i);
    return out;
}

class MainWindow : public ::testing::Test {
protected:
    WorkDir dir;
    ScriptedDialogs dialogs;
};

TEST_F(MainWindow, StartsInAnEmptyDirectory)
{
    TMainForm form;
    ASSERT_TRUE(form.Spustene());
    form.show();
    const Ui::TMainForm* ui = form.Ovladace();

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Nákupno-predajné oddelenie - Hudba"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), form.windowTitle());
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);

    EXPECT_EQ(ui->PageControl->count(), 4);
    EXPECT_EQ(tabTexts(ui->PageControl, true), (QStringList{"Zoznam tovaru", "Zoznam nákupov"}));
    EXPECT_EQ(tabTexts(ui->PageControl, false), (QStringList{"Údaje o tovare", "Nový nákup"}));
    EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetZoznamTovaru);

    for (const QComboBox* kind : {ui->ComboBoxDruhTovaru, ui->ComboBoxDruhTovaru2}) {
        EXPECT_EQ(kind->count(), 1);
        EXPECT_EQ(kind->currentText(), QStringLiteral("Hudobný nosič"));
        EXPECT_FALSE(kind->isEnabled());
    }

    EXPECT_TRUE(ui->CheckBoxZoraditTovar->isChecked());
    EXPECT_TRUE(form.HudobneOddelenie->ZoraditTovar());
    EXPECT_EQ(form.IndexTovaru, -1);
    EXPECT_EQ(form.NakupovaneMnozstvo, 0.0f);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MainWindow, WarrantyListHoldsTheTableTexts)
{
    TMainForm form;
    const QComboBox* combo = form.Ovladace()->ComboBoxZarucnaDoba;
    ASSERT_EQ(combo->count(), 21);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Bez záruky"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("1 deň"));
    EXPECT_EQ(combo->itemText(4), QStringLiteral("4 dni"));
    EXPECT_EQ(combo->itemText(9), QStringLiteral("21 dní"));
    EXPECT_EQ(combo->itemText(10), QStringLiteral("1 mesiac"));
    EXPECT_EQ(combo->itemText(13), QStringLiteral("4 mesiace"));
    EXPECT_EQ(combo->itemText(20), QStringLiteral("36 mesiacov"));
}

TEST_F(MainWindow, MenuHasTheDepartmentAndAboutEntries)
{
    TMainForm form;
    QStringList titles;
    for (QAction* a : form.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"Oddelenie", "O programe"}));
    EXPECT_EQ(form.Ovladace()->Vycistitdatabazu->text(), QStringLiteral("\"Vyčistiť\" databázu"));
    EXPECT_EQ(form.Ovladace()->BestSeller->text(), QStringLiteral("Najredávanejší album..."));
    EXPECT_EQ(form.Ovladace()->Koniec1->text(), QStringLiteral("Koniec"));
}

TEST_F(MainWindow, AboutShowsAnInformationMessage)
{
    TMainForm form;
    form.Ovladace()->Oprograme->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, platform::Dialogs::Icon::Information);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("O programe..."));
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("Hudba")));
}

TEST_F(MainWindow, KoniecClosesTheWindowWithoutWriting)
{
    TMainForm form;
    form.show();
    const QByteArray goodsBefore = dir.read("tovar.dtb");
    form.Ovladace()->Koniec1->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(dir.read("tovar.dtb"), goodsBefore);
}

} // namespace
