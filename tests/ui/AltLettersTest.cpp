/*
 * Checks that the program can be worked with Alt and a letter: first by reading captions, then by
 * pressing the keys. chybyPismen() walks a window as it is shown and returns its problems as text,
 * so a test passes when spolu() gives an empty string. Modal windows block the code that opens
 * them, so priOkne() inspects and closes them from a timer. The fixture starts the program on two
 * small database files with a fixed clock, and derived fixtures add key cases and the underlining
 * style. What is checked depends on the page and mode shown, so each test sets these first.
 */
#include "ui/Main.h"

#include "ShownMainWindow.h"

#include "ItemViews.h"
#include "SalesSupport.h"
#include "TestGoods.h"
#include "platform/Dialogs.h"
#include "platform/FileChoices.h"
#include "ui/Find.h"
#include "ui/ProgressFeedback.h"
#include "ui/ShortcutLettersStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QMap>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The letter Alt reaches a caption by: the one after its "&" ("&&" is a "&"), in capitals; none
// without.
QChar pismeno(const QString& text)
{
    // The bound leaves out the last character, so an "&" at the very end has nothing after it and
    // counts as no letter.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toUpper();
        // Steps over the second half of the pair, which would otherwise be taken for a marker: in
        // "R&&B &Zoznam" the pair is skipped and the answer is Z, not B.
        ++i;
    }
    // A null QChar, which callers tell from a letter with isNull().
    return {};
}

// One letter anywhere in the caption is enough, so "10 ks" needs an Alt letter, while an empty
// caption or one made of signs does not.
bool maPismena(const QString& text)
{
    const QString popis = widgets::caption(text);
    return std::any_of(popis.begin(), popis.end(), [](QChar c) { return c.isLetter(); });
}

QString opis(const QObject* o, const QString& text)
{
    // The class name comes from the meta-object, so it is that of the real object and not of the
    // pointer's type. The three texts go in with one arg() call, so a "%1" inside a caption is not
    // replaced in turn.
    return QStringLiteral("%1 %2 „%3“")
        .arg(QString::fromLatin1(o->metaObject()->className()), o->objectName(), text);
}

