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
    ui->ButtonPridajDoNakupu->setEnabled(NakupovaneMnozstvo > 0 &&
                                         PracovnyTovar.DajStavNaSklade() >= NakupovaneMnozstvo);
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
    NovyNakup.Dalsi = nullptr;
    ZobrazKosik();
}

void TMainForm::ButtonDalsiTovarDoNakupuClick()
{
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
}

void TMainForm::ButtonZrusNakupClick()
{
    ZatvorKosik();
    ModelKosika->Zobraz(nullptr);
    NovyNakup.ZrusZoznamPoloziek();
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
}
