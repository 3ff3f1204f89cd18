#include "ui/Main.h"

#include "ShownMainWindow.h"

#include "FailingFileSystem.h"
#include "Gate.h"
#include "ItemViews.h"
#include "SalesSupport.h"
#include "ScriptedDialogs.h"
#include "ScriptedFileChoices.h"
#include "WorkDir.h"
#include "platform/Clock.h"
#include "platform/LockedFile.h"
#include "platform/NewFile.h"
#include "storage/BackupFolder.h"
#include "storage/BackupRestore.h"
#include "storage/DailyBackup.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

#include <sys/stat.h>

namespace {

using platform::Clock;
using platform::Dialogs;

const QDateTime Teraz(QDate(2024, 5, 15), QTime(12, 0));

bool NaOknovomVlakne()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The "Zrušiť" of the progress dialog up now, when it can be clicked.
QPushButton* ZrusitNaPriebehu()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* priebeh = qobject_cast<QProgressDialog*>(w); priebeh && priebeh->isVisible())
            for (QPushButton* b : priebeh->findChildren<QPushButton*>())
                if (widgets::caption(b->text()) == QStringLiteral("Zrušiť") && b->isVisible() &&
                    b->isEnabled())
                    return b;
    return nullptr;
}

// Clicks "Zrušiť" of the progress of the work that asks, as a user does: the work has run past
// the half second after which its progress appears, the window's thread shows it and takes the
// click between two of its events, and the work goes on once it has. False when no progress with
// "Zrušiť" came up (or when asked on the window's thread, which cannot wait for itself).
bool ZrusPracu()
{
    if (NaOknovomVlakne())
        return false;
    onApplicationThread([] {
        Clock::set(Clock::now().addSecs(1));
        return true;
    });
    if (!awaitOnApplicationThread([] { return ZrusitNaPriebehu() != nullptr; }))
        return false;
    return onApplicationThread([] {
        QPushButton* zrusit = ZrusitNaPriebehu();
        if (zrusit)
            QTest::mouseClick(zrusit, Qt::LeftButton);
        return zrusit != nullptr;
    });
}

// Three albums and two purchases in the working directory, the program started on them.
class Backups : public ShownMainWindow {
protected:
    void SetUp() override
    {
        Clock::set(Teraz);
        dir.write("tovar.dtb", SuborTovaru({TovarNaPredaj("Elán", "Hodina slovenčiny", 10, 120),
                                            TovarNaPredaj("Žlté Ploty", "Čierne ovce", 5, 99.5f),
                                            TovarNaPredaj("Hex", "Tri", 7, 80)}));
        dir.write("nakupy.dtb",
                  SuborNakupov({{QDateTime(QDate(2024, 5, 2), QTime(9, 7, 5)), {{"Hex - Tri", 2, 80}}},
                                {QDateTime(QDate(2024, 5, 3), QTime(10, 0)),
                                 {{"Elán - Hodina slovenčiny", 1, 120}}}}));
        spusti();
    }
    // Changes both files through the pages: the first album deleted, one album sold.
    void zmenDatabazy()
    {
        const std::size_t nakupov = form->DajOddelenie().Nakupy().size();
        itemViews::clickRow(ui->ListBoxZoznamTovaru, 0);
        dialogs.answerNext(Dialogs::Answer::Yes);
        ui->ButtonZmazTovar->click();
        VyberTovar(*form, 0);
        ZadajMnozstvo(*form, "1");
        ui->ButtonPridajDoNakupu->click();
        ui->ButtonNovyNakupOK->click();
        ASSERT_EQ(form->DajOddelenie().Nakupy().size(), nakupov + 1);
    }

    QStringList albumy() const { return itemViews::columnTexts(ui->ListBoxZoznamTovaru); }

    const ScriptedDialogs::Shown& posledna() const { return dialogs.shown.back(); }

    ScriptedFileChoices subory;
};

