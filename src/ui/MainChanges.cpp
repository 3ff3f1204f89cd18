#include "ui/Main.h"

#include "ui_Main.h"

#include "model/Oddelenie.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "storage/DataHome.h"
#include "ui/ModelZoznamuNakupov.h"
#include "ui/ModelZoznamuTovaru.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QStringList>
#include <QTimer>

namespace {

using platform::Dialogs;

// "predajca „eva“ na pokladni „Pokladňa 2“ (3.4.2003 10:15:00)"
QString KtoAKedy(const TovarInyPredajca& iny)
{
    QString kto = iny.predajca.isEmpty() ? QStringLiteral("iný predajca")
                                         : QStringLiteral("predajca „%1“").arg(iny.predajca);
    if (!iny.pokladna.isEmpty())
        kto += QStringLiteral(" na pokladni „%1“").arg(iny.pokladna);
    return QStringLiteral("%1 (%2)").arg(kto, platform::formatPurchaseDateTime(iny.kedy));
}

// The fields in which two versions of an item differ, one line each, as the detail page shows
// them: "Stav na sklade: 7,00 → 2,00".
QStringList Rozdiely(const Hudba& z, const Hudba& na)
{
    const auto text = [](const QString& t) { return t.isEmpty() ? QStringLiteral("(prázdne)") : t; };
    const auto zoZoznamu = [&](const QStringList& zoznam, int i) {
        return text(i >= 0 && i < zoznam.size() ? zoznam[i] : QString::number(i));
    };
    const auto cislo = [](float v) { return TMainForm::FormatujCislo(v, true); };
    std::int32_t zarukaZ = 0;
    std::int32_t zarukaNa = 0;
    z.DajZarucnuDobu(AkoDni, &zarukaZ);
    na.DajZarucnuDobu(AkoDni, &zarukaNa);
    struct Pole {
        const char* nazov;
        bool ine;
        QString z;
        QString na;
    };
    const Pole polia[] = {
        {"Interprét", z.DajInterpreta() != na.DajInterpreta(), text(z.DajInterpreta()),
         text(na.DajInterpreta())},
        {"Názov albumu", z.DajAlbum() != na.DajAlbum(), text(z.DajAlbum()), text(na.DajAlbum())},
        {"Hudobný nosič", z.DajNosic() != na.DajNosic(), zoZoznamu(Hudba::Nosice(), z.DajNosic()),
         zoZoznamu(Hudba::Nosice(), na.DajNosic())},
        {"Žáner", z.DajZaner() != na.DajZaner(), zoZoznamu(Hudba::Zanre(), z.DajZaner()),
         zoZoznamu(Hudba::Zanre(), na.DajZaner())},
        {"Nákupná cena bez DPH", z.DajNakupnuCenu() != na.DajNakupnuCenu(), cislo(z.DajNakupnuCenu()),
         cislo(na.DajNakupnuCenu())},
        {"Sadzba DPH", z.DajDPH() != na.DajDPH(), TMainForm::FormatujCislo(z.DajDPH(), false),
         TMainForm::FormatujCislo(na.DajDPH(), false)},
        {"Predajná cena s DPH", z.DajPredajnuCenu() != na.DajPredajnuCenu(), cislo(z.DajPredajnuCenu()),
         cislo(na.DajPredajnuCenu())},
        {"Dátum výroby",
         platform::formatDate(z.DajDatumVyroby()) != platform::formatDate(na.DajDatumVyroby()),
         platform::formatDate(z.DajDatumVyroby()), platform::formatDate(na.DajDatumVyroby())},
        {"Záručná doba", zarukaZ != zarukaNa, z.DajZarucnuDobu(AkoText), na.DajZarucnuDobu(AkoText)},
        {"Stav na sklade", z.DajStavNaSklade() != na.DajStavNaSklade(), cislo(z.DajStavNaSklade()),
         cislo(na.DajStavNaSklade())},
        {"Merná jednotka", z.DajMernuJednotku() != na.DajMernuJednotku(), text(z.DajMernuJednotku()),
         text(na.DajMernuJednotku())},
        {"Jednotková cena", z.DajJednotkovuCenu() != na.DajJednotkovuCenu(), cislo(z.DajJednotkovuCenu()),
         cislo(na.DajJednotkovuCenu())},
    };
    QStringList riadky;
    for (const Pole& pole : polia)
        if (pole.ine)
            riadky.append(QStringLiteral("%1: %2 → %3").arg(QString::fromUtf8(pole.nazov), pole.z, pole.na));
    return riadky;
}

// The differences under their heading, or that there are none.
QString ZoznamRozdielov(const QString& nadpis, const QStringList& rozdiely)
{
    if (rozdiely.isEmpty())
        return QStringLiteral("Údaje sa nelíšia.");
    return nadpis + QLatin1Char('\n') + rozdiely.join(QLatin1Char('\n'));
}

bool Ano(const QString& text, Dialogs::Buttons tlacidla)
{
    return Dialogs::instance().messageBox(Dialogs::Icon::Question, QStringLiteral("Odelenie Hudby"), text,
                                          tlacidla) == Dialogs::Answer::Yes;
}

} // namespace

