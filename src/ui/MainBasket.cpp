#include "ui/Main.h"
#include "ui/NumberEntry.h"

#include "ui_Main.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Windows1250.h"
#include "storage/PurchaseStore.h"
#include "ui/CutTextToolTips.h"
#include "ui/ModelPoloziekNakupu.h"
#include "ui/SirkaStlpcov.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>

void TMainForm::ZatvorKosik()
{
    UkazKartu(ui->TabSheetUdajeoTovare, true);
    UkazKartu(ui->TabSheetZoznamNakupov, true);
    // The purchase list becomes current before the basket's tab goes, so Qt picks no page itself.
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
    UkazKartu(ui->TabSheetNovyNakup, false);
}

void TMainForm::NapojKosik()
{
    connect(ui->EditNakupovaneMnozstvo, &QLineEdit::textChanged, this,
            &TMainForm::EditNakupovaneMnozstvoChange);
    connect(ui->ButtonPridajDoNakupu, &QPushButton::clicked, this, &TMainForm::ButtonPridajDoNakupuClick);
    connect(ui->ButtonNovyNakup, &QPushButton::clicked, this,
            [this] { ButtonNovyNakupClick(ui->ButtonNovyNakup); });
    connect(ui->ButtonDalsiTovar, &QPushButton::clicked, this, &TMainForm::ButtonDalsiTovarDoNakupuClick);
    connect(ui->ButtonZrusNakup, &QPushButton::clicked, this, &TMainForm::ButtonZrusNakupClick);
    connect(ui->ButtonNovyNakupOK, &QPushButton::clicked, this, &TMainForm::ButtonNovyNakupOKClick);

    connect(ui->ListViewNovyNakup->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMainForm::ListViewNovyNakupClick);
    connect(ui->EditMnozstvoPolozky, &QLineEdit::textChanged, this, &TMainForm::EditMnozstvoPolozkyChange);
    connect(ui->ButtonZmenMnozstvo, &QPushButton::clicked, this, &TMainForm::ButtonZmenMnozstvoClick);
    connect(ui->ButtonOdoberPolozku, &QPushButton::clicked, this, &TMainForm::ButtonOdoberPolozkuClick);
    // Delete on a line, Enter in the line's quantity (MainKeyboard.cpp), its colour and leaving it.
    ui->ListViewNovyNakup->installEventFilter(this);
    ui->EditMnozstvoPolozky->installEventFilter(this);
    ui->EditMnozstvoPolozky->setMaximumWidth(ui->EditNakupovaneMnozstvo->maximumWidth());

    sirkaStlpcov::NastavStlpcePoloziek(ui->ListViewNovyNakup);
    new gui::CutTextToolTips(ui->ListViewNovyNakup);
    sirkaStlpcov::NastavStlpcePoloziek(ui->ListViewPolozkyNakupu);
    ui->ButtonNovyNakupOK->setEnabled(false);
}

void TMainForm::EditNakupovaneMnozstvoChange()
{
    // The button follows the settled value before any corrected text is written back.
    VstupNakupovaneMnozstvo->textChanged(NakupovaneMnozstvo, [this] { SkontrolujMnozstvo(true); });
}

void TMainForm::SkontrolujMnozstvo(bool zadane)
{
    // The rewrite goes through the entry rule, which reads the one-decimal text back into the value.
    if (!zadane)
        ui->EditNakupovaneMnozstvo->setText(FormatujCislo(NakupovaneMnozstvo, true));
    ui->ButtonPridajDoNakupu->setEnabled(
        MnozstvoNaSklade(NakupovaneMnozstvo, PracovnyTovar.DajStavNaSklade()));
}

bool TMainForm::MnozstvoNaSklade(float mnozstvo, float naSklade)
{
    return mnozstvo > 0 && naSklade >= mnozstvo;
}

