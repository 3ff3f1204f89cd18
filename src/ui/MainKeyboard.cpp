#include "ui/Main.h"

#include "ui_Main.h"

#include "ui/DateEditKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>

namespace {

enum Rezim { Prehliadanie = 0, Novy = 1, Uprava = 2 };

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
        else if (strana == ui->TabSheetUdajeoTovare && Tag(ui->PageControl) == Prehliadanie)
            novy = ui->ButtonNovyPridaj;
        if (novy && novy->isVisible() && novy->isEnabled())
            novy->click();
    });

    // Escape drops a new or changed item as "Zrušiť" does. An open list or calendar takes its
    // Escape: it closes before the shortcut is looked for, so whether one was open is noted first.
    auto* zoznam = new OtvorenyZoznam(this);
    qApp->installEventFilter(zoznam);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this, zoznam] {
        if (zoznam->zatvorilEscape())
            return;
        const int rezim = Tag(ui->PageControl);
        if (rezim != Novy && rezim != Uprava)
            return;
        ButtonZmazZrusClick();
        // The field that had the keyboard is closed now; the keyboard stays on the page.
        const QWidget* fokus = QApplication::focusWidget();
        if (!fokus || !fokus->isEnabled() || !isAncestorOf(fokus))
            ui->ButtonNovyPridaj->setFocus(Qt::ShortcutFocusReason);
    });

    new gui::DateEditKeys(ui->DateTimePickerDatumVyroby);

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
    if (JeVstupnePole(pole)) {
        // The confirmation leaves the field first, as a click on the button does.
        PotvrdTovar();
        return true;
    }
    return false;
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
        const int rezim = Tag(ui->PageControl);
        if (auto* tlacidlo = qobject_cast<QPushButton*>(fokus))
            predvolene = tlacidlo;
        else if (fokus == ui->EditNajdiTovar)
            predvolene = ui->ButtonNajdiTovar;
        else if (fokus == ui->EditNakupovaneMnozstvo)
            predvolene = ui->ButtonPridajDoNakupu;
        else if (rezim == Novy || rezim == Uprava) {
            // A date picker's focus may sit in its inner edit.
            for (QWidget* pole : VstupnePolia())
                if (pole == fokus || pole->isAncestorOf(fokus))
                    predvolene = rezim == Uprava ? ui->ButtonUpravZapis : ui->ButtonNovyPridaj;
        }
    }
    // Buttons of this window only: a message box or a dialog keeps its own default.
    for (QPushButton* tlacidlo : TlacidlaOkna)
        if (tlacidlo)
            tlacidlo->setDefault(tlacidlo == predvolene);
}
