/*
 * Exercises the main window from outside: each window test builds its own TMainForm, reaches its
 * controls through MainWindowControls, and compares captions, titles and states with the Slovak
 * texts a user sees. Menu entries are run by triggering their actions, and the messages they raise
 * are read back from the fixture's scripted dialogs. The last three tests need no window; they
 * install the Qt translator, collect texts from Qt's own widgets and remove the translator again
 * before checking. The application name and installed translators belong to the whole process, so
 * a test that changes them puts them back.
 */
#include "ui/Main.h"

#include "MainWindowControls.h"

#include "ScriptedDialogs.h"
#include "WorkDir.h"
#include "ui/QtTranslations.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Goes by each tab's visible flag, not by which page is current, and keeps index order, so the two
// calls with true and false split all tabs between them.
QStringList tabTexts(const QTabWidget* tabs, bool visible)
{
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i) == visible)
            out << widgets::caption(tabs->tabText(i));
    return out;
}

// googletest builds a new fixture for each test, so files and recorded messages don't carry over.
// Both members exist before the test body creates its form and outlive it.
class MainWindow : public ::testing::Test {
protected:
    WorkDir dir;
    ScriptedDialogs dialogs;
};

// With no data files there is nothing to report, so start-up must succeed without a single message
// and leave nothing selected.
TEST_F(MainWindow, StartsInAnEmptyDirectory)
{
    TMainForm form;
    ASSERT_TRUE(form.Spustene());
    form.show();
    const auto ui = std::make_unique<MainWindowControls>(form);

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Nákupno-predajné oddelenie - Hudba"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), form.windowTitle());
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);

    // count() includes hidden tabs: the two visible and two hidden ones listed next make up the
    // four.
    EXPECT_EQ(ui->PageControl->count(), 4);
    EXPECT_EQ(tabTexts(ui->PageControl, true), (QStringList{"Zoznam tovaru", "Zoznam nákupov"}));
    EXPECT_EQ(tabTexts(ui->PageControl, false), (QStringList{"Údaje o tovare", "Nový nákup"}));
    EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetZoznamTovaru);

    for (const QComboBox* kind : {ui->ComboBoxDruhTovaru, ui->ComboBoxDruhTovaru2}) {
        EXPECT_EQ(kind->count(), 1);
        EXPECT_EQ(kind->currentText(), QStringLiteral("Hudobný nosič"));
        EXPECT_FALSE(kind->isEnabled());
    }

    // The check box and the department's own flag are separate states and must agree from the
    // start.
    EXPECT_TRUE(ui->CheckBoxZoraditTovar->isChecked());
    EXPECT_TRUE(form.DajOddelenie().ZoraditTovar());
    EXPECT_EQ(form.DajIndexTovaru(), -1);
    EXPECT_EQ(form.DajNakupovaneMnozstvo(), 0.0f);
    EXPECT_TRUE(dialogs.shown.empty());
}

// The samples cover the Slovak plural forms: 1 deň, 4 dni, 21 dní, then 1 mesiac, 4 mesiace, 36
// mesiacov. Index 9 is still in days and index 10 in months, so a missing or extra row would shift
// the later texts.
TEST_F(MainWindow, WarrantyListHoldsTheTableTexts)
{
    TMainForm form;
    // The temporary controls object is gone after this line; the combo box stays valid because it
    // belongs to the form.
    const QComboBox* combo = MainWindowControls(form).ComboBoxZarucnaDoba;
    ASSERT_EQ(combo->count(), 21);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Bez záruky"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("1 deň"));
    EXPECT_EQ(combo->itemText(4), QStringLiteral("4 dni"));
    EXPECT_EQ(combo->itemText(9), QStringLiteral("21 dní"));
    EXPECT_EQ(combo->itemText(10), QStringLiteral("1 mesiac"));
    EXPECT_EQ(combo->itemText(13), QStringLiteral("4 mesiace"));
    EXPECT_EQ(combo->itemText(20), QStringLiteral("36 mesiacov"));
}

