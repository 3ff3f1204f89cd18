#include "ui/Main.h"

#include "ShownMainWindow.h"

#include "FailingFileSystem.h"
#include "ItemViews.h"
#include "SalesSupport.h"
#include "ScriptedDialogs.h"
#include "ScriptedFileChoices.h"
#include "WorkDir.h"
#include "platform/Clock.h"
#include "platform/LockedFile.h"
#include "storage/BackupFolder.h"
#include "ui/DailyBackup.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

using platform::Clock;
using platform::Dialogs;

const QDateTime Teraz(QDate(2024, 5, 15), QTime(12, 0));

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

    FailingFileSystem chyby([](FailingFileSystem::Step krok, const QString& cesta) {
        return krok == FailingFileSystem::Step::Rename && cesta.endsWith("/nakupy.dtb") ? EIO : 0;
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
    // Starts the day's copy now and waits for it; false when none was started.
    bool zalohuj()
    {
        form->ZalohujDenne();
        auto* zaloha = form->findChild<DailyBackup*>();
        if (!zaloha || !zaloha->isRunning())
            return false;
        bool hotovo = false;
        const auto spojenie = QObject::connect(zaloha, &DailyBackup::finished, [&] { hotovo = true; });
        zaloha->wait();
        EXPECT_TRUE(QTest::qWaitFor([&] { return hotovo; }));
        QObject::disconnect(spojenie);
        return true;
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
// however the writes fall between its reads.
TEST_F(DailyCopy, HoldsTheFilesAsTheyWereWhenItBegan)
{
    spustiSVelkymKatalogom();
    const QByteArray tovar = dir.read("tovar.dtb");
    const QByteArray nakupy = dir.read("nakupy.dtb");

    form->ZalohujDenne();
    auto* zaloha = form->findChild<DailyBackup*>();
    ASSERT_TRUE(zaloha && zaloha->isRunning());
    // Albums deleted all over the file, and one sold: a changed album and a new purchase.
    for (int riadok : {19990, 10000, 5000, 1}) {
        itemViews::clickRow(ui->ListBoxZoznamTovaru, riadok);
        dialogs.answerNext(Dialogs::Answer::Yes);
        ui->ButtonZmazTovar->click();
    }
    zmenDatabazy();
    ASSERT_NE(dir.read("tovar.dtb"), tovar);
    ASSERT_NE(dir.read("nakupy.dtb"), nakupy);
    zaloha->wait();
    EXPECT_EQ(dir.read("zalohy/tovar-2024-05-15.dtb"), tovar);
    EXPECT_EQ(dir.read("zalohy/nakupy-2024-05-15.dtb"), nakupy);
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

TEST_F(DailyCopy, ClosingTheWindowStopsACopyAndLeavesNoPart)
{
    spustiSVelkymKatalogom();
    form->ZalohujDenne();
    const auto* zaloha = form->findChild<DailyBackup*>();
    ASSERT_TRUE(zaloha && zaloha->isRunning());
    form.reset();
    // Either the copy was complete before the end, or nothing of it is there.
    const QStringList zostalo = dir.entries("zalohy");
    EXPECT_TRUE(zostalo.isEmpty() ||
                zostalo == (QStringList{"nakupy-2024-05-15.dtb", "tovar-2024-05-15.dtb"}))
        << zostalo.join(' ').toStdString();
}

} // namespace
