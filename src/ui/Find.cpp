#include "Find.h"

#include "ui_Find.h"

#include "model/Oddelenie.h"
#include "platform/Clock.h"
#include "platform/CollationKeys.h"
#include "platform/Locale.h"
#include "platform/NumberText.h"
#include "ui/DepartmentView.h"

#include <QComboBox>
#include <QHideEvent>
#include <QPushButton>
#include <QShowEvent>

TFormFind::TFormFind(const DepartmentView& oddelenie, QWidget* parent)
    : QDialog(parent), Oddelenie_(oddelenie), ui(std::make_unique<Ui::TFormFind>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    connect(ui->ButtonZrusit, &QPushButton::clicked, this, &TFormFind::ButtonZrusitClick);
    // Only a month the user picks recomputes; the month set at show is computed by FormShow.
    connect(ui->ComboBoxMesiac, &QComboBox::activated, this, &TFormFind::ComboBoxMesiacChange);
}

TFormFind::~TFormFind() = default;

void TFormFind::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window restored from the task bar is shown again by the system; that is no new opening.
    if (!event->spontaneous())
        FormShow();
}

void TFormFind::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Every way of closing (the button, Escape, the close box) ends in a hide.
    if (!event->spontaneous())
        FormClose();
}

void TFormFind::FormShow()
{
    ui->ComboBoxMesiac->setCurrentIndex(platform::Clock::now().date().month() - 1);
    Predaje.emplace();
    ComboBoxMesiacChange();
}

TFormFind::ZoznamPredajov TFormFind::PredajeMesiaca(int mesiac)
{
    ui->ComboBoxMesiac->setCurrentIndex(mesiac - 1);
    ComboBoxMesiacChange();
    ZoznamPredajov predaje = Predaje ? *Predaje : ZoznamPredajov();
    FormClose();
    return predaje;
}

void TFormFind::FormClose()
{
    VyprazdniPredaje();
    Predaje.reset();
}

void TFormFind::ButtonZrusitClick()
{
    close();
}

void TFormFind::ComboBoxMesiacChange()
{
    VyprazdniPredaje();
    if (!Predaje)
        Predaje.emplace();

    const Oddelenie& oddelenie = Oddelenie_.DajOddelenie();
    const auto mesiac = static_cast<std::int16_t>(ui->ComboBoxMesiac->currentIndex() + 1);
    const auto pocet = oddelenie.Nakupy().size();
    for (std::int32_t i = 0; static_cast<std::size_t>(i) < pocet; ++i) {
        if (const Nakup* nakup = oddelenie.NakupMesiaca(mesiac, i))
            for (const PolozkaNakupu& polozka : nakup->Polozky())
                ZapocitajPolozku(polozka);
    }

    if (Predaje->empty()) {
        ui->StaticTextNazov->setText(QStringLiteral("Nenájdený"));
        ui->StaticTextMnozstvo->setText(QString());
        return;
    }
    // The first of equal sums wins: only a strictly greater sum takes over.
    float najviac = 0.0f;
    std::size_t index = 0;
    for (std::size_t j = 0; j < Predaje->size(); ++j) {
        if ((*Predaje)[j].Mnozstvo > najviac) {
            najviac = (*Predaje)[j].Mnozstvo;
            index = j;
        }
    }
    const PolozkaNakupu& najlepsi = (*Predaje)[index];
    ui->StaticTextNazov->setText(najlepsi.DajNazovTovaru());
    ui->StaticTextMnozstvo->setText(platform::formatGeneral(najlepsi.Mnozstvo) + QStringLiteral(" ks"));
}

void TFormFind::ZapocitajPolozku(const PolozkaNakupu& polozka)
{
    if (!Predaje)
        Predaje.emplace();

    const QByteArrayView bajty = polozka.NazovVBloku();
    std::optional<std::size_t> najdeny;
    if (!bajty.isNull()) {
        if (const auto it = PodlaBajtov.constFind(bajty); it != PodlaBajtov.cend())
            najdeny = it.value();
    } else if (const auto it = PodlaTextu.constFind(polozka.DajNazovTovaru()); it != PodlaTextu.cend()) {
        najdeny = it.value();
    }

    if (!najdeny) {
        const QString nazov = polozka.DajNazovTovaru();
        if (!Kluce)
            Kluce = std::make_unique<platform::CollationKeyMaker>();
        const QByteArrayView kluc = Kluce->key(nazov);
        auto miesto = PodlaKluca.constFind(kluc);
        const bool novy = miesto == PodlaKluca.cend();
        if (novy)
            miesto = PodlaKluca.insert(
                QByteArrayView(KluceNazvov.copy(kluc.data(), std::size_t(kluc.size())), kluc.size()),
                Predaje->size());
        // The purchases stay as they are while the dialog is open, and with them their block.
        if (!bajty.isNull())
            PodlaBajtov.insert(bajty, miesto.value());
        else
            PodlaTextu.insert(nazov, miesto.value());
        if (novy) {
            Predaje->emplace_back(nazov, polozka.Mnozstvo, 0.0f);
            return;
        }
        najdeny = miesto.value();
    }

    PolozkaNakupu& predaj = (*Predaje)[*najdeny];
    predaj.Mnozstvo = polozka.Mnozstvo + predaj.Mnozstvo;
}

void TFormFind::VyprazdniPredaje()
{
    if (Predaje)
        Predaje->clear();
    PodlaBajtov.clear();
    PodlaTextu.clear();
    PodlaKluca.clear();
    KluceNazvov = ByteArena();
    // The locale may have changed since; the next tally makes its keys anew.
    Kluce.reset();
}
