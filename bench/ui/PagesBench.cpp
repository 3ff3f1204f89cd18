// The pages of the main window on a shop's worth of data: N goods and N purchases of three lines
// (100,000 unless `--pocet=N` says otherwise), in a real window on the offscreen platform. Every
// action a user takes on a large catalogue is timed as the window does it, view updates included.
//
//   bench_pages [--pocet=N] [Google Benchmark options]
#include "Required.h"
#include "ui/Main.h"

#include "MainWindowControls.h"

#include "Shop.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"
#include "storage/FormatNakupov.h"
#include "ui/Find.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

int Pocet = 100'000;
const QDateTime Teraz(QDate(2026, 12, 15), QTime(12, 0));

void Skontroluj(bool podmienka, const char* co)
{
    if (!podmienka) {
        std::fprintf(stderr, "check failed: %s\n", co);
        std::abort();
    }
}

// Nothing may wait for a user: a question is answered yes, anything else stops the benchmark.
class TicheDialogy final : public platform::Dialogs {
public:
    Answer messageBox(Icon icon, const QString&, const QString& text, Buttons) override
    {
        if (icon == Icon::Error)
            qFatal("unexpected message: %s", qPrintable(text));
        return Answer::Yes;
    }
    void beep() override {}
    std::optional<QString> password(const QString&, const QString&) override { return std::nullopt; }
};

