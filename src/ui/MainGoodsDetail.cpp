#include "ui/Main.h"

#include "ui_Main.h"

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "storage/GoodsStore.h"
#include "ui/ModelZoznamuTovaru.h"

#include <QDateEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace {

using platform::Dialogs;

} // namespace

TMainForm::RezimUdajov TMainForm::DajRezimUdajov() const
{
    return static_cast<RezimUdajov>(Tag(ui->PageControl));
}

void TMainForm::UlozRezimUdajov(RezimUdajov rezim)
{
    SetTag(ui->PageControl, static_cast<int>(rezim));
}

void TMainForm::NapojUdajeOTovare()
{
    UlozRezimUdajov(RezimUdajov::Prehliadanie);
    OtvorPolia(false);
    connect(ui->ButtonPredoslyTovar, &QPushButton::clicked, this,
            [this] { ButtonDalsiTovarClick(ui->ButtonPredoslyTovar); });
    connect(ui->ButtonNasledujuciTovar, &QPushButton::clicked, this,
            [this] { ButtonDalsiTovarClick(ui->ButtonNasledujuciTovar); });
    connect(ui->ButtonNovyPridaj, &QPushButton::clicked, this, &TMainForm::ButtonNovyPridajClick);
    connect(ui->ButtonUpravZapis, &QPushButton::clicked, this, &TMainForm::ButtonUpravZapisClick);
    connect(ui->ButtonZmazZrus, &QPushButton::clicked, this, &TMainForm::ButtonZmazZrusClick);
}

void TMainForm::UkazKartu(QWidget* stranka, bool viditelna)
{
    ui->PageControl->setTabVisible(ui->PageControl->indexOf(stranka), viditelna);
}

bool TMainForm::JeKartaViditelna(QWidget* stranka) const
{
    return ui->PageControl->isTabVisible(ui->PageControl->indexOf(stranka));
}

void TMainForm::OtvorPolia(bool otvorene)
{
    const auto polia = VstupnePolia();
    {
        // Closing a field that has the focus passes the focus on; that leaves no field.
        const QScopedValueRollback presun(FokusPresuvaProgram, true);
        for (QWidget* pole : polia)
            pole->setEnabled(otvorene);
    }
    for (QWidget* pole : polia)
        if (!pole->hasFocus())
            Zvyrazni(pole, false);
}

void TMainForm::TabSheetUdajeoTovareShow()
{
    NastavRezim(false, false);
}

void TMainForm::NastavRezim(bool editovatelne, bool prazdne)
{
    const auto pocet = static_cast<std::int64_t>(HudobneOddelenie->Tovary().size());
    ui->ButtonPredoslyTovar->setEnabled(IndexTovaru > 0);
    ui->ButtonNasledujuciTovar->setEnabled(IndexTovaru + 1 < pocet);

    OtvorPolia(editovatelne || prazdne);

    const Hudba* aktualny = IndexTovaru >= 0 ? HudobneOddelenie->TovarNaPozicii(IndexTovaru) : nullptr;
    if (prazdne || !aktualny) {
        PracovnyTovar.NastavInterpreta(QString());
        PracovnyTovar.NastavAlbum(QString());
        PracovnyTovar.NastavNazov(QString());
        PracovnyTovar.NastavNosic(0);
        PracovnyTovar.NastavZaner(0);
        PracovnyTovar.NastavNakupnuCenu(0);
        PracovnyTovar.NastavDPH(0);
        PracovnyTovar.NastavPredajnuCenu(0);
        PracovnyTovar.NastavDatumVyroby(platform::Clock::nowValue());
        PracovnyTovar.NastavZarucnuDobu(AkoDni, -1);
        PracovnyTovar.NastavStavNaSklade(0);
        PracovnyTovar.NastavMernuJednotku(QString());
        PracovnyTovar.NastavJednotkovuCenu(0);
    } else {
        PracovnyTovar = *aktualny;
    }

    // Without a current item there is nothing to change or delete.
    if (DajRezimUdajov() == RezimUdajov::Prehliadanie) {
        ui->ButtonUpravZapis->setEnabled(aktualny != nullptr);
        ui->ButtonZmazZrus->setEnabled(aktualny != nullptr);
    }

    ZobrazTovar();
}