TEST_F(Backups, BackupAndRestoreGiveBackTheFilesByteForByte)
{
    ASSERT_TRUE(QDir().mkdir(dir.path("zaloha")));
    const QByteArray tovar = dir.read("tovar.dtb");
    const QByteArray nakupy = dir.read("nakupy.dtb");

    subory.answerNext(dir.path("zaloha"));
    ui->Zalohovatdatabazy->trigger();
    ASSERT_EQ(subory.asked.size(), 1u);
    EXPECT_EQ(subory.asked[0].kind, ScriptedFileChoices::Kind::Folder);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(posledna().icon, Dialogs::Icon::Information);
    EXPECT_TRUE(posledna().text.contains("tovar-2024-05-15-1200.dtb")) << posledna().text.toStdString();
    EXPECT_TRUE(posledna().text.contains("nakupy-2024-05-15-1200.dtb")) << posledna().text.toStdString();
    EXPECT_TRUE(posledna().text.contains(QDir::toNativeSeparators(dir.path("zaloha"))))
        << posledna().text.toStdString();
    EXPECT_EQ(dir.read("zaloha/tovar-2024-05-15-1200.dtb"), tovar);
    EXPECT_EQ(dir.read("zaloha/nakupy-2024-05-15-1200.dtb"), nakupy);
    EXPECT_EQ(dir.entries("zaloha"),
              (QStringList{"nakupy-2024-05-15-1200.dtb", "tovar-2024-05-15-1200.dtb"}));

    // A second backup in the same minute takes names of its own.
    subory.answerNext(dir.path("zaloha"));
    ui->Zalohovatdatabazy->trigger();
    EXPECT_EQ(dir.read("zaloha/tovar-2024-05-15-1200-2.dtb"), tovar);
    EXPECT_EQ(dir.read("zaloha/nakupy-2024-05-15-1200-2.dtb"), nakupy);

    zmenDatabazy();
    const QByteArray tovarZmeneny = dir.read("tovar.dtb");
    const QByteArray nakupyZmenene = dir.read("nakupy.dtb");
    ASSERT_NE(tovarZmeneny, tovar);
    ASSERT_NE(nakupyZmenene, nakupy);
    EXPECT_EQ(albumy().size(), 2);

    Clock::set(Teraz.addSecs(3600));
    subory.answerNext(dir.path("zaloha/tovar-2024-05-15-1200.dtb"));
    dialogs.answerNext(Dialogs::Answer::Yes);
    const auto pred = dialogs.shown.size();
    ui->Obnovitzozalohy->trigger();
    ASSERT_EQ(dialogs.shown.size(), pred + 2);
    EXPECT_EQ(dialogs.shown[pred].icon, Dialogs::Icon::Question);
    EXPECT_TRUE(dialogs.shown[pred].text.contains("tovar-pred-obnovou-2024-05-15-1300.dtb"))
        << dialogs.shown[pred].text.toStdString();
    // It names when the backup was made and the files it replaces, and its default is "Nie".
    EXPECT_EQ(dialogs.shown[pred].buttons, Dialogs::Buttons::YesNoDefaultNo);
    EXPECT_TRUE(dialogs.shown[pred].text.contains("15. 5. 2024 12:00"))
        << dialogs.shown[pred].text.toStdString();
    EXPECT_TRUE(dialogs.shown[pred].text.contains(
        QDir::toNativeSeparators(QFileInfo(dir.path("tovar.dtb")).absoluteFilePath())))
        << dialogs.shown[pred].text.toStdString();
    EXPECT_TRUE(dialogs.shown[pred].text.contains(
        QDir::toNativeSeparators(QFileInfo(dir.path("nakupy.dtb")).absoluteFilePath())))
        << dialogs.shown[pred].text.toStdString();
    EXPECT_EQ(posledna().icon, Dialogs::Icon::Information) << posledna().text.toStdString();

    EXPECT_EQ(dir.read("tovar.dtb"), tovar);
    EXPECT_EQ(dir.read("nakupy.dtb"), nakupy);
    EXPECT_EQ(dir.read("tovar-pred-obnovou-2024-05-15-1300.dtb"), tovarZmeneny);
    EXPECT_EQ(dir.read("nakupy-pred-obnovou-2024-05-15-1300.dtb"), nakupyZmenene);
    // Nothing of the way the backup was put in place is left.
    EXPECT_EQ(dir.entries(), (QStringList{"nakupy-pred-obnovou-2024-05-15-1300.dtb", "nakupy.dtb",
                                          "tovar-pred-obnovou-2024-05-15-1300.dtb", "tovar.dtb", "zaloha"}));

    // The pages show what the files hold now, from the goods list on.
    EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetZoznamTovaru);
    EXPECT_EQ(albumy(), (QStringList{"Elán - Hodina slovenčiny", "Hex - Tri", "Žlté Ploty - Čierne ovce"}));
    EXPECT_EQ(ui->LabelTovarPocet->text(), "3");
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
    EXPECT_EQ(ui->LabelPocetNakupov->text(), "2");
    EXPECT_EQ(itemViews::rowCount(ui->ListViewZoznamNakupov), 2);

    // The restored files are the program's own now: locked, and written at the right places.
    platform::LockedFile druhy;
    EXPECT_FALSE(druhy.open(dir.path("tovar.dtb")));
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
    itemViews::clickRow(ui->ListBoxZoznamTovaru, 1);
    const std::uint32_t pozicia = form->DajOddelenie().TovarNaPozicii(1)->PoziciaZaznamu;
    dialogs.answerNext(Dialogs::Answer::Yes);
    ui->ButtonZmazTovar->click();
    EXPECT_EQ(dir.read("tovar.dtb"), markedDeleted(tovar, pozicia));
    EXPECT_EQ(albumy(), (QStringList{"Elán - Hodina slovenčiny", "Žlté Ploty - Čierne ovce"}));

    // A restart loads the same.
    spusti();
    EXPECT_EQ(albumy(), (QStringList{"Elán - Hodina slovenčiny", "Žlté Ploty - Čierne ovce"}));
    EXPECT_EQ(form->DajOddelenie().Nakupy().size(), 2u);
}

// Backups that must not take the databases' place.
struct Chybna {
    const char* nazov;
    // The files to write into the folder "zaloha" (name, bytes); the goods copy chosen is the first.
    std::vector<std::pair<QString, QByteArray>> subory;
    const char* dovod;
};

void PrintTo(const Chybna& c, std::ostream* os)
{
    *os << c.nazov;
}

class UnusableBackup : public Backups, public ::testing::WithParamInterface<Chybna> {};

