#include "ui/Main.h"

#include "ui_Main.h"

#include "ui/DateEditKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QInputDevice>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

namespace {

bool JeEnter(const QKeyEvent* klavesa)
{
    return (klavesa->key() == Qt::Key_Return || klavesa->key() == Qt::Key_Enter) &&
           (klavesa->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Whether the Escape being handled was meant for an open list or calendar (a popup window). Such
// a popup closes on the key's shortcut check already, and the window's shortcut would then run too.
class OtvorenyZoznam final : public QObject {
public:
    using QObject::QObject;
    bool zatvorilEscape() const { return zatvoril_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            novaKlavesa_ = true;
        } else if (event->type() == QEvent::ShortcutOverride && novaKlavesa_ &&
                   static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // The check goes on to the parents of the focus; by then the popup is closed.
            novaKlavesa_ = false;
            zatvoril_ = QApplication::activePopupWidget() != nullptr;
        }
        return false;
    }

private:
    bool zatvoril_ = false;
    bool novaKlavesa_ = true;
};

// The keys that step from page to page reach only the pages whose tabs are offered: Ctrl+Tab and
// Ctrl+Shift+Tab (round), the arrows on the tabs and the mouse wheel over them. Qt's own skip only
// disabled pages and would show a hidden one, the basket without a basket or the lists in the
// middle of an entry.
class PonukaneStrany final : public QObject {
public:
    explicit PonukaneStrany(QTabWidget* strany) : QObject(strany), strany_(strany), karty_(strany->tabBar())
    {
        strany->installEventFilter(this);
        karty_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == strany_ && event->type() == QEvent::KeyPress) {
            const auto* klavesa = static_cast<const QKeyEvent*>(event);
            if ((klavesa->key() != Qt::Key_Tab && klavesa->key() != Qt::Key_Backtab) ||
                !(klavesa->modifiers() & Qt::ControlModifier))
                return false;
            const bool spat = klavesa->key() == Qt::Key_Backtab || (klavesa->modifiers() & Qt::ShiftModifier);
            prejdi(spat ? -1 : 1, true);
            if (!QApplication::focusWidget())
                karty_->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Compared only: the tab bar's events come also while the page control is being destroyed.
        if (watched != karty_)
            return false;
        if (event->type() == QEvent::KeyPress) {
            const auto* klavesa = static_cast<const QKeyEvent*>(event);
            if (klavesa->key() != Qt::Key_Left && klavesa->key() != Qt::Key_Right)
                return false;
            const bool vlavo = klavesa->key() == Qt::Key_Left;
            prejdi(vlavo != strany_->isRightToLeft() ? -1 : 1, false);
            return true;
        }
        if (event->type() == QEvent::Wheel) {
            // A wheel in steps (a mouse) switches pages; a touchpad's scrolling Qt handles itself.
            const auto* koliesko = static_cast<const QWheelEvent*>(event);
            if (koliesko->device() &&
                koliesko->device()->capabilities().testFlag(QInputDevice::Capability::PixelScroll))
                return false;
            if (!karty_->style()->styleHint(QStyle::SH_TabBar_AllowWheelScrolling, nullptr, karty_))
                return true;
            natocenie_ += koliesko->angleDelta();
            const QPoint kroky = natocenie_ / QWheelEvent::DefaultDeltasPerStep;
            if (kroky.x() > 0 || kroky.y() > 0) {
                natocenie_ = {};
                prejdi(-1, false);
            } else if (kroky.x() < 0 || kroky.y() < 0) {
                natocenie_ = {};
                prejdi(1, false);
            }
            return true;
        }
        return false;
    }

private:
    // The next offered page in the direction; round the end or not.
    void prejdi(int smer, bool dokola)
    {
        const int pocet = strany_->count();
        int index = strany_->currentIndex();
        for (int krok = 1; krok < pocet; ++krok) {
            index += smer;
            if (dokola)
                index = (index + pocet) % pocet;
            else if (index < 0 || index >= pocet)
                return;
            if (strany_->isTabVisible(index) && strany_->isTabEnabled(index)) {
                strany_->setCurrentIndex(index);
                return;
            }
        }
    }

    QTabWidget* strany_;
    QTabBar* karty_;
    QPoint natocenie_;
};

} // namespace

void TMainForm::NapojKlavesnicu()
{
    // The menus' letters are in their captions (Main.ui); Alt alone reaches the menu bar through
    // the style, F10 opens its first menu.
    ui->Koniec1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this, [this] {
        if (QAction* prve = menuBar()->actions().value(0))
            menuBar()->setActiveAction(prve);
    });

