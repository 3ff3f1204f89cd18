#include "ui/Main.h"

#include "MainWindowControls.h"

#include "FailingFileSystem.h"
#include "ItemViews.h"
#include "ScriptedDialogs.h"
#include "TestGoods.h"
#include "WorkDir.h"
#include "platform/LockedFile.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace {

using Icon = platform::Dialogs::Icon;
using Answer = platform::Dialogs::Answer;

// What the user sees while a long operation runs: whether the cursor is busy, and the label of
// the progress dialog that is ready to appear (empty when there is none).
struct AtWork {
    bool busy = false;
    QString progress;

    void look()
    {
        busy =
            QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* dialog = qobject_cast<QProgressDialog*>(w))
                progress = dialog->labelText();
    }
};

bool anyProgressDialog()
{
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<QProgressDialog*>(w))
            return true;
    return false;
}

// The example item `count` times: each record is ZaznamPrikladuTovaru().
std::vector<Hudba> examples(int count)
{
    return std::vector<Hudba>(std::size_t(count), TestGoods{}.build());
}

// The file with its record at `index` marked deleted.
QByteArray deleted(const QByteArray& file, int index)
{
    return markedDeleted(file, 5 + index * ZaznamPrikladuTovaru().size());
}

// The window shown and active, so that clicks and focus reach it as a user's do.
void zobraz(TMainForm& form)
{
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

// The album at the top of the goods list opened for a change and written back as it is, as a
// user does it: its record is marked deleted and the same record appended.
void zapisPrvyAlbumZnova(TMainForm& form)
{
    zobraz(form);
    const MainWindowControls ui(form);
    itemViews::clickRow(ui.ListBoxZoznamTovaru, 0);
    QTest::mouseClick(ui.ButtonUpravit, Qt::LeftButton);
    ASSERT_EQ(ui.PageControl->currentWidget(), ui.TabSheetUdajeoTovare);
    QTest::mouseClick(ui.ButtonUpravZapis, Qt::LeftButton);
}

// The cleanup from the menu, with every step on the files passed to `krok` first.
void vycisti(TMainForm& form, FailingFileSystem::Rule krok)
{
    FailingFileSystem subory(std::move(krok));
    MainWindowControls(form).Vycistitdatabazu->trigger();
}

class Startup : public ::testing::Test {
protected:
    WorkDir dir;
    ScriptedDialogs dialogs;
};

TEST_F(Startup, EmptyDirectoryGetsBothHeaders)
{
    {
        TMainForm form;
        ASSERT_TRUE(form.Spustene());
        EXPECT_TRUE(form.DajOddelenie().Tovary().empty());
        EXPECT_TRUE(form.DajOddelenie().Nakupy().empty());
    }
    EXPECT_EQ(dir.read("tovar.dtb"), QByteArray("TOVAR"));
    EXPECT_EQ(dir.read("nakupy.dtb"), QByteArray("NAKUP"));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Startup, LoadsGoodsAndPurchasesAndSelectsTheFirstItem)
{
    dir.write("tovar.dtb", SuborTovaru(examples(2)));
    dir.write("nakupy.dtb", "NAKUP" + ZaznamPrikladuNakupu());
    TMainForm form;
    ASSERT_TRUE(form.Spustene());
    EXPECT_EQ(form.DajOddelenie().Tovary().size(), 2u);
    EXPECT_EQ(form.DajOddelenie().Tovary()[0]->DajNazov(), QStringLiteral("AB - C"));
    ASSERT_EQ(form.DajOddelenie().Nakupy().size(), 1u);
    EXPECT_EQ(form.DajOddelenie().Nakupy()[0]->DajCenuCelkom(), 240.0f);
    EXPECT_EQ(form.DajIndexTovaru(), 0);
}

struct FatalCase {
    const char* name;
    QByteArray goods;
    QByteArray purchases;
    const char* message;
    const char* reason; // found in the line below the message
};

// A message of a failure: its fixed text as the first line, the reason as the second.
void expectMessageWithReason(const QString& shown, const char* message, const QString& reason)
{
    const QStringList lines = shown.split(QLatin1Char('\n'));
    EXPECT_EQ(lines[0], QString::fromUtf8(message));
    ASSERT_EQ(lines.size(), 2) << shown.toStdString();
    EXPECT_TRUE(lines[1].contains(reason)) << lines[1].toStdString();
}

void PrintTo(const FatalCase& c, std::ostream* os)
{
    *os << c.name;
}

class FatalStartup : public ::testing::TestWithParam<FatalCase> {
protected:
    WorkDir dir;
    ScriptedDialogs dialogs;
};

TEST_P(FatalStartup, ShowsOneMessageAndLoadsNothingAfterIt)
{
    const FatalCase& c = GetParam();
    dir.write("tovar.dtb", c.goods);
    if (!c.purchases.isNull())
        dir.write("nakupy.dtb", c.purchases);
    {
        TMainForm form;
        EXPECT_FALSE(form.Spustene());
        EXPECT_FALSE(form.isVisible());
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].icon, Icon::Error);
        EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Chyba"));
        expectMessageWithReason(dialogs.shown[0].text, c.message, QString::fromUtf8(c.reason));
        // A goods file stopped the start before any purchase was read.
        if (QString::fromUtf8(c.message).contains("TOVAR")) {
            EXPECT_TRUE(form.DajOddelenie().Nakupy().empty());
        }
    }
    // Nothing is written to a file whose header is wrong.
    EXPECT_EQ(dir.read("tovar.dtb"), c.goods);
    if (!c.purchases.isNull()) {
        EXPECT_EQ(dir.read("nakupy.dtb"), c.purchases);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FatalStartup,
    ::testing::Values(
        FatalCase{"GoodsHeaderWrong", "TOVAX" + ZaznamPrikladuTovaru(), "NAKUP" + ZaznamPrikladuNakupu(),
                  "Chyba pri čítaní z databázy TOVAR!", "„tovar.dtb“ nezačína hlavičkou „TOVAR“"},
        FatalCase{"GoodsHeaderLowerCase",
                  "tovar",
                  {},
                  "Chyba pri čítaní z databázy TOVAR!",
                  "„tovar.dtb“ nezačína hlavičkou „TOVAR“"},
        FatalCase{"GoodsShorterThanHeader",
                  "TOX",
                  {},
                  "Chyba pri čítaní z databázy TOVAR!",
                  "„tovar.dtb“ nezačína hlavičkou „TOVAR“"},
        FatalCase{"PurchasesHeaderWrong", SuborTovaru(examples(1)), "NAKUX",
                  "Chyba pri čítaní z databázy NAKUP!", "„nakupy.dtb“ nezačína hlavičkou „NAKUP“"},
        FatalCase{"PurchasesShorterThanHeader", SuborTovaru(examples(1)), "n",
                  "Chyba pri čítaní z databázy NAKUP!", "„nakupy.dtb“ nezačína hlavičkou „NAKUP“"}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

TEST_F(Startup, UnopenableDatabaseIsFatal)
{
    ASSERT_TRUE(QDir(dir.path(".")).mkdir("nakupy.dtb")); // a directory cannot be opened as the file
    TMainForm form;
    EXPECT_FALSE(form.Spustene());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    expectMessageWithReason(dialogs.shown[0].text, "Nepodarilo sa otvoriť databázy programu!",
                            QStringLiteral("„nakupy.dtb“: %1").arg(platform::systemErrorText(EISDIR)));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Chyba"));
}

TEST_F(Startup, ANewFileThatGetsNoHeaderIsFatalWithTheReason)
{
    const QByteArray purchases = "NAKUP" + ZaznamPrikladuNakupu();
    dir.write("nakupy.dtb", purchases);
    {
        FailingFileSystem fullDisk([](FailingFileSystem::Step step, const QString&) {
            return step == FailingFileSystem::Step::Write ? ENOSPC : 0;
        });
        TMainForm form;
        EXPECT_FALSE(form.Spustene());
    }
    ASSERT_EQ(dialogs.shown.size(), 1u);
    expectMessageWithReason(dialogs.shown[0].text, "Nepodarilo sa otvoriť databázy programu!",
                            QStringLiteral("„tovar.dtb“: %1").arg(platform::systemErrorText(ENOSPC)));
    EXPECT_EQ(dir.read("nakupy.dtb"), purchases);
}

TEST_F(Startup, SecondCopyIsRefusedWhileTheFirstWorksOn)
{
    dir.write("tovar.dtb", SuborTovaru(examples(1)));
    TMainForm first;
    ASSERT_TRUE(first.Spustene());
    {
        TMainForm second;
        EXPECT_FALSE(second.Spustene());
        ASSERT_EQ(dialogs.shown.size(), 1u);
        expectMessageWithReason(
            dialogs.shown[0].text, "Nepodarilo sa otvoriť databázy programu!",
            QStringLiteral("„tovar.dtb“: %1").arg(platform::systemErrorText(EWOULDBLOCK)));
    }
    // The first copy still stores goods after the second gave up.
    zapisPrvyAlbumZnova(first);
    EXPECT_EQ(dir.read("tovar.dtb"), deleted(SuborTovaru(examples(1)), 0) + ZaznamPrikladuTovaru());
}

TEST_F(Startup, TornLastRecordIsRepairedIntoASideFile)
{
    const QByteArray torn = ZaznamPrikladuTovaru().left(20);
    dir.write("tovar.dtb", SuborTovaru(examples(2)) + torn);
    dialogs.answerNext(Answer::Yes);
    {
        TMainForm form;
        ASSERT_TRUE(form.Spustene());
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].icon, Icon::Question);
        // The repair cuts the file: Enter declines it.
        EXPECT_EQ(dialogs.shown[0].buttons, platform::Dialogs::Buttons::YesNoDefaultNo);
        EXPECT_TRUE(dialogs.shown[0].text.contains("tovar.dtb"));
        EXPECT_TRUE(dialogs.shown[0].text.contains(QString::number(SuborTovaru(examples(2)).size())));
        EXPECT_EQ(form.DajOddelenie().Tovary().size(), 2u);
    }
    EXPECT_EQ(dir.read("tovar.dtb"), SuborTovaru(examples(2)));
    const QStringList side = QDir(dir.path(".")).entryList({"tovar.dtb.*"}, QDir::Files);
    ASSERT_EQ(side.size(), 1);
    EXPECT_EQ(dir.read(side[0]), torn);
}