void TMainForm::ButtonPridajDoNakupuClick()
{
    // A name that a purchase record cannot hold (only goods loaded from a file written elsewhere
    // can have one) is refused here, before anything changes, rather than when the sale is confirmed.
    const QString nazov = PracovnyTovar.DajNazov();
    if (const Result<> zmesti = SuborNakupy->NazovPolozkySaZmesti(nazov); !zmesti) {
        UkazChybu(
            QStringLiteral("Tovar „%1“ sa nedá pridať do nákupu: jeho názov %2.").arg(nazov, zmesti.error()));
        return;
    }

    if (!JeKartaViditelna(ui->TabSheetNovyNakup))
        ButtonNovyNakupClick(nullptr);
    ui->PageControl->setCurrentWidget(ui->TabSheetNovyNakup);

    NovyNakup.PridajPolozku(PolozkaNakupu(nazov, NakupovaneMnozstvo, PracovnyTovar.DajJednotkovuCenu()));
    SkladPoloziekKosika.push_back(PracovnyTovar.DajStavNaSklade());

    ZobrazKosik();
    ui->ButtonDalsiTovar->setFocus();
}

void TMainForm::ButtonNovyNakupClick(QObject* sender)
{
    QTabWidget* strany = ui->PageControl;
    UkazKartu(ui->TabSheetNovyNakup, true);
    if (sender)
        strany->setCurrentWidget(ui->TabSheetZoznamTovaru);
    // Hiding the current tab would make Qt pick another page on its own.
    for (QWidget* strana : {ui->TabSheetUdajeoTovare, ui->TabSheetZoznamNakupov}) {
        if (strany->currentWidget() == strana)
            strany->setCurrentWidget(ui->TabSheetZoznamTovaru);
        UkazKartu(strana, false);
    }

    // A new sale from here on, whatever was stored before.
    SuborNakupy->KosikOtvoreny();
    NovyNakup.NastavDatumNakupu(platform::Clock::nowValue());
    NovyNakup.NastavCenuCelkom(0);
    NovyNakup.ZalozZoznamPoloziek();
    SkladPoloziekKosika.clear();
    NovyNakup.Dalsi = nullptr;
    ZobrazKosik();
}

void TMainForm::ButtonDalsiTovarDoNakupuClick()
{
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
}

void TMainForm::ButtonZrusNakupClick()
{
    // Lines put into the basket would be lost without a word: they go only on "Áno", and Enter
    // and Escape keep them. An empty basket just goes.
    if (!NovyNakup.Polozky().empty() &&
        platform::Dialogs::instance().messageBox(
            platform::Dialogs::Icon::Question, QStringLiteral("Zrušiť nákup"),
            QStringLiteral("Zrušiť nákup? Položky v nákupnom košíku sa neuložia."),
            platform::Dialogs::Buttons::YesNoDefaultNo) != platform::Dialogs::Answer::Yes)
        return;
    ZatvorKosik();
    ModelKosika->Zobraz(nullptr);
    NovyNakup.ZrusZoznamPoloziek();
    SkladPoloziekKosika.clear();
}

void TMainForm::ButtonNovyNakupOKClick()
{
    // The department receives the purchase as the file holds it. When the file refuses it, the
    // basket stays open with its lines, so the sale can be confirmed again.
    Result<std::unique_ptr<Nakup>> ulozeny = SuborNakupy->UlozNakup(NovyNakup);
    if (!ulozeny) {
        UkazChybu(platform::withReason(QStringLiteral("Nákup sa nepodarilo uložiť."), ulozeny.error(),
                                       platform::ReasonLayout::AfterBlankLine));
        return;
    }
    // None comes back when the department has the purchase already: a confirmation whose answer
    // was lost stored it, and the window heard of it since.
    if (*ulozeny)
        HudobneOddelenie->PridajNakup(std::move(*ulozeny));
    ModelKosika->Zobraz(nullptr);
    NovyNakup.ZrusZoznamPoloziek();
    SkladPoloziekKosika.clear();
    ZatvorKosik();
}

void TMainForm::ZobrazKosik()
{
    const std::size_t pocet = NovyNakup.Polozky().size();
    ui->LabelPoloziekvNakupe->setText(QString::number(pocet));
    ModelKosika->Zobraz(&NovyNakup);
    ui->ButtonNovyNakupOK->setEnabled(pocet > 0);
    ui->LabelNovyNakupCenaCelkom->setText(FormatujCislo(NovyNakup.DajCenuCelkom(), true) +
                                          QStringLiteral(" Sk"));
    // The rows are new and none is selected: there is no line to correct.
    ListViewNovyNakupClick();
}

