// The goods pages with a catalogue of 100,000 goods: listing the rows, selecting a row, one step
// of the search, and confirming a new and a changed item (file append, read back, into the
// department, shown). The window runs on the offscreen platform in a temporary directory.
#include "Main.h"

#include "ui_Main.h"

#include "DatabazaTovaru.h"
#include "Dialogs.h"
#include "FormatTovaru.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "VzorkaTovaru.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// A row selected as a click selects it.
void VyberRiadok(QAbstractItemView* zoznam, int riadok)
{
    zoznam->selectionModel()->setCurrentIndex(zoznam->model()->index(riadok, 0),
                                              QItemSelectionModel::ClearAndSelect);
}

constexpr int PocetTovarov = 100'000;

Hudba Tovar(int i) { return VzorkaTovaru(i, PocetTovarov); }

// Nothing may wait for a user here.
class TicheDialogy final : public platform::Dialogs {
public:
    Answer messageBox(Icon, const QString&, const QString& text, Buttons) override
    {
        qFatal("unexpected message: %s", qPrintable(text));
    }
    void beep() override {}
};

// The program started once on the catalogue; the benchmarks share it.
class Program {
public:
    Program()
    {
        platform::Dialogs::install(&dialogy_);
        QByteArray subor = FormatTovaru::Hlavicka.toByteArray();
        QString chyba;
        for (int i = 0; i < PocetTovarov; ++i)
            if (!FormatTovaru::Zloz(Tovar(i), subor, chyba))
                std::abort();
        QFile f(QDir(dir_.path()).filePath(QString::fromLatin1(DatabazaTovaru::Nazov)));
        if (!f.open(QIODevice::WriteOnly) || f.write(subor) != subor.size())
            std::abort();
        f.close();
        if (!QDir::setCurrent(dir_.path()))
            std::abort();
        form_ = std::make_unique<TMainForm>();
        if (!form_->Spustene())
            std::abort();
        form_->show();
    }
    TMainForm& Form() { return *form_; }
    Ui::TMainForm& Ui() { return *form_->Ovladace(); }

private:
    TicheDialogy dialogy_;
    QTemporaryDir dir_;
    std::unique_ptr<TMainForm> form_;
};

// Ends with the application, not after it.
std::unique_ptr<Program> program;

Program& Data()
{
    if (!program)
        program = std::make_unique<Program>();
    return *program;
}

void Skontroluj(bool podmienka)
{
    if (!podmienka)
        std::abort();
}

// The rows rebuilt along the chain, as after switching the order or changing an item.
void ZobrazenieZoznamu(benchmark::State& state)
{
    Program& p = Data();
    p.Ui().PageControl->setCurrentWidget(p.Ui().TabSheetZoznamTovaru);
    for (auto _ : state) {
        SetTag(p.Ui().ListBoxZoznamTovaru, 1);
        p.Form().TabSheetZoznamTovaruShow();
    }
    Skontroluj(p.Ui().ListBoxZoznamTovaru->model()->rowCount() == PocetTovarov);
}
BENCHMARK(ZobrazenieZoznamu)->Unit(benchmark::kMillisecond);

// Switching the name order off and on: sorting and rebuilding the rows.
void PrepnutieZoradenia(benchmark::State& state)
{
    Program& p = Data();
    p.Ui().PageControl->setCurrentWidget(p.Ui().TabSheetZoznamTovaru);
    for (auto _ : state)
        p.Ui().CheckBoxZoraditTovar->toggle();
    if (!p.Ui().CheckBoxZoraditTovar->isChecked())
        p.Ui().CheckBoxZoraditTovar->toggle();
}
BENCHMARK(PrepnutieZoradenia)->Unit(benchmark::kMillisecond);

// A row selected: labels, the working copy and the quantity check.
void VyberRiadku(benchmark::State& state)
{
    Program& p = Data();
    p.Ui().PageControl->setCurrentWidget(p.Ui().TabSheetZoznamTovaru);
    int riadok = 0;
    for (auto _ : state) {
        riadok = riadok == PocetTovarov - 1 ? PocetTovarov / 2 : PocetTovarov - 1;
        VyberRiadok(p.Ui().ListBoxZoznamTovaru, riadok);
    }
    Skontroluj(p.Form().IndexTovaru == riadok);
}
BENCHMARK(VyberRiadku)->Unit(benchmark::kMicrosecond);

// One click of "Nájdi tovar": from the top to a match near the end, and through the whole
// catalogue without a match.
void KrokHladania(benchmark::State& state)
{
    Program& p = Data();
    p.Ui().PageControl->setCurrentWidget(p.Ui().TabSheetZoznamTovaru);
    const bool najde = state.range(0) != 0;
    const Hudba* posledny = p.Form().HudobneOddelenie->TovarNaPozicii(PocetTovarov - 2);
    p.Ui().EditNajdiTovar->setText(najde ? posledny->DajAlbum().toUpper() : QStringLiteral("Beatles"));
    for (auto _ : state) {
        state.PauseTiming();
        VyberRiadok(p.Ui().ListBoxZoznamTovaru, 0);
        state.ResumeTiming();
        p.Form().ButtonNajdiTovarClick();
    }
    Skontroluj(p.Form().IndexTovaru == (najde ? PocetTovarov - 2 : 0));
}
BENCHMARK(KrokHladania)->Arg(1)->Arg(0)->ArgNames({"najde"})->Unit(benchmark::kMillisecond);

// "Pridaj": a new item appended to the file, read back, added at its name position and shown.
void PotvrdenieNoveho(benchmark::State& state)
{
    Program& p = Data();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.Ui().PageControl->setCurrentWidget(p.Ui().TabSheetZoznamTovaru);
        p.Form().ButtonNovyPridajClick();
        p.Ui().EditInterpret->setText(QStringLiteral("Nový %1").arg(i++));
        p.Ui().EditAlbum->setText(QStringLiteral("Album"));
        p.Form().EditExit(p.Ui().EditInterpret);
        p.Ui().EditMernaJednotka->setText(QStringLiteral("ks"));
        p.Ui().EditJednotkovaCena->setText(QStringLiteral("10"));
        Skontroluj(p.Ui().ButtonNovyPridaj->isEnabled());
        state.ResumeTiming();
        p.Form().ButtonNovyPridajClick();
    }
    Skontroluj(Tag(p.Ui().PageControl) == 0);
}
BENCHMARK(PotvrdenieNoveho)->Unit(benchmark::kMillisecond);

// "Zapíš zmeny": the old record marked, the new one appended and read back, the item replaced.
void PotvrdenieZmeny(benchmark::State& state)
{
    Program& p = Data();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.Ui().PageControl->setCurrentWidget(p.Ui().TabSheetZoznamTovaru);
        VyberRiadok(p.Ui().ListBoxZoznamTovaru, PocetTovarov / 2);
        p.Form().ButtonUpravZapisClick();
        p.Ui().EditAlbum->setText(QStringLiteral("Zmenený %1").arg(i++));
        p.Form().EditExit(p.Ui().EditAlbum);
        state.ResumeTiming();
        p.Form().ButtonUpravZapisClick();
    }
    Skontroluj(Tag(p.Ui().PageControl) == 0);
}
BENCHMARK(PotvrdenieZmeny)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    program.reset();
    return 0;
}
