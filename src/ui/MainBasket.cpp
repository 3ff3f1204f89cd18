#include "Main.h"

#include "ui_Main.h"

#include "Clock.h"
#include "DatabazaNakupov.h"
#include "Dialogs.h"
#include "FormatNakupov.h"
#include "Text1250.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Columns of a view of purchase lines (the basket's and the purchase list page's): the numbers
// keep the room their longest texts need, the goods name takes the rest and shows in full as a tip.
void NastavStlpcePoloziek(QTreeWidget* view)
{
    QHeaderView* header = view->header();
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setMinimumSectionSize(40);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    const int okraj = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 12;
    const int cislo = view->fontMetrics().horizontalAdvance(QStringLiteral("1234567,00")) + okraj;
    for (const auto& [stlpec, minimum] : {std::pair{1, 60}, std::pair{2, 51}}) {
        const int hlavicka =
            header->fontMetrics().horizontalAdvance(view->headerItem()->text(stlpec)) + okraj;
        view->setColumnWidth(stlpec, std::max({minimum, cislo, hlavicka}));
    }
}

// Back from the basket to the purchase list, with the tabs of the state without a basket.
void ZatvorKosik(Ui::TMainForm* ui)
{
    QTabWidget* strany = ui->PageControl;
    strany->setTabVisible(strany->indexOf(ui->TabSheetUdajeoTovare), true);
    strany->setTabVisible(strany->indexOf(ui->TabSheetZoznamNakupov), true);
    // The purchase list becomes current before the basket's tab goes, so Qt picks no page itself.
    strany->setCurrentWidget(ui->TabSheetZoznamNakupov);
    strany->setTabVisible(strany->indexOf(ui->TabSheetNovyNakup), false);
}

} // namespace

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

    NastavStlpcePoloziek(ui->ListViewNovyNakup);
    NastavStlpcePoloziek(ui->ListViewPolozkyNakupu);
    ui->ButtonNovyNakupOK->setEnabled(false);
}

void TMainForm::EditNakupovaneMnozstvoChange()
{
    // The button follows the settled value before any corrected text is written back.
    PravidloCisla(ui->EditNakupovaneMnozstvo, StrazNakupovaneMnozstvo, NakupovaneMnozstvo, 2,
                  [this] { SkontrolujMnozstvo(true); });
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
    const auto bajty = Text1250::Zakoduj(nazov);
    if (!bajty) {
        UkazChybu(QStringLiteral("Tovar „%1“ sa nedá pridať do nákupu: jeho názov obsahuje znak, ktorý sa do "
                                 "databázy nákupov nedá uložiť.")
                      .arg(nazov));
        return;
    }
    if (bajty->size() > FormatNakupov::NajdlhsiNazov) {
        UkazChybu(
            QStringLiteral("Tovar „%1“ sa nedá pridať do nákupu: jeho názov je pre záznam nákupu príliš "
                           "dlhý (%2 bajtov, najviac %3).")
                .arg(nazov)
                .arg(bajty->size())
                .arg(FormatNakupov::NajdlhsiNazov));
        return;
    }

    if (!ui->PageControl->isTabVisible(ui->PageControl->indexOf(ui->TabSheetNovyNakup)))
        ButtonNovyNakupClick(nullptr);
    ui->PageControl->setCurrentWidget(ui->TabSheetNovyNakup);

    auto polozka = std::make_unique<PolozkaNakupu>();
    polozka->NazovTovaru = nazov;
    polozka->Mnozstvo = NakupovaneMnozstvo;
    polozka->Cena = PracovnyTovar.DajJednotkovuCenu();
    NovyNakup.PridajPolozku(std::move(polozka));

    ZobrazKosik();
    ui->ButtonDalsiTovar->setFocus();
}

void TMainForm::ButtonNovyNakupClick(QObject* sender)
{
    QTabWidget* strany = ui->PageControl;
    strany->setTabVisible(strany->indexOf(ui->TabSheetNovyNakup), true);
    if (sender)
        strany->setCurrentWidget(ui->TabSheetZoznamTovaru);
    // Hiding the current tab would make Qt pick another page on its own.
    for (QWidget* strana : {ui->TabSheetUdajeoTovare, ui->TabSheetZoznamNakupov}) {
        if (strany->currentWidget() == strana)
            strany->setCurrentWidget(ui->TabSheetZoznamTovaru);
        strany->setTabVisible(strany->indexOf(strana), false);
    }

    NovyNakup.NastavDatumNakupu(platform::Clock::nowValue());
    NovyNakup.NastavCenuCelkom(0);
    NovyNakup.Polozky.emplace();
    NovyNakup.Dalsi = nullptr;
    ZobrazKosik();
}

void TMainForm::ButtonDalsiTovarDoNakupuClick()
{
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
}

void TMainForm::ButtonZrusNakupClick()
{
    ZatvorKosik(ui.get());
    NovyNakup.Polozky.reset();
}

void TMainForm::ButtonNovyNakupOKClick()
{
    // The department receives the purchase as the file holds it. When the file refuses it, the
    // basket stays open with its lines, so the sale can be confirmed again.
    std::unique_ptr<Nakup> ulozeny = SuborNakupy->UlozNakup(NovyNakup);
    if (!ulozeny) {
        UkazChybu(QStringLiteral("Nákup sa nepodarilo uložiť.\n\n%1").arg(SuborNakupy->PoslednaChyba()));
        return;
    }
    HudobneOddelenie->PridajNakup(std::move(ulozeny));
    NovyNakup.Polozky.reset();
    ZatvorKosik(ui.get());
}

void TMainForm::ZobrazKosik()
{
    const std::size_t pocet = NovyNakup.Polozky ? NovyNakup.Polozky->size() : 0;
    ui->LabelPoloziekvNakupe->setText(QString::number(pocet));
    static const Nakup::ZoznamPoloziek ziadne;
    ZobrazPolozky(ui->ListViewNovyNakup, NovyNakup.Polozky ? *NovyNakup.Polozky : ziadne);
    ui->ButtonNovyNakupOK->setEnabled(pocet > 0);
    ui->LabelNovyNakupCenaCelkom->setText(FormatujCislo(NovyNakup.DajCenuCelkom(), true) +
                                          QStringLiteral(" Sk"));
}

void TMainForm::ZobrazPolozky(QTreeWidget* view, const Nakup::ZoznamPoloziek& polozky)
{
    // Each column keeps the alignment its header has.
    const QTreeWidgetItem* hlavicka = view->headerItem();
    const int stlpcov = view->columnCount();
    QList<QTreeWidgetItem*> riadky;
    riadky.reserve(static_cast<qsizetype>(polozky.size()));
    for (const auto& polozka : polozky) {
        auto* riadok = new QTreeWidgetItem(QStringList{polozka->NazovTovaru, TextCisla(polozka->Mnozstvo, 2),
                                                       FormatujCislo(polozka->Cena, true)});
        riadok->setToolTip(0, polozka->NazovTovaru);
        for (int stlpec = 1; stlpec < stlpcov; ++stlpec)
            if (const QVariant zarovnanie = hlavicka->data(stlpec, Qt::TextAlignmentRole);
                zarovnanie.isValid())
                riadok->setData(stlpec, Qt::TextAlignmentRole, zarovnanie);
        riadky.append(riadok);
    }

    view->setUpdatesEnabled(false);
    view->clear();
    view->addTopLevelItems(riadky);
    view->setUpdatesEnabled(true);
}
