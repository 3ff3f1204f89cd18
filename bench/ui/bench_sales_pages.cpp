// The sales pages over 100,000 stored purchases of 3 lines each, in a main window working in a
// temporary directory: rebuilding the purchase list, switching its order, and tallying a month of
// the best-selling album dialog, once for a month holding every purchase and once for a month
// holding a twelfth of them.
#include "Find.h"
#include "Main.h"

#include "ui_Find.h"
#include "ui_Main.h"

#include "Clock.h"
#include "DatabazaNakupov.h"
#include "DateTime.h"
#include "FormatNakupov.h"

#include <QApplication>
#include <QTreeView>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int PocetNakupov = 100'000;
// Distinct album names among the lines.
constexpr int PocetAlbumov = 5'000;
const QDateTime Teraz(QDate(2024, 5, 15), QTime(12, 0));

QString Album(int i)
{
    static const QStringList interpreti = {QStringLiteral("Čechomor"),   QStringLiteral("Elán"),
                                           QStringLiteral("Žlté Ploty"), QStringLiteral("Team"),
                                           QStringLiteral("Modus"),      QStringLiteral("Hex")};
    return QStringLiteral("%1 - Album č. %2").arg(interpreti[i % interpreti.size()]).arg(i);
}

// A purchases file whose purchases fall in the month that `mesiac` gives for their index.
QByteArray Nakupy(int (*mesiac)(int))
{
    QByteArray bajty = FormatNakupov::Hlavicka.toByteArray();
    QString chyba;
    for (int i = 0; i < PocetNakupov; ++i) {
        Nakup n;
        n.NastavDatumNakupu(platform::toDateTimeValue(
            QDateTime(QDate(2024, mesiac(i), 1 + i % 28), QTime(i % 24, i % 60, (i * 7) % 60))));
        n.ZalozZoznamPoloziek();
        for (int j = 0; j < 3; ++j)
            n.PridajPolozku(PolozkaNakupu(Album((i * 7 + j * 131) % PocetAlbumov), float(1 + (i + j) % 4) * 0.5f,
                                          float(100 + (i * 13 + j) % 900) + 0.5f));
        if (!FormatNakupov::Zloz(n, bajty, chyba))
            std::abort();
    }
    return bajty;
}

// A main window with its dialog over one purchases file, in a directory of its own.
class Okno {
public:
    explicit Okno(int (*mesiac)(int))
    {
        QFile f(QDir(dir_.path()).filePath(QString::fromLatin1(DatabazaNakupov::Nazov)));
        const QByteArray obsah = Nakupy(mesiac);
        if (!f.open(QIODevice::WriteOnly) || f.write(obsah) != obsah.size())
            std::abort();
        f.close();
        const QString predtym = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        form_ = std::make_unique<TMainForm>();
        QDir::setCurrent(predtym);
        if (!form_->Spustene() || form_->HudobneOddelenie->Nakupy().size() != PocetNakupov)
            std::abort();
        find_ = std::make_unique<TFormFind>(*form_);
        form_->show();
        form_->Ovladace()->PageControl->setCurrentWidget(form_->Ovladace()->TabSheetZoznamNakupov);
        QApplication::processEvents();
    }

    TMainForm& Form() { return *form_; }
    TFormFind& Find() { return *find_; }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TMainForm> form_;
    std::unique_ptr<TFormFind> find_;
};

int Maj(int)
{
    return 5;
}
int PoMesiacoch(int i)
{
    return 1 + i % 12;
}

Okno& VsetkyVMaji()
{
    static Okno okno(&Maj);
    return okno;
}
Okno& CezRok()
{
    static Okno okno(&PoMesiacoch);
    return okno;
}

// The rows of every purchase made anew, as at the first show and after a confirmed basket.
void ZobrazenieZoznamuNakupov(benchmark::State& state)
{
    TMainForm& form = CezRok().Form();
    QTreeView* zoznam = form.Ovladace()->ListViewZoznamNakupov;
    for (auto _ : state) {
        SetTag(zoznam, -1);
        form.TabSheetZoznamNakupovShow();
        QApplication::processEvents();
    }
    if (zoznam->model()->rowCount() != PocetNakupov)
        std::abort();
}
BENCHMARK(ZobrazenieZoznamuNakupov)->Unit(benchmark::kMillisecond);

// A click on the other radio button: the chain sorted by the other key and every row rebuilt.
void PrepnutiePoradia(benchmark::State& state)
{
    TMainForm& form = CezRok().Form();
    Ui::TMainForm* ui = form.Ovladace();
    bool ceny = false;
    for (auto _ : state) {
        ceny = !ceny;
        (ceny ? ui->RadioButtonCeny : ui->RadioButtonDatumu)->click();
        QApplication::processEvents();
    }
    if (ui->ListViewZoznamNakupov->model()->rowCount() != PocetNakupov)
        std::abort();
}
BENCHMARK(PrepnutiePoradia)->Unit(benchmark::kMillisecond);

void MesiacNajpredavanejsieho(benchmark::State& state, Okno& (*okno)())
{
    TFormFind& find = okno().Find();
    find.Ovladace()->ComboBoxMesiac->setCurrentIndex(4);
    for (auto _ : state)
        find.ComboBoxMesiacChange();
    if (find.Ovladace()->StaticTextNazov->text() == QStringLiteral("Nenájdený"))
        std::abort();
    state.counters["nakupov"] = double(PocetNakupov) / (okno == &VsetkyVMaji ? 1 : 12);
}
BENCHMARK_CAPTURE(MesiacNajpredavanejsieho, vsetky_v_mesiaci, &VsetkyVMaji)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MesiacNajpredavanejsieho, dvanastina, &CezRok)->Unit(benchmark::kMillisecond);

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
    return 0;
}
