/*
 * Runs one of three CSV exports on a worker thread while the dialog stays responsive. Praca_ is
 * set exactly while an export is under way, and the handlers decide by it. The worker leaves its
 * counts in atomics, which a timer draws, and at the end it blocks until the window says whether
 * the file may be written. The thread's finished signal then leads to ExportSkoncil(), which
 * clears Praca_ and shows the result.
 */
#include "Export.h"

#include "ui_Export.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FileChoices.h"
#include "report/ExportCsv.h"
#include "ui/DepartmentView.h"

#include <QDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace {

// The progress bar counts in thousandths.
constexpr int Kroky = 1000;
// How often the progress is drawn while an export runs.
constexpr int PrekresleniePriebehuMs = 50;

} // namespace

// An export on its worker thread and what it shares with the window's thread. The department is
// only read meanwhile: the dialog is modal, and nothing else writes it.
struct TFormExport::Praca {
    QString Cesta;
    // The worker uses this struct through a plain pointer, so the thread must have ended before
    // the struct is destroyed; both the dialog's destructor and ExportSkoncil() wait for it.
    std::unique_ptr<QThread> Vlakno;
    std::atomic<std::uint64_t> Hotovo{0};
    std::atomic<std::uint64_t> Spolu{0};
    std::atomic<bool> Zrusit{false};
    // The window's word on giving the file its name, awaited by the worker: a cancel clicked at
    // any time before the window learns the export ended leaves no file.
    std::mutex Zamok;
    std::condition_variable Zmena;
    // Empty until the window has decided; guarded by Zamok.
    std::optional<bool> Zapisat;
    // Set by the worker before it ends.
    Result<ExportCsv::Vysledok> Vysledok = Failure{QString()};

    // The first word stands: after a cancel, the yes that PotvrdZapis() might bring changes
    // nothing, and a cancel after a yes comes too late.
    void Rozhodni(bool zapisat)
    {
        {
            const std::lock_guard zamok(Zamok);
            if (!Zapisat)
                Zapisat = zapisat;
        }
        Zmena.notify_all();
    }
};

TFormExport::TFormExport(const DepartmentView& oddelenie, QWidget* parent)
    : QDialog(parent), Oddelenie_(oddelenie), ui(std::make_unique<Ui::TFormExport>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ui->LabelPriebeh->hide();
    // The month the best-selling album dialog would show first.
    ui->ComboBoxMesiac->setCurrentIndex(platform::Clock::now().date().month() - 1);
    ui->ComboBoxMesiac->setEnabled(false);
    // The month matters only for the sales export, and stays locked while an export runs.
    connect(ui->RadioButtonPredaje, &QRadioButton::toggled, ui->ComboBoxMesiac,
            [this](bool zapnute) { ui->ComboBoxMesiac->setEnabled(zapnute && !Praca_); });
    connect(ui->ButtonExportovat, &QPushButton::clicked, this, &TFormExport::ButtonExportovatClick);
    connect(ui->ButtonZrusit, &QPushButton::clicked, this, &TFormExport::ButtonZrusitClick);
    Casovac = new QTimer(this);
    Casovac->setInterval(PrekresleniePriebehuMs);
    connect(Casovac, &QTimer::timeout, this, &TFormExport::UkazPriebeh);
}

TFormExport::~TFormExport()
{
    // Ended with the window while an export runs: the export stops, the file is not written.
    if (Praca_) {
        // Also gives the worker its answer: it may be waiting for one, and the queued
        // PotvrdZapis() cannot run while this thread stands in wait().
        Zastav();
        Praca_->Vlakno->wait();
    }
}

void TFormExport::ButtonExportovatClick()
{
    if (Praca_)
        return;
    const int mesiac = ui->ComboBoxMesiac->currentIndex() + 1;
    // The year goes only into the suggested file name; the export itself is given just the month.
    const int rok = platform::Clock::now().date().year();
    QString navrh;
    // The month is padded to two digits: March 2024 gives "predaje-2024-03.csv".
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

    Praca_ = std::make_unique<Praca>();
    Praca* praca = Praca_.get();
    praca->Cesta = cesta;
    // Called on the worker; returning false tells the export to stop. At 40 of 100 it stores the
    // counts and checks for a cancel; at 100 of 100 it asks the window. An empty export, 0 of 0,
    // goes straight to the question.
    const ExportCsv::Priebeh priebeh = [this, praca](std::uint64_t hotovo, std::uint64_t spolu) {
        if (hotovo < spolu) {
            praca->Hotovo = hotovo;
            praca->Spolu = spolu;
            return !praca->Zrusit.load();
        }
        // Queued to the window's thread, where the cancel clicks are handled too, so the two come
        // one after the other.
        QMetaObject::invokeMethod(this, &TFormExport::PotvrdZapis, Qt::QueuedConnection);
        std::unique_lock zamok(praca->Zamok);
        // The condition covers an answer given before the wait began, as well as a wake-up without
        // one.
        praca->Zmena.wait(zamok, [praca] { return praca->Zapisat.has_value(); });
        return *praca->Zapisat;
    };
    // The functions below capture the department object itself, not this local name, so they
    // outlast the method; the department must outlive the thread.
    const Oddelenie& oddelenie = Oddelenie_.DajOddelenie();
    std::function<Result<ExportCsv::Vysledok>()> export_;
    if (ui->RadioButtonKatalog->isChecked())
        export_ = [&oddelenie, cesta, priebeh] { return ExportCsv::Katalog(oddelenie, cesta, priebeh); };
    else if (ui->RadioButtonNakupy->isChecked())
        export_ = [&oddelenie, cesta, priebeh] { return ExportCsv::Nakupy(oddelenie, cesta, priebeh); };
    else
        export_ = [&oddelenie, mesiac, cesta, priebeh] {
            return ExportCsv::Predaje(oddelenie, mesiac, cesta, priebeh);
        };
    praca->Vlakno.reset(QThread::create([praca, export_] { praca->Vysledok = export_(); }));
    // The signal is emitted on the worker; queued, it reaches the window's thread, where the
    // widgets may be touched and the thread object destroyed.
    connect(praca->Vlakno.get(), &QThread::finished, this, &TFormExport::ExportSkoncil, Qt::QueuedConnection);

    NastavPracu(true);
    ui->LabelPriebeh->setText(
        QStringLiteral("Exportuje sa do súboru „%1“…").arg(QDir::toNativeSeparators(cesta)));
    ui->LabelPriebeh->show();
    ui->ProgressBarExport->setValue(0);
    ui->ProgressBarExport->show();
    Casovac->start();
    // Started last, once the controls are locked and the timer runs.
    praca->Vlakno->start();
}