    // Ctrl+F: the search box of the goods list, wherever the list's page is offered.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this), &QShortcut::activated, this, [this] {
        QTabWidget* strany = ui->PageControl;
        if (!JeKartaViditelna(ui->TabSheetZoznamTovaru))
            return;
        strany->setCurrentWidget(ui->TabSheetZoznamTovaru);
        if (ui->EditNajdiTovar->isEnabled())
            ui->EditNajdiTovar->setFocus(Qt::ShortcutFocusReason);
    });

    // Ctrl+N: "Nový tovar" of the page shown, where that button is offered.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this), &QShortcut::activated, this, [this] {
        QWidget* strana = ui->PageControl->currentWidget();
        QPushButton* novy = nullptr;
        if (strana == ui->TabSheetZoznamTovaru)
            novy = ui->ButtonNovyTovar;
        else if (strana == ui->TabSheetUdajeoTovare && DajRezimUdajov() == RezimUdajov::Prehliadanie)
            novy = ui->ButtonNovyPridaj;
        if (novy && novy->isVisible() && novy->isEnabled())
            novy->click();
    });

    // Ctrl+P: the receipt of the purchase selected in the purchase list, while that list is shown.
    connect(new QShortcut(QKeySequence::Print, this), &QShortcut::activated, this, [this] {
        if (ui->PageControl->currentWidget() == ui->TabSheetZoznamNakupov)
            ButtonTlacitDokladClick();
    });

    // Escape drops a new or changed item as "Zrušiť" does. An open list or calendar takes its
    // Escape: it closes before the shortcut is looked for, so whether one was open is noted first.
    auto* zoznam = new OtvorenyZoznam(this);
    qApp->installEventFilter(zoznam);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this, zoznam] {
        if (zoznam->zatvorilEscape())
            return;
        const RezimUdajov rezim = DajRezimUdajov();
        if (rezim != RezimUdajov::Novy && rezim != RezimUdajov::Uprava)
            return;
        ButtonZmazZrusClick();
        // The field that had the keyboard is closed now; the keyboard stays on the page.
        const QWidget* fokus = QApplication::focusWidget();
        if (!fokus || !fokus->isEnabled() || !isAncestorOf(fokus))
            ui->ButtonNovyPridaj->setFocus(Qt::ShortcutFocusReason);
    });

    new gui::DateEditKeys(ui->DateTimePickerDatumVyroby);
    new PonukaneStrany(ui->PageControl);

    for (QPushButton* tlacidlo : findChildren<QPushButton*>())
        TlacidlaOkna.append(tlacidlo);
    connect(qApp, &QApplication::focusChanged, this, &TMainForm::OznacPredvoleneTlacidlo);
}

bool TMainForm::KlavesaVPoli(QObject* pole, const QKeyEvent* klavesa)
{
    if (!JeEnter(klavesa))
        return false;
    if (pole == ui->EditNajdiTovar) {
        StlacZPola(ui->ButtonNajdiTovar);
        return true;
    }
    if (pole == ui->EditNakupovaneMnozstvo) {
        StlacZPola(ui->ButtonPridajDoNakupu);
        return true;
    }
    if (pole == ui->EditMnozstvoPolozky) {
        StlacZPola(ui->ButtonZmenMnozstvo);
        return true;
    }
    if (JeVstupnePole(pole)) {
        // The confirmation leaves the field first, as a click on the button does.
        PotvrdTovar();
        return true;
    }
    return false;
}

bool TMainForm::KlavesaVZozname(QObject* zoznam, const QKeyEvent* klavesa)
{
    if (zoznam == ui->ListViewNovyNakup) {
        if (klavesa->key() != Qt::Key_Delete ||
            (klavesa->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (ui->ButtonOdoberPolozku->isEnabled())
            ButtonOdoberPolozkuClick();
        return true;
    }
    if (!JeEnter(klavesa))
        return false;
    auto* riadky = qobject_cast<QAbstractItemView*>(zoznam);
    if (!riadky || (riadky != ui->ListBoxZoznamTovaru && riadky != ui->ListViewZoznamNakupov))
        return false;
    const QModelIndex riadok = riadky->currentIndex();
    if (!riadok.isValid())
        return false;
    // The row with the focus may be unselected (Ctrl+Space); it is selected first, as the click
    // that comes before a double click, or the click itself, selects it. Its handler follows the
    // selection.
    QItemSelectionModel* vyber = riadky->selectionModel();
    if (!vyber->isRowSelected(riadok.row(), riadok.parent()))
        vyber->select(riadok, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (riadky == ui->ListBoxZoznamTovaru)
        ListBoxZoznamTovaruDblClick();
    else
        ListViewZoznamNakupovClick();
    return true;
}

void TMainForm::StlacZPola(QPushButton* tlacidlo)
{
    if (!tlacidlo->isEnabled())
        return;
    // Leaving the field may settle what it holds and so whether the button is still offered.
    tlacidlo->setFocus(Qt::OtherFocusReason);
    if (tlacidlo->isEnabled())
        tlacidlo->click();
}

void TMainForm::OznacPredvoleneTlacidlo()
{
    QWidget* fokus = QApplication::focusWidget();
    QPushButton* predvolene = nullptr;
    if (fokus && (fokus == this || isAncestorOf(fokus))) {
        const RezimUdajov rezim = DajRezimUdajov();
        if (auto* tlacidlo = qobject_cast<QPushButton*>(fokus))
            predvolene = tlacidlo;
        else if (fokus == ui->EditNajdiTovar)
            predvolene = ui->ButtonNajdiTovar;
        else if (fokus == ui->EditNakupovaneMnozstvo)
            predvolene = ui->ButtonPridajDoNakupu;
        else if (fokus == ui->EditMnozstvoPolozky)
            predvolene = ui->ButtonZmenMnozstvo;
        else if (rezim == RezimUdajov::Novy || rezim == RezimUdajov::Uprava) {
            // A date picker's focus may sit in its inner edit.
            for (QWidget* pole : VstupnePolia())
                if (pole == fokus || pole->isAncestorOf(fokus))
                    predvolene = rezim == RezimUdajov::Uprava ? ui->ButtonUpravZapis : ui->ButtonNovyPridaj;
        }
    }
    // Buttons of this window only: a message box or a dialog keeps its own default.
    for (QPushButton* tlacidlo : TlacidlaOkna)
        if (tlacidlo)
            tlacidlo->setDefault(tlacidlo == predvolene);
}