TEST_P(UnusableBackup, IsRefusedAndNothingIsReplaced)
{
    const Chybna& c = GetParam();
    ASSERT_TRUE(QDir().mkdir(dir.path("zaloha")));
    for (const auto& [nazov, bajty] : c.subory)
        dir.write("zaloha/" + nazov, bajty);
    const QByteArray tovar = dir.read("tovar.dtb");
    const QByteArray nakupy = dir.read("nakupy.dtb");
    const QStringList predtym = albumy();

    subory.answerNext(dir.path("zaloha/" + c.subory.front().first));
    dialogs.answerNext(Dialogs::Answer::Yes);
    ui->Obnovitzozalohy->trigger();

    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(posledna().icon, Dialogs::Icon::Error);
    EXPECT_TRUE(posledna().text.contains(QString::fromUtf8(c.dovod))) << posledna().text.toStdString();
    EXPECT_EQ(dir.read("tovar.dtb"), tovar);
    EXPECT_EQ(dir.read("nakupy.dtb"), nakupy);
    EXPECT_EQ(dir.entries(), (QStringList{"nakupy.dtb", "tovar.dtb", "zaloha"}));
    EXPECT_EQ(albumy(), predtym);

    // The program goes on with its files.
    zmenDatabazy();
}

const QByteArray Tovar1 = ZaznamPrikladuTovaru();
const QByteArray Nakup1 = ZaznamPrikladuNakupu();

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableBackup,
    ::testing::Values(
        Chybna{"GoodsCutShort",
               {{"tovar-1.dtb", "TOVAR" + Tovar1 + Tovar1.first(30)}, {"nakupy-1.dtb", "NAKUP" + Nakup1}},
               "je neúplný"},
        Chybna{"PurchasesWithAWrongHeader",
               {{"tovar-1.dtb", "TOVAR" + Tovar1}, {"nakupy-1.dtb", "NAKUX" + Nakup1}},
               "nezačína hlavičkou „NAKUP“"},
        // Whole records, but the last purchase has a line without a name: what a torn append leaves,
        // which the loader offers to repair.
        Chybna{"PurchasesEndingInATornAppend",
               {{"tovar-1.dtb", "TOVAR" + Tovar1},
                {"nakupy-1.dtb",
                 "NAKUP" + Nakup1 +
                     hexBytes("1a 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 09 00 00 00 "
                              "00 00 00 00 00 00")}},
               "je poškodená od bajtu 41"},
        Chybna{"PurchasesMissing", {{"tovar-1.dtb", "TOVAR" + Tovar1}}, "chýba záloha databázy nákupov"},
        Chybna{"NotAGoodsBackup", {{"nakupy-1.dtb", "NAKUP" + Nakup1}}, "nie je záloha databázy tovaru"}));

TEST_F(Backups, RestoreWaitsWhileABasketIsOpen)
{
    VyberTovar(*form, 0);
    ZadajMnozstvo(*form, "1");
    ui->ButtonPridajDoNakupu->click();
    ui->Obnovitzozalohy->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(posledna().text.contains("rozpracovaný nákup")) << posledna().text.toStdString();
    EXPECT_TRUE(subory.asked.empty());
}

TEST_F(Backups, DecliningTheQuestionReplacesNothing)
{
    ASSERT_TRUE(QDir().mkdir(dir.path("zaloha")));
    subory.answerNext(dir.path("zaloha"));
    ui->Zalohovatdatabazy->trigger();
    zmenDatabazy();
    const QByteArray tovar = dir.read("tovar.dtb");
    subory.answerNext(dir.path("zaloha/tovar-2024-05-15-1200.dtb"));
    ui->Obnovitzozalohy->trigger();
    EXPECT_EQ(posledna().icon, Dialogs::Icon::Question);
    EXPECT_EQ(dir.read("tovar.dtb"), tovar);
    EXPECT_FALSE(dir.exists("tovar-pred-obnovou-2024-05-15-1200.dtb"));
}

// The purchases file cannot take its place: the goods file already replaced goes back.
TEST_F(Backups, AFailedSecondReplacePutsTheFirstBack)
{
    ASSERT_TRUE(QDir().mkdir(dir.path("zaloha")));
    subory.answerNext(dir.path("zaloha"));
    ui->Zalohovatdatabazy->trigger();
    zmenDatabazy();
    const QByteArray tovar = dir.read("tovar.dtb");
    const QByteArray nakupy = dir.read("nakupy.dtb");

    // The databases' own name: the backup's copy is given its name in the work folder first.
    FailingFileSystem chyby([](FailingFileSystem::Step krok, const QString& cesta) {
        return krok == FailingFileSystem::Step::Rename && cesta.endsWith("/nakupy.dtb") &&
                       !cesta.contains("/.obnova-")
                   ? EIO
                   : 0;
    });
    subory.answerNext(dir.path("zaloha/tovar-2024-05-15-1200.dtb"));
    dialogs.answerNext(Dialogs::Answer::Yes);
    ui->Obnovitzozalohy->trigger();

    EXPECT_EQ(posledna().icon, Dialogs::Icon::Error);
    EXPECT_TRUE(posledna().text.contains("chyba vstupu alebo výstupu")) << posledna().text.toStdString();
    EXPECT_TRUE(posledna().text.contains("zostali tak, ako boli")) << posledna().text.toStdString();
    EXPECT_EQ(dir.read("tovar.dtb"), tovar);
    EXPECT_EQ(dir.read("nakupy.dtb"), nakupy);
    EXPECT_EQ(dir.entries(), (QStringList{"nakupy.dtb", "tovar.dtb", "zaloha"}));
    EXPECT_TRUE(form->isVisible());
    zmenDatabazy();
}

