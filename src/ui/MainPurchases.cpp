#include "Main.h"

#include "ui_Main.h"

#include "DateTime.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Room for a cell's margins on either side of its text.
int OkrajBunky(const QTreeWidget* view)
{
    return 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 12;
}

// A column at least `minimum` pixels wide, and wide enough for its heading and for `vzor`.
void NastavSirku(QTreeWidget* view, int stlpec, int minimum, const QString& vzor)
{
    const int okraj = OkrajBunky(view);
    view->setColumnWidth(
        stlpec, std::max({minimum, view->fontMetrics().horizontalAdvance(vzor) + okraj,
                          view->header()->fontMetrics().horizontalAdvance(view->headerItem()->text(stlpec)) +
                              okraj}));
}

void PevnaHlavicka(QTreeWidget* view)
{
    view->header()->setSectionsClickable(false);
    view->header()->setSectionsMovable(false);
}

// One row of the purchase list. Its texts are written when the view asks for them, that is for
// the rows on screen only: a list of a hundred thousand purchases is built in a moment.
class RiadokNakupu final : public QTreeWidgetItem {
public:
    RiadokNakupu(double datum, float cena, int zarovnanieCeny)
        : QTreeWidgetItem(UserType), Datum(datum), Cena(cena), ZarovnanieCeny(zarovnanieCeny)
    {
    }

    QVariant data(int stlpec, int rola) const override
    {
        if (rola == Qt::DisplayRole) {
            if (stlpec == 0)
                return platform::formatPurchaseDateTime(Datum);
            if (stlpec == 1)
                return TMainForm::FormatujCislo(Cena, true);
        }
        if (rola == Qt::TextAlignmentRole && stlpec == 1)
            return ZarovnanieCeny;
        return QTreeWidgetItem::data(stlpec, rola);
    }

private:
    double Datum;
    float Cena;
    int ZarovnanieCeny;
};

} // namespace

void TMainForm::NapojZoznamNakupov()
{
    QTreeWidget* nakupy = ui->ListViewZoznamNakupov;
    QTreeWidget* polozky = ui->ListViewPolozkyNakupu;

    // A click or an arrow key changes the selection and the focused row, one after the other.
    connect(nakupy, &QTreeWidget::itemSelectionChanged, this, &TMainForm::ListViewZoznamNakupovClick);
    connect(nakupy, &QTreeWidget::currentItemChanged, this, &TMainForm::ListViewZoznamNakupovClick);
    // Arrow keys move the selection; the key release shows the lines of the purchase reached.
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

    PevnaHlavicka(nakupy);
    NastavSirku(nakupy, 0, 110, QStringLiteral("30.12.2003 23:59:59"));
    NastavSirku(nakupy, 1, 120, QStringLiteral("1234567,00"));
}

void TMainForm::TabSheetZoznamNakupovShow()
{
    QTreeWidget* nakupy = ui->ListViewZoznamNakupov;
    const auto pocet = HudobneOddelenie->Nakupy().size();
    if (static_cast<std::size_t>(nakupy->topLevelItemCount()) != pocet || Tag(nakupy) == -1) {
        SetTag(nakupy, 0);

        const int zarovnanieCeny = nakupy->headerItem()->textAlignment(1);
        QList<QTreeWidgetItem*> riadky;
        riadky.reserve(static_cast<qsizetype>(pocet));
        for (const Nakup* nakup = HudobneOddelenie->PrvyNakup(); nakup; nakup = nakup->Dalsi)
            riadky.append(new RiadokNakupu(nakup->DajDatumNakupu(), nakup->DajCenuCelkom(), zarovnanieCeny));

        nakupy->setUpdatesEnabled(false);
        // The rows go without a selection, so clearing them must not count as a click.
        {
            const QSignalBlocker ticho(nakupy);
            nakupy->clear();
        }
        nakupy->addTopLevelItems(riadky);
        nakupy->setUpdatesEnabled(true);

        ui->ListViewPolozkyNakupu->clear();
        SetTag(ui->ListViewPolozkyNakupu, -1);
    }

    ui->LabelPocetNakupov->setText(QString::number(pocet));
    if (nakupy->topLevelItemCount() > 0)
        nakupy->setFocus();
}

void TMainForm::ListViewZoznamNakupovClick()
{
    QTreeWidget* nakupy = ui->ListViewZoznamNakupov;
    QTreeWidget* polozky = ui->ListViewPolozkyNakupu;
    const QList<QTreeWidgetItem*> vybrane = nakupy->selectedItems();
    QTreeWidgetItem* aktualny = nakupy->currentItem();
    if (vybrane.isEmpty() || !aktualny) {
        polozky->clear();
        SetTag(polozky, -1);
        return;
    }

    // Qt moves the selection and the focused row one after the other; the lines follow once both
    // stand on the same purchase.
    if (vybrane.front() != aktualny)
        return;

    const int riadok = nakupy->indexOfTopLevelItem(aktualny);
    const Nakup* nakup = HudobneOddelenie->NakupNaPozicii(riadok);
    if (!nakup || riadok == Tag(polozky))
        return;
    static const Nakup::ZoznamPoloziek ziadne;
    ZobrazPolozky(polozky, nakup->Polozky ? *nakup->Polozky : ziadne);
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