void TMainForm::PrevezmiZmeny()
{
    // A dialog over the window may be reading the department (an export, the overview), or an
    // operation waiting for the server may be working on it: the changes wait until it is over.
    if (QApplication::activeModalWidget() || Databazy->busy()) {
        QTimer::singleShot(200, this, &TMainForm::PrevezmiZmeny);
        return;
    }
    std::vector<ChangeElsewhere> zmeny = Databazy->takeChanges();
    if (!zmeny.empty())
        PouziZmeny(zmeny);
}

void TMainForm::PouziZmeny(std::vector<ChangeElsewhere>& zmeny)
{
    Oddelenie& oddelenie = *HudobneOddelenie;
    // What the pages show, found again after the changes: the current item (or where it stood),
    // the purchase whose lines are shown. Lists whose rows are in step with the department follow
    // each change row by row; the others are rebuilt when their page is shown, as always.
    Hudba* aktualny = IndexTovaru >= 0 ? oddelenie.TovarNaPozicii(IndexTovaru) : nullptr;
    std::int32_t miestoAktualneho = IndexTovaru;
    ZmenaAktualneho zmenaAktualneho = ZmenaAktualneho::Ziadna;
    QTreeView* polozky = ui->ListViewPolozkyNakupu;
    const Nakup* zobrazeny = Tag(polozky) >= 0 ? oddelenie.NakupNaPozicii(Tag(polozky)) : nullptr;
    const bool riadkyTovaru =
        ModelTovarov->rowCount() == qsizetype(oddelenie.Tovary().size()) && Tag(ui->ListBoxZoznamTovaru) != 1;
    const bool riadkyNakupov = ModelNakupov->rowCount() == qsizetype(oddelenie.Nakupy().size()) &&
                               Tag(ui->ListViewZoznamNakupov) != -1;
    {
        const QScopedValueRollback ticho(VyberaProgram, true);
        for (ChangeElsewhere& zmena : zmeny) {
            if (zmena.kind == ChangeElsewhere::Kind::PurchaseStored) {
                const Nakup* novy = zmena.purchase.get();
                if (!novy)
                    continue;
                oddelenie.PridajNakup(std::move(zmena.purchase));
                if (riadkyNakupov)
                    ModelNakupov->PridajRiadok(oddelenie.PoziciaNakupu(novy));
                continue;
            }
            Hudba* stary = zmena.replaces ? oddelenie.TovarSKlucom(*zmena.replaces) : nullptr;
            const bool bolAktualny = stary && stary == aktualny;
            if (stary) {
                const std::int32_t riadok = oddelenie.PoziciaTovaru(stary);
                if (bolAktualny) {
                    aktualny = nullptr;
                    miestoAktualneho = riadok;
                    zmenaAktualneho = ZmenaAktualneho::Zmazany;
                } else if (!aktualny && zmenaAktualneho == ZmenaAktualneho::Zmazany &&
                           riadok < miestoAktualneho) {
                    // The place of an item gone earlier in this batch keeps pointing at its successor.
                    --miestoAktualneho;
                }
                if (riadkyTovaru)
                    ModelTovarov->OdoberRiadok(riadok);
                oddelenie.OdoberTovar(stary);
            }
            if (zmena.kind == ChangeElsewhere::Kind::GoodsStored && zmena.goods) {
                Hudba* novy = zmena.goods.get();
                oddelenie.PridajTovar(std::move(zmena.goods));
                const std::int32_t riadok = oddelenie.PoziciaTovaru(novy);
                if (riadkyTovaru)
                    ModelTovarov->PridajRiadok(riadok);
                if (!aktualny && zmenaAktualneho == ZmenaAktualneho::Zmazany && riadok <= miestoAktualneho)
                    ++miestoAktualneho;
                // The current item follows its new version.
                if (bolAktualny) {
                    aktualny = novy;
                    zmenaAktualneho = ZmenaAktualneho::NovaVerzia;
                }
            }
        }
    }

    // The current item where it stands now; one that is gone leaves its place to the next.
    const auto pocet = static_cast<std::int32_t>(oddelenie.Tovary().size());
    if (aktualny)
        IndexTovaru = oddelenie.PoziciaTovaru(aktualny);
    else if (zmenaAktualneho == ZmenaAktualneho::Zmazany)
        IndexTovaru = pocet == 0 ? -1 : std::min(miestoAktualneho, pocet - 1);
    if (zobrazeny)
        SetTag(polozky, oddelenie.PoziciaNakupu(zobrazeny));
    UkazZmenyNaStrankach(zmenaAktualneho);
}

