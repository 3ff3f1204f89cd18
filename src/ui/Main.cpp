/*
 * Builds the main window, takes it down again, and routes what reaches it: menu clicks, page
 * changes, keys, focus changes and the request to close. The constructor sets up controls, entry
 * rules, list models and connections first and opens the databases last, so data arrive in a
 * window that is fully wired. The first page is filled when the window is first shown, later ones
 * when they become current. The destructor goes the other way: whatever reads the department is
 * removed before the databases are closed. The page handlers called from here share the working
 * item, the basket and the current item's position as members.
 */
#include "Main.h"

#include "ui_Main.h"

#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "storage/FileHome.h"
#include "ui/Export.h"
#include "ui/Find.h"
#include "ui/ModelPoloziekNakupu.h"
#include "ui/ModelZoznamuNakupov.h"
#include "ui/ModelZoznamuTovaru.h"
#include "ui/NumberEntry.h"
#include "ui/ProgressFeedback.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>

#include <cmath>

TMainForm::TMainForm(QWidget* parent) : TMainForm(std::make_unique<FileHome>(), parent) {}

TMainForm::TMainForm(std::unique_ptr<DataHome> databazy, QWidget* parent)
    : QMainWindow(parent), HudobneOddelenie(std::make_unique<Oddelenie>()), Databazy(std::move(databazy)),
      ui(std::make_unique<Ui::TMainForm>())
{
    ui->setupUi(this);
    // Each entry rule is bound to an edit that setupUi() creates, so these lines cannot move above
    // it.
    VstupNakupnaCena = std::make_unique<gui::NumberEntry>(*ui->EditNakupnaCena, 2);
    VstupDPH = std::make_unique<gui::NumberEntry>(*ui->EditDPH, 1);
    VstupPredajnaCena = std::make_unique<gui::NumberEntry>(*ui->EditPredajnaCena, 2);
    VstupStavNaSklade = std::make_unique<gui::NumberEntry>(*ui->EditStavNaSklade, 2);
    VstupJednotkovaCena = std::make_unique<gui::NumberEntry>(*ui->EditJednotkovaCena, 2);
    VstupNakupovaneMnozstvo = std::make_unique<gui::NumberEntry>(*ui->EditNakupovaneMnozstvo, 2);
    VstupMnozstvoPolozky = std::make_unique<gui::NumberEntry>(*ui->EditMnozstvoPolozky, 2);
    // Every window of the program shows its icon; dialogs take the application's.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/oddelenie-hudba.svg")));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Grows the window to its minimum size hint where needed and never shrinks it. The centring
    // below uses the resulting size, so it comes after.
    resize(size().expandedTo(minimumSizeHint()));
    // rect() is relative to the window itself, so the difference of the two centres is the new top
    // left corner: an available area of 1920 x 1040 at the origin and a window of 800 x 600 give
    // (959, 519) - (399, 299) = (560, 220).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(ui->Koniec1, &QAction::triggered, this, &TMainForm::KoniecClick);
    connect(ui->Oprograme, &QAction::triggered, this, &TMainForm::OprogrameClick);
    connect(ui->Vycistitdatabazu, &QAction::triggered, this, &TMainForm::VycistitdatabazuClick);
    connect(ui->BestSeller, &QAction::triggered, this, &TMainForm::BestSellerClick);
    connect(ui->Prehladpredaja, &QAction::triggered, this, &TMainForm::PrehladpredajaClick);
    connect(ui->Zalohovatdatabazy, &QAction::triggered, this, &TMainForm::ZalohovatdatabazyClick);
    connect(ui->Obnovitzozalohy, &QAction::triggered, this, &TMainForm::ObnovitzozalohyClick);
    connect(ui->Exportovat, &QAction::triggered, this, &TMainForm::ExportovatClick);
    connect(ui->Udajeobchodu, &QAction::triggered, this, &TMainForm::UdajeobchoduClick);
    connect(ui->DatabazovyServer, &QAction::triggered, this, &TMainForm::DatabazovyServerClick);
    connect(ui->PreniestNaServer, &QAction::triggered, this, &TMainForm::PreniestNaServerClick);
    connect(ui->ButtonTlacitDoklad, &QPushButton::clicked, this, &TMainForm::ButtonTlacitDokladClick);
    connect(ui->ListViewZoznamNakupov, &QWidget::customContextMenuRequested, this,
            &TMainForm::ListViewZoznamNakupovContextMenu);

    // A page's show handler runs whenever it becomes the current page; the first page's
    // runs when the window is first shown (showEvent).
    connect(ui->PageControl, &QTabWidget::currentChanged, this, &TMainForm::UkazStranku);

    // The models come before the Napoj... calls: setModel() gives a view a new selection model, so
    // a connection made to the earlier one would no longer hear of selections.
    ModelTovarov = new ModelZoznamuTovaru(*this, this);
    ModelNakupov = new ModelZoznamuNakupov(*this, this);
    ModelPoloziek = new ModelPoloziekNakupu(true, this);
    ModelKosika = new ModelPoloziekNakupu(false, this);
    ui->ListBoxZoznamTovaru->setModel(ModelTovarov);
    ui->ListViewZoznamNakupov->setModel(ModelNakupov);
    ui->ListViewPolozkyNakupu->setModel(ModelPoloziek);
    ui->ListViewNovyNakup->setModel(ModelKosika);
    NapojZoznamTovaru();
    NapojUdajeOTovare();
    NapojVstupPoli();
    NapojKosik();
    NapojZoznamNakupov();
    NapojKlavesnicu();

    // After a failed opening Spustene_ stays false and FormCreate() is skipped; the caller has to
    // ask Spustene() before showing the window.
    if (!OtvorDatabazy())
        return;
    FormCreate();
    Priebeh.reset();
    Spustene_ = true;
}