TEST_F(Backups, AFailedBackupSaysWhyAndLeavesNothing)
{
    dir.write("subor", "x");
    subory.answerNext(dir.path("subor"));
    ui->Zalohovatdatabazy->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(posledna().icon, Dialogs::Icon::Error);
    EXPECT_TRUE(posledna().text.startsWith("Databázy sa nepodarilo zálohovať."))
        << posledna().text.toStdString();
    EXPECT_TRUE(posledna().text.contains("časť cesty nie je priečinok")) << posledna().text.toStdString();
}

TEST_F(Backups, CancellingTheFolderChoiceDoesNothing)
{
    ui->Zalohovatdatabazy->trigger();
    ui->Obnovitzozalohy->trigger();
    EXPECT_EQ(subory.asked.size(), 2u);
    EXPECT_TRUE(dialogs.shown.empty());
}

// The day's automatic copy, waited for as the window would get its end.
class DailyCopy : public Backups {
protected:
    // Starts the day's copy now and waits for its end; false when none was started (and none told
    // why it could not be).
    bool zalohuj()
    {
        form->ZalohujDenne();
        auto* zaloha = form->findChild<DailyBackup*>();
        if (!zaloha)
            return false;
        // A copy that started tells its end through the window's events, posted before its thread
        // ended and delivered no sooner than here, however soon it ended.
        bool skoncila = false;
        const auto spojenie = QObject::connect(zaloha, &DailyBackup::finished, [&] { skoncila = true; });
        zaloha->wait();
        QCoreApplication::sendPostedEvents(zaloha);
        QObject::disconnect(spojenie);
        return skoncila;
    }

    QList<QDate> dni() const { return BackupFolder::dailyCopies(dir.path("zalohy")); }

    // The window started again on a catalogue large enough that a copy takes a while.
    void spustiSVelkymKatalogom()
    {
        std::vector<Hudba> vela;
        for (int i = 0; i < 20000; ++i)
            vela.push_back(TovarNaPredaj(QStringLiteral("Interpret %1").arg(i),
                                         QStringLiteral("Album %1").arg(i), 5, 10));
        form.reset();
        dir.write("tovar.dtb", SuborTovaru(vela));
        spusti();
    }
};

TEST_F(DailyCopy, IsMadeOnceADayAndTheLastSevenDaysAreKept)
{
    ASSERT_TRUE(QDir().mkpath(dir.path("zalohy")));
    dir.write("zalohy/poznamka.txt", "moje");
    dir.write("zalohy/tovar-2024-05-01-0900.dtb", "ručná");

    const QByteArray tovar = dir.read("tovar.dtb");
    const QByteArray nakupy = dir.read("nakupy.dtb");
    ASSERT_TRUE(zalohuj());
    EXPECT_EQ(dir.read("zalohy/tovar-2024-05-15.dtb"), tovar);
    EXPECT_EQ(dir.read("zalohy/nakupy-2024-05-15.dtb"), nakupy);

    // Once a day: a later start on the same day copies nothing anew.
    zmenDatabazy();
    EXPECT_FALSE(zalohuj());
    EXPECT_EQ(dir.read("zalohy/tovar-2024-05-15.dtb"), tovar);

    for (int den = 16; den <= 24; ++den) {
        Clock::set(QDateTime(QDate(2024, 5, den), QTime(8, 30)));
        ASSERT_TRUE(zalohuj()) << den;
    }
    QList<QDate> ocakavane;
    for (int den = 24; den >= 18; --den)
        ocakavane.append(QDate(2024, 5, den));
    EXPECT_EQ(dni(), ocakavane);
    EXPECT_EQ(dir.read("zalohy/tovar-2024-05-24.dtb"), dir.read("tovar.dtb"));
    EXPECT_EQ(dir.read("zalohy/nakupy-2024-05-24.dtb"), dir.read("nakupy.dtb"));
    EXPECT_EQ(dir.read("zalohy/poznamka.txt"), "moje");
    EXPECT_EQ(dir.read("zalohy/tovar-2024-05-01-0900.dtb"), "ručná");
    EXPECT_EQ(dialogs.shown.size(), 1u) << "only the deletion's question";
}

// The copy runs while the pages go on writing: it holds the files as they were when it began,
// whether the writes come before it has read anything or between its reads. Its file is opened
// before it reads, and written a piece at a time between its reads (the catalogue is longer than
// one piece).
TEST_F(DailyCopy, HoldsTheFilesAsTheyWereWhenItBegan)
{
    struct Pripad {
        const char* nazov;
        FailingFileSystem::Step krok;
    };
    const Pripad pripady[] = {
        {"BeforeItsFirstRead", FailingFileSystem::Step::Open},
        {"BetweenItsReads", FailingFileSystem::Step::Write},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazov);
        QDir(dir.path("zalohy")).removeRecursively();
        spustiSVelkymKatalogom();
        const QByteArray tovar = dir.read("tovar.dtb");
        const QByteArray nakupy = dir.read("nakupy.dtb");

        // The copy of the goods file waits there until the pages have written.
        Gate brana;
        std::atomic<bool> prisla{false};
        FailingFileSystem pozor([&](FailingFileSystem::Step krok, const QString& cesta) {
            if (krok == p.krok && !NaOknovomVlakne() && cesta.contains("/zalohy/tovar-") &&
                platform::NewFile::isTemporary(QFileInfo(cesta).fileName()) && !prisla.exchange(true))
                brana.arrive();
            return 0;
        });
        form->ZalohujDenne();
        auto* zaloha = form->findChild<DailyBackup*>();
        ASSERT_TRUE(zaloha);
        // However the case ends, the copy ends before what it may use.
        const auto nakoniec = qScopeGuard([&] {
            brana.open();
            zaloha->wait();
        });
        ASSERT_TRUE(brana.awaitArrival()) << "the copy never came to its file";

        // Albums deleted all over the file, and one sold: a changed album and a new purchase.
        for (int riadok : {19990, 10000, 5000, 1}) {
            itemViews::clickRow(ui->ListBoxZoznamTovaru, riadok);
            dialogs.answerNext(Dialogs::Answer::Yes);
            ui->ButtonZmazTovar->click();
        }
        zmenDatabazy();
        ASSERT_NE(dir.read("tovar.dtb"), tovar);
        ASSERT_NE(dir.read("nakupy.dtb"), nakupy);
        brana.open();
        zaloha->wait();
        EXPECT_EQ(dir.read("zalohy/tovar-2024-05-15.dtb"), tovar);
        EXPECT_EQ(dir.read("zalohy/nakupy-2024-05-15.dtb"), nakupy);
    }
}

