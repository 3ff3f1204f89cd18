#pragma once

#include "model/Hudba.h"
#include "model/Nakup.h"
#include "model/Oddelenie.h"
#include "ui/DepartmentView.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTreeView;
class TFormFind;
class ModelZoznamuTovaru;
class ModelZoznamuNakupov;
class ModelPoloziekNakupu;
class ProgressFeedback;
namespace gui {
class NumberEntry;
}
class DataHome;
class GoodsStore;
class PurchaseStore;
struct ChangeElsewhere;
struct TovarInyPredajca;

namespace Ui {
class TMainForm;
}

// The main window: four pages (goods list, goods detail, purchase list, basket) and the menu.
// Its sources are split by page; each page's handlers sit together in their own file.
class TMainForm final : public QMainWindow, public DepartmentView {
    Q_OBJECT

public:
    // On the databases of the working directory, or on `databazy`, the home of the data given.
    explicit TMainForm(QWidget* parent = nullptr);
    explicit TMainForm(std::unique_ptr<DataHome> databazy, QWidget* parent = nullptr);
    ~TMainForm() override;

    // False when a fatal start-up error was reported: the window must not be shown, and the
    // process ends with a non-zero exit code.
    bool Spustene() const { return Spustene_; }

    void NastavFormFind(TFormFind* formFind) { FormFind = formFind; }

    // Number text helpers used by every page. FormatujCislo with the trailing zero is the money
    // of every list, receipt and export (platform::formatMoney); without it, one decimal.
    static void NormalizujOddelovac(QString& text);
    static QString FormatujCislo(float hodnota, bool koncovaNula);
    // An error message box: error icon, title "Chyba".
    static void UkazChybu(const QString& text);
    // The same with the reason of the failure on the line below the fixed text.
    static void UkazChybu(const QString& text, const QString& dovod);
    // The text a number field shows for a value with `desatinne` decimals (platform::formatShown):
    // seven significant digits, and plain digits for ten million and more (which the entry rule
    // reads back unchanged).
    static QString TextCisla(float hodnota, int desatinne);

    // The day's automatic copy of the databases: scheduled once the window is shown, or started now.
    void NaplanujDennuZalohu();
    void ZalohujDenne();