void TMainForm::ZobrazTovar()
{
    ui->EditInterpret->setText(PracovnyTovar.DajInterpreta());
    ui->EditAlbum->setText(PracovnyTovar.DajAlbum());
    ZlozNazov();
    // An index outside a list leaves no entry selected.
    ui->ComboBoxNosic->setCurrentIndex(PracovnyTovar.DajNosic());
    ui->ComboBoxZaner->setCurrentIndex(PracovnyTovar.DajZaner());
    ui->EditNakupnaCena->setText(FormatujCislo(PracovnyTovar.DajNakupnuCenu(), true));
    ui->EditDPH->setText(FormatujCislo(PracovnyTovar.DajDPH(), false));
    ui->EditPredajnaCena->setText(FormatujCislo(PracovnyTovar.DajPredajnuCenu(), true));
    {
        // Showing a date is no change of it, also where the picker cannot show that date.
        QDateEdit* picker = ui->DateTimePickerDatumVyroby;
        const QSignalBlocker ticho(picker);
        const QDateTime datum = platform::fromDateTimeValue(PracovnyTovar.DajDatumVyroby());
        // A date it cannot show (NaN, infinite or out of range: only a damaged file holds one)
        // shows as its first date; the picker would keep the previous item's date otherwise.
        const bool ukazatelny =
            datum.isValid() && datum.date() >= picker->minimumDate() && datum.date() <= picker->maximumDate();
        picker->setDate(ukazatelny ? datum.date() : picker->minimumDate());
    }
    std::int32_t zaruka = -1;
    PracovnyTovar.DajZarucnuDobu(AkoIndex, &zaruka);
    ui->ComboBoxZarucnaDoba->setCurrentIndex(zaruka);
    ui->EditStavNaSklade->setText(FormatujCislo(PracovnyTovar.DajStavNaSklade(), true));
    ui->EditMernaJednotka->setText(PracovnyTovar.DajMernuJednotku());
    ui->EditJednotkovaCena->setText(FormatujCislo(PracovnyTovar.DajJednotkovuCenu(), true));
}

void TMainForm::SkontrolujUdaje()
{
    // The artist and the album as typed so far; a carrier and a genre picked from their lists.
    const bool uplne = Hudba::JeUplny(!ui->EditInterpret->text().isEmpty(), !ui->EditAlbum->text().isEmpty(),
                                      PracovnyTovar.MaMernuJednotku(), PracovnyTovar.DajJednotkovuCenu()) &&
                       PracovnyTovar.DajNosic() >= 0 && PracovnyTovar.DajZaner() >= 0;
    if (DajRezimUdajov() == RezimUdajov::Uprava)
        ui->ButtonUpravZapis->setEnabled(uplne);
    else
        ui->ButtonNovyPridaj->setEnabled(uplne);
}

void TMainForm::ButtonDalsiTovarClick(QObject* sender)
{
    if (sender == ui->ButtonPredoslyTovar)
        --IndexTovaru;
    else if (sender == ui->ButtonNasledujuciTovar)
        ++IndexTovaru;
    else
        return;
    NastavRezim(false, false);
    // Rows added or changed on this page may not be listed yet.
    PrestavRiadkyTovaru();
    VyberRiadok(IndexTovaru);
    ListBoxZoznamTovaruClick();
}

void TMainForm::ZacniRezim(RezimUdajov rezim)
{
    // The page's own show handler runs here, if it was not the active page, while still browsing.
    UkazKartu(ui->TabSheetUdajeoTovare, true);
    ui->PageControl->setCurrentWidget(ui->TabSheetUdajeoTovare);
    UlozRezimUdajov(rezim);
    UkazKartu(ui->TabSheetZoznamTovaru, false);
    UkazKartu(ui->TabSheetZoznamNakupov, false);
    // The buttons' captions in each mode take Alt letters that no label of the page, no tab offered
    // then and no menu of the bar has.
    ui->ButtonZmazZrus->setText(QStringLiteral("&Zrušiť"));
    ui->ButtonZmazZrus->setEnabled(true);
}

