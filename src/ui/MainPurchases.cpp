#include "ui/Main.h"

#include "ui_Main.h"

#include "ui/CutTextToolTips.h"
#include "ui/ModelPoloziekNakupu.h"
#include "ui/ModelZoznamuNakupov.h"
#include "ui/SirkaStlpcov.h"

#include <QButtonGroup>
#include <QItemSelectionModel>
#include <QTreeView>

void TMainForm::NapojZoznamNakupov()
{
    QTreeView* nakupy = ui->ListViewZoznamNakupov;
    QTreeView* polozky = ui->ListViewPolozkyNakupu;

    // A click or an arrow key changes the selection and the focused row, one after the other.
    connect(nakupy->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMainForm::ListViewZoznamNakupovClick);
    connect(nakupy->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TMainForm::ListViewZoznamNakupovClick);
    // Arrow keys move the selection; the key release shows the lines of the purchase reached, and
    // Enter those of the row with the focus (MainKeyboard.cpp).
    nakupy->installEventFilter(this);

    auto* poradie = new QButtonGroup(ui->RadioGroupZotriedNakupy);
    poradie->setObjectName(QStringLiteral("ButtonGroupZotriedNakupy"));
    poradie->addButton(ui->RadioButtonDatumu, 0);
    poradie->addButton(ui->RadioButtonCeny, 1);
    // Only a change of the choice reorders, as with a radio group's click.
    connect(poradie, &QButtonGroup::idToggled, this, [this](int, bool zapnute) {
        if (zapnute)
            RadioGroupZotriedNakupyClick();
    });

    SetTag(nakupy, 0);
    SetTag(polozky, -1);

    sirkaStlpcov::NastavStlpceNakupov(nakupy);
    new gui::CutTextToolTips(polozky);
}

void TMainForm::TabSheetZoznamNakupovShow()
{
    QTreeView* nakupy = ui->ListViewZoznamNakupov;
    const auto pocet = HudobneOddelenie->Nakupy().size();
    if (static_cast<std::size_t>(ModelNakupov->rowCount()) != pocet || Tag(nakupy) == -1) {
        SetTag(nakupy, 0);
        // The rows go without a selection, silently: that is no click.
        ModelNakupov->Prestav();
        ModelPoloziek->Zobraz(nullptr);
        SetTag(ui->ListViewPolozkyNakupu, -1);
    }

    ui->LabelPocetNakupov->setText(QString::number(pocet));
    if (ModelNakupov->rowCount() > 0)
        nakupy->setFocus();
}

void TMainForm::ListViewZoznamNakupovClick()
{
    QTreeView* nakupy = ui->ListViewZoznamNakupov;
    QTreeView* polozky = ui->ListViewPolozkyNakupu;
    const QModelIndexList vybrane = nakupy->selectionModel()->selectedRows();
    const QModelIndex aktualny = nakupy->selectionModel()->currentIndex();
    if (vybrane.isEmpty() || !aktualny.isValid()) {
        ModelPoloziek->Zobraz(nullptr);
        SetTag(polozky, -1);
        return;
    }

    // Qt moves the selection and the focused row one after the other; the lines follow once both
    // stand on the same purchase.
    if (vybrane.front().row() != aktualny.row())
        return;

    const int riadok = aktualny.row();
    const Nakup* nakup = HudobneOddelenie->NakupNaPozicii(riadok);
    if (!nakup || riadok == Tag(polozky))
        return;
    ModelPoloziek->Zobraz(nakup);
    SetTag(polozky, riadok);
}

void TMainForm::ListViewZoznamNakupovKeyUp()
{
    ListViewZoznamNakupovClick();
}

void TMainForm::RadioGroupZotriedNakupyClick()
{
    HudobneOddelenie->NastavPoradieNakupov(ui->RadioButtonDatumu->group()->checkedId());
    SetTag(ui->ListViewZoznamNakupov, -1);
    TabSheetZoznamNakupovShow();
    ListViewZoznamNakupovClick();
}