void TMainForm::UkazZmenyNaStrankach(ZmenaAktualneho zmenaAktualneho)
{
    const Oddelenie& oddelenie = *HudobneOddelenie;
    QWidget* stranka = ui->PageControl->currentWidget();
    const auto pocet = static_cast<qsizetype>(oddelenie.Tovary().size());

    // The lists' counts, and the current row selected where the rows are in step.
    ui->LabelTovarPocet->setText(QString::number(pocet));
    ui->LabelPocetNakupov->setText(QString::number(oddelenie.Nakupy().size()));
    if (RiadkyTovaru() == pocet && Tag(ui->ListBoxZoznamTovaru) != 1)
        VyberRiadok(IndexTovaru);

    // An item being entered or changed is never disturbed: it is stored as typed, or refused.
    if (DajRezimUdajov() != RezimUdajov::Prehliadanie)
        return;
    if (stranka == ui->TabSheetUdajeoTovare) {
        // Browsing: the page shows the current item as it is now, its neighbours with it.
        NastavRezim(false, false);
        return;
    }
    if (stranka != ui->TabSheetZoznamTovaru)
        return;
    // The goods list offers what it offers for the goods it has now; what is typed stays.
    const bool tovary = pocet > 0;
    ui->EditNajdiTovar->setEnabled(tovary);
    ui->EditNakupovaneMnozstvo->setEnabled(tovary);
    if (zmenaAktualneho == ZmenaAktualneho::NovaVerzia) {
        // The same item, as the other till stored it: its figures, and the basket's check of the
        // quantity typed against its stock.
        if (const Hudba* tovar = oddelenie.TovarNaPozicii(IndexTovaru)) {
            UkazTovarZoznamu(*tovar);
            SkontrolujMnozstvo(true);
        }
    } else if (zmenaAktualneho == ZmenaAktualneho::Zmazany || VybranyRiadok() < 0) {
        ListBoxZoznamTovaruClick();
    }
    ui->ButtonUpravit->setEnabled(VybranyRiadok() >= 0);
    ui->ButtonZmazTovar->setEnabled(VybranyRiadok() >= 0);
}

void TMainForm::PrevezmiVerziuInde(const TovarInyPredajca& iny)
{
    // What was heard of before comes first, so that the item's versions follow in their order.
    PrevezmiZmeny();
    // The version given replaces the one this till holds, unless that is the same.
    if (iny.tovar ? iny.drzany == iny.tovar->PoziciaZaznamu : !iny.drzany)
        return;
    std::vector<ChangeElsewhere> zmena(1);
    zmena[0].replaces = iny.drzany;
    if (iny.tovar) {
        zmena[0].kind = ChangeElsewhere::Kind::GoodsStored;
        zmena[0].goods = std::make_unique<Hudba>(*iny.tovar);
        zmena[0].goods->Dalsi = nullptr;
    } else {
        zmena[0].kind = ChangeElsewhere::Kind::GoodsDeleted;
    }
    PouziZmeny(zmena);
}

bool TMainForm::PrepisatZmenuInde(const TovarInyPredajca& iny)
{
    PrevezmiVerziuInde(iny);
    if (iny.tovar) {
        const QString otazka =
            QStringLiteral("Tento tovar medzitým zmenil %1.\n\n%2\n\nZapísať vaše údaje namiesto jeho? "
                           "Nie ponechá jeho údaje a vaše zmeny zahodí.")
                .arg(KtoAKedy(iny), ZoznamRozdielov(QStringLiteral("Jeho údaje → vaše:"),
                                                    Rozdiely(*iny.tovar, PracovnyTovar)));
        if (Ano(otazka, Dialogs::Buttons::YesNoDefaultNo)) {
            // Stored over their version: from that one, as if the change had been made from it.
            PracovnyTovar.PoziciaZaznamu = iny.tovar->PoziciaZaznamu;
            return true;
        }
    } else if (Ano(QStringLiteral("Tento tovar medzitým zmazal %1.\n\nUložiť vaše údaje ako nový tovar? "
                                  "Nie vaše zmeny zahodí.")
                       .arg(KtoAKedy(iny)),
                   Dialogs::Buttons::YesNo)) {
        PotvrdNovy();
        return false;
    }
    // Their version stays: the change ends, and the page shows the goods as they are now.
    ButtonZmazZrusClick();
    return false;
}

bool TMainForm::ZmazatZmenenyInde(const TovarInyPredajca& iny, const Hudba& videny)
{
    PrevezmiVerziuInde(iny);
    if (!iny.tovar) {
        // Deleted there: what was asked for is done.
        Dialogs::instance().messageBox(Dialogs::Icon::Information, QStringLiteral("Odelenie Hudby"),
                                       QStringLiteral("Tento tovar medzitým zmazal %1.").arg(KtoAKedy(iny)),
                                       Dialogs::Buttons::Ok);
        return false;
    }
    return Ano(QStringLiteral("Tento tovar medzitým zmenil %1.\n\n%2\n\nZmazať tovar aj s jeho zmenami?")
                   .arg(KtoAKedy(iny), ZoznamRozdielov(QStringLiteral("Údaje, ktoré ste videli → jeho:"),
                                                       Rozdiely(videny, *iny.tovar))),
               Dialogs::Buttons::YesNoDefaultNo);
}
