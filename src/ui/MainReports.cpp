/*
 * Opens secondary windows of the main form, among them the receipt preview of a purchase. They are
 * shown without blocking, so a handler returns while its window is still open. The receipt starts
 * from the selected row of the purchase list: the context menu first makes the row under the mouse
 * the selected one, and its action then runs ButtonTlacitDokladClick, which reads that selection.
 */
#include "ui/Main.h"

#include "ui_Main.h"

#include "platform/Dialogs.h"
#include "report/ObsahDokladu.h"
#include "storage/DataHome.h"
#include "storage/Settings.h"
#include "ui/DokladNakupu.h"
#include "ui/Export.h"
#include "ui/NahladDokladu.h"
#include "ui/PrehladPredaja.h"
#include "ui/UdajeObchodu.h"

#include <QItemSelectionModel>
#include <QMenu>
#include <QTreeView>

void TMainForm::ExportovatClick()
{
    // open() returns at once, so the dialog cannot live on the stack; WA_DeleteOnClose frees it
    // once it is closed.
    auto* dialog = new TFormExport(*this, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void TMainForm::PrehladpredajaClick()
{
    auto* dialog = new TFormPrehladPredaja(*this, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void TMainForm::ButtonTlacitDokladClick()
{
    const QModelIndexList vybrane = ui->ListViewZoznamNakupov->selectionModel()->selectedRows();
    const Nakup* nakup =
        vybrane.isEmpty() ? nullptr : HudobneOddelenie->NakupNaPozicii(vybrane.front().row());
    if (!nakup) {
        platform::Dialogs::instance().messageBox(
            platform::Dialogs::Icon::Information, QStringLiteral("Tlačiť doklad"),
            QStringLiteral("Vyberte v zozname nákup, ktorého doklad sa má "
                           "vytlačiť."),
            platform::Dialogs::Buttons::Ok);
        return;
    }
    // The shop and the paper as they are set now: another window may have changed them meanwhile.
    const Settings nastavenia(Databazy->folder());
    DokladNakupu doklad(
        ObsahDokladu(*HudobneOddelenie, *nakup, PracovnyTovar.NazovOddelenia(), nastavenia.shop()),
        nastavenia.receiptPaper());
    // The preview outlives this call, so it keeps its own document and settings; doklad is moved
    // from here and must not be used below.
    auto* nahlad = new NahladDokladu(std::move(doklad), nastavenia, this);
    nahlad->setAttribute(Qt::WA_DeleteOnClose);
    nahlad->open();
}

void TMainForm::ListViewZoznamNakupovContextMenu(const QPoint& miesto)
{
    QTreeView* nakupy = ui->ListViewZoznamNakupov;
    const QModelIndex index = nakupy->indexAt(miesto);
    if (!index.isValid())
        return;
    // The menu is about the purchase under the mouse: it becomes the selected one, with its lines.
    if (!nakupy->selectionModel()->isRowSelected(index.row(), {}))
        nakupy->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    auto* menu = new QMenu(nakupy);
    menu->setObjectName(QStringLiteral("MenuNakupu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The action carries no row and prints whichever purchase is selected when it runs, so the
    // selection has to be settled before the menu appears.
    menu->addAction(QStringLiteral("&Tlačiť doklad..."), this, &TMainForm::ButtonTlacitDokladClick);
    menu->popup(nakupy->viewport()->mapToGlobal(miesto));
}

void TMainForm::UdajeobchoduClick()
{
    auto* dialog = new TFormUdajeObchodu(Settings(Databazy->folder()), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