TEST_F(DailyCopy, AFailureIsToldOnce)
{
    dir.write("zalohy", "nie priečinok");
    ASSERT_TRUE(zalohuj());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(posledna().icon, Dialogs::Icon::Warning);
    EXPECT_EQ(posledna().title, "Automatická záloha");
    EXPECT_TRUE(posledna().text.contains("zalohy")) << posledna().text.toStdString();
}

// The window closes while the copy has written a part of it: the copy stops, and the part goes.
TEST_F(DailyCopy, ClosingTheWindowStopsACopyAndLeavesNoPart)
{
    spustiSVelkymKatalogom();
    // The copy waits at its first write until the closing window asks it to stop.
    std::promise<void> uprostred;
    std::atomic<bool> prisla{false};
    std::atomic<bool> poziadana{false};
    FailingFileSystem pozor([&](FailingFileSystem::Step krok, const QString& cesta) {
        if (krok == FailingFileSystem::Step::Write && !NaOknovomVlakne() && cesta.contains("/zalohy/") &&
            !prisla.exchange(true)) {
            uprostred.set_value();
            poziadana = awaitHere([] { return QThread::currentThread()->isInterruptionRequested(); });
        }
        return 0;
    });
    form->ZalohujDenne();
    ASSERT_TRUE(form->findChild<DailyBackup*>());
    ASSERT_EQ(uprostred.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << "the copy never wrote";
    ASSERT_FALSE(dir.entries("zalohy").isEmpty());
    form.reset();
    EXPECT_TRUE(poziadana) << "the window closed without asking the copy to stop";
    EXPECT_TRUE(dir.entries("zalohy").isEmpty()) << dir.entries("zalohy").join(' ').toStdString();
}

// What a backup is read from and written to is never touched on the window's thread: it goes on
// drawing and taking events meanwhile.
TEST_F(Backups, BackupsAreReadAndWrittenOnAThreadOfTheirOwn)
{
    ASSERT_TRUE(QDir().mkdir(dir.path("zaloha")));
    std::mutex zamok;
    int kroky = 0;
    int naOknovom = 0;
    FailingFileSystem pozor([&](FailingFileSystem::Step, const QString& cesta) {
        if (cesta.contains("/zaloha/") || cesta.contains("/.obnova-")) {
            const std::lock_guard lock(zamok);
            ++kroky;
            naOknovom += NaOknovomVlakne();
        }
        return 0;
    });
    subory.answerNext(dir.path("zaloha"));
    ui->Zalohovatdatabazy->trigger();
    ASSERT_EQ(posledna().icon, Dialogs::Icon::Information) << posledna().text.toStdString();
    subory.answerNext(dir.path("zaloha/tovar-2024-05-15-1200.dtb"));
    dialogs.answerNext(Dialogs::Answer::Yes);
    ui->Obnovitzozalohy->trigger();
    ASSERT_EQ(posledna().icon, Dialogs::Icon::Information) << posledna().text.toStdString();
    EXPECT_GT(kroky, 10);
    EXPECT_EQ(naOknovom, 0);
}

TEST_F(Backups, CancellingABackupLeavesNoPartOfIt)
{
    ASSERT_TRUE(QDir().mkdir(dir.path("zaloha")));
    const QByteArray tovar = dir.read("tovar.dtb");
    const QByteArray nakupy = dir.read("nakupy.dtb");
    bool zrusene = false;
    FailingFileSystem zrus([&](FailingFileSystem::Step krok, const QString& cesta) {
        if (krok == FailingFileSystem::Step::Write && cesta.contains("/zaloha/") && !zrusene)
            zrusene = ZrusPracu();
        return 0;
    });
    subory.answerNext(dir.path("zaloha"));
    ui->Zalohovatdatabazy->trigger();
    EXPECT_TRUE(zrusene) << "no \"Zrušiť\" to click while the copy was written";
    EXPECT_TRUE(dir.entries("zaloha").isEmpty()) << dir.entries("zaloha").join(' ').toStdString();
    // The user asked for it: nothing to tell.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(dir.read("tovar.dtb"), tovar);
    EXPECT_EQ(dir.read("nakupy.dtb"), nakupy);
    // The window works on.
    zmenDatabazy();
}

TEST_F(Backups, CancellingARestoreReplacesNothing)
{
    ASSERT_TRUE(QDir().mkdir(dir.path("zaloha")));
    subory.answerNext(dir.path("zaloha"));
    ui->Zalohovatdatabazy->trigger();
    zmenDatabazy();
    const QByteArray tovar = dir.read("tovar.dtb");
    const QByteArray nakupy = dir.read("nakupy.dtb");
    const QStringList predtym = dir.entries();
    const QStringList albumyPredtym = albumy();
    const auto pred = dialogs.shown.size();
    bool zrusene = false;
    FailingFileSystem zrus([&](FailingFileSystem::Step krok, const QString& cesta) {
        if (krok == FailingFileSystem::Step::Write && cesta.contains("/.obnova-") && !zrusene)
            zrusene = ZrusPracu();
        return 0;
    });
    subory.answerNext(dir.path("zaloha/tovar-2024-05-15-1200.dtb"));
    dialogs.answerNext(Dialogs::Answer::Yes);
    ui->Obnovitzozalohy->trigger();
    EXPECT_TRUE(zrusene) << "no \"Zrušiť\" to click while the backup was copied";
    ASSERT_EQ(dialogs.shown.size(), pred + 1) << "the question only";
    EXPECT_EQ(dir.read("tovar.dtb"), tovar);
    EXPECT_EQ(dir.read("nakupy.dtb"), nakupy);
    EXPECT_EQ(dir.entries(), predtym);
    EXPECT_EQ(albumy(), albumyPredtym);
    zmenDatabazy();
}

// A "Zrušiť" that comes once the copy is whole, while it is put on the disk and named, stops
// nothing: the backup is there, and told as any other.
TEST_F(Backups, ZrusitAfterTheLastStepOfABackupLeavesItWholeAndTold)
{
    ASSERT_TRUE(QDir().mkdir(dir.path("zaloha")));
    const QByteArray tovar = dir.read("tovar.dtb");
    const QByteArray nakupy = dir.read("nakupy.dtb");
    bool zrusene = false;
    FailingFileSystem zrus([&](FailingFileSystem::Step krok, const QString& cesta) {
        if (krok == FailingFileSystem::Step::Flush && cesta.contains("/zaloha/nakupy-") && !zrusene)
            zrusene = ZrusPracu();
        return 0;
    });
    subory.answerNext(dir.path("zaloha"));
    ui->Zalohovatdatabazy->trigger();
    EXPECT_TRUE(zrusene) << "no \"Zrušiť\" to click while the copy was put on the disk";
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(posledna().icon, Dialogs::Icon::Information) << posledna().text.toStdString();
    EXPECT_TRUE(posledna().text.contains("tovar-2024-05-15-1200.dtb")) << posledna().text.toStdString();
    EXPECT_EQ(dir.read("zaloha/tovar-2024-05-15-1200.dtb"), tovar);
    EXPECT_EQ(dir.read("zaloha/nakupy-2024-05-15-1200.dtb"), nakupy);
}

// Not regular files: refused at once with the reason, before they could be opened.
TEST_F(Backups, ABackupThatIsNoFileIsRefusedAtOnce)
{
    struct Pripad {
        const char* nazov;
        std::function<bool(const QString& tovar, const QString& nakupy)> priprav;
        const char* dovod;
    };
    const auto subor = [](const QString& cesta) {
        QFile f(cesta);
        return f.open(QIODevice::WriteOnly) && f.write("NAKUP" + ZaznamPrikladuNakupu()) > 0;
    };
    const Pripad pripady[] = {
        {"GoodsAPipe",
         [&](const QString& t, const QString& n) {
             return ::mkfifo(QFile::encodeName(t), 0600) == 0 && subor(n);
         },
         "pomenovaná rúra"},
        {"PurchasesAPipe",
         [&](const QString& t, const QString& n) {
             QFile f(t);
             return f.open(QIODevice::WriteOnly) && f.write("TOVAR" + ZaznamPrikladuTovaru()) > 0 &&
                    ::mkfifo(QFile::encodeName(n), 0600) == 0;
         },
         "pomenovaná rúra"},
        {"GoodsAFolder", [&](const QString& t, const QString& n) { return QDir().mkdir(t) && subor(n); },
         "na mieste súboru je priečinok"},
    };
    const QByteArray tovar = dir.read("tovar.dtb");
    const QByteArray nakupy = dir.read("nakupy.dtb");
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazov);
        QDir(dir.path("zaloha")).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(dir.path("zaloha")));
        ASSERT_TRUE(p.priprav(dir.path("zaloha/tovar-1.dtb"), dir.path("zaloha/nakupy-1.dtb")));
        subory.answerNext(dir.path("zaloha/tovar-1.dtb"));
        dialogs.answerNext(Dialogs::Answer::Yes);
        ui->Obnovitzozalohy->trigger();
        EXPECT_EQ(posledna().icon, Dialogs::Icon::Error);
        EXPECT_TRUE(posledna().text.contains(QString::fromUtf8(p.dovod))) << posledna().text.toStdString();
        EXPECT_FALSE(posledna().text.contains("directory") || posledna().text.contains("file"))
            << posledna().text.toStdString();
        EXPECT_EQ(dir.read("tovar.dtb"), tovar);
        EXPECT_EQ(dir.read("nakupy.dtb"), nakupy);
        EXPECT_EQ(dir.entries(), (QStringList{"nakupy.dtb", "tovar.dtb", "zaloha"}));
    }
}