// What is wrong with the Alt letters of `okno` as it is shown now: a control the user sees that
// has no letter, a letter that two of them share, a caption's "&" that reaches nothing. A control
// counts while it is shown, enabled or not; what is hidden (another page, a hidden tab) does not.
// Controls: buttons, check boxes and radio buttons with a caption that has letters ("<<" has
// none), labels of a field that can take the focus, checkable group boxes, the tabs offered and
// the menus of the menu bar. The question of an input dialog is a message, not a caption.
QStringList chybyPismen(const QWidget& okno)
{
    QStringList chyby;
    // Letter to the descriptions of the controls that use it. The menu bar, the widgets and the
    // tabs all add to this one map, because they compete for the same keys.
    QMap<QChar, QStringList> pouzite;
    const auto pridaj = [&](const QObject* o, const QString& text) {
        const QChar p = pismeno(text);
        // A marked digit or sign, as in "&1", is reported as a missing letter too and does not
        // enter the map.
        if (p.isNull() || !p.isLetter())
            chyby << QStringLiteral("bez písmena: ") + opis(o, text);
        else
            pouzite[p] << opis(o, text);
    };
    // Menus are actions of the bar and not widgets with a caption, so the loop over widgets below
    // would not see them. Just the bar's own entries are read, not the items inside each menu.
    for (const QMenuBar* lista : okno.findChildren<QMenuBar*>())
        if (lista->isVisible())
            for (const QAction* menu : lista->actions())
                if (menu->isVisible())
                    pridaj(lista, menu->text());
    for (const QWidget* w : okno.findChildren<QWidget*>()) {
        // isVisible() is false when a parent is hidden, which drops the controls of the other
        // pages. findChildren() also goes into dialogs that have this window as parent; the
        // window() test keeps their letters out, as they do not compete with these.
        if (!w->isVisible() || w->window() != &okno)
            continue;
        if (const auto* tlacidlo = qobject_cast<const QAbstractButton*>(w)) {
            // A toolbar's picture is read by its tool tip.
            const auto* nastroj = qobject_cast<const QToolButton*>(tlacidlo);
            // Skipped only when the picture is all there is to see; a tool button without an icon,
            // or with text beside it, is checked like any other button.
            if (nastroj && !nastroj->icon().isNull() && nastroj->toolButtonStyle() == Qt::ToolButtonIconOnly)
                continue;
            if (maPismena(tlacidlo->text()))
                pridaj(tlacidlo, tlacidlo->text());
        } else if (const auto* popis = qobject_cast<const QLabel*>(w)) {
            if (qobject_cast<const QInputDialog*>(&okno))
                continue;
            // Alt on a label moves the focus to its buddy, so a letter is demanded only where that
            // can work. A letter on any other label is reported and kept out of the map, so it
            // does not show up as a clash as well.
            if (popis->buddy() && popis->buddy()->focusPolicy() != Qt::NoFocus)
                pridaj(popis, popis->text());
            else if (!pismeno(popis->text()).isNull())
                chyby << QStringLiteral("písmeno bez poľa: ") + opis(popis, popis->text());
        } else if (const auto* skupina = qobject_cast<const QGroupBox*>(w)) {
            // A plain group box needs no letter, but one that has a letter takes it from the
            // others, so it is entered to find clashes.
            if (skupina->isCheckable() || !pismeno(skupina->title()).isNull())
                pridaj(skupina, skupina->title());
        } else if (const auto* karty = qobject_cast<const QTabBar*>(w)) {
            for (int i = 0; i < karty->count(); ++i)
                if (karty->isTabVisible(i))
                    pridaj(karty, karty->tabText(i));
        }
    }
    // Clashes can be told only after everything has been collected. Since letters are stored in
    // capitals, "&Album" and "Z&aner" both land under A and give one message naming both.
    for (auto it = pouzite.cbegin(); it != pouzite.cend(); ++it)
        if (it->size() > 1)
            chyby << QStringLiteral("písmeno %1 viackrát: ").arg(it.key()) + it->join(QStringLiteral(", "));
    return chyby;
}