TEST_F(Startup, TheRepairRunsUnderABusyCursorWithItsProgress)
{
    const QByteArray torn = ZaznamPrikladuTovaru().left(20);
    dir.write("tovar.dtb", SuborTovaru(examples(2)) + torn);
    dialogs.answerNext(Answer::Yes);
    AtWork seen;
    {
        // Looked at while the damaged part is written aside.
        FailingFileSystem watch([&](FailingFileSystem::Step step, const QString& path) {
            if (step == FailingFileSystem::Step::Write && path.contains("poskodene"))
                seen.look();
            return 0;
        });
        TMainForm form;
        ASSERT_TRUE(form.Spustene());
        EXPECT_FALSE(anyProgressDialog());
    }
    EXPECT_TRUE(seen.busy);
    EXPECT_EQ(seen.progress, QStringLiteral("Opravuje sa databáza „tovar.dtb“…"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_FALSE(dialogs.shown[0].busyCursor) << "the question comes before the work";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dir.read("tovar.dtb"), SuborTovaru(examples(2)));
}

TEST_F(Startup, DecliningTheRepairEndsWithTheFileUntouched)
{
    const QByteArray damaged = SuborTovaru(examples(1)) + hexBytes("ff ff 00 00 00");
    dir.write("tovar.dtb", damaged);
    dialogs.answerNext(Answer::No);
    {
        TMainForm form;
        EXPECT_FALSE(form.Spustene());
        EXPECT_EQ(dialogs.shown.size(), 1u);
    }
    EXPECT_EQ(dir.read("tovar.dtb"), damaged);
    EXPECT_TRUE(QDir(dir.path(".")).entryList({"tovar.dtb.*"}, QDir::Files).isEmpty());
}

TEST_F(Startup, DamagedPurchasesAreOfferedARepairToo)
{
    const QByteArray purchases = "NAKUP" + ZaznamPrikladuNakupu();
    dir.write("nakupy.dtb", purchases + ZaznamPrikladuNakupu().left(30));
    dialogs.answerNext(Answer::Yes);
    TMainForm form;
    ASSERT_TRUE(form.Spustene());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains("nakupy.dtb"));
    EXPECT_EQ(form.DajOddelenie().Nakupy().size(), 1u);
    EXPECT_EQ(dir.read("nakupy.dtb"), purchases);
}

