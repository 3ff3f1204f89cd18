/*
 * Keeps the goods list page in step with the department's items: its rows, the selected row, the
 * details beside it and the buttons. A row number doubles as the item's position in the
 * department, so a selection sets IndexTovaru to the row, or to -1 for none. Selections by the
 * user arrive through selectionChanged; those made in code are muted by VyberaProgram, and callers
 * then run ListBoxZoznamTovaruClick themselves. A tag of 1 on the list asks for its rows to be
 * rebuilt even though their number is unchanged.
 */
#include "ui/Main.h"

#include "ui_Main.h"

#include "platform/NumberText.h"
#include "ui/CutTextToolTips.h"
#include "ui/ModelZoznamuTovaru.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QScopedValueRollback>
#include <QStringList>

// The list must have its model by now: setModel gives a view a new selection model, and a
// connection made to an earlier one would go quiet.
void TMainForm::NapojZoznamTovaru()
{
    QListView* zoznam = ui->ListBoxZoznamTovaru;
    SetTag(zoznam, 0);
    // Every row is one line of text; the view then never measures the rows it does not show.
    zoznam->setUniformItemSizes(true);
    zoznam->setEditTriggers(QAbstractItemView::NoEditTriggers);
    new gui::CutTextToolTips(zoznam);
    // The quantity field is as wide as its longest number, whatever the font.
    QLineEdit* mnozstvo = ui->EditNakupovaneMnozstvo;
    const QFontMetrics pismo = mnozstvo->fontMetrics();
    // Qt's size hint for a line edit allows for 17 letters x; taking them off leaves the frame and
    // margins. With a hint of 131, an x of 7 and a number 62 wide: 131 - 119 + 62 = 74.
    mnozstvo->setMaximumWidth(mnozstvo->sizeHint().width() - 17 * pismo.horizontalAdvance(QLatin1Char('x')) +
                              pismo.horizontalAdvance(QStringLiteral("1234567,00")));
    // Selection by mouse and keyboard alike; selections made by the program are followed by the
    // handler where they need it.
    connect(zoznam->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (VyberaProgram)
            return;
        ListBoxZoznamTovaruClick();
        // A row picked can be changed and deleted, also where the list was empty when shown and
        // another till's items came into it since.
        const bool vybrany = VybranyRiadok() >= 0;
        ui->ButtonUpravit->setEnabled(vybrany);
        ui->ButtonZmazTovar->setEnabled(vybrany);
    });
    connect(zoznam, &QListView::doubleClicked, this, &TMainForm::ListBoxZoznamTovaruDblClick);
    // Enter on a row opens it as a double click does (MainKeyboard.cpp).
    zoznam->installEventFilter(this);
    connect(ui->CheckBoxZoraditTovar, &QCheckBox::toggled, this, &TMainForm::CheckBoxZoraditTovarClick);
    connect(ui->EditNajdiTovar, &QLineEdit::textChanged, this, &TMainForm::EditNajdiTovarChange);
    connect(ui->ButtonNajdiTovar, &QPushButton::clicked, this, &TMainForm::ButtonNajdiTovarClick);
    // These three share their handlers with the buttons of the item page. Those act by mode, and
    // entering a new or changed item hides this page, so a press here finds the browsing mode.
    connect(ui->ButtonNovyTovar, &QPushButton::clicked, this, &TMainForm::ButtonNovyPridajClick);
    connect(ui->ButtonUpravit, &QPushButton::clicked, this, &TMainForm::ButtonUpravZapisClick);
    connect(ui->ButtonZmazTovar, &QPushButton::clicked, this, &TMainForm::ButtonZmazZrusClick);
}

int TMainForm::RiadkyTovaru() const
{
    return ModelTovarov->rowCount();
}

int TMainForm::VybranyRiadok() const
{
    const QModelIndexList vybrane = ui->ListBoxZoznamTovaru->selectionModel()->selectedIndexes();
    return vybrane.isEmpty() ? -1 : vybrane.first().row();
}

// Selects silently, so the labels, buttons and IndexTovaru stay as they were until the caller
// updates them. A row out of range, such as 0 in an empty list, clears the selection.
void TMainForm::VyberRiadok(int riadok)
{
    const QScopedValueRollback ticho(VyberaProgram, true);
    QListView* zoznam = ui->ListBoxZoznamTovaru;
    if (riadok >= 0 && riadok < RiadkyTovaru()) {
        const QModelIndex index = ModelTovarov->index(riadok);
        zoznam->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        zoznam->scrollTo(index);
    } else {
        zoznam->selectionModel()->clearSelection();
    }
}

void TMainForm::PrestavRiadkyTovaru()
{
    const auto pocet = static_cast<qsizetype>(HudobneOddelenie->Tovary().size());
    // The count alone misses a new order or a replaced item: 40 rows sorted are still 40, and only
    // the tag tells.
    if (RiadkyTovaru() == pocet && Tag(ui->ListBoxZoznamTovaru) != 1)
        return;
    SetTag(ui->ListBoxZoznamTovaru, 0);
    const QScopedValueRollback ticho(VyberaProgram, true);
    ModelTovarov->Prestav();
}

