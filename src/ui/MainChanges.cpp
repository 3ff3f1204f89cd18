#include "ui/Main.h"

#include "ui_Main.h"

#include "model/Oddelenie.h"
#include "storage/DataHome.h"
#include "ui/ModelZoznamuNakupov.h"
#include "ui/ModelZoznamuTovaru.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QTimer>

void TMainForm::PrevezmiZmeny()
{
    // A dialog over the window may be reading the department (an export, the overview): the
    // changes wait until it is closed.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(200, this, &TMainForm::PrevezmiZmeny);
        return;
    }
    std::vector<ChangeElsewhere> zmeny = Databazy->takeChanges();
    if (zmeny.empty())
        return;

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
                }
                if (riadkyTovaru)
                    ModelTovarov->OdoberRiadok(riadok);
                oddelenie.OdoberTovar(stary);
            }
            if (zmena.kind == ChangeElsewhere::Kind::GoodsStored && zmena.goods) {
                Hudba* novy = zmena.goods.get();
                oddelenie.PridajTovar(std::move(zmena.goods));
                if (riadkyTovaru)
                    ModelTovarov->PridajRiadok(oddelenie.PoziciaTovaru(novy));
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