// The caption a menu item shows: its text without the "&" that marks its mnemonic letter.
QString caption(const QAction* a)
{
    // remove() edits in place, so it works on a copy and the action keeps its mnemonic. A doubled
    // "&&", which stands for a real ampersand, would vanish too; no caption compared here has one.
    return QString(a->text()).remove(QLatin1Char('&'));
}

TEST_F(MainWindow, MenuHasTheDepartmentAndAboutEntries)
{
    TMainForm form;
    QStringList titles;
    // Only the top-level entries are walked, in menu bar order; items inside the menus are checked
    // one by one below.
    for (QAction* a : form.menuBar()->actions())
        titles << caption(a);
    EXPECT_EQ(titles, (QStringList{"Oddelenie", "O programe"}));
    EXPECT_EQ(caption(MainWindowControls(form).Vycistitdatabazu), QStringLiteral("\"Vyčistiť\" databázu"));
    EXPECT_EQ(caption(MainWindowControls(form).BestSeller), QStringLiteral("Najredávanejší album..."));
    EXPECT_EQ(caption(MainWindowControls(form).Koniec1), QStringLiteral("Koniec"));
}

TEST_F(MainWindow, AboutShowsAnInformationMessage)
{
    TMainForm form;
    MainWindowControls(form).Oprograme->trigger();
    // Stops the test here if the count differs, since shown[0] would be out of range on an empty
    // list.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, platform::Dialogs::Icon::Information);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("O programe..."));
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("Hudba")));
}

// The guide is found where the package puts it (tests/packaging checks the package holds it there).
TEST_F(MainWindow, AboutNamesTheGuideAndWhereItIs)
{
    TMainForm form;
    MainWindowControls(form).Oprograme->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const QString text = dialogs.shown[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("Návod pre predavača a majiteľa obchodu: "
                                             "/usr/share/doc/oddelenie-hudba/navod.md")))
        << text.toStdString();
    // Added below what the box said before, which stays as it was.
    EXPECT_TRUE(text.contains(
        QStringLiteral("Údaje sú uložené v súboroch tovar.dtb a nakupy.dtb v pracovnom priečinku.\n\nNávod")))
        << text.toStdString();
}

TEST_F(MainWindow, KoniecClosesTheWindowWithoutWriting)
{
    TMainForm form;
    // Without this the window would be hidden anyway and the visibility check would pass even if
    // the action did nothing.
    form.show();
    // Read after the form is built, so whatever start-up wrote is part of the baseline and only a
    // write made while closing shows as a difference.
    const QByteArray goodsBefore = dir.read("tovar.dtb");
    MainWindowControls(form).Koniec1->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(dir.read("tovar.dtb"), goodsBefore);
}

TEST_F(MainWindow, OtherWindowsKeepTheTitlesTheyAreGiven)
{
    TMainForm form;
    ASSERT_TRUE(form.Spustene());
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), form.windowTitle());
    // On X11 Qt appends a display name set of its own to every window's title ("Chyba — ...").
    // The program's name is the application's name instead: the display name only follows it.
    const QString nazov = QCoreApplication::applicationName();
    EXPECT_EQ(nazov, form.windowTitle());
    // With no display name of its own, Qt returns the application name, so a change here must show
    // there at once. The check after it doesn't stop the test on failure, so the old name is
    // restored either way.
    QCoreApplication::setApplicationName(QStringLiteral("iný"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("iný"));
    QCoreApplication::setApplicationName(nazov);
}

TEST_F(MainWindow, ShowsItsIconAndVersion)
{
    TMainForm form;
    EXPECT_FALSE(form.windowIcon().pixmap(32, 32).isNull());
    EXPECT_FALSE(QGuiApplication::windowIcon().pixmap(16, 16).isNull());
    MainWindowControls(form).Oprograme->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The macro must expand to a string literal, as it is joined to "Verzia " at compile time.
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("Verzia " ODDELENIE_VERZIA)))
        << dialogs.shown[0].text.toStdString();
}