int TMainForm::VybranaPolozkaKosika() const
{
    const QModelIndexList vybrane = ui->ListViewNovyNakup->selectionModel()->selectedRows();
    return vybrane.isEmpty() ? -1 : vybrane.front().row();
}

void TMainForm::VyberPolozkuKosika(int riadok)
{
    if (riadok < 0 || riadok >= ModelKosika->rowCount())
        return;
    ui->ListViewNovyNakup->selectionModel()->setCurrentIndex(
        ModelKosika->index(riadok, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TMainForm::ListViewNovyNakupClick()
{
    const int riadok = VybranaPolozkaKosika();
    const auto polozky = NovyNakup.Polozky();
    const bool vybrana = riadok >= 0 && std::size_t(riadok) < polozky.size();
    ui->EditMnozstvoPolozky->setEnabled(vybrana);
    ui->ButtonOdoberPolozku->setEnabled(vybrana);
    // The line's quantity as the list shows it; the entry rule reads the text back unchanged.
    MnozstvoPolozky = vybrana ? polozky[std::size_t(riadok)].Mnozstvo : 0;
    ui->EditMnozstvoPolozky->setText(vybrana ? TextCisla(MnozstvoPolozky, 2) : QString());
    SkontrolujMnozstvoPolozky(true);
}

void TMainForm::EditMnozstvoPolozkyChange()
{
    VstupMnozstvoPolozky->textChanged(MnozstvoPolozky, [this] { SkontrolujMnozstvoPolozky(true); });
}

void TMainForm::SkontrolujMnozstvoPolozky(bool zadane)
{
    const int riadok = VybranaPolozkaKosika();
    const bool vybrana = riadok >= 0 && std::size_t(riadok) < SkladPoloziekKosika.size();
    // Left, the field keeps one decimal, as the quantity to buy does when its field is left.
    if (!zadane && vybrana)
        ui->EditMnozstvoPolozky->setText(FormatujCislo(MnozstvoPolozky, true));
    ui->ButtonZmenMnozstvo->setEnabled(
        vybrana && MnozstvoNaSklade(MnozstvoPolozky, SkladPoloziekKosika[std::size_t(riadok)]));
}

void TMainForm::EditExitMnozstvoPolozky()
{
    if (FokusLenOdbehol())
        return;
    Zvyrazni(ui->EditMnozstvoPolozky, false);
    SkontrolujMnozstvoPolozky(false);
}

void TMainForm::ButtonZmenMnozstvoClick()
{
    const int riadok = VybranaPolozkaKosika();
    if (riadok < 0 || std::size_t(riadok) >= SkladPoloziekKosika.size() ||
        !MnozstvoNaSklade(MnozstvoPolozky, SkladPoloziekKosika[std::size_t(riadok)]))
        return;
    NovyNakup.ZmenMnozstvoPolozky(std::size_t(riadok), MnozstvoPolozky);
    ZobrazKosik();
    VyberPolozkuKosika(riadok);
    ui->ListViewNovyNakup->setFocus();
}

void TMainForm::ButtonOdoberPolozkuClick()
{
    const int riadok = VybranaPolozkaKosika();
    if (riadok < 0 || std::size_t(riadok) >= NovyNakup.Polozky().size())
        return;
    NovyNakup.OdoberPolozku(std::size_t(riadok));
    if (std::size_t(riadok) < SkladPoloziekKosika.size())
        SkladPoloziekKosika.erase(SkladPoloziekKosika.begin() + riadok);
    ZobrazKosik();
    // The next line takes the place of the one removed, so Delete goes on down the basket.
    const int zostava = ModelKosika->rowCount();
    if (zostava > 0) {
        VyberPolozkuKosika(std::min(riadok, zostava - 1));
        ui->ListViewNovyNakup->setFocus();
    } else {
        ui->ButtonDalsiTovar->setFocus();
    }
}