// Child objects left to Qt would be deleted by the base class, when the members of this class are
// already gone. Those that read the department or the basket are therefore deleted here by hand; a
// deleted child leaves its parent's list, so it is not deleted twice.
TMainForm::~TMainForm()
{
    // The controls go after this body, and the focus with them: no more focus changes to follow.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // An export still running reads the department on its thread: it stops with its dialog first.
    qDeleteAll(findChildren<TFormExport*>(Qt::FindDirectChildrenOnly));
    // The lists read the department and the basket: they let go of them before those go.
    delete ModelKosika;
    delete ModelPoloziek;
    delete ModelNakupov;
    delete ModelTovarov;
    // Last, when no export and no list model is left that could still read the data.
    ZatvorDatabazy();
}

// Gives the controls and the page state their starting values. It needs the databases open, since
// it sorts the loaded department and takes the title from a name set at the opening.
void TMainForm::FormCreate()
{
    ui->ComboBoxZarucnaDoba->clear();
    for (int i = 0; i < Tovar::PocetZarucnychDob; ++i) {
        // The working item serves as the converter from index to text, so row i of the box is
        // warranty index i. It is left with the last index set here.
        PracovnyTovar.NastavZarucnuDobu(AkoIndex, i);
        ui->ComboBoxZarucnaDoba->addItem(PracovnyTovar.DajZarucnuDobu(AkoText));
    }

    UkazKartu(ui->TabSheetNovyNakup, false);
    UkazKartu(ui->TabSheetUdajeoTovare, false);

    // The application's name, set when the databases were opened.
    setWindowTitle(QCoreApplication::applicationName());

    for (QComboBox* druh : {ui->ComboBoxDruhTovaru, ui->ComboBoxDruhTovaru2}) {
        druh->clear();
        druh->addItem(PracovnyTovar.DruhTovaru());
        druh->setCurrentIndex(0);
    }

    // The sorting comes before the index, because IndexTovaru is a position in the chain: 0 is the
    // first item in sorted order, -1 means there are no goods.
    HudobneOddelenie->NastavZoradenie(true);
    IndexTovaru = HudobneOddelenie->Tovary().empty() ? -1 : 0;

    NakupovaneMnozstvo = 0;
}

// Pages are recognised by their widget, so their order in the tabs does not matter. The basket
// page has no show handler here, and an index without a page gives null, which matches none.
void TMainForm::UkazStranku(int index)
{
    QWidget* page = ui->PageControl->widget(index);
    if (page == ui->TabSheetZoznamTovaru)
        TabSheetZoznamTovaruShow();
    else if (page == ui->TabSheetUdajeoTovare)
        TabSheetUdajeoTovareShow();
    else if (page == ui->TabSheetZoznamNakupov)
        TabSheetZoznamNakupovShow();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first showing fills the page; coming back from the task bar does not run its
    // handler again. The flag is set first, so a show event arriving during the handler cannot
    // start it a second time.
    if (!Zobrazene_) {
        Zobrazene_ = true;
        UkazStranku(ui->PageControl->currentIndex());
    }
}

