// How long the window stops answering during the long actions of the menu, on a shop's worth of
// data: N goods and N purchases of three lines (1,000,000 unless `--pocet=N` says otherwise), in
// a real window on the offscreen platform, driven through its menu and dialogs as the tests drive
// them (ScriptedFileChoices, ScriptedDialogs).
//
//   bench_stalls [--pocet=N] [--opakovania=R] [--akcie=katalog,nakupy,predaje,zaloha,obnova,cistenie]
//
// The stall of an action is the longest time between two ticks of a 1 ms timer on the window's
// thread, from the moment the action is started from the menu to the first tick after its final
// message box (the export's, the backup's, the restore's or the cleanup's "done"). A window that never blocks
// shows a stall of a few milliseconds; an action done in one piece on the window's thread shows
// its whole length. Whether an action runs on the window's thread or on a worker makes no
// difference to how it is driven: the final message is waited for either way.
#include "ui/Main.h"

#include "ScriptedDialogs.h"
#include "ScriptedFileChoices.h"
#include "Widgets.h"

#include "Shop.h"
#include "platform/Clock.h"
#include "storage/BackupFolder.h"
#include "storage/DailyBackup.h"
#include "ui/Export.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QDateTime Teraz(QDate(2026, 12, 15), QTime(12, 0));

void Skontroluj(bool podmienka, const char* co)
{
    if (!podmienka) {
        std::fprintf(stderr, "check failed: %s\n", co);
        std::abort();
    }
}

struct Meranie {
    // The longest time the window's thread did not come back to its event loop.
    double NajdlhsiaPrestavkaMs = 0;
    // From the start of the action to its final message.
    double TrvanieMs = 0;
    int Tikov = 0;
};

// Runs `spusti` from the event loop and lets the loop run until `skoncila` answers true, timing
// the ticks of a 1 ms timer meanwhile.
Meranie Zmeraj(const std::function<void()>& spusti, const std::function<bool()>& skoncila)
{
    Meranie meranie;
    QElapsedTimer hodiny;
    double posledny = 0;
    QEventLoop slucka;
    QTimer sonda;
    sonda.setTimerType(Qt::PreciseTimer);
    sonda.setInterval(1);
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        const double teraz = double(hodiny.nsecsElapsed()) / 1e6;
        meranie.NajdlhsiaPrestavkaMs = std::max(meranie.NajdlhsiaPrestavkaMs, teraz - posledny);
        posledny = teraz;
        ++meranie.Tikov;
        if (skoncila()) {
            meranie.TrvanieMs = teraz;
            sonda.stop();
            slucka.quit();
        }
    });
    QTimer::singleShot(0, [&] {
        sonda.start();
        hodiny.start();
        spusti();
    });
    slucka.exec();
    return meranie;
}

// The program started on the generated shop, its directory the working one for the whole run.
class Program {
public:
    explicit Program(int pocet)
    {
        std::fprintf(stderr, "writing %d goods and %d purchases...\n", pocet, pocet);
        ZapisObchod(dir_.path(), pocet, 1, Teraz.date());
        Skontroluj(QDir::setCurrent(dir_.path()), "working directory");
        std::fprintf(stderr, "starting the window...\n");
        form_ = std::make_unique<TMainForm>();
        Skontroluj(form_->Spustene(), "start");
        Skontroluj(form_->DajOddelenie().Tovary().size() == std::size_t(pocet), "goods loaded");
        form_->show();
        // The day's automatic copy starts a while after the window is shown: it is let run to its
        // end first, so that it takes no share of the machine from what is measured.
        QEventLoop slucka;
        QTimer::singleShot(DailyBackup::StartDelay + std::chrono::milliseconds(500), &slucka,
                           &QEventLoop::quit);
        slucka.exec();
        while (auto* zaloha = form_->findChild<DailyBackup*>()) {
            if (!zaloha->isRunning())
                break;
            zaloha->wait();
        }
        QApplication::processEvents();
        Skontroluj(dialogs.shown.empty(), "no message at start");
    }
    ~Program()
    {
        form_.reset();
        QDir::setCurrent(QDir::tempPath());
    }

    TMainForm& Form() { return *form_; }
    QString Cesta(const QString& nazov) const { return QDir(dir_.path()).filePath(nazov); }

    // Starts `akcia` from the menu and waits for the message box that ends it, which must be an
    // information.
    Meranie Akcia(const std::function<void()>& akcia)
    {
        const std::size_t pred = dialogs.shown.size();
        const Meranie m = Zmeraj(akcia, [&] {
            for (std::size_t i = pred; i < dialogs.shown.size(); ++i)
                if (dialogs.shown[i].buttons == platform::Dialogs::Buttons::Ok)
                    return true;
            return false;
        });
        const ScriptedDialogs::Shown& sprava = dialogs.shown.back();
        if (sprava.icon != platform::Dialogs::Icon::Information) {
            std::fprintf(stderr, "the action ended with: %s\n", qPrintable(sprava.text));
            std::abort();
        }
        return m;
    }

    ScriptedDialogs dialogs;
    ScriptedFileChoices subory;

private:
    QTemporaryDir dir_;
    std::unique_ptr<TMainForm> form_;
};