// A row selected as a click selects it.
void VyberRiadok(QAbstractItemView* zoznam, int riadok)
{
    zoznam->selectionModel()->setCurrentIndex(
        zoznam->model()->index(riadok, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The program started on data in a directory of its own.
class Program {
public:
    explicit Program(const std::function<void(const QString&)>& zapis)
    {
        zapis(dir_.path());
        const QString predtym = QDir::currentPath();
        Skontroluj(QDir::setCurrent(dir_.path()), "working directory");
        form_ = std::make_unique<TMainForm>();
        Skontroluj(form_->Spustene(), "start");
        find_ = std::make_unique<TFormFind>(*form_, form_.get());
        form_->NastavFormFind(find_.get());
        controls_ = std::make_unique<MainWindowControls>(*form_);
        form_->show();
        QApplication::processEvents();
        QDir::setCurrent(predtym);
    }
    ~Program()
    {
        // The window's files stay in its directory until it is gone.
        controls_.reset();
        find_.reset();
        form_.reset();
    }
    TMainForm& Form() { return *form_; }
    const MainWindowControls& Ui() const { return *controls_; }
    TFormFind& Find() { return *find_; }
    // Runs `akcia` with the program's directory as the working one, as the program expects.
    template <class F> void VAdresari(F akcia)
    {
        const QString predtym = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        akcia();
        QDir::setCurrent(predtym);
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TMainForm> form_;
    std::unique_ptr<TFormFind> find_;
    std::unique_ptr<MainWindowControls> controls_;
};

std::unique_ptr<Program> obchod;
std::unique_ptr<Program> mesiac;

// The generated shop: purchases over the ten years up to now.
Program& Obchod()
{
    if (!obchod)
        obchod =
            std::make_unique<Program>([](const QString& dir) { ZapisObchod(dir, Pocet, 1, Teraz.date()); });
    return *obchod;
}

// The worst month for the best-selling dialog: every purchase in this one, lines naming the
// goods of the shop.
Program& JedenMesiac()
{
    if (!mesiac)
        mesiac = std::make_unique<Program>([](const QString& dir) {
            ZapisObchod(dir, Pocet, 2, Teraz.date());
            QByteArray bajty = FormatNakupov::Hlavicka.toByteArray();
            const Oddelenie& tovary = Obchod().Form().DajOddelenie();
            for (int i = 0; i < Pocet; ++i) {
                Nakup n;
                n.NastavDatumNakupu(platform::toDateTimeValue(
                    QDateTime(QDate(Teraz.date().year(), Teraz.date().month(), 1 + i % 14),
                              QTime(8 + i % 11, i % 60))));
                for (int j = 0; j < 3; ++j) {
                    const Hudba* t = tovary.Tovary()[std::size_t((std::int64_t(i) * 7 + j * 131) % Pocet)];
                    n.PridajPolozku(
                        PolozkaNakupu(t->DajNazov(), float(1 + (i + j) % 4) * 0.5f, t->DajJednotkovuCenu()));
                }
                required(FormatNakupov::Zloz(n, bajty));
            }
            QFile f(QDir(dir).filePath(QString::fromLatin1(DatabazaNakupov::Nazov)));
            Skontroluj(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bajty) == bajty.size(),
                       "purchases file");
        });
    return *mesiac;
}

// ---- Goods list --------------------------------------------------------------------------------

// The rows made anew along the chain, as after switching the order or a change.
void ZobrazenieZoznamuTovaru(benchmark::State& state)
{
    Program& p = Obchod();
    p.Ui().PageControl->setCurrentWidget(p.Ui().TabSheetZoznamTovaru);
    for (auto _ : state) {
        SetTag(p.Ui().ListBoxZoznamTovaru, 1);
        emit p.Ui().PageControl->currentChanged(p.Ui().PageControl->indexOf(p.Ui().TabSheetZoznamTovaru));
        QApplication::processEvents();
    }
    Skontroluj(p.Ui().ListBoxZoznamTovaru->model()->rowCount() ==
                   int(p.Form().DajOddelenie().Tovary().size()),
               "rows");
}
BENCHMARK(ZobrazenieZoznamuTovaru)->Unit(benchmark::kMillisecond);

// "Zoradiť" clicked off (the list in the order of addition) and on again (sorted by name).
void PrepnutieZoradenia(benchmark::State& state)
{
    Program& p = Obchod();
    p.Ui().PageControl->setCurrentWidget(p.Ui().TabSheetZoznamTovaru);
    const bool zapnut = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (p.Ui().CheckBoxZoraditTovar->isChecked() == zapnut)
            p.Ui().CheckBoxZoraditTovar->toggle();
        QApplication::processEvents();
        state.ResumeTiming();
        p.Ui().CheckBoxZoraditTovar->toggle();
        QApplication::processEvents();
    }
    if (!p.Ui().CheckBoxZoraditTovar->isChecked())
        p.Ui().CheckBoxZoraditTovar->toggle();
}
BENCHMARK(PrepnutieZoradenia)->Arg(0)->Arg(1)->ArgNames({"zapnut"})->Unit(benchmark::kMillisecond);

// A row selected: labels, the working copy and the quantity check.
void VyberRiadkuTovaru(benchmark::State& state)
{
    Program& p = Obchod();
    p.Ui().PageControl->setCurrentWidget(p.Ui().TabSheetZoznamTovaru);
    const int pocet = p.Ui().ListBoxZoznamTovaru->model()->rowCount();
    int riadok = 0;
    for (auto _ : state) {
        riadok = riadok == pocet - 1 ? pocet / 2 : pocet - 1;
        VyberRiadok(p.Ui().ListBoxZoznamTovaru, riadok);
    }
    Skontroluj(p.Form().DajIndexTovaru() == riadok, "selection");
}
BENCHMARK(VyberRiadkuTovaru)->Unit(benchmark::kMicrosecond);

// One click of "Nájdi tovar": from the top to a match near the end, and through the whole
// catalogue without a match.
void KrokHladania(benchmark::State& state)
{
    Program& p = Obchod();
    p.Ui().PageControl->setCurrentWidget(p.Ui().TabSheetZoznamTovaru);
    const bool najde = state.range(0) != 0;
    const int pocet = p.Ui().ListBoxZoznamTovaru->model()->rowCount();
    const Hudba* cielovy = p.Form().DajOddelenie().TovarNaPozicii(pocet - 2);
    // The whole name in capitals: no earlier item holds it.
    p.Ui().EditNajdiTovar->setText(najde ? cielovy->DajNazov().toUpper() : QStringLiteral("Beatles"));
    const int ocakavany = najde ? p.Form().DajOddelenie().NajdiTovar(cielovy->DajNazov(), 0) : 0;
    for (auto _ : state) {
        state.PauseTiming();
        VyberRiadok(p.Ui().ListBoxZoznamTovaru, 0);
        state.ResumeTiming();
        p.Ui().ButtonNajdiTovar->click();
        QApplication::processEvents();
    }
    Skontroluj(p.Form().DajIndexTovaru() == ocakavany, "search");
}
BENCHMARK(KrokHladania)->Arg(1)->Arg(0)->ArgNames({"najde"})->Unit(benchmark::kMillisecond);

// "Zmaž tovar" answered yes: the record marked, the item removed, the list rebuilt.
void Zmazanie(benchmark::State& state)
{
    Program& p = Obchod();
    for (auto _ : state) {
        state.PauseTiming();
        p.Ui().PageControl->setCurrentWidget(p.Ui().TabSheetZoznamTovaru);
        VyberRiadok(p.Ui().ListBoxZoznamTovaru, p.Ui().ListBoxZoznamTovaru->model()->rowCount() / 3);
        QApplication::processEvents();
        state.ResumeTiming();
        p.VAdresari([&] { p.Ui().ButtonZmazTovar->click(); });
        QApplication::processEvents();
    }
}
BENCHMARK(Zmazanie)->Unit(benchmark::kMillisecond);

// "Pridaj": a new item appended to the file, read back, added at its name position and shown.
void PotvrdenieNoveho(benchmark::State& state)
{
    Program& p = Obchod();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.Ui().PageControl->setCurrentWidget(p.Ui().TabSheetZoznamTovaru);
        p.Ui().ButtonNovyTovar->click();
        p.Ui().EditInterpret->setText(QStringLiteral("Nový %1").arg(i++));
        p.Ui().EditAlbum->setText(QStringLiteral("Album"));
        p.Ui().EditMernaJednotka->setText(QStringLiteral("ks"));
        p.Ui().EditJednotkovaCena->setText(QStringLiteral("10"));
        Skontroluj(p.Ui().ButtonNovyPridaj->isEnabled(), "complete");
        state.ResumeTiming();
        p.VAdresari([&] { p.Ui().ButtonNovyPridaj->click(); });
        QApplication::processEvents();
    }
    Skontroluj(Tag(p.Ui().PageControl) == 0, "browse mode");
}
BENCHMARK(PotvrdenieNoveho)->Unit(benchmark::kMillisecond);

// "Zapíš zmeny": the old record marked, the new one appended and read back, the item replaced.
void PotvrdenieZmeny(benchmark::State& state)
{
    Program& p = Obchod();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.Ui().PageControl->setCurrentWidget(p.Ui().TabSheetZoznamTovaru);
        VyberRiadok(p.Ui().ListBoxZoznamTovaru, p.Ui().ListBoxZoznamTovaru->model()->rowCount() / 2);
        p.Ui().ButtonUpravit->click();
        p.Ui().EditAlbum->setText(QStringLiteral("Zmenený %1").arg(i++));
        state.ResumeTiming();
        p.VAdresari([&] { p.Ui().ButtonUpravZapis->click(); });
        QApplication::processEvents();
    }
    Skontroluj(Tag(p.Ui().PageControl) == 0, "browse mode");
}
BENCHMARK(PotvrdenieZmeny)->Unit(benchmark::kMillisecond);