// The last purchase's line lost its tail (zero bytes where its quantity and price were): no
// purchase of 0 pieces at 0 is ever written, so it is a torn append, offered its repair.
TEST_F(Startup, APurchaseWhoseTailNeverReachedTheDiskIsOfferedTheRepair)
{
    const QByteArray nakup = ZaznamPrikladuNakupu();
    const QByteArray cely = "NAKUP" + nakup;
    for (const QByteArray& torn :
         {nakup.left(nakup.size() - 8) + QByteArray(8, 0), nakup.left(27) + QByteArray(9, 0)}) {
        dialogs.shown.clear();
        dir.write("nakupy.dtb", cely + torn);
        dialogs.answerNext(Answer::Yes);
        {
            TMainForm form;
            ASSERT_TRUE(form.Spustene());
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].icon, Icon::Question);
            EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("nakupy.dtb")));
            EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("od bajtu %1").arg(cely.size())))
                << dialogs.shown[0].text.toStdString();
            EXPECT_EQ(form.DajOddelenie().Nakupy().size(), 1u);
        }
        EXPECT_EQ(dir.read("nakupy.dtb"), cely);
        for (const QString& bocny : QDir(dir.path(".")).entryList({"nakupy.dtb.poskodene-*"}, QDir::Files))
            QFile::remove(dir.path(bocny));
    }
}