// Running work refuses the close without a question; then come the basket and the unsent sales,
// each with its own question. Any answer but Yes keeps the window open, and the later question is
// not reached.
void TMainForm::closeEvent(QCloseEvent* event)
{
    // A backup or a restore at work ends first; its dialog offers to cancel it. An operation waiting
    // for the server's answer ends first too.
    if (PracaVPozadi || (Databazy && Databazy->busy())) {
        event->ignore();
        return;
    }
    // Nothing is saved here: every confirmed change already reached its file. Only a basket with
    // lines would be lost without a word, so that one is asked about first.
    const bool kosik = JeKartaViditelna(ui->TabSheetNovyNakup);
    // The question needs both a visible basket tab and at least one line in it; an empty basket is
    // dropped silently.
    if (kosik && !NovyNakup.Polozky().empty() &&
        platform::Dialogs::instance().messageBox(
            platform::Dialogs::Icon::Question, QStringLiteral("Nepotvrdený nákup"),
            QStringLiteral("V nákupnom košíku je nepotvrdený nákup. Zahodiť ho a ukončiť program?"),
            platform::Dialogs::Buttons::YesNoDefaultNo) != platform::Dialogs::Answer::Yes) {
        event->ignore();
        return;
    }
    // Sales the server has not got yet stay on this computer; the user decides whether to wait.
    if (const std::size_t cakaju = Databazy ? Databazy->waitingSales() : 0;
        cakaju > 0 && platform::Dialogs::instance().messageBox(
                          platform::Dialogs::Icon::Question, QStringLiteral("Nákupy na odoslanie"),
                          QStringLiteral("Na odoslanie na server čakajú nákupy: %1. Zostanú uložené v tomto "
                                         "počítači a odošlú sa, keď program spustíte znova a server bude "
                                         "dostupný.\nUkončiť program?")
                              .arg(cakaju),
                          platform::Dialogs::Buttons::YesNoDefaultNo) != platform::Dialogs::Answer::Yes) {
        event->ignore();
        return;
    }
    event->accept();
}

void TMainForm::KoniecClick()
{
    // Goes through closeEvent(), so the menu asks the same questions as the close box.
    close();
}

void TMainForm::OprogrameClick()
{
    platform::Dialogs::instance().messageBox(
        platform::Dialogs::Icon::Information, QStringLiteral("O programe..."),
        QStringLiteral("Nákupno-predajné oddelenie - Hudba\nVerzia %1\n\n"
                       "Program hudobného oddelenia obchodu: vedie katalóg hudobných nosičov "
                       "(LP, MC, CD, MiniDisc, DVD, VHS), skladá a ukladá nákupy, zobrazuje zoznam "
                       "nákupov a najpredávanejší album mesiaca.\n\n"
                       "Údaje sú uložené v súboroch tovar.dtb a nakupy.dtb v pracovnom priečinku.\n\n"
                       "Návod pre predavača a majiteľa obchodu: /usr/share/doc/oddelenie-hudba/navod.md")
            .arg(QStringLiteral(ODDELENIE_VERZIA)),
        platform::Dialogs::Buttons::Ok);
}

void TMainForm::BestSellerClick()
{
    // Without a dialog from NastavFormFind() the menu item does nothing. exec() returns when the
    // dialog closes, and each showing starts again at the current month.
    if (FormFind)
        FormFind->exec();
}

// True means the event is used up and the control never sees it. The three lists are handled first
// and return early, so their focus changes do not reach the handlers for fields.
bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->ListBoxZoznamTovaru || watched == ui->ListViewZoznamNakupov ||
        watched == ui->ListViewNovyNakup) {
        if (event->type() == QEvent::KeyPress && KlavesaVZozname(watched, static_cast<QKeyEvent*>(event)))
            return true;
        // On release the list has already dealt with the key press, so the handler finds the row
        // an arrow key moved to.
        if (watched == ui->ListViewZoznamNakupov && event->type() == QEvent::KeyRelease)
            ListViewZoznamNakupovKeyUp();
        return QMainWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && KlavesaVPoli(watched, static_cast<QKeyEvent*>(event)))
        return true;
    // Focus events are acted on but still passed on, since the control needs them itself, for its
    // cursor for instance. The quantity and search fields have leave handlers of their own; every
    // other watched control is left through EditExit().
    if (event->type() == QEvent::FocusIn) {
        EditEnter(watched);
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == ui->EditNakupovaneMnozstvo || watched == ui->EditNajdiTovar)
            EditExitZoznamTovaru(watched);
        else if (watched == ui->EditMnozstvoPolozky)
            EditExitMnozstvoPolozky();
        else
            EditExit(watched);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::UkazChybu(const QString& text)
{
    platform::showError(text);
}

void TMainForm::UkazChybu(const QString& text, const QString& dovod)
{
    platform::showError(text, dovod);
}

void TMainForm::NormalizujOddelovac(QString& text)
{
    platform::normalizeSeparator(text);
}

QString TMainForm::FormatujCislo(float hodnota, bool koncovaNula)
{
    return koncovaNula ? platform::formatMoney(hodnota) : platform::formatShown(hodnota, 1);
}

QString TMainForm::TextCisla(float hodnota, int desatinne)
{
    return platform::formatShown(hodnota, desatinne);
}

// A control that was never given a tag reads as 0, because a missing property converts to 0. For
// the page control that is RezimUdajov::Prehliadanie, so showing the item is the mode before any
// other is stored.
int Tag(const QObject* control)
{
    return control->property("Tag").toInt();
}

// The property need not be declared by the control: Qt adds it on the first write. The name must
// stay the same as in Tag(), or the reader would get 0.
void SetTag(QObject* control, int value)
{
    control->setProperty("Tag", value);
}