// The export dialog opened from the menu, the choice `volba` made and "Exportovať..." clicked.
void Exportuj(Program& p, const char* volba, const QString& cesta)
{
    widgets::find<QAction>(p.Form(), "Exportovat")->trigger();
    TFormExport* dialog = nullptr;
    for (TFormExport* d : p.Form().findChildren<TFormExport*>())
        if (d->isVisible())
            dialog = d;
    Skontroluj(dialog, "export dialog open");
    widgets::find<QRadioButton>(*dialog, volba)->setChecked(true);
    p.subory.answerNext(cesta);
    widgets::find<QPushButton>(*dialog, "ButtonExportovat")->click();
}

struct Akcia {
    const char* nazov;
    std::function<Meranie(Program&)> zmeraj;
};

std::vector<Akcia> Akcie()
{
    const auto vyvoz = [](const char* volba, const char* subor) {
        return [volba, subor](Program& p) {
            const QString cesta = p.Cesta(QString::fromLatin1(subor));
            const Meranie m = p.Akcia([&] { Exportuj(p, volba, cesta); });
            Skontroluj(QFile::exists(cesta), "export written");
            QFile::remove(cesta);
            return m;
        };
    };
    return {
        {"katalog", vyvoz("RadioButtonKatalog", "katalog.csv")},
        {"nakupy", vyvoz("RadioButtonNakupy", "nakupy.csv")},
        {"predaje", vyvoz("RadioButtonPredaje", "predaje.csv")},
        {"zaloha",
         [](Program& p) {
             const QString priecinok = p.Cesta(QStringLiteral("zaloha-bench"));
             QDir(priecinok).removeRecursively();
             Skontroluj(QDir().mkpath(priecinok), "backup folder");
             p.subory.answerNext(priecinok);
             return p.Akcia([&] { widgets::find<QAction>(p.Form(), "Zalohovatdatabazy")->trigger(); });
         }},
        {"obnova",
         [](Program& p) {
             // From the copy the backup made (made now if it was not measured).
             const QString priecinok = p.Cesta(QStringLiteral("zaloha-bench"));
             QStringList zalohy =
                 QDir(priecinok).entryList({BackupFolder::goodsName(QStringLiteral("*"))}, QDir::Files);
             if (zalohy.isEmpty()) {
                 QDir().mkpath(priecinok);
                 p.subory.answerNext(priecinok);
                 p.Akcia([&] { widgets::find<QAction>(p.Form(), "Zalohovatdatabazy")->trigger(); });
                 zalohy =
                     QDir(priecinok).entryList({BackupFolder::goodsName(QStringLiteral("*"))}, QDir::Files);
             }
             Skontroluj(!zalohy.isEmpty(), "a backup to restore");
             const QStringList predtym = QDir(p.Cesta(QStringLiteral("."))).entryList(QDir::Files);
             p.subory.answerNext(QDir(priecinok).filePath(zalohy.front()));
             // Yes to the question whether to replace the databases.
             p.dialogs.answerNext(platform::Dialogs::Answer::Yes);
             const Meranie m =
                 p.Akcia([&] { widgets::find<QAction>(p.Form(), "Obnovitzozalohy")->trigger(); });
             p.dialogs.answers.clear();
             // The databases the restore kept aside take room the next runs need.
             for (const QString& subor : QDir(p.Cesta(QStringLiteral("."))).entryList(QDir::Files))
                 if (!predtym.contains(subor))
                     QFile::remove(p.Cesta(subor));
             return m;
         }},
        {"cistenie",
         [](Program& p) {
             return p.Akcia([&] { widgets::find<QAction>(p.Form(), "Vycistitdatabazu")->trigger(); });
         }},
    };
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int pocet = 1'000'000;
    int opakovania = 3;
    QStringList vybrane;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--pocet=", 8) == 0)
            pocet = std::atoi(argv[i] + 8);
        else if (std::strncmp(argv[i], "--opakovania=", 13) == 0)
            opakovania = std::atoi(argv[i] + 13);
        else if (std::strncmp(argv[i], "--akcie=", 8) == 0)
            vybrane = QString::fromLatin1(argv[i] + 8).split(QLatin1Char(','), Qt::SkipEmptyParts);
        else {
            std::fprintf(stderr,
                         "usage: %s [--pocet=N] [--opakovania=R] "
                         "[--akcie=katalog,nakupy,predaje,zaloha,obnova,cistenie]\n",
                         argv[0]);
            return 2;
        }
    }
    if (pocet < 1 || opakovania < 1)
        return 2;
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    QApplication app(argc, argv);
    platform::Clock::set(Teraz);

    auto program = std::make_unique<Program>(pocet);
    std::printf("%d goods + %d purchases; longest stall of the window's thread (1 ms timer), ms\n", pocet,
                pocet);
    std::printf("%-10s %10s %10s %10s\n", "action", "stall", "duration", "ticks");
    for (const Akcia& akcia : Akcie()) {
        if (!vybrane.isEmpty() && !vybrane.contains(QString::fromLatin1(akcia.nazov)))
            continue;
        for (int r = 0; r < opakovania; ++r) {
            const Meranie m = akcia.zmeraj(*program);
            std::printf("%-10s %10.1f %10.1f %10d\n", akcia.nazov, m.NajdlhsiaPrestavkaMs, m.TrvanieMs,
                        m.Tikov);
            std::fflush(stdout);
        }
    }
    program.reset();
    return 0;
}