void TMainForm::DokonciVstupDoRezimu(bool prazdne)
{
    NastavRezim(true, prazdne);
    ui->ButtonPredoslyTovar->setEnabled(false);
    ui->ButtonNasledujuciTovar->setEnabled(false);
    ui->EditInterpret->setFocus();
}

void TMainForm::ButtonNovyPridajClick()
{
    switch (DajRezimUdajov()) {
    case RezimUdajov::Prehliadanie:
        ZacniRezim(RezimUdajov::Novy);
        ui->ButtonNovyPridaj->setText(QStringLiteral("P&ridaj"));
        ui->ButtonNovyPridaj->setEnabled(false);
        ui->ButtonUpravZapis->setVisible(false);
        DokonciVstupDoRezimu(true);
        break;
    case RezimUdajov::Novy:
    case RezimUdajov::Uprava:
        PotvrdTovar();
        break;
    default:
        break;
    }
}

void TMainForm::PotvrdTovar()
{
    const RezimUdajov rezim = DajRezimUdajov();
    if (rezim != RezimUdajov::Novy && rezim != RezimUdajov::Uprava)
        return;
    // The button that confirms in this mode: while it is disabled, no other way confirms either.
    QPushButton* potvrd = rezim == RezimUdajov::Uprava ? ui->ButtonUpravZapis : ui->ButtonNovyPridaj;
    if (!potvrd->isEnabled())
        return;
    // The record must hold what the window shows: the field being typed in is left first, as the
    // press of a mouse button on the button would leave it.
    if (!OpustiPoleSFokusom(potvrd))
        return;
    // Leaving it may have found the data incomplete.
    if (!potvrd->isEnabled())
        return;
    // A change is stored only as a change, whichever button confirms it.
    if (rezim == RezimUdajov::Uprava)
        PotvrdZmenu();
    else
        PotvrdNovy();
}

void TMainForm::PotvrdNovy()
{
    Result<std::unique_ptr<Hudba>> tovar = SuborTovar->UlozNovyTovar(PracovnyTovar);
    if (!tovar) {
        UkazChybu(platform::withReason(QStringLiteral("Tovar sa nepodarilo uložiť."), tovar.error(),
                                       platform::ReasonLayout::AfterBlankLine));
        return;
    }
    PridajUlozenyTovar(std::move(*tovar));
}

void TMainForm::PotvrdZmenu()
{
    // The working copy carries the key of the version it was made from: the store replaces that
    // one, and the department lets go of the item that stands for it (gone already when someone
    // else deleted it meanwhile).
    Hudba* stary = HudobneOddelenie->TovarZaznamu(PracovnyTovar);
    Result<std::unique_ptr<Hudba>> tovar = SuborTovar->UlozZmenenyTovar(PracovnyTovar);
    // Refused because another till changed the item meanwhile: the user sees what it did and
    // chooses, as often as it changes again.
    while (!tovar) {
        const std::optional<TovarInyPredajca> iny = SuborTovar->KtoZmenilTovar(PracovnyTovar);
        if (!iny) {
            UkazChybu(platform::withReason(QStringLiteral("Zmeny tovaru sa nepodarilo uložiť."),
                                           tovar.error(), platform::ReasonLayout::AfterBlankLine));
            return;
        }
        if (!PrepisatZmenuInde(*iny))
            return;
        stary = HudobneOddelenie->TovarZaznamu(PracovnyTovar);
        tovar = SuborTovar->UlozZmenenyTovar(PracovnyTovar);
    }
    if (stary) {
        {
            const QScopedValueRollback ticho(VyberaProgram, true);
            ModelTovarov->OdoberRiadok(HudobneOddelenie->PoziciaTovaru(stary));
        }
        HudobneOddelenie->OdoberTovar(stary);
    }
    SetTag(ui->ListBoxZoznamTovaru, 1);
    PridajUlozenyTovar(std::move(*tovar));
}