    // What the pages hold beyond what their controls show, for reading only: the department, the
    // working copy of an item with its exact values, the current item's chain position (-1 for
    // none), the basket being assembled and the quantity entered for it.
    const Oddelenie& DajOddelenie() const override { return *HudobneOddelenie; }
    const Hudba& DajPracovnyTovar() const { return PracovnyTovar; }
    std::int32_t DajIndexTovaru() const { return IndexTovaru; }
    const Nakup& DajNovyNakup() const { return NovyNakup; }
    float DajNakupovaneMnozstvo() const { return NakupovaneMnozstvo; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What the goods detail page is doing: showing the current item, taking a new one or changing
    // the current one. Kept in the page control's "Tag" under these numbers.
    enum class RezimUdajov { Prehliadanie = 0, Novy = 1, Uprava = 2 };
    RezimUdajov DajRezimUdajov() const;
    void UlozRezimUdajov(RezimUdajov rezim);

    Hudba PracovnyTovar;
    float NakupovaneMnozstvo = 0;
    std::unique_ptr<Oddelenie> HudobneOddelenie;
    Nakup NovyNakup;
    std::int32_t IndexTovaru = -1;
    // The quantity typed for the selected line of the basket, as the entry rule last accepted it.
    float MnozstvoPolozky = 0;
    // The stock of each basket line's goods when the line was added, in the order of the lines: a
    // changed quantity is checked against it as the quantity added was.
    std::vector<float> SkladPoloziekKosika;
    // The home of the data, and its two databases as the pages use them.
    std::unique_ptr<DataHome> Databazy;
    GoodsStore* SuborTovar = nullptr;
    PurchaseStore* SuborNakupy = nullptr;

    // The handlers, reached through the controls and the menu as a user reaches them.
    // --- menu (Main.cpp, MainDatabases.cpp)
    void KoniecClick();
    void OprogrameClick();
    void VycistitdatabazuClick();
    void BestSellerClick();

    // --- goods list page (MainGoodsList.cpp)
    void TabSheetZoznamTovaruShow();
    void ListBoxZoznamTovaruClick();
    void ListBoxZoznamTovaruDblClick();
    // The figures of a goods item below the list, and the item as the working copy.
    void UkazTovarZoznamu(const Hudba& tovar);
    void CheckBoxZoraditTovarClick();
    void EditExitZoznamTovaru(QObject* sender);
    void EditNajdiTovarChange();
    void ButtonNajdiTovarClick();

    // --- goods detail page (MainGoodsDetail.cpp)
    void TabSheetUdajeoTovareShow();
    void ButtonDalsiTovarClick(QObject* sender);
    void ButtonNovyPridajClick();
    void ButtonUpravZapisClick();
    void ButtonZmazZrusClick();
    void NastavRezim(bool editovatelne, bool prazdne);
    void ZobrazTovar();
    void SkontrolujUdaje();

    // --- field entry (MainFieldEntry.cpp)
    void EditEnter(QObject* sender);
    void EditExit(QObject* sender);
    void EditNazovChange();
    // The name field from the artist's and the album's fields.
    void ZlozNazov();
    void NakupnaCenaChange();
    void EditDPHChange();
    void EditPredajnaCenaChange();
    void EditStavNaSkladeChange();
    void EditJednotkovaCenaChange();
    void EditMernaJednotkaChange();
    void ComboBoxNosicChange();
    void ComboBoxZanerChange();
    void ComboBoxZarucnaDobaChange();
    void DateTimePickerDatumVyrobyChange();

    // --- basket (MainBasket.cpp)
    void EditNakupovaneMnozstvoChange();
    void SkontrolujMnozstvo(bool zadane);
    void ButtonPridajDoNakupuClick();
    void ButtonNovyNakupClick(QObject* sender);
    void ButtonDalsiTovarDoNakupuClick();
    void ButtonZrusNakupClick();
    void ButtonNovyNakupOKClick();
    void ZobrazKosik();
    // Correcting the basket before the sale is confirmed: a line takes a new quantity, under the
    // entry rule and the check against the stock that the quantity it was added with passed, or
    // goes.
    void ListViewNovyNakupClick();
    void EditMnozstvoPolozkyChange();
    void SkontrolujMnozstvoPolozky(bool zadane);
    void EditExitMnozstvoPolozky();
    void ButtonZmenMnozstvoClick();
    void ButtonOdoberPolozkuClick();

    // --- purchase list page (MainPurchases.cpp)
    void TabSheetZoznamNakupovShow();
    void ListViewZoznamNakupovClick();
    void ListViewZoznamNakupovKeyUp();
    void RadioGroupZotriedNakupyClick();

    // --- changes made elsewhere (MainChanges.cpp): taken over in place, with the current item, the
    // purchase whose lines are shown, an item being entered and the basket left as they are
    void PrevezmiZmeny();
    void PouziZmeny(std::vector<ChangeElsewhere>& zmeny);
    enum class ZmenaAktualneho { Ziadna, NovaVerzia, Zmazany };
    void UkazZmenyNaStrankach(ZmenaAktualneho zmenaAktualneho);

    // The server wants a password the till was not given (it started from its copy): asked for
    // once nothing else is open (MainServer.cpp).
    void VyziadajHesloServera();

    // --- backups (MainBackups.cpp)
    void ZalohovatdatabazyClick();
    void ObnovitzozalohyClick();
    // The department the pages show from now on: a restored one. Back on the goods list.
    void PouziOddelenie(std::unique_ptr<Oddelenie> nove);
    // The data loaded anew from their home (restored as a whole elsewhere); false, after its
    // message, when that failed.
    bool NacitajZnova(const QString& cinnost);
    // The home asks for the data to be loaded anew: as soon as nothing open refers to them.
    void NacitajZnovaKedMozno();

    // --- the database server (MainServer.cpp)
    void DatabazovyServerClick();
    void PreniestNaServerClick();

    // --- exports, the sales overview, receipts and the shop they name (MainReports.cpp)
    void ExportovatClick();
    void PrehladpredajaClick();
    void ButtonTlacitDokladClick();
    void ListViewZoznamNakupovContextMenu(const QPoint& miesto);
    void UdajeobchoduClick();

    void FormCreate();
    // Runs the show handler of the page at `index`.
    void UkazStranku(int index);
    // Start-up and teardown of the databases (MainDatabases.cpp). False on a fatal error,
    // after its one message has been shown.
    bool OtvorDatabazy();
    void ZatvorDatabazy();

    // --- goods list page
    // The rows the goods list has now (as many as at its last rebuild).
    int RiadkyTovaru() const;
    // The selected row of the goods list, -1 when none is.
    int VybranyRiadok() const;
    // Selects a row from code; the selection handler runs only where the caller runs it.
    void VyberRiadok(int riadok);
    // Rebuilds the rows along the goods chain when they may be out of step with it.
    void PrestavRiadkyTovaru();

    // --- goods detail page
    // Whether a page's tab is offered: every page is shown and hidden through these two.
    void UkazKartu(QWidget* stranka, bool viditelna);
    bool JeKartaViditelna(QWidget* stranka) const;
    // Back from the basket to the purchase list, with the tabs of the state without a basket.
    void ZatvorKosik();
    // The selected line of the basket, -1 when none is; selecting one from code, its handler with it.
    int VybranaPolozkaKosika() const;
    void VyberPolozkuKosika(int riadok);
    // Whether a quantity may go into the basket: above 0 and not above the whole stock.
    static bool MnozstvoNaSklade(float mnozstvo, float naSklade);
    // Entering new or edit mode: the detail page active alone with its mode, then the fields opened
    // (emptied for a new item, loaded from the current one for a change).
    void ZacniRezim(RezimUdajov rezim);
    void DokonciVstupDoRezimu(bool prazdne);
    // Opens or closes the twelve entry fields together.
    void OtvorPolia(bool otvorene);
    // Confirmation of new and changed goods once the goods file holds the record.
    void PridajUlozenyTovar(std::unique_ptr<Hudba> tovar);
    // Every confirmation of new or changed goods, whichever button or key starts it: the field
    // being typed in is left first, and nothing is stored when it may not be left or when the
    // data it leaves are incomplete.
    void PotvrdTovar();
    void PotvrdZmenu();
    void PotvrdNovy();
    // A change or a deletion refused because another till changed or deleted the item meanwhile
    // (MainChanges.cpp). What the other till did is taken into the department first; then the
    // user is told who did what and when, and chooses. True when the change is to be stored over
    // the other till's version (the working copy carries its key now), or the deletion is to
    // delete it; every other choice is carried out here.
    bool PrepisatZmenuInde(const TovarInyPredajca& iny);
    bool ZmazatZmenenyInde(const TovarInyPredajca& iny, const Hudba& videny);
    void PrevezmiVerziuInde(const TovarInyPredajca& iny);

    // --- field entry
    // The twelve entry fields of the detail page, in tab order.
    std::array<QWidget*, 12> VstupnePolia() const;
    bool JeVstupnePole(const QObject* objekt) const;
    // Focus that goes to a popup of a list or a calendar, or to another window, leaves no field.
    bool FokusLenOdbehol() const;
    void Zvyrazni(QWidget* pole, bool zvyraznit);
    // Leaving an entry field: its checks, the price coupling and the fields shown anew. False when
    // the field may not be left and keeps the focus.
    bool OpustiPole(QWidget* pole);
    // Leaves the entry field that has the focus as a click on `kam` would, and gives `kam` the focus
    // where it can take it. True also when no entry field has the focus; false when the field
    // may not be left and keeps the focus.
    bool OpustiPoleSFokusom(QWidget* kam);
    // Gives the focus back to a field that may not be left yet.
    void VratFokus(QWidget* pole);
    // Set while the program itself moves the focus out of a field: no field is left by the user.
    bool FokusPresuvaProgram = false;

    // Each page connects its own controls (one per page source).
    void NapojZoznamTovaru();
    void NapojUdajeOTovare();
    void NapojVstupPoli();
    void NapojKosik();
    void NapojZoznamNakupov();

    // --- the keyboard (MainKeyboard.cpp): shortcuts, Enter and Escape, the button Enter runs
    void NapojKlavesnicu();
    // Enter in a field: runs the button the field belongs to. True when the key was used.
    bool KlavesaVPoli(QObject* pole, const QKeyEvent* klavesa);
    // Enter on the focused row of the goods list or the purchase list: what a double click on the
    // goods and a click on a purchase do; Delete on the selected line of the basket removes it.
    // True when the key was used.
    bool KlavesaVZozname(QObject* zoznam, const QKeyEvent* klavesa);
    // What a click on the button does from the field being typed in: the field is left first.
    void StlacZPola(QPushButton* tlacidlo);
    // The one button drawn as the default: the one that Enter runs where the focus is.
    void OznacPredvoleneTlacidlo();
    // The window's own buttons (not those of a dialog or a message box over it).
    QList<QPointer<QPushButton>> TlacidlaOkna;

    std::unique_ptr<Ui::TMainForm> ui;
    TFormFind* FormFind = nullptr;
    // The lists read the department through these; the views hold no copy of a row.
    ModelZoznamuTovaru* ModelTovarov = nullptr;
    ModelZoznamuNakupov* ModelNakupov = nullptr;
    ModelPoloziekNakupu* ModelPoloziek = nullptr;
    ModelPoloziekNakupu* ModelKosika = nullptr;
    // Progress of a long start, shown until the window is ready.
    std::unique_ptr<ProgressFeedback> Priebeh;
    // Set while the program itself selects rows: no row is picked by the user.
    bool VyberaProgram = false;
    // Set while a backup or a restore works on a thread of its own.
    bool PracaVPozadi = false;
    // Set while the data wait to be loaded anew, and once a failure to load them was told.
    bool NacitanieCaka = false;
    bool ChybaNacitaniaUkazana = false;
    bool Spustene_ = false;
    bool Zobrazene_ = false;

    // The entry rule of each number field: the five of the detail page, the quantity to buy and the
    // quantity of a basket line.
    std::unique_ptr<gui::NumberEntry> VstupNakupnaCena;
    std::unique_ptr<gui::NumberEntry> VstupDPH;
    std::unique_ptr<gui::NumberEntry> VstupPredajnaCena;
    std::unique_ptr<gui::NumberEntry> VstupStavNaSklade;
    std::unique_ptr<gui::NumberEntry> VstupJednotkovaCena;
    std::unique_ptr<gui::NumberEntry> VstupNakupovaneMnozstvo;
    std::unique_ptr<gui::NumberEntry> VstupMnozstvoPolozky;
};

// Small page states kept in a control's "Tag" property, as the pages expect.
int Tag(const QObject* control);
void SetTag(QObject* control, int value);
