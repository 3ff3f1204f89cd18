#include "GoodsPages.h"
#include "ItemViews.h"

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "ui/ShortcutLettersStyle.h"

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

#include <ostream>
#include <vector>

namespace {

using Keyboard = GoodsPages;

// A key press as a user makes it: to the widget that has the focus, in an open list, menu or
// calendar while one is open.
void stlac(Qt::Key klavesa, Qt::KeyboardModifiers modifikatory = Qt::NoModifier)
{
    QWidget* ciel = widgets::keyboardTarget();
    ASSERT_NE(ciel, nullptr);
    QTest::keyClick(ciel, klavesa, modifikatory);
}

// --- menus and shortcuts ------------------------------------------------------------------------

struct Mnemonika {
    const char* akcia; // object name of the item, or of the menu for a menu's header
    const char* popis; // the caption as the user reads it
    Qt::Key pismeno;
};

void PrintTo(const Mnemonika& m, std::ostream* os)
{
    *os << m.akcia;
}

class MenuLetters : public GoodsPages, public ::testing::WithParamInterface<Mnemonika> {};

TEST_P(MenuLetters, AreMarkedWithoutChangingTheCaption)
{
    spusti();
    const Mnemonika& m = GetParam();
    // A menu item, or a menu of the bar.
    const QAction* akcia = form->findChild<QAction*>(m.akcia);
    if (!akcia) {
        const QMenu* menu = form->findChild<QMenu*>(m.akcia);
        ASSERT_NE(menu, nullptr) << m.akcia;
        akcia = menu->menuAction();
    }
    EXPECT_EQ(QKeySequence::mnemonic(akcia->text()), QKeySequence(Qt::ALT | m.pismeno));
    // One added "&" and nothing else.
    EXPECT_EQ(QString(akcia->text()).remove(QLatin1Char('&')).toStdString(), m.popis);
    EXPECT_EQ(akcia->text().count(QLatin1Char('&')), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuLetters,
    ::testing::Values(Mnemonika{"Koniec", "Oddelenie", Qt::Key_O},
                      Mnemonika{"Oprograme", "O programe", Qt::Key_P},
                      Mnemonika{"Tovar1", "Tovar", Qt::Key_T}, Mnemonika{"Nkupy1", "Nákupy", Qt::Key_N},
                      Mnemonika{"Koniec1", "Koniec", Qt::Key_K},
                      Mnemonika{"Vycistitdatabazu", "\"Vyčistiť\" databázu", Qt::Key_V},
                      Mnemonika{"BestSeller", "Najredávanejší album...", Qt::Key_N},
                      Mnemonika{"Udajeobchodu", "Údaje obchodu...", Qt::Key_D},
                      Mnemonika{"DatabazovyServer", "Databázový server...", Qt::Key_S},
                      Mnemonika{"PreniestNaServer", "Preniesť databázy na server...", Qt::Key_P}),
    [](const auto& info) { return std::string(info.param.akcia); });

TEST_F(Keyboard, MenuBarReadsAsBefore)
{
    spusti();
    // What a screen reader reads, and what the end-to-end test finds the menus by.
    QAccessibleInterface* lista = QAccessible::queryAccessibleInterface(form->menuBar());
    ASSERT_NE(lista, nullptr);
    QStringList nazvy;
    for (int i = 0; i < lista->childCount(); ++i)
        nazvy << lista->child(i)->text(QAccessible::Name);
    EXPECT_EQ(nazvy, (QStringList{"Oddelenie", "O programe"}));
}

TEST_F(Keyboard, AltLetterOpensTheMenuAndALetterRunsItsItem)
{
    spusti(SuborTovaru({tovar("A", "B")}));
    stlac(Qt::Key_O, Qt::AltModifier);
    ASSERT_EQ(QApplication::activePopupWidget(), ui->Koniec);
    stlac(Qt::Key_K);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Keyboard, AltAloneAndF10ReachTheMenuBar)
{
    spusti(SuborTovaru({tovar("A", "B")}));
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
    EXPECT_EQ(QApplication::focusWidget(), form->menuBar());
    EXPECT_EQ(form->menuBar()->activeAction(), ui->Koniec->menuAction());
    stlac(Qt::Key_Escape);

    ui->ListBoxZoznamTovaru->setFocus();
    stlac(Qt::Key_F10);
    EXPECT_EQ(QApplication::activePopupWidget(), ui->Koniec);
}

// The program's style, as the program sets it, for the letters of the menus.
class AltLetters : public GoodsPages {
protected:
    void SetUp() override
    {
        predosly = QApplication::style()->name();
        QApplication::setStyle(new gui::ShortcutLettersStyle);
    }
    void TearDown() override
    {
        GoodsPages::TearDown();
        QApplication::setStyle(QStyleFactory::create(predosly));
    }

    bool pismenaVidno() const
    {
        QStyleOptionMenuItem volby;
        volby.initFrom(form->menuBar());
        return form->menuBar()->style()->styleHint(QStyle::SH_UnderlineShortcut, &volby, form->menuBar()) !=
               0;
    }

    QString predosly;
};

// Counts the paintings of a widget.
class Malovanie final : public QObject {
public:
    explicit Malovanie(QWidget* widget) { widget->installEventFilter(this); }
    int pocet = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++pocet;
        return false;
    }
};

TEST_F(AltLetters, ShowWhileAltIsHeld)
{
    spusti(SuborTovaru({tovar("A", "B")}));
    QMenuBar* lista = form->menuBar();
    EXPECT_FALSE(pismenaVidno());
    const QImage bez = lista->grab().toImage();

    Malovanie malovanie(lista);
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(pismenaVidno());
    // The bar is drawn anew, now with its letters underlined.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_GT(malovanie.pocet, 0);
    EXPECT_NE(lista->grab().toImage(), bez);

    // A held key may repeat; the letters stay.
    QKeyEvent opakovanie(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, QString(), true);
    QApplication::sendEvent(QApplication::focusWidget(), &opakovanie);
    EXPECT_TRUE(pismenaVidno());

    // Released, they go; Alt alone still reaches the bar, Escape leaves it as it was.
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
    EXPECT_FALSE(pismenaVidno());
    EXPECT_EQ(QApplication::focusWidget(), lista);
    stlac(Qt::Key_Escape);
    EXPECT_EQ(lista->grab().toImage(), bez);

    // Held for Alt+O: the open menu shows its letters until Alt is let go.
    // (O pressed and let go while Alt stays down: a click of QTest would let Alt go too.)
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    ASSERT_EQ(QApplication::activePopupWidget(), ui->Koniec);
    QKeyEvent pustenieO(QEvent::KeyRelease, Qt::Key_O, Qt::AltModifier, QStringLiteral("o"));
    QApplication::sendEvent(widgets::keyboardTarget(), &pustenieO);
    EXPECT_TRUE(pismenaVidno());
    const QImage sPismenami = ui->Koniec->grab().toImage();
    QTest::keyRelease(widgets::keyboardTarget(), Qt::Key_Alt);
    EXPECT_FALSE(pismenaVidno());
    EXPECT_NE(ui->Koniec->grab().toImage(), sPismenami);
    stlac(Qt::Key_Escape);
}

TEST_F(AltLetters, HideWhenTheProgramLosesTheKeyboard)
{
    spusti(SuborTovaru({tovar("A", "B")}));
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
    ASSERT_TRUE(pismenaVidno());
    // Alt+Tab to another program: the release goes there.
    QEvent zmena(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &zmena);
    EXPECT_FALSE(pismenaVidno());
}

// --- pages --------------------------------------------------------------------------------------

// Ctrl+Tab and Ctrl+Shift+Tab go round the pages whose tabs are offered, never to a hidden one.
TEST_F(Keyboard, CtrlTabGoesRoundTheOfferedPagesOnly)
{
    spusti(SuborTovaru({tovar("A", "B", 5)}));
    ASSERT_TRUE(kartaViditelna(ui->TabSheetUdajeoTovare));
    ASSERT_FALSE(kartaViditelna(ui->TabSheetNovyNakup));
    const auto dalsia = [] { stlac(Qt::Key_Tab, Qt::ControlModifier); };
    const auto predosla = [] { stlac(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); };

    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
    ui->ListViewZoznamNakupov->setFocus();
    dalsia();
    EXPECT_EQ(aktivna(), ui->TabSheetZoznamTovaru);
    dalsia();
    EXPECT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
    dalsia();
    EXPECT_EQ(aktivna(), ui->TabSheetZoznamNakupov);
    predosla();
    EXPECT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
    predosla();
    EXPECT_EQ(aktivna(), ui->TabSheetZoznamTovaru);
    predosla();
    EXPECT_EQ(aktivna(), ui->TabSheetZoznamNakupov);

    // In a new item: its page alone.
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
    klikni(ui->ButtonNovyTovar);
    ASSERT_EQ(rezim(), 1);
    dalsia();
    EXPECT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
    predosla();
    EXPECT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
    klikni(ui->ButtonZmazZrus);

    // With a basket open: the goods list and the basket only.
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
    klikniRiadok(0);
    vymaz(ui->EditNakupovaneMnozstvo);
    napis(ui->EditNakupovaneMnozstvo, "1");
    klikni(ui->ButtonPridajDoNakupu);
    ASSERT_EQ(aktivna(), ui->TabSheetNovyNakup);
    for (QWidget* strana : {ui->TabSheetZoznamTovaru, ui->TabSheetNovyNakup, ui->TabSheetZoznamTovaru}) {
        dalsia();
        EXPECT_EQ(aktivna(), strana);
        EXPECT_EQ(ui->PageControl->tabBar()->currentIndex(), ui->PageControl->currentIndex());
    }
    predosla();
    EXPECT_EQ(aktivna(), ui->TabSheetNovyNakup);
    predosla();
    EXPECT_EQ(aktivna(), ui->TabSheetZoznamTovaru);
    // The arrows on the tabs themselves as well.
    ui->PageControl->tabBar()->setFocus(Qt::TabFocusReason);
    stlac(Qt::Key_Right);
    EXPECT_EQ(aktivna(), ui->TabSheetNovyNakup);
    stlac(Qt::Key_Left);
    EXPECT_EQ(aktivna(), ui->TabSheetZoznamTovaru);
    // And a mouse wheel over them.
    QTabBar* karty = ui->PageControl->tabBar();
    const auto koliesko = [karty](int uhol) {
        const QPointF miesto = karty->tabRect(karty->currentIndex()).center();
        QWheelEvent udalost(miesto, karty->mapToGlobal(miesto), {}, QPoint(0, uhol), Qt::NoButton,
                            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(karty, &udalost);
    };
    koliesko(-120);
    EXPECT_EQ(aktivna(), ui->TabSheetNovyNakup);
    koliesko(120);
    EXPECT_EQ(aktivna(), ui->TabSheetZoznamTovaru);
}

TEST_F(Keyboard, CtrlQEnds)
{
    spusti(SuborTovaru({tovar("A", "B")}));
    stlac(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Keyboard, CtrlFGoesToTheSearchBox)
{
    spusti(SuborTovaru({tovar("A", "B")}));
    napis(ui->EditNajdiTovar, "hľadaný");
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
    stlac(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(aktivna(), ui->TabSheetZoznamTovaru);
    EXPECT_EQ(QApplication::focusWidget(), ui->EditNajdiTovar);
    // The text is selected, so typing replaces it.
    EXPECT_EQ(ui->EditNajdiTovar->selectedText(), QStringLiteral("hľadaný"));

    // Not while a new item is entered: the list's page is away then.
    klikni(ui->ButtonNovyTovar);
    stlac(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
    EXPECT_EQ(rezim(), 1);
}

TEST_F(Keyboard, CtrlNStartsANewItemWhereNovyTovarIsOffered)
{
    spusti(SuborTovaru({tovar("A", "B")}));
    stlac(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(rezim(), 1);
    EXPECT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
    EXPECT_TRUE(ui->EditInterpret->hasFocus());
    // In new mode the button reads "Pridaj": Ctrl+N does nothing.
    napis(ui->EditInterpret, "X");
    stlac(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(rezim(), 1);
    EXPECT_EQ(ui->EditInterpret->text(), QStringLiteral("X"));
    klikni(ui->ButtonZmazZrus);

    // The detail page in browse mode offers "Nový tovar" as well.
    ASSERT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
    ASSERT_EQ(rezim(), 0);
    stlac(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(rezim(), 1);
    klikni(ui->ButtonZmazZrus);

    // The purchase list has no such button.
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
    stlac(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(rezim(), 0);
    EXPECT_EQ(aktivna(), ui->TabSheetZoznamNakupov);
}

// --- Enter and Escape ---------------------------------------------------------------------------

TEST_F(Keyboard, EnterInTheSearchBoxFindsTheNextMatch)
{
    spusti(SuborTovaru({tovar("Elán", "Abc", 1), tovar("Team", "Voda", 2), tovar("xyz", "abcd", 3)}));
    klikniRiadok(0);
    napis(ui->EditNajdiTovar, "abc");
    stlac(Qt::Key_Return);
    EXPECT_EQ(itemViews::currentRow(ui->ListBoxZoznamTovaru), 2);
    EXPECT_EQ(form->DajIndexTovaru(), 2);
    EXPECT_EQ(form->DajPracovnyTovar().DajNazov(), QStringLiteral("xyz - abcd"));
    // As after a click on "Nájdi tovar", the list has the focus.
    EXPECT_TRUE(ui->ListBoxZoznamTovaru->hasFocus());

    // Nothing further down: nothing happens.
    stlac(Qt::Key_F, Qt::ControlModifier);
    stlac(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->DajIndexTovaru(), 2);
}

TEST_F(Keyboard, EnterInTheQuantityAddsToTheBasketAsAClickDoes)
{
    spusti(SuborTovaru({tovar("A", "B", 5)}));
    klikniRiadok(0);
    vymaz(ui->EditNakupovaneMnozstvo);
    napis(ui->EditNakupovaneMnozstvo, "9");
    ASSERT_FALSE(ui->ButtonPridajDoNakupu->isEnabled());
    stlac(Qt::Key_Return);
    EXPECT_FALSE(kartaViditelna(ui->TabSheetNovyNakup));

    vymaz(ui->EditNakupovaneMnozstvo);
    napis(ui->EditNakupovaneMnozstvo, "1,24");
    stlac(Qt::Key_Return);
    ASSERT_EQ(aktivna(), ui->TabSheetNovyNakup);
    ASSERT_EQ(form->DajNovyNakup().Polozky().size(), 1u);
    // The field was left first, which keeps one decimal of the quantity, as a click would.
    EXPECT_EQ(form->DajNovyNakup().Polozky()[0].Mnozstvo, 1.2f);
    EXPECT_EQ(QApplication::focusWidget(), ui->ButtonDalsiTovar);
}

// Enter on a row of the goods list opens it on the detail page as a double click does, with either
// Enter key. A row that has the focus but is not selected (Ctrl+Space) is selected first, as the
// click before a double click selects it.
TEST_F(Keyboard, EnterOnAGoodsRowOpensItAsADoubleClickDoes)
{
    spusti(SuborTovaru({tovar("A", "1"), tovar("B", "2"), tovar("C", "3")}));
    struct Enter {
        Qt::Key klavesa;
        Qt::KeyboardModifiers modifikatory;
    };
    for (const Enter enter :
         {Enter{Qt::Key_Return, Qt::NoModifier}, Enter{Qt::Key_Enter, Qt::KeypadModifier}}) {
        ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
        klikniRiadok(1);
        ASSERT_TRUE(ui->ListBoxZoznamTovaru->hasFocus());
        stlac(enter.klavesa, enter.modifikatory);
        EXPECT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
        EXPECT_EQ(rezim(), 0);
        EXPECT_EQ(form->DajIndexTovaru(), 1);
        EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("B - 2"));

        ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
        klikniRiadok(2);
        stlac(Qt::Key_Space, Qt::ControlModifier);
        ASSERT_TRUE(itemViews::selectedRows(ui->ListBoxZoznamTovaru).isEmpty());
        ASSERT_EQ(itemViews::currentRow(ui->ListBoxZoznamTovaru), 2);
        ASSERT_EQ(form->DajIndexTovaru(), -1);
        stlac(enter.klavesa, enter.modifikatory);
        EXPECT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
        EXPECT_EQ(itemViews::selectedRows(ui->ListBoxZoznamTovaru), QList<int>{2});
        EXPECT_EQ(form->DajIndexTovaru(), 2);
        EXPECT_EQ(form->DajPracovnyTovar().DajNazov(), QStringLiteral("C - 3"));
        EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("C - 3"));
    }
    EXPECT_EQ(dialogs.beeps, 0);
}

// Enter in a field of the detail page: the field the focus is in and how it was reached.
struct EnterVPoli {
    const char* nazov;
    int rezim;        // 1 new, 2 edit
    const char* pole; // the field that has the focus
};

void PrintTo(const EnterVPoli& e, std::ostream* os)
{
    *os << e.nazov;
}

class EnterInAField : public GoodsPages, public ::testing::WithParamInterface<EnterVPoli> {};

TEST_P(EnterInAField, ConfirmsWithWhatTheFieldShows)
{
    platform::Clock::set(QDateTime(QDate(2003, 4, 3), QTime(0, 0)));
    const Hudba povodny = tovar("A", "1");
    const QByteArray subor = SuborTovaru({povodny});
    spusti(subor);
    const EnterVPoli& e = GetParam();
    if (e.rezim == 1)
        vyplnNovy("B", "2", "ks", "5");
    else
        klikni(ui->ButtonUpravit);
    // The album typed last, its field not left yet; then the focus goes where Enter is pressed.
    napis(ui->EditAlbum, "x");
    auto* pole = form->findChild<QWidget*>(e.pole);
    ASSERT_NE(pole, nullptr);
    if (pole != ui->EditAlbum)
        zamer(pole);
    QPushButton* potvrd = e.rezim == 1 ? ui->ButtonNovyPridaj : ui->ButtonUpravZapis;
    // The button Enter runs is the one drawn as the default.
    EXPECT_TRUE(potvrd->isDefault());

    stlac(Qt::Key_Return);

    EXPECT_EQ(rezim(), 0);
    Hudba ocakavany;
    QByteArray ocakavanySubor;
    if (e.rezim == 1) {
        ocakavany = zadanyTovar();
        ocakavanySubor = subor + ZaznamTovaru(ocakavany);
    } else {
        ocakavany = povodny;
        ocakavany.NastavAlbum("x");
        ocakavanySubor = markedDeleted(subor, 5) + ZaznamTovaru(ocakavany);
    }
    EXPECT_EQ(dir.read("tovar.dtb").toHex(' '), ocakavanySubor.toHex(' '));
    EXPECT_EQ(dialogs.beeps, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnterInAField,
                         ::testing::Values(EnterVPoli{"NewInTheFieldTypedIn", 1, "EditAlbum"},
                                           EnterVPoli{"NewInAList", 1, "ComboBoxNosic"},
                                           EnterVPoli{"NewInTheDate", 1, "DateTimePickerDatumVyroby"},
                                           EnterVPoli{"NewInANumberField", 1, "EditJednotkovaCena"},
                                           EnterVPoli{"ChangeInTheFieldTypedIn", 2, "EditAlbum"},
                                           EnterVPoli{"ChangeInTheWarrantyList", 2, "ComboBoxZarucnaDoba"}),
                         [](const auto& info) { return std::string(info.param.nazov); });

TEST_F(Keyboard, EnterStoresNothingWhileTheDataAreIncomplete)
{
    const QByteArray subor = SuborTovaru({tovar("A", "1")});
    spusti(subor);
    klikni(ui->ButtonNovyTovar);
    napis(ui->EditInterpret, "B");
    ASSERT_FALSE(ui->ButtonNovyPridaj->isEnabled());
    stlac(Qt::Key_Return);
    EXPECT_EQ(rezim(), 1);
    EXPECT_TRUE(ui->EditInterpret->hasFocus());

    // Complete, but the price typed last reads 0,00 once its field is left: still nothing.
    vyplnNovy("B", "2", "ks", "5");
    vymaz(ui->EditJednotkovaCena);
    napis(ui->EditJednotkovaCena, "0,04");
    ASSERT_TRUE(ui->ButtonNovyPridaj->isEnabled());
    stlac(Qt::Key_Return);
    EXPECT_EQ(rezim(), 1);
    EXPECT_EQ(ui->EditJednotkovaCena->text(), QStringLiteral("0,00"));
    EXPECT_EQ(dir.read("tovar.dtb"), subor);
}

TEST_F(Keyboard, EnterOnAFocusedButtonPressesIt)
{
    spusti(SuborTovaru({tovar("A", "1")}));
    zamer(ui->ButtonNovyTovar);
    EXPECT_TRUE(ui->ButtonNovyTovar->isDefault());
    stlac(Qt::Key_Return);
    ASSERT_EQ(rezim(), 1);

    napis(ui->EditInterpret, "B");
    zamer(ui->ButtonZmazZrus);
    EXPECT_TRUE(ui->ButtonZmazZrus->isDefault());
    EXPECT_FALSE(ui->ButtonNovyPridaj->isDefault());
    stlac(Qt::Key_Return);
    EXPECT_EQ(rezim(), 0);
    EXPECT_EQ(ui->EditInterpret->text(), QStringLiteral("A"));
}

TEST_F(Keyboard, OneButtonIsDrawnAsTheDefaultWhereEnterRunsOne)
{
    spusti(SuborTovaru({tovar("A", "1")}));
    const auto predvolene = [&] {
        QStringList mena;
        for (QPushButton* b : form->findChildren<QPushButton*>())
            if (b->isDefault())
                mena << b->objectName();
        return mena;
    };
    ui->ListBoxZoznamTovaru->setFocus();
    EXPECT_EQ(predvolene(), QStringList());
    zamer(ui->EditNajdiTovar);
    EXPECT_EQ(predvolene(), QStringList{"ButtonNajdiTovar"});
    zamer(ui->EditNakupovaneMnozstvo);
    EXPECT_EQ(predvolene(), QStringList{"ButtonPridajDoNakupu"});
    zamer(ui->ButtonUpravit);
    EXPECT_EQ(predvolene(), QStringList{"ButtonUpravit"});
    klikni(ui->ButtonUpravit);
    EXPECT_EQ(predvolene(), QStringList{"ButtonUpravZapis"});
    zamer(ui->DateTimePickerDatumVyroby);
    EXPECT_EQ(predvolene(), QStringList{"ButtonUpravZapis"});
}

TEST_F(Keyboard, EscapeDropsTheEntryAsZrusitDoes)
{
    const QByteArray subor = SuborTovaru({tovar("A", "1")});
    spusti(subor);
    for (QPushButton* zaciatok : {ui->ButtonNovyTovar, ui->ButtonUpravit}) {
        ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
        klikni(zaciatok);
        ASSERT_NE(rezim(), 0);
        napis(ui->EditInterpret, "Zmenené");
        // An open list takes the first Escape itself.
        zamer(ui->ComboBoxZaner);
        ui->ComboBoxZaner->showPopup();
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        stlac(Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_NE(rezim(), 0);

        stlac(Qt::Key_Escape);
        EXPECT_EQ(rezim(), 0);
        EXPECT_EQ(widgets::caption(ui->ButtonZmazZrus->text()), QStringLiteral("Zmaž tovar"));
        EXPECT_EQ(ui->EditInterpret->text(), QStringLiteral("A"));
        EXPECT_EQ(dir.read("tovar.dtb"), subor);
    }
    // Browsing, Escape changes nothing.
    stlac(Qt::Key_Escape);
    EXPECT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
    EXPECT_EQ(rezim(), 0);
}

// --- the date of manufacture ----------------------------------------------------------------------

TEST_F(Keyboard, DateIsTypedAndPickedFromTheKeyboard)
{
    platform::Clock::set(QDateTime(QDate(2003, 4, 3), QTime(13, 30)));
    spusti();
    klikni(ui->ButtonNovyTovar);
    // Reached by Tab, as from the selling price.
    zamer(ui->EditPredajnaCena);
    stlac(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), ui->DateTimePickerDatumVyroby);
    QTest::keyClicks(QApplication::focusWidget(), "1571999");
    EXPECT_EQ(ui->DateTimePickerDatumVyroby->date(), QDate(1999, 7, 15));
    // The working copy keeps the time of day.
    EXPECT_EQ(form->DajPracovnyTovar().DajDatumVyroby(),
              platform::toDateTimeValue(QDateTime(QDate(1999, 7, 15), QTime(13, 30))));

    stlac(Qt::Key_F4);
    ASSERT_TRUE(ui->DateTimePickerDatumVyroby->calendarWidget()->isVisible());
    stlac(Qt::Key_Right);
    stlac(Qt::Key_Escape);
    EXPECT_FALSE(ui->DateTimePickerDatumVyroby->calendarWidget()->isVisible());
    EXPECT_EQ(ui->DateTimePickerDatumVyroby->date(), QDate(1999, 7, 15));
    EXPECT_EQ(form->DajPracovnyTovar().DajDatumVyroby(),
              platform::toDateTimeValue(QDateTime(QDate(1999, 7, 15), QTime(13, 30))));
    // The calendar's Escape is not the page's: the new item is still being entered.
    EXPECT_EQ(rezim(), 1);

    stlac(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(ui->DateTimePickerDatumVyroby->calendarWidget()->isVisible());
    stlac(Qt::Key_Left);
    stlac(Qt::Key_Return);
    EXPECT_EQ(ui->DateTimePickerDatumVyroby->date(), QDate(1999, 7, 14));
    EXPECT_EQ(rezim(), 1);
    EXPECT_EQ(dialogs.beeps, 0);
}

} // namespace