void TMainForm::PridajUlozenyTovar(std::unique_ptr<Hudba> tovar)
{
    const Hudba* novy = tovar.get();
    HudobneOddelenie->PridajTovar(std::move(tovar));
    IndexTovaru = HudobneOddelenie->PoziciaTovaru(novy);
    ui->PageControl->setCurrentWidget(ui->TabSheetUdajeoTovare);
    ButtonZmazZrusClick();
}

void TMainForm::ButtonUpravZapisClick()
{
    switch (DajRezimUdajov()) {
    case RezimUdajov::Prehliadanie:
        if (IndexTovaru < 0 || !HudobneOddelenie->TovarNaPozicii(IndexTovaru))
            return;
        ZacniRezim(RezimUdajov::Uprava);
        ui->ButtonNovyPridaj->setVisible(false);
        ui->ButtonUpravZapis->setText(QStringLiteral("Zapíš zme&ny"));
        ui->ButtonUpravZapis->setEnabled(true);
        DokonciVstupDoRezimu(false);
        break;
    case RezimUdajov::Uprava:
        PotvrdTovar();
        break;
    default:
        break;
    }
}

void TMainForm::ButtonZmazZrusClick()
{
    switch (DajRezimUdajov()) {
    case RezimUdajov::Prehliadanie: {
        Hudba* tovar = IndexTovaru >= 0 ? HudobneOddelenie->TovarNaPozicii(IndexTovaru) : nullptr;
        if (!tovar)
            return;
        if (Dialogs::instance().messageBox(Dialogs::Icon::Question, QStringLiteral("Odelenie Hudby"),
                                           QStringLiteral("Zmazať tento tovar?"),
                                           Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
            return;
        Result<> oznaceny = SuborTovar->ZmazTovar(*tovar);
        // Refused because another till changed the item meanwhile: the user sees what it did and
        // chooses, as often as it changes again.
        while (!oznaceny) {
            const std::optional<TovarInyPredajca> iny = SuborTovar->KtoZmenilTovar(*tovar);
            if (!iny) {
                UkazChybu(platform::withReason(QStringLiteral("Tovar sa nepodarilo zmazať."),
                                               oznaceny.error(), platform::ReasonLayout::AfterBlankLine));
                return;
            }
            const Hudba videny = *tovar;
            if (!ZmazatZmenenyInde(*iny, videny))
                return;
            tovar = HudobneOddelenie->TovarSKlucom(iny->tovar->PoziciaZaznamu);
            if (!tovar)
                return;
            IndexTovaru = HudobneOddelenie->PoziciaTovaru(tovar);
            oznaceny = SuborTovar->ZmazTovar(*tovar);
        }
        {
            const QScopedValueRollback ticho(VyberaProgram, true);
            ModelTovarov->OdoberRiadok(IndexTovaru);
        }
        HudobneOddelenie->OdoberTovar(tovar);
        IndexTovaru = HudobneOddelenie->Tovary().empty() ? -1 : 0;
        ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
        SetTag(ui->ListBoxZoznamTovaru, 1);
        TabSheetZoznamTovaruShow();
        ListBoxZoznamTovaruClick();
        break;
    }
    case RezimUdajov::Novy:
    case RezimUdajov::Uprava:
        UlozRezimUdajov(RezimUdajov::Prehliadanie);
        UkazKartu(ui->TabSheetZoznamTovaru, true);
        UkazKartu(ui->TabSheetZoznamNakupov, true);
        ui->ButtonNovyPridaj->setText(QStringLiteral("&Nový tovar"));
        ui->ButtonNovyPridaj->setEnabled(true);
        ui->ButtonNovyPridaj->setVisible(true);
        ui->ButtonUpravZapis->setText(QStringLiteral("&Upraviť údaje"));
        ui->ButtonUpravZapis->setEnabled(true);
        ui->ButtonUpravZapis->setVisible(true);
        ui->ButtonZmazZrus->setText(QStringLiteral("Zmaž tova&r"));
        NastavRezim(false, false);
        break;
    default:
        break;
    }
}