// ---- Sales --------------------------------------------------------------------------------------

// A basket of three lines confirmed: the purchase appended, read back and added in date order.
void PotvrdenieNakupu(benchmark::State& state)
{
    Program& p = Obchod();
    for (auto _ : state) {
        state.PauseTiming();
        p.Ui().PageControl->setCurrentWidget(p.Ui().TabSheetZoznamTovaru);
        for (int j = 0; j < 3; ++j) {
            VyberRiadok(p.Ui().ListBoxZoznamTovaru, 100 + j);
            p.Ui().EditNakupovaneMnozstvo->setText(QStringLiteral("1"));
            Skontroluj(p.Ui().ButtonPridajDoNakupu->isEnabled(), "quantity");
            p.Ui().ButtonPridajDoNakupu->click();
            p.Ui().PageControl->setCurrentWidget(p.Ui().TabSheetZoznamTovaru);
        }
        state.ResumeTiming();
        p.VAdresari([&] { p.Ui().ButtonNovyNakupOK->click(); });
        QApplication::processEvents();
    }
}
BENCHMARK(PotvrdenieNakupu)->Unit(benchmark::kMillisecond);

// The rows of every purchase made anew, as at the first show and after a confirmed basket.
void ZobrazenieZoznamuNakupov(benchmark::State& state)
{
    Program& p = Obchod();
    p.Ui().PageControl->setCurrentWidget(p.Ui().TabSheetZoznamNakupov);
    for (auto _ : state) {
        SetTag(p.Ui().ListViewZoznamNakupov, -1);
        emit p.Ui().PageControl->currentChanged(p.Ui().PageControl->indexOf(p.Ui().TabSheetZoznamNakupov));
        QApplication::processEvents();
    }
    Skontroluj(p.Ui().ListViewZoznamNakupov->model()->rowCount() ==
                   int(p.Form().DajOddelenie().Nakupy().size()),
               "rows");
}
BENCHMARK(ZobrazenieZoznamuNakupov)->Unit(benchmark::kMillisecond);