TEST_F(MainWindow, SearchBoxAndListsAreNamed)
{
    TMainForm form;
    const auto ui = std::make_unique<MainWindowControls>(form);
    const std::vector<std::pair<QWidget*, const char*>> pomenovane = {
        {ui->EditNajdiTovar, "Nájdi tovar"},
        {ui->ListBoxZoznamTovaru, "Zoznam tovaru"},
        {ui->ListViewZoznamNakupov, "Zoznam nákupov"},
        {ui->ListViewPolozkyNakupu, "Položky nákupu"},
        {ui->ListViewNovyNakup, "Nákupný košík"}};
    for (const auto& [widget, nazov] : pomenovane) {
        QAccessibleInterface* rozhranie = QAccessible::queryAccessibleInterface(widget);
        // Qt may return no interface for a widget; the test ends here rather than read through a
        // null pointer.
        ASSERT_NE(rozhranie, nullptr);
        EXPECT_EQ(rozhranie->text(QAccessible::Name).toStdString(), nazov)
            << widget->objectName().toStdString();
    }
}

TEST(QtTexts, AreSlovak)
{
    gui::QtTranslator preklad;
    ASSERT_TRUE(gui::installQtTranslations(preklad));
    QLineEdit pole;
    // The caller owns this menu. Declared after the line edit, it is deleted first, so its parent
    // doesn't delete it a second time.
    const std::unique_ptr<QMenu> menu(pole.createStandardContextMenu());
    QStringList texty;
    // An action's text may carry its shortcut after a tab; only the part before it is kept. The
    // "&" stays, because the expected texts include the mnemonic.
    for (const QAction* a : menu->actions())
        texty << a->text().section(QLatin1Char('\t'), 0, 0);
    QCoreApplication::removeTranslator(&preklad);
    EXPECT_TRUE(texty.contains(QStringLiteral("V&ložiť"))) << texty.join(' ').toStdString();
    EXPECT_TRUE(texty.contains(QStringLiteral("&Späť"))) << texty.join(' ').toStdString();
    EXPECT_FALSE(texty.contains(QStringLiteral("&Paste")));
}

// The question a file dialog asks before it replaces a file is Qt's own message box; its
// buttons take their words from the platform theme, which the installed translations lack.
TEST(QtTexts, TheButtonsOfQtsOwnQuestionsAreSlovak)
{
    gui::QtTranslator preklad;
    ASSERT_TRUE(gui::installQtTranslations(preklad));
    const QString text =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
            .arg(QStringLiteral("nakupy.csv"));
    // Built while the translator is installed, since the buttons get their words when they are
    // created.
    QMessageBox otazka(QMessageBox::Warning, QStringLiteral("Uložiť"), text,
                       QMessageBox::Yes | QMessageBox::No);
    QString ano = otazka.button(QMessageBox::Yes)->text();
    QString nie = otazka.button(QMessageBox::No)->text();
    QCoreApplication::removeTranslator(&preklad);
    EXPECT_TRUE(text.contains(QStringLiteral("už existuje"))) << text.toStdString();
    // Mnemonics are stripped, so this checks the words alone; the Alt letters have their own test
    // below.
    EXPECT_EQ(ano.remove(QLatin1Char('&')), QStringLiteral("Áno"));
    EXPECT_EQ(nie.remove(QLatin1Char('&')), QStringLiteral("Nie"));
}

// Qt's own buttons (a print dialog's, the question before a file is replaced) have Alt letters as
// the program's own do, wherever the translations offer one.
TEST(QtTexts, StandardButtonsHaveAltLetters)
{
    gui::QtTranslator preklad;
    ASSERT_TRUE(gui::installQtTranslations(preklad));
    const QList<QDialogButtonBox::StandardButton> druhy{QDialogButtonBox::Ok,   QDialogButtonBox::Cancel,
                                                        QDialogButtonBox::Yes,  QDialogButtonBox::No,
                                                        QDialogButtonBox::Save, QDialogButtonBox::Close};
    QStringList texty;
    for (QDialogButtonBox::StandardButton druh : druhy) {
        // One box per button keeps the texts in the order of the list. A single box holding all
        // six would arrange them by the platform's layout.
        QDialogButtonBox tlacidla(druh);
        texty << tlacidla.button(druh)->text();
    }
    QCoreApplication::removeTranslator(&preklad);
    EXPECT_EQ(texty, (QStringList{"&OK", "&Zrušiť", "Án&o", "&Nie", "&Uložiť", "&Zavrieť"}));
}

} // namespace