// Runs `otvor`, which opens a modal window (with exec() or open()); gives the window to `pozri`
// once it is up, then closes it. A window that never comes fails the test.
void priOkne(const std::function<void()>& otvor, const std::function<void(QWidget&)>& pozri)
{
    // A modal window that was already up is remembered, so that the timer does not take it for the
    // new one and close it.
    QWidget* predtym = QApplication::activeModalWidget();
    bool videne = false;
    QTimer pozor;
    pozor.setInterval(10);
    // exec() does not return until its window closes, but its event loop still runs timers, so the
    // window is looked at from inside otvor().
    QObject::connect(&pozor, &QTimer::timeout, qApp, [&] {
        QWidget* okno = QApplication::activeModalWidget();
        if (!okno || okno == predtym || !okno->isVisible())
            return;
        // Stopped before pozri(), which may process events itself (sending keys does); another
        // tick would then handle the same window twice.
        pozor.stop();
        videne = true;
        pozri(*okno);
        // reject() ends exec() with the cancelled result, so nothing the dialog offers is
        // confirmed.
        if (auto* dialog = qobject_cast<QDialog*>(okno))
            dialog->reject();
        else
            okno->close();
    });
    pozor.start();
    otvor();
    // After exec() the window has been seen by now and this returns at once; after open(), which
    // returns immediately, this wait is what lets the timer run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return videne; }, 5000)) << "no window came up";
    pozor.stop();
    // Objects given to deleteLater() go only when such events are delivered; doing it here keeps a
    // closed dialog from lingering into the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string spolu(const QStringList& chyby)
{
    // No problems give "", which the tests compare with; otherwise the failure prints all of them,
    // one to a line.
    return chyby.join(QLatin1Char('\n')).toStdString();
}

// Two items and two purchases of this month: every page and every dialog has something to show.
class AltLetters : public ShownMainWindow {
protected:
    void SetUp() override
    {
        // The clock and both files must be in place before spusti(). The fixed date in May 2024
        // makes the purchases of 1 and 2 May belong to the current month.
        platform::Clock::set(QDateTime(QDate(2024, 5, 15), QTime(12, 0)));
        dir.write("tovar.dtb",
                  SuborTovaru({TovarNaPredaj("Elán", "Hodina", 5, 10), TovarNaPredaj("Hex", "Tri", 3, 20)}));
        dir.write("nakupy.dtb",
                  SuborNakupov({{QDateTime(QDate(2024, 5, 1), QTime(8, 0)), {{"Hex - Tri", 1, 20}}},
                                {QDateTime(QDate(2024, 5, 2), QTime(9, 0)), {{"Elán - Hodina", 2, 20}}}}));
        spusti();
        aktivuj();
        // The test owns this window, and the form gets a plain pointer to it.
        find = std::make_unique<TFormFind>(*form, form.get());
        form->NastavFormFind(find.get());
    }
    void TearDown() override
    {
        // The find window was built on the form, so it goes first, while the form is still there.
        find.reset();
        ShownMainWindow::TearDown();
    }

    void strana(QWidget* stranka) { ui->PageControl->setCurrentWidget(stranka); }
    void skontroluj(const char* kde)
    {
        SCOPED_TRACE(kde);
        EXPECT_EQ(spolu(chybyPismen(*form)), "");
    }
    void skontrolujOkno(const char* kde, const std::function<void()>& otvor)
    {
        SCOPED_TRACE(kde);
        priOkne(otvor, [](QWidget& okno) { EXPECT_EQ(spolu(chybyPismen(okno)), ""); });
    }
    // Leaves one piece of the first album in the basket and the new purchase page shown. A failed
    // ASSERT here ends only this helper, not the test that called it.
    void otvorKosik()
    {
        strana(ui->TabSheetZoznamTovaru);
        VyberTovar(*form, 0);
        ZadajMnozstvo(*form, "1");
        ui->ButtonPridajDoNakupu->click();
        ASSERT_EQ(ui->PageControl->currentWidget(), ui->TabSheetNovyNakup);
    }

    std::unique_ptr<TFormFind> find;
};

// Buttons change their captions with the mode, so the same page is checked again in each. The
// basket comes last because it stays open and alters the pages after it.
TEST_F(AltLetters, EveryPageOfTheMainWindowInEveryModeHasOneLetterForEachControl)
{
    skontroluj("Zoznam tovaru");
    strana(ui->TabSheetUdajeoTovare);
    skontroluj("Údaje o tovare");
    ui->ButtonNovyPridaj->click();
    // Proves that the mode was entered; without it the check could pass on the unchanged page.
    ASSERT_EQ(widgets::caption(ui->ButtonNovyPridaj->text()), QStringLiteral("Pridaj"));
    skontroluj("Údaje o tovare, nový tovar");
    // Leaves the entry of a new item, so that editing starts from the ordinary state of the page.
    ui->ButtonZmazZrus->click();
    ui->ButtonUpravZapis->click();
    ASSERT_EQ(widgets::caption(ui->ButtonUpravZapis->text()), QStringLiteral("Zapíš zmeny"));
    skontroluj("Údaje o tovare, úprava");
    ui->ButtonZmazZrus->click();
    strana(ui->TabSheetZoznamNakupov);
    skontroluj("Zoznam nákupov");
    otvorKosik();
    skontroluj("Nový nákup");
    itemViews::clickRow(ui->ListViewNovyNakup, 0);
    skontroluj("Nový nákup, vybraná položka");
    strana(ui->TabSheetZoznamTovaru);
    skontroluj("Zoznam tovaru s košíkom");
}

TEST_F(AltLetters, EveryDialogOfTheProgramHasOneLetterForEachControl)
{
    skontrolujOkno("Najpredávanejší album", [&] { ui->BestSeller->trigger(); });
    skontrolujOkno("Prehľad predaja", [&] { ui->Prehladpredaja->trigger(); });
    skontrolujOkno("Exportovať", [&] { ui->Exportovat->trigger(); });
    skontrolujOkno("Údaje obchodu", [&] { ui->Udajeobchodu->trigger(); });
    skontrolujOkno("Databázový server", [&] { ui->DatabazovyServer->trigger(); });
    skontrolujOkno("Preniesť databázy na server", [&] { ui->PreniestNaServer->trigger(); });
    // The receipt belongs to a purchase, so its page is shown and a row chosen before the button
    // is clicked.
    skontrolujOkno("Doklad o nákupe", [&] {
        strana(ui->TabSheetZoznamNakupov);
        itemViews::clickRow(ui->ListViewZoznamNakupov, 0);
        ui->ButtonTlacitDoklad->click();
    });
}

TEST_F(AltLetters, TheProgramsMessagesAndQuestionsHaveLettersOnTheirButtons)
{
    // The real Qt dialogs are called directly, so the captions checked are those on the buttons a
    // user sees. The answers are not looked at, since priOkne() rejects each window.
    platform::QtDialogs qt;
    using D = platform::Dialogs;
    skontrolujOkno("správa",
                   [&] { qt.messageBox(D::Icon::Information, "Správa", "Hotovo.", D::Buttons::Ok); });
    skontrolujOkno("otázka",
                   [&] { qt.messageBox(D::Icon::Question, "Otázka", "Naozaj?", D::Buttons::YesNo); });
    skontrolujOkno("otázka s Nie",
                   [&] { qt.messageBox(D::Icon::Warning, "Otázka", "Naozaj?", D::Buttons::YesNoDefaultNo); });
    skontrolujOkno("heslo", [&] { qt.password("Heslo", "Server žiada heslo používateľa:"); });
    skontrolujOkno("uložiť súbor", [&] {
        platform::QtFileChoices().fileToSave(form.get(), "Exportovať", dir.path("tovar.csv"), "CSV (*.csv)");
    });
    skontrolujOkno("otvoriť súbor", [&] {
        platform::QtFileChoices().fileToOpen(form.get(), "Obnoviť", dir.path(""), "Zálohy (*.zip)");
    });
    skontrolujOkno("priečinok",
                   [&] { platform::QtFileChoices().folder(form.get(), "Zálohovať", dir.path("")); });
}

TEST_F(AltLetters, TheProgressDialogsCancelHasALetter)
{
    const QDateTime teraz = platform::Clock::now();
    ProgressFeedback priebeh(form.get(), QStringLiteral("Pracuje sa…"), ProgressFeedback::Cancel::Offered);
    // The progress dialog appears only after the work has run for half a second; moving the clock
    // one second on makes the next report() show it without waiting.
    platform::Clock::set(teraz.addSecs(1));
    priebeh.report(1, 10);
    auto* dialog = form->findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(spolu(chybyPismen(*dialog)), "");
    // A dialog without any button would pass the check above, so the button's presence is asserted
    // on its own.
    EXPECT_NE(dialog->findChild<QAbstractButton*>(), nullptr);
}

// --- Alt+letter reaches its control -------------------------------------------------------------

struct Dosah {
    // Also becomes the end of the test's name, so it must be unique and made of letters and
    // digits.
    const char* nazov;
    const char* strana; // the page shown
    bool novy;          // a new item being entered
    Qt::Key pismeno;
    const char* ciel; // the field that gets the focus, the button clicked, or the page shown
};

// googletest finds this by the argument's type and prints the case's name instead of the bytes of
// the struct.
void PrintTo(const Dosah& d, std::ostream* os)
{
    *os << d.nazov;
}

class AltLetterReaches : public AltLetters, public ::testing::WithParamInterface<Dosah> {};

TEST_P(AltLetterReaches, ItsControl)
{
    const Dosah& d = GetParam();
    strana(widgets::find<QWidget>(*form, d.strana));
    if (d.novy)
        ui->ButtonNovyPridaj->click();
    QObject* ciel = widgets::find<QObject>(*form, d.ciel);
    auto* tlacidlo = qobject_cast<QAbstractButton*>(ciel);
    std::optional<QSignalSpy> kliknutia;
    // The spy must listen before the key is sent, or the click would be missed.
    if (tlacidlo)
        kliknutia.emplace(tlacidlo, &QAbstractButton::clicked);
    QWidget* predtym = QApplication::focusWidget();
    // If the target had the focus already, finding it there afterwards would prove nothing.
    ASSERT_NE(predtym, ciel);

    QTest::keyClick(widgets::keyboardTarget(), d.pismeno, Qt::AltModifier);

    // Qt animates a click made by a shortcut and emits clicked() a little later, hence the wait. A
    // target that shares its parent with the current page is itself a page, so it must have become
    // the current one; anything else must have the focus.
    if (tlacidlo)
        EXPECT_TRUE(QTest::qWaitFor([&] { return kliknutia->count() == 1; }, 2000)) << "not clicked";
    else if (ciel->parent() == ui->PageControl->currentWidget()->parent())
        EXPECT_EQ(ui->PageControl->currentWidget(), ciel);
    else
        EXPECT_EQ(QApplication::focusWidget(), ciel);
}

// A letter has to be unique only among the controls shown together: A is the sort box on the list
// but the album field on the detail page, and Z opens the purchases tab in one case and cancels a
// new item in another.
INSTANTIATE_TEST_SUITE_P(
    Cases, AltLetterReaches,
    ::testing::Values(
        Dosah{"QuantityOfTheList", "TabSheetZoznamTovaru", false, Qt::Key_K, "EditNakupovaneMnozstvo"},
        Dosah{"NewItemOfTheList", "TabSheetZoznamTovaru", false, Qt::Key_V, "ButtonNovyTovar"},
        Dosah{"SortOfTheList", "TabSheetZoznamTovaru", false, Qt::Key_A, "CheckBoxZoraditTovar"},
        Dosah{"TabOfThePurchases", "TabSheetZoznamTovaru", false, Qt::Key_Z, "TabSheetZoznamNakupov"},
        Dosah{"TabOfTheDetail", "TabSheetZoznamNakupov", false, Qt::Key_D, "TabSheetUdajeoTovare"},
        Dosah{"SortByPrice", "TabSheetZoznamNakupov", false, Qt::Key_C, "RadioButtonCeny"},
        Dosah{"Album", "TabSheetUdajeoTovare", true, Qt::Key_A, "EditAlbum"},
        Dosah{"Genre", "TabSheetUdajeoTovare", true, Qt::Key_E, "ComboBoxZaner"},
        Dosah{"DateOfManufacture", "TabSheetUdajeoTovare", true, Qt::Key_V, "DateTimePickerDatumVyroby"},
        Dosah{"Warranty", "TabSheetUdajeoTovare", true, Qt::Key_B, "ComboBoxZarucnaDoba"},
        Dosah{"CancelTheNewItem", "TabSheetUdajeoTovare", true, Qt::Key_Z, "ButtonZmazZrus"}),
    [](const auto& info) { return std::string(info.param.nazov); });

// In a dialog, and in a question of the program, as in the window.
TEST_F(AltLetters, AltLetterReachesTheFieldOfADialog)
{
    priOkne([&] { ui->Udajeobchodu->trigger(); },
            [](QWidget& okno) {
                QTest::keyClick(widgets::keyboardTarget(), Qt::Key_A, Qt::AltModifier);
                // Checked while the dialog is still open, because priOkne() closes it as soon as
                // this function returns.
                EXPECT_EQ(QApplication::focusWidget(), widgets::find<QWidget>(okno, "EditAdresa"));
            });
}

TEST_F(AltLetters, AltLetterAnswersAQuestion)
{
    using D = platform::Dialogs;
    platform::QtDialogs qt;
    for (const auto& [pismeno, odpoved] :
         {std::pair{Qt::Key_O, D::Answer::Yes}, std::pair{Qt::Key_N, D::Answer::No}}) {
        SCOPED_TRACE(odpoved == D::Answer::Yes ? "Áno" : "Nie");
        QTimer pozor;
        pozor.setInterval(10);
        // Runs inside the event loop of messageBox() below. The two values are copied under their
        // own names because structured bindings could not be captured directly before C++20.
        QObject::connect(&pozor, &QTimer::timeout, qApp, [&, pismeno = pismeno, odpoved = odpoved] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            pozor.stop();
            QTest::keyClick(widgets::keyboardTarget(), pismeno, Qt::AltModifier);
            // A box the letter left open gets the other answer a moment later.
            const QMessageBox::ButtonRole ina =
                odpoved == D::Answer::Yes ? QMessageBox::NoRole : QMessageBox::YesRole;
            // Keeps an ignored letter from blocking the test forever: the opposite answer is
            // clicked, so the comparison below fails. With the box as context, the call is dropped
            // if the box is destroyed first.
            QTimer::singleShot(2000, box, [box, ina] {
                for (QAbstractButton* b : box->buttons())
                    if (box->buttonRole(b) == ina)
                        b->click();
            });
        });
        pozor.start();
        EXPECT_EQ(qt.messageBox(D::Icon::Question, "Otázka", "Naozaj?", D::Buttons::YesNoDefaultNo), odpoved);
    }
}