// A click on the other radio button: the chain sorted by the other key and every row rebuilt.
void PrepnutiePoradiaNakupov(benchmark::State& state)
{
    Program& p = Obchod();
    p.Ui().PageControl->setCurrentWidget(p.Ui().TabSheetZoznamNakupov);
    bool ceny = false;
    for (auto _ : state) {
        ceny = !ceny;
        (ceny ? p.Ui().RadioButtonCeny : p.Ui().RadioButtonDatumu)->click();
        QApplication::processEvents();
    }
    p.Ui().RadioButtonDatumu->click();
}
BENCHMARK(PrepnutiePoradiaNakupov)->Unit(benchmark::kMillisecond);

// A purchase selected in the list: its lines shown.
void VyberNakupu(benchmark::State& state)
{
    Program& p = Obchod();
    p.Ui().PageControl->setCurrentWidget(p.Ui().TabSheetZoznamNakupov);
    const int pocet = p.Ui().ListViewZoznamNakupov->model()->rowCount();
    int riadok = 0;
    for (auto _ : state) {
        riadok = riadok == pocet - 1 ? pocet / 2 : pocet - 1;
        VyberRiadok(p.Ui().ListViewZoznamNakupov, riadok);
        QApplication::processEvents();
    }
    Skontroluj(p.Ui().ListViewPolozkyNakupu->model()->rowCount() == 3, "lines");
}
BENCHMARK(VyberNakupu)->Unit(benchmark::kMicrosecond);

// Another month chosen in "Najpredávanejší album": the tally of this year's purchases of that
// month, in the shop (a month of the ten years) and where every purchase falls into it.
void MesiacNajpredavanejsieho(benchmark::State& state, Program& (*program)())
{
    TFormFind& find = program().Find();
    auto* mesiac = find.findChild<QComboBox*>(QStringLiteral("ComboBoxMesiac"));
    const auto* nazov = find.findChild<QLabel*>(QStringLiteral("StaticTextNazov"));
    Skontroluj(mesiac && nazov, "the dialog's controls");
    mesiac->setCurrentIndex(Teraz.date().month() - 1);
    // A month picked from the list: only a user's pick recomputes.
    for (auto _ : state)
        emit mesiac->activated(mesiac->currentIndex());
    Skontroluj(nazov->text() != QStringLiteral("Nenájdený"), "a best seller");
}
BENCHMARK_CAPTURE(MesiacNajpredavanejsieho, mesiac_obchodu, &Obchod)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MesiacNajpredavanejsieho, vsetky_v_mesiaci, &JedenMesiac)->Unit(benchmark::kMillisecond);

// ""Vyčistiť" databázu": the goods file written anew from memory and put in place.
void Vycistenie(benchmark::State& state)
{
    Program& p = Obchod();
    for (auto _ : state) {
        p.VAdresari([&] { p.Ui().Vycistitdatabazu->trigger(); });
        QApplication::processEvents();
    }
}
BENCHMARK(Vycistenie)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Our own option first; Google Benchmark refuses what it does not know.
    int zostalo = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--pocet=", 8) == 0)
            Pocet = std::atoi(argv[i] + 8);
        else
            argv[zostalo++] = argv[i];
    }
    argc = zostalo;
    if (Pocet < 1000)
        return 2;
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    QApplication app(argc, argv);
    TicheDialogy dialogy;
    platform::Dialogs::install(&dialogy);
    platform::Clock::set(Teraz);
    benchmark::AddCustomContext("pocet", std::to_string(Pocet));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    mesiac.reset();
    obchod.reset();
    return 0;
}
