// Takes the README's pictures of the commands beyond the counter from the real widgets: the
// purchase list with its receipt button, the sales overview and the receipt's print preview.
// Run it under a virtual X server so that they look as on a desktop:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tools/screenshots/feature_screenshots docs
#include "ui/Main.h"

#include "MainWindowControls.h"

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "storage/FormatNakupov.h"
#include "storage/FormatTovaru.h"
#include "ui/NahladDokladu.h"
#include "ui/PrehladPredaja.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>

namespace {

// One line of a sample purchase. Despite its name, album carries the whole "performer - album"
// text, because a purchase line stores that text and its own price instead of pointing at a goods
// record.
struct Riadok {
    const char* album;
    float mnozstvo;
    float cena;
};

// Builds a purchase through the program's own Nakup and FormatNakupov, so the sample bytes follow
// the real storage format. The records have no separator added here; main simply appends them.
QByteArray ZaznamNakupu(const QDateTime& kedy, std::initializer_list<Riadok> riadky)
{
    Nakup nakup;
    nakup.NastavDatumNakupu(platform::toDateTimeValue(kedy));
    nakup.ZalozZoznamPoloziek();
    for (const Riadok& r : riadky)
        nakup.PridajPolozku(PolozkaNakupu(QString::fromUtf8(r.album), r.mnozstvo, r.cena));
    QByteArray zaznam;
    // The sample data is fixed, so a refusal to encode it ends the run at once.
    if (!FormatNakupov::Zloz(nakup, zaznam))
        std::abort();
    return zaznam;
}

QByteArray ZaznamTovaru(const char* interpret, const char* album, float cena)
{
    Hudba t;
    t.NastavInterpreta(QString::fromUtf8(interpret));
    t.NastavAlbum(QString::fromUtf8(album));
    t.NastavNosic(3);
    t.NastavDPH(20);
    // The divisor belongs to the 20 given to NastavDPH: a price of 216 gives 216 / 1.2 = 180.
    // Change both together.
    t.NastavNakupnuCenu(cena / 1.2f);
    t.NastavPredajnuCenu(cena);
    t.NastavJednotkovuCenu(cena);
    t.NastavStavNaSklade(10);
    t.NastavMernuJednotku(QStringLiteral("ks"));
    QByteArray zaznam;
    if (!FormatTovaru::Zloz(t, zaznam))
        std::abort();
    return zaznam;
}

// Lets pending layout and paint events run, then waits 200 ms more while still handling events, so
// the grab shows a settled widget. A failed save is only reported, and the run goes on to the next
// picture.
void Uloz(QWidget* okno, const QString& cesta)
{
    QApplication::processEvents();
    QTest::qWait(200);
    if (!okno->grab().save(cesta))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(cesta));
    else
        std::printf("%s\n", qPrintable(cesta));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    const QDir ciel(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));
    // Set before the form exists, to the day after the last sample purchase, so that pictures
    // don't depend on the day of the run.
    platform::Clock::set(QDateTime(QDate(2026, 12, 15), QTime(10, 30)));

    QTemporaryDir dir;
    QByteArray tovary = "TOVAR";
    tovary += ZaznamTovaru("Elán", "Hodina slovenčiny", 299);
    tovary += ZaznamTovaru("Hex", "Tri", 216);
    tovary += ZaznamTovaru("Žlté Ploty", "Čierne ovce", 199.5f);
    tovary += ZaznamTovaru("Team", "Voda čo ma drží nad vodou", 250);
    // The three purchases of the purchase list's picture, and a year of sales before them.
    QByteArray nakupy = "NAKUP";
    const char* albumy[] = {"Elán - Hodina slovenčiny", "Hex - Tri", "Žlté Ploty - Čierne ovce",
                            "Team - Voda čo ma drží nad vodou"};
    const float ceny[] = {299, 216, 199.5f, 250};
    // Month 1 gets 3 + 7 % 9 = 10 purchases, month 9 gets 3 + 63 % 9 = 3. Days stay within 1 to
    // 27, so every month has them, but they aren't ascending: i = 5 gives day 26, i = 6 day 4.
    for (int mesiac = 1; mesiac <= 11; ++mesiac)
        for (int i = 0; i < 3 + (mesiac * 7) % 9; ++i) {
            // In even months a equals b, so such a purchase lists the same album twice.
            const int a = (mesiac + i) % 4, b = (mesiac * 3 + i) % 4;
            nakupy += ZaznamNakupu(
                QDateTime(QDate(2026, mesiac, 1 + (i * 5) % 27), QTime(9 + i % 8, (i * 13) % 60)),
                {{albumy[a], float(1 + i % 3), ceny[a]}, {albumy[b], 1, ceny[b]}});
        }
    nakupy += ZaznamNakupu(QDateTime(QDate(2026, 11, 28), QTime(10, 15, 3)),
                           {{"Elán - Hodina slovenčiny", 2, 299}, {"Hex - Tri", 1, 216}});
    nakupy += ZaznamNakupu(QDateTime(QDate(2026, 12, 3), QTime(16, 40, 12)),
                           {{"Team - Voda čo ma drží nad vodou", 1, 250}, {"Hex - Tri", 1, 170}});
    // The half quantity and the 240 for an album stocked at 216 show that a line may differ from
    // the goods record.
    nakupy +=
        ZaznamNakupu(QDateTime(QDate(2026, 12, 14), QTime(9, 7, 5)), {{"Žlté Ploty - Čierne ovce", 3, 199.5f},
                                                                      {"Elán - Hodina slovenčiny", 1, 299},
                                                                      {"Hex - Tri", 0.5f, 240}});
    for (const auto& [nazov, obsah] : {std::pair{"tovar.dtb", tovary}, std::pair{"nakupy.dtb", nakupy}}) {
        QFile f(QDir(dir.path()).filePath(QString::fromLatin1(nazov)));
        if (!f.open(QIODevice::WriteOnly) || f.write(obsah) != obsah.size())
            return 1;
    }
    // The form is given no path, so the files and the current directory must be ready before it is
    // constructed.
    QDir::setCurrent(dir.path());

    TMainForm okno;
    if (!okno.Spustene())
        return 1;
    okno.show();
    const auto ui = std::make_unique<MainWindowControls>(okno);
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
    QTreeView* zoznam = ui->ListViewZoznamNakupov;
    // Counted once and used for both selections, as nothing in between adds a purchase.
    const int riadky = zoznam->model()->rowCount();
    zoznam->selectionModel()->setCurrentIndex(zoznam->model()->index(riadky - 3, 0),
                                              QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
    zoznam->scrollToBottom();
    Uloz(&okno, ciel.filePath("zoznam-nakupov.png"));

    ui->Prehladpredaja->trigger();
    // The overview can be looked up here only because trigger() returns while its window is still
    // open; a blocking dialog would stall the run.
    auto* prehlad = okno.findChild<TFormPrehladPredaja*>();
    prehlad->resize(900, 520);
    Uloz(prehlad, ciel.filePath("prehlad-predaja.png"));
    prehlad->close();

    // The receipt button is clicked with the last row current, so the selection must come first.
    zoznam->selectionModel()->setCurrentIndex(zoznam->model()->index(riadky - 1, 0),
                                              QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
    ui->ButtonTlacitDoklad->click();
    auto* nahlad = okno.findChild<NahladDokladu*>();
    Uloz(nahlad, ciel.filePath("nahlad-dokladu.png"));
    nahlad->close();
    return 0;
}