TEST_F(Startup, CleanupFromTheMenuKeepsTheOldFileAndTouchesNoPurchases)
{
    // Two records, the first deleted: the cleanup leaves only the second.
    const QByteArray goods = deleted(SuborTovaru(examples(2)), 0);
    dir.write("tovar.dtb", goods);
    dir.write("nakupy.dtb", "NAKUP" + ZaznamPrikladuNakupu());
    TMainForm form;
    ASSERT_TRUE(form.Spustene());
    // The album opened, so that the window holds a working copy of it.
    zobraz(form);
    itemViews::clickRow(MainWindowControls(form).ListBoxZoznamTovaru, 0);
    MainWindowControls(form).Vycistitdatabazu->trigger();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, Icon::Information);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Odelenie - Hudba"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Databáza tovaru je vyčistená!"));
    EXPECT_FALSE(dialogs.shown[0].busyCursor);
    EXPECT_EQ(dir.read("tovar.dtb"), SuborTovaru(examples(1)));
    EXPECT_EQ(dir.read("tovar.old"), goods);
    EXPECT_EQ(dir.read("nakupy.dtb"), "NAKUP" + ZaznamPrikladuNakupu());
    // The working copy follows its record into the new file.
    EXPECT_EQ(form.DajPracovnyTovar().PoziciaZaznamu, 5u);
    EXPECT_EQ(form.DajOddelenie().Tovary()[0]->PoziciaZaznamu, 5u);
}

TEST_F(Startup, AFailedCleanupShowsWhyAndTheProgramGoesOnWithThePreviousFile)
{
    const QByteArray goods = deleted(SuborTovaru(examples(2)), 0);
    dir.write("tovar.dtb", goods);
    TMainForm form;
    ASSERT_TRUE(form.Spustene());
    form.show();
    vycisti(form, [](FailingFileSystem::Step step, const QString&) {
        return step == FailingFileSystem::Step::Write ? ENOSPC : 0;
    });
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, Icon::Error);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Chyba"));
    expectMessageWithReason(dialogs.shown[0].text, "Nepodarilo sa vytvoriť databázu programu!",
                            platform::systemErrorText(ENOSPC));
    EXPECT_FALSE(dialogs.shown[0].busyCursor);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(dir.read("tovar.dtb"), goods);
    EXPECT_FALSE(dir.exists("tovar.old"));

    // The previous file is still the one in use: the next change lands in it.
    zapisPrvyAlbumZnova(form);
    EXPECT_EQ(dir.read("tovar.dtb"), deleted(goods, 1) + ZaznamPrikladuTovaru());
}

TEST_F(Startup, TheCleanupRunsUnderABusyCursorWithItsProgress)
{
    const QByteArray goods = deleted(SuborTovaru(examples(3)), 0);
    dir.write("tovar.dtb", goods);
    TMainForm form;
    ASSERT_TRUE(form.Spustene());
    form.show();
    AtWork seen;
    // Looked at while the new file goes to the disk.
    vycisti(form, [&](FailingFileSystem::Step step, const QString&) {
        if (step == FailingFileSystem::Step::Flush)
            seen.look();
        return 0;
    });
    EXPECT_TRUE(seen.busy);
    EXPECT_EQ(seen.progress, QStringLiteral("Čistí sa databáza tovaru…"));
    // Then the one message as before, the work already over.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Databáza tovaru je vyčistená!"));
    EXPECT_FALSE(dialogs.shown[0].busyCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(anyProgressDialog());
    EXPECT_EQ(dir.read("tovar.dtb"), SuborTovaru(examples(2)));
}

} // namespace