void TFormExport::ButtonZrusitClick()
{
    // During an export the button only stops it and the dialog stays open; otherwise it closes the
    // dialog.
    if (Praca_)
        Zastav();
    else
        QDialog::reject();
}

void TFormExport::reject()
{
    if (!Praca_) {
        QDialog::reject();
        return;
    }
    // Closing has to wait, as the worker still uses Praca_; ExportSkoncil() sees this flag and
    // closes the dialog then.
    Zavriet = true;
    Zastav();
}

// Needs a running export. Zrusit stops a worker still exporting, at its next progress report;
// Rozhodni(false) frees one already waiting at the end.
void TFormExport::Zastav()
{
    Praca_->Zrusit = true;
    Praca_->Rozhodni(false);
    ui->ButtonZrusit->setEnabled(false);
    ui->LabelPriebeh->setText(QStringLiteral("Export sa zastavuje…"));
}

void TFormExport::PotvrdZapis()
{
    // Runs on the same thread as Zastav(), so no cancel can slip in between reading the flag and
    // giving the answer.
    if (Praca_)
        Praca_->Rozhodni(!Praca_->Zrusit.load());
}

void TFormExport::UkazPriebeh()
{
    if (!Praca_)
        return;
    const std::uint64_t spolu = Praca_->Spolu.load();
    // The two counters are stored separately and may be read between the stores; the cap keeps the
    // bar from passing its end.
    const std::uint64_t hotovo = std::min(Praca_->Hotovo.load(), spolu);
    // 250 of 2000 gives 125 thousandths; before the first report the total is 0 and must not be
    // divided by.
    ui->ProgressBarExport->setValue(spolu == 0 ? 0 : int(hotovo * Kroky / spolu));
}

void TFormExport::NastavPracu(bool pracuje)
{
    for (QWidget* volba :
         {static_cast<QWidget*>(ui->RadioButtonKatalog), static_cast<QWidget*>(ui->RadioButtonNakupy),
          static_cast<QWidget*>(ui->RadioButtonPredaje), static_cast<QWidget*>(ui->ButtonExportovat)})
        volba->setEnabled(!pracuje);
    ui->ComboBoxMesiac->setEnabled(!pracuje && ui->RadioButtonPredaje->isChecked());
    // Enabled in both states: it cancels a run or closes the dialog, and Zastav() may have
    // disabled it.
    ui->ButtonZrusit->setEnabled(true);
}

void TFormExport::ExportSkoncil()
{
    if (!Praca_)
        return;
    // The finished signal comes slightly before the thread has really ended. After the wait the
    // thread object may be destroyed and Vysledok read without a lock.
    Praca_->Vlakno->wait();
    // Moved out first, so that Praca_ is already empty when the controls are unlocked and the
    // message boxes open; the local keeps the path and the result until the method returns.
    const std::unique_ptr<Praca> praca = std::move(Praca_);
    Casovac->stop();
    ui->ProgressBarExport->hide();
    NastavPracu(false);
    // A requested close wins over the result: neither an error nor a success is announced.
    if (Zavriet) {
        QDialog::reject();
        return;
    }
    if (!praca->Vysledok) {
        ui->LabelPriebeh->hide();
        platform::showError(QStringLiteral("Export sa nepodaril."), praca->Vysledok.error());
        return;
    }
    switch (*praca->Vysledok) {
    case ExportCsv::Vysledok::Hotovo:
        ui->LabelPriebeh->hide();
        platform::Dialogs::instance().messageBox(
            platform::Dialogs::Icon::Information, QStringLiteral("Exportovať"),
            QStringLiteral("Export je uložený v súbore „%1“.").arg(QDir::toNativeSeparators(praca->Cesta)),
            platform::Dialogs::Buttons::Ok);
        accept();
        return;
    // The dialog stays open with the message in its label, ready for another export; only a
    // finished export closes it by itself.
    case ExportCsv::Vysledok::Zrusene:
        ui->LabelPriebeh->setText(QStringLiteral("Export je zrušený; súbor „%1“ sa nezapísal.")
                                      .arg(QDir::toNativeSeparators(praca->Cesta)));
        return;
    }
}