// The program's style underlines the letters of every kind of control while Alt is held, as it
// does those of the menus, and only then.
class AltLettersShown : public AltLetters {
protected:
    void SetUp() override
    {
        // Kept by name, because setStyle() deletes the style it replaces and a pointer to it would
        // dangle.
        predosly = QApplication::style()->name();
        // Set before the window is made, so that its controls are created under this style.
        QApplication::setStyle(new gui::ShortcutLettersStyle);
        AltLetters::SetUp();
    }
    void TearDown() override
    {
        AltLetters::TearDown();
        // Put back only after the window is gone, so later tests get the style they would have
        // had.
        QApplication::setStyle(QStyleFactory::create(predosly));
    }

    QString predosly;
};

TEST_F(AltLettersShown, OnButtonsLabelsCheckBoxesRadioButtonsAndTabs)
{
    // Compares pictures of each control before, during and after Alt is held. The images are
    // matched to the controls by position, so all three loops must go through the list in the same
    // order.
    const auto pozri = [&](QWidget* strana, std::initializer_list<QWidget*> ovladace) {
        ui->PageControl->setCurrentWidget(strana);
        std::vector<QImage> bez;
        for (QWidget* w : ovladace)
            bez.push_back(w->grab().toImage());
        // Press without release: Alt stays down while the second pictures are taken.
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
        int i = 0;
        for (QWidget* w : ovladace)
            EXPECT_NE(w->grab().toImage(), bez[i++]) << w->objectName().toStdString() << " with Alt held";
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
        i = 0;
        for (QWidget* w : ovladace)
            EXPECT_EQ(w->grab().toImage(), bez[i++]) << w->objectName().toStdString() << " with Alt let go";
        // Alt alone went to the menu bar; Escape leaves it.
        QTest::keyClick(widgets::keyboardTarget(), Qt::Key_Escape);
    };
    // Each page has its own call, as its controls must be on the page shown when they are drawn.
    // The tab bar is common to the pages and is tried once.
    pozri(ui->TabSheetZoznamTovaru,
          {ui->ButtonNovyTovar, ui->Label5, ui->CheckBoxZoraditTovar, ui->PageControl->tabBar()});
    pozri(ui->TabSheetZoznamNakupov, {ui->RadioButtonCeny, ui->ButtonNovyNakup});
}

} // namespace