void TMainForm::TabSheetZoznamTovaruShow()
{
    const auto pocet = static_cast<qsizetype>(HudobneOddelenie->Tovary().size());
    // Tested here as well because PrestavRiadkyTovaru resets the tag. The first row is selected
    // only after a rebuild; otherwise the user's selection survives a return to the page.
    if (RiadkyTovaru() != pocet || Tag(ui->ListBoxZoznamTovaru) == 1) {
        PrestavRiadkyTovaru();
        VyberRiadok(0);
    }

    ui->LabelTovarPocet->setText(QString::number(pocet));

    const bool tovary = pocet > 0;
    ui->ButtonUpravit->setEnabled(tovary);
    ui->ButtonZmazTovar->setEnabled(tovary);
    ui->EditNajdiTovar->setEnabled(tovary);
    ui->EditNakupovaneMnozstvo->setEnabled(tovary);
    if (!tovary) {
        ui->EditNajdiTovar->clear();
        ui->EditNakupovaneMnozstvo->clear();
    }

    // Rows alone are not enough: changing and deleting need a selected one.
    const bool vybrany = VybranyRiadok() >= 0;
    ui->ButtonUpravit->setEnabled(vybrany);
    ui->ButtonZmazTovar->setEnabled(vybrany);

    ui->ButtonNajdiTovar->setEnabled(!ui->EditNajdiTovar->text().isEmpty());

    ListBoxZoznamTovaruClick();

    if (RiadkyTovaru() > 0)
        ui->ListBoxZoznamTovaru->setFocus();
}

void TMainForm::ListBoxZoznamTovaruClick()
{
    const int riadok = VybranyRiadok();
    const Hudba* tovar = riadok >= 0 ? HudobneOddelenie->TovarNaPozicii(riadok) : nullptr;
    if (!tovar) {
        ui->LabelZoznamTovaruNaSklade->clear();
        ui->LabelZoznamTovaruCena->clear();
        ui->LabelNakupovaneMnozstvoJednotka->clear();
        ui->LabelNosic->clear();
        ui->EditNakupovaneMnozstvo->clear();
        ui->ButtonPridajDoNakupu->setEnabled(false);
        ui->ButtonUpravit->setEnabled(false);
        ui->ButtonZmazTovar->setEnabled(false);
        IndexTovaru = -1;
        return;
    }

    IndexTovaru = riadok;
    UkazTovarZoznamu(*tovar);
    SkontrolujMnozstvo(false);

    // While the page of a new purchase is offered, selecting goods does not bring up the item
    // page.
    if (!JeKartaViditelna(ui->TabSheetNovyNakup))
        UkazKartu(ui->TabSheetUdajeoTovare, true);
}

void TMainForm::UkazTovarZoznamu(const Hudba& tovar)
{
    const QString jednotka = tovar.DajMernuJednotku();
    ui->LabelZoznamTovaruNaSklade->setText(
        QStringLiteral("%1 %2").arg(platform::formatTwoDecimals(tovar.DajStavNaSklade()), jednotka));
    ui->LabelZoznamTovaruCena->setText(
        QStringLiteral("%1 Sk").arg(platform::formatTwoDecimals(tovar.DajJednotkovuCenu())));
    ui->LabelNakupovaneMnozstvoJednotka->setText(jednotka);
    const QStringList& nosice = Hudba::Nosice();
    const int nosic = tovar.DajNosic();
    // A carrier index outside the list, such as -1, shows as blank instead of reading past its
    // ends.
    ui->LabelNosic->setText(nosic >= 0 && nosic < nosice.size() ? nosice[nosic] : QString());
    PracovnyTovar = tovar;
}

void TMainForm::ListBoxZoznamTovaruDblClick()
{
    if (VybranyRiadok() < 0 || RiadkyTovaru() == 0)
        return;
    ui->PageControl->setCurrentWidget(ui->TabSheetUdajeoTovare);
}

void TMainForm::CheckBoxZoraditTovarClick()
{
    if (ui->CheckBoxZoraditTovar->isChecked())
        HudobneOddelenie->NastavZoradenie(true);
    else
        HudobneOddelenie->VratPoradiePridania();
    // Sorting keeps the number of rows, so the tag has to force the rebuild, which also moves the
    // selection to the first row.
    SetTag(ui->ListBoxZoznamTovaru, 1);
    TabSheetZoznamTovaruShow();
    ListBoxZoznamTovaruClick();
}

void TMainForm::EditExitZoznamTovaru(QObject* sender)
{
    if (FokusLenOdbehol())
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(sender))
        Zvyrazni(edit, false);
    SkontrolujMnozstvo(false);
}

void TMainForm::EditNajdiTovarChange()
{
    ui->ButtonNajdiTovar->setEnabled(!ui->EditNajdiTovar->text().isEmpty());
}

void TMainForm::ButtonNajdiTovarClick()
{
    // The search starts below the selected row, so repeated presses move on: from row 4 it starts
    // at 5, and without a selection at -1 + 1 = 0. A negative result leaves the selection alone.
    const std::int32_t najdeny =
        HudobneOddelenie->NajdiTovar(ui->EditNajdiTovar->text(), VybranyRiadok() + 1);
    if (najdeny < 0)
        return;
    VyberRiadok(najdeny);
    IndexTovaru = najdeny;
    ListBoxZoznamTovaruClick();
    // Also moves the focus to the list, where Enter opens the row found.
    TabSheetZoznamTovaruShow();
}