// A name in the chosen folder that leads elsewhere is never written through: the backup takes
// names of its own.
TEST_F(Backups, ALinkInTheChosenFolderIsNeverFollowed)
{
    ASSERT_TRUE(QDir().mkdir(dir.path("zaloha")));
    QTemporaryDir inde;
    const QString mimo = QDir(inde.path()).filePath("novy.txt");
    ASSERT_TRUE(QFile::link(mimo, dir.path("zaloha/tovar-2024-05-15-1200.dtb")));
    subory.answerNext(dir.path("zaloha"));
    ui->Zalohovatdatabazy->trigger();
    EXPECT_EQ(posledna().icon, Dialogs::Icon::Information) << posledna().text.toStdString();
    EXPECT_TRUE(posledna().text.contains("tovar-2024-05-15-1200-2.dtb")) << posledna().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(mimo));
    EXPECT_TRUE(QFileInfo(dir.path("zaloha/tovar-2024-05-15-1200.dtb")).isSymLink());
    EXPECT_EQ(dir.read("zaloha/tovar-2024-05-15-1200-2.dtb"), dir.read("tovar.dtb"));
}

// A restore ended part way (here the power went once the goods file had taken its place) is
// completed at the next start, which says so.
TEST_F(Backups, TheStartAfterAnInterruptedRestoreSaysWhatItFound)
{
    ASSERT_TRUE(QDir().mkdir(dir.path("zaloha")));
    const QByteArray tovar = dir.read("tovar.dtb");
    const QByteArray nakupy = dir.read("nakupy.dtb");
    subory.answerNext(dir.path("zaloha"));
    ui->Zalohovatdatabazy->trigger();
    zmenDatabazy();
    ui.reset();
    form.reset();
    {
        DatabazaTovaru t;
        DatabazaNakupov n;
        ASSERT_TRUE(t.open() && n.open());
        ASSERT_TRUE(t.Nacitaj() && n.Nacitaj());
        bool vypadok = false;
        FailingFileSystem prud([&](FailingFileSystem::Step krok, const QString& cesta) {
            vypadok = vypadok || (krok == FailingFileSystem::Step::Rename && cesta.endsWith("/nakupy.dtb") &&
                                  !cesta.contains("/.obnova-"));
            return vypadok ? EIO : 0;
        });
        BackupRestore obnova(t, n);
        ASSERT_TRUE(obnova.prepare(dir.path("zaloha/tovar-2024-05-15-1200.dtb"),
                                   dir.path("zaloha/nakupy-2024-05-15-1200.dtb")));
        ASSERT_FALSE(obnova.replace("pred-obnovou-2024-05-15-1300"));
        ASSERT_EQ(dir.read("tovar.dtb"), tovar);
        ASSERT_NE(dir.read("nakupy.dtb"), nakupy);
    }
    dialogs.shown.clear();
    spusti();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Information);
    EXPECT_TRUE(dialogs.shown[0].text.contains("databázy sú zo zálohy"))
        << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown[0].text.contains("tovar-pred-obnovou-2024-05-15-1300.dtb"))
        << dialogs.shown[0].text.toStdString();
    EXPECT_EQ(dir.read("nakupy.dtb"), nakupy);
    EXPECT_EQ(albumy(), (QStringList{"Elán - Hodina slovenčiny", "Hex - Tri", "Žlté Ploty - Čierne ovce"}));
}

