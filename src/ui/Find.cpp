#include "Find.h"

#include "ui_Find.h"

#include "model/Oddelenie.h"
#include "platform/Clock.h"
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

    Predaje->ZapocitajMesiac(Oddelenie_.DajOddelenie(),
                             static_cast<std::int16_t>(ui->ComboBoxMesiac->currentIndex() + 1));

    const SuctyPredajov::ZoznamPredajov& predaje = Predaje->Predaje();
    if (predaje.empty()) {
        ui->StaticTextNazov->setText(QStringLiteral("Nenájdený"));
        ui->StaticTextMnozstvo->setText(QString());
        return;
    }
    const PolozkaNakupu& najlepsi = predaje[SuctyPredajov::Poradie(predaje, 1).front()];
    ui->StaticTextNazov->setText(najlepsi.DajNazovTovaru());
    ui->StaticTextMnozstvo->setText(platform::formatGeneral(najlepsi.Mnozstvo) + QStringLiteral(" ks"));
}

void TFormFind::VyprazdniPredaje()
{
    if (Predaje)
        Predaje->Vyprazdni();
}
