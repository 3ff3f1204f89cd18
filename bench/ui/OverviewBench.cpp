// The commands beyond the counter at the scale of a busy shop: a main window over 1,000,000
// goods and 1,000,000 purchases of three lines each (5,000 albums, the purchases spread over the
// twelve months of this year), in a temporary directory on the offscreen platform.
//  - opening the sales overview (its one pass over the purchases, the chart, the list, shown);
//  - the overview computed anew for the whole year (every line tallied);
//  - the part of the day's automatic copy that runs on the window's thread (the moment taken),
//    and the copy itself on its worker, for comparison.
#include "ui/Main.h"

#include "Widgets.h"

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "storage/BackupFolder.h"
#include "storage/DailyBackup.h"
#include "storage/FormatNakupov.h"
#include "storage/FormatTovaru.h"
#include "ui/PrehladPredaja.h"

#include "GoodsSample.h"
#include "Required.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int Pocet = 1'000'000;
constexpr int PocetAlbumov = 5'000;
const QDateTime Teraz(QDate(2024, 5, 15), QTime(12, 0));

// Nothing may wait for a user here.
class TicheDialogy final : public platform::Dialogs {
public:
    Answer messageBox(Icon, const QString&, const QString& text, Buttons) override
    {
        qFatal("unexpected message: %s", qPrintable(text));
    }
    void beep() override {}
    std::optional<QString> password(const QString&, const QString&) override { return std::nullopt; }
};

QString Album(int i)
{
    static const QStringList interpreti = {QStringLiteral("Čechomor"),   QStringLiteral("Elán"),
                                           QStringLiteral("Žlté Ploty"), QStringLiteral("Team"),
                                           QStringLiteral("Modus"),      QStringLiteral("Hex")};
    return QStringLiteral("%1 - Album č. %2").arg(interpreti[i % interpreti.size()]).arg(i);
}

void Zapis(const QString& cesta, const QByteArray& obsah)
{
    QFile f(cesta);
    if (!f.open(QIODevice::WriteOnly) || f.write(obsah) != obsah.size())
        std::abort();
}

// The program started once on both files; the benchmarks share it.
class Program {
public:
    Program()
    {
        platform::Dialogs::install(&dialogy_);
        QByteArray tovary = FormatTovaru::Hlavicka.toByteArray();
        for (int i = 0; i < Pocet; ++i)
            required(FormatTovaru::Zloz(goodsSample(i, Pocet), tovary));
        Zapis(QDir(dir_.path()).filePath("tovar.dtb"), tovary);
        tovary.clear();

        QByteArray nakupy = FormatNakupov::Hlavicka.toByteArray();
        const double januar = platform::toDateTimeValue(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        for (int i = 0; i < Pocet; ++i) {
            Nakup n(januar + (i % 365) + double(i % 86'400) / 86'400.0, 0);
            n.ZalozZoznamPoloziek();
            for (int j = 0; j < 3; ++j)
                n.PridajPolozku(PolozkaNakupu(Album((i * 7 + j * 131) % PocetAlbumov),
                                              float(1 + (i + j) % 4) * 0.5f,
                                              float(100 + (i * 13 + j) % 900) + 0.5f));
            required(FormatNakupov::Zloz(n, nakupy));
        }
        Zapis(QDir(dir_.path()).filePath("nakupy.dtb"), nakupy);

        const QString predtym = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        form_ = std::make_unique<TMainForm>();
        QDir::setCurrent(predtym);
        if (!form_->Spustene() || form_->DajOddelenie().Nakupy().size() != std::size_t(Pocet))
            std::abort();
        form_->show();
        QApplication::processEvents();
    }
    ~Program() { platform::Dialogs::install(nullptr); }

    TMainForm& Form() { return *form_; }
    QString Cesta(const char* nazov) const { return QDir(dir_.path()).filePath(QString::fromLatin1(nazov)); }

private:
    TicheDialogy dialogy_;
    QTemporaryDir dir_;
    std::unique_ptr<TMainForm> form_;
};

// Made by the first benchmark that needs it, and ended before the application.
std::unique_ptr<Program> program;

Program& Okno()
{
    if (!program)
        program = std::make_unique<Program>();
    return *program;
}

// From the menu item to the dialog drawn: this month's albums (an average month, 1/12 of the
// purchases) and the takings of every month.
void OtvoreniePrehladu(benchmark::State& state)
{
    TMainForm& form = Okno().Form();
    for (auto _ : state) {
        widgets::find<QAction>(form, "Prehladpredaja")->trigger();
        auto* dialog = form.findChild<TFormPrehladPredaja*>();
        QApplication::processEvents();
        state.PauseTiming();
        if (!dialog ||
            widgets::find<QTreeWidget>(*dialog, "TreeWidgetNajpredavanejsie")->topLevelItemCount() != 10)
            std::abort();
        delete dialog;
        state.ResumeTiming();
    }
    state.counters["nakupov"] = double(Pocet);
}
BENCHMARK(OtvoreniePrehladu)->Unit(benchmark::kMillisecond);

// The figures for the whole year: every one of the 3,000,000 lines tallied.
void CelyRok(benchmark::State& state)
{
    TMainForm& form = Okno().Form();
    TFormPrehladPredaja dialog(form, &form);
    QComboBox* obdobie = widgets::find<QComboBox>(dialog, "ComboBoxObdobie");
    for (auto _ : state) {
        // As the user's pick of the period in the list.
        obdobie->setCurrentIndex(UdajePrehladu::CelyRok);
        emit obdobie->activated(UdajePrehladu::CelyRok);
    }
    if (dialog.Udaje().NakupovSpolu != Pocet)
        std::abort();
}
BENCHMARK(CelyRok)->Unit(benchmark::kMillisecond);

// What the day's copy costs the window: the moment taken (both files opened, the live goods
// records noted) and the worker started. The copy is then waited for, untimed, and removed.
void DennaZalohaVOkne(benchmark::State& state)
{
    TMainForm& form = Okno().Form();
    const QString zalohy = Okno().Cesta(BackupFolder::DailyFolder);
    for (auto _ : state) {
        form.ZalohujDenne();
        state.PauseTiming();
        auto* zaloha = form.findChild<DailyBackup*>();
        if (!zaloha || !zaloha->isRunning())
            std::abort();
        zaloha->wait();
        QApplication::processEvents();
        QDir(zalohy).removeRecursively();
        state.ResumeTiming();
    }
}
BENCHMARK(DennaZalohaVOkne)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole copy of both files on the worker, from start to end (for comparison; the window
// does not wait for it).
void DennaZalohaCela(benchmark::State& state)
{
    TMainForm& form = Okno().Form();
    const QString zalohy = Okno().Cesta(BackupFolder::DailyFolder);
    for (auto _ : state) {
        form.ZalohujDenne();
        form.findChild<DailyBackup*>()->wait();
        state.PauseTiming();
        QApplication::processEvents();
        QDir(zalohy).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["MB"] =
        double(QFile(Okno().Cesta("tovar.dtb")).size() + QFile(Okno().Cesta("nakupy.dtb")).size()) / 1e6;
}
BENCHMARK(DennaZalohaCela)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    QApplication app(argc, argv);
    platform::Clock::set(Teraz);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    program.reset();
    return 0;
}