// Names of today's copy that are taken by something that is no file: the day's copy says why, in
// Slovak, and writes nothing there or where a link leads.
TEST_F(DailyCopy, TodaysNamesTakenByNoFileAreTold)
{
    QTemporaryDir inde;
    const QString cudzi = QDir(inde.path()).filePath("cudzi.txt");
    const QString novy = QDir(inde.path()).filePath("novy.txt");
    {
        QFile f(cudzi);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("cudzí") > 0);
    }
    struct Pripad {
        const char* nazov;
        std::function<bool()> priprav;
        const char* dovod;
    };
    const Pripad pripady[] = {
        {"BothFolders",
         [&] {
             return QDir().mkpath(dir.path("zalohy/tovar-2024-05-15.dtb")) &&
                    QDir().mkpath(dir.path("zalohy/nakupy-2024-05-15.dtb"));
         },
         "je priečinok"},
        {"OneFolder", [&] { return QDir().mkpath(dir.path("zalohy/tovar-2024-05-15.dtb")); }, "je priečinok"},
        {"Links",
         [&] {
             return QDir().mkpath(dir.path("zalohy")) &&
                    QFile::link(cudzi, dir.path("zalohy/tovar-2024-05-15.dtb")) &&
                    QFile::link(novy, dir.path("zalohy/nakupy-2024-05-15.dtb"));
         },
         "symbolický odkaz"},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazov);
        QDir(dir.path("zalohy")).removeRecursively();
        ASSERT_TRUE(p.priprav());
        dialogs.shown.clear();
        ASSERT_TRUE(zalohuj());
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(posledna().icon, Dialogs::Icon::Warning);
        EXPECT_TRUE(posledna().text.contains(QString::fromUtf8(p.dovod))) << posledna().text.toStdString();
        EXPECT_FALSE(posledna().text.contains("directory") || posledna().text.contains("Filename"))
            << posledna().text.toStdString();
        EXPECT_FALSE(BackupFolder::hasDailyCopy(dir.path("zalohy"), Teraz.date()));
    }
    QFile f(cudzi);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "cudzí");
    EXPECT_FALSE(QFileInfo::exists(novy));
}

