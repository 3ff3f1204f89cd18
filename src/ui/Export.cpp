#include "Export.h"

#include "ui_Export.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FileChoices.h"
#include "ui/ExportCsv.h"
#include "ui/Main.h"

#include <QDir>

TFormExport::TFormExport(const DepartmentView& oddelenie, QWidget* parent)
    : QDialog(parent), Oddelenie_(oddelenie), ui(std::make_unique<Ui::TFormExport>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The month the best-selling album dialog would show first.
    ui->ComboBoxMesiac->setCurrentIndex(platform::Clock::now().date().month() - 1);
    ui->ComboBoxMesiac->setEnabled(false);
    connect(ui->RadioButtonPredaje, &QRadioButton::toggled, ui->ComboBoxMesiac, &QWidget::setEnabled);
    connect(ui->ButtonExportovat, &QPushButton::clicked, this, &TFormExport::ButtonExportovatClick);
    connect(ui->ButtonZrusit, &QPushButton::clicked, this, &QDialog::reject);
}

TFormExport::~TFormExport() = default;

void TFormExport::ButtonExportovatClick()
{
    const int mesiac = ui->ComboBoxMesiac->currentIndex() + 1;
    const int rok = platform::Clock::now().date().year();
    QString navrh;
    if (ui->RadioButtonKatalog->isChecked())
        navrh = QStringLiteral("katalog-tovaru.csv");
    else if (ui->RadioButtonNakupy->isChecked())
        navrh = QStringLiteral("nakupy.csv");
    else
        navrh = QStringLiteral("predaje-%1-%2.csv").arg(rok).arg(mesiac, 2, 10, QLatin1Char('0'));

    const QString cesta = platform::FileChoices::instance().fileToSave(
        this, QStringLiteral("Exportovať do súboru CSV"), QDir::current().filePath(navrh),
        QStringLiteral("Súbory CSV (*.csv)"));
    if (cesta.isEmpty())
        return;

    QString chyba;
    bool hotovo = false;
    if (ui->RadioButtonKatalog->isChecked())
        hotovo = ExportCsv::Katalog(Oddelenie_.DajOddelenie(), cesta, chyba);
    else if (ui->RadioButtonNakupy->isChecked())
        hotovo = ExportCsv::Nakupy(Oddelenie_.DajOddelenie(), cesta, chyba);
    else
        hotovo = ExportCsv::Predaje(Oddelenie_.DajOddelenie(), mesiac, cesta, chyba);
    if (!hotovo) {
        TMainForm::UkazChybu(QStringLiteral("Export sa nepodaril."), chyba);
        return;
    }
    platform::Dialogs::instance().messageBox(
        platform::Dialogs::Icon::Information, QStringLiteral("Exportovať"),
        QStringLiteral("Export je uložený v súbore „%1“.").arg(QDir::toNativeSeparators(cesta)),
        platform::Dialogs::Buttons::Ok);
    accept();
}