// Copies dated after today (a clock that was wrong) push no real copy out; they are told once.
TEST_F(DailyCopy, CopiesFromTheFutureAreKeptAndToldOnce)
{
    ASSERT_TRUE(QDir().mkpath(dir.path("zalohy")));
    QList<QDate> buduce;
    for (int rok = 2030; rok <= 2035; ++rok)
        buduce.append(QDate(rok, 1, 1));
    QList<QDate> minule;
    for (int i = 1; i <= 8; ++i)
        minule.append(Teraz.date().addDays(-i));
    for (const QDate& den : buduce + minule) {
        dir.write("zalohy/" + BackupFolder::goodsName(BackupFolder::dayStamp(den)), "x");
        dir.write("zalohy/" + BackupFolder::purchasesName(BackupFolder::dayStamp(den)), "x");
    }
    ASSERT_TRUE(zalohuj());
    QList<QDate> ocakavane = buduce;
    std::reverse(ocakavane.begin(), ocakavane.end());
    ocakavane.append(Teraz.date());
    ocakavane.append(minule.first(6));
    EXPECT_EQ(dni(), ocakavane);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(posledna().icon, Dialogs::Icon::Information);
    EXPECT_TRUE(posledna().text.contains("1. 1. 2030")) << posledna().text.toStdString();
    EXPECT_TRUE(posledna().text.contains("1. 1. 2035")) << posledna().text.toStdString();

    // The next day's copy does not tell them again.
    Clock::set(Teraz.addDays(1));
    ASSERT_TRUE(zalohuj());
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dni().contains(QDate(2035, 1, 1)));
}

// Databases that are links to another folder: the program works there, and a cleanup and a
// restore leave the links leading to the files every confirmed change went to.
class LinkedDatabases : public Backups {
protected:
    void SetUp() override
    {
        Clock::set(Teraz);
        const QDir tam(inde.path());
        for (const char* nazov : {"tovar.dtb", "nakupy.dtb"}) {
            ASSERT_TRUE(QFile::link(tam.filePath(nazov), dir.path(nazov)));
        }
        QFile t(tam.filePath("tovar.dtb"));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(SuborTovaru(
            {TovarNaPredaj("Elán", "Hodina slovenčiny", 10, 120), TovarNaPredaj("Hex", "Tri", 7, 80)}));
        t.close();
        QFile n(tam.filePath("nakupy.dtb"));
        ASSERT_TRUE(n.open(QIODevice::WriteOnly));
        n.write(SuborNakupov({{QDateTime(QDate(2024, 5, 2), QTime(9, 7, 5)), {{"Hex - Tri", 2, 80}}}}));
        n.close();
        spusti();
    }
    QByteArray tam(const QString& nazov) const
    {
        QFile f(QDir(inde.path()).filePath(nazov));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void odkazyPlatia()
    {
        for (const char* nazov : {"tovar.dtb", "nakupy.dtb"}) {
            EXPECT_TRUE(QFileInfo(dir.path(nazov)).isSymLink()) << nazov;
            EXPECT_EQ(dir.read(nazov), tam(nazov)) << nazov;
        }
    }
    QTemporaryDir inde;
};

TEST_F(LinkedDatabases, ACleanupAndARestoreKeepTheLinksAndTheirFiles)
{
    ASSERT_TRUE(QDir().mkdir(dir.path("zaloha")));
    subory.answerNext(dir.path("zaloha"));
    ui->Zalohovatdatabazy->trigger();
    zmenDatabazy();
    odkazyPlatia();
    const QByteArray tovarPredCistenim = tam("tovar.dtb");

    ui->Vycistitdatabazu->trigger();
    EXPECT_EQ(posledna().text, "Databáza tovaru je vyčistená!");
    odkazyPlatia();
    EXPECT_EQ(tam("tovar.old"), tovarPredCistenim);
    EXPECT_FALSE(dir.exists("tovar.old"));
    const QByteArray tovarPredObnovou = tam("tovar.dtb");
    const QByteArray nakupyPredObnovou = tam("nakupy.dtb");

    subory.answerNext(dir.path("zaloha/tovar-2024-05-15-1200.dtb"));
    dialogs.answerNext(Dialogs::Answer::Yes);
    ui->Obnovitzozalohy->trigger();
    EXPECT_EQ(posledna().icon, Dialogs::Icon::Information) << posledna().text.toStdString();
    odkazyPlatia();
    EXPECT_EQ(tam("tovar.dtb"), dir.read("zaloha/tovar-2024-05-15-1200.dtb"));
    EXPECT_EQ(tam("tovar-pred-obnovou-2024-05-15-1200.dtb"), tovarPredObnovou);
    EXPECT_EQ(tam("nakupy-pred-obnovou-2024-05-15-1200.dtb"), nakupyPredObnovou);

    // What is confirmed after it goes where the links lead.
    zmenDatabazy();
    odkazyPlatia();
    EXPECT_NE(tam("nakupy.dtb"), dir.read("zaloha/nakupy-2024-05-15-1200.dtb"));
    spusti();
    EXPECT_EQ(form->DajOddelenie().Nakupy().size(), 2u);
}

} // namespace
