// The window's commands for a server: pointing a till at one (and back to its files), and moving a
// shop's files onto one, against the test run's real PostgreSQL.

#include "storage/FileHome.h"
#include "storage/ServerChoice.h"
#include "storage/ServerHome.h"
#include "storage/ServerTransfer.h"
#include "ui/Main.h"
#include "ui/VolbaServera.h"

#include "MainWindowControls.h"
#include "ScriptedDialogs.h"
#include "ServerDatabase.h"
#include "TestGoods.h"
#include "WorkDir.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the till's main window against a real PostgreSQL database and works its server commands as
// a user would. start() builds the window on files or on a server; whenAsked() has to set up the
// answer before a command is triggered, because the dialog holds the trigger until it is closed;
// fillIn() types the connection. The tests then look at what was left behind: the messages in
// dialogs.shown, the stored ServerChoice, the files in the work folder and the pair exported from
// the server. The last test needs no window and has libpq itself parse a connection string.
class ServerMenu : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The controls were built on a reference to the window, so they go first.
        controls.reset();
        window.reset();
    }

    void start(std::unique_ptr<DataHome> home)
    {
        window = std::make_unique<TMainForm>(std::move(home));
        ASSERT_TRUE(window->Spustene());
        controls = std::make_unique<MainWindowControls>(*window);
        window->show();
    }

    QString shownHome() const
    {
        // Without the label this gives an empty text, so a missing label shows as a failed
        // expectation and not as a crash.
        const auto* label = window->statusBar()->findChild<QLabel*>(QStringLiteral("DomovUdajov"));
        return label ? label->text() : QString();
    }

    // What the user does in the server dialog the next time it opens; `answered` counts it.
    void whenAsked(std::function<void(TFormServer&)> answer)
    {
        // The dialog runs its own event loop inside trigger(), so the answer comes from a timer
        // set beforehand. A tick does nothing until a TFormServer is the active modal widget; then
        // the poll retires itself and answers once. Several answers can wait together: OK closes
        // the dialog, so the next poll finds none until it opens again. As a child of the window,
        // a poll never answered goes with it.
        QTimer* poll = new QTimer(window.get());
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, answer] {
            auto* dialog = qobject_cast<TFormServer*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll->deleteLater();
            ++answered;
            answer(*dialog);
        });
        poll->start(20);
    }

    // Fills in the test's server and presses the dialog's first button.
    static void fillIn(TFormServer& dialog, const ServerDatabase& database, const QString& host = PgDir)
    {
        // The dialog for moving the files has no such radio button and leaves the pointer null;
        // the one for choosing a server has it.
        if (dialog.RadioServer)
            dialog.RadioServer->setChecked(true);
        // The keys add to what a field already holds, so a dialog that comes back filled has to be
        // cleared first. The port is left as the dialog shows it.
        QTest::keyClicks(dialog.EditServer, host);
        QTest::keyClicks(dialog.EditDatabaza, database.name());
        QTest::keyClicks(dialog.EditPouzivatel, QStringLiteral("postgres"));
        dialog.ComboZabezpecenie->setCurrentIndex(
            dialog.ComboZabezpecenie->findData(QStringLiteral("disable")));
        QTest::mouseClick(dialog.Tlacidla->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

    static inline const QString PgDir = QStringLiteral(ODDELENIE_TEST_PG_DIR);

    WorkDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<TMainForm> window;
    std::unique_ptr<MainWindowControls> controls;
    int answered = 0;
};

TEST_F(ServerMenu, ATillIsPointedAtAServerOnceAndBackToItsFiles)
{
    ServerDatabase database;
    start(std::make_unique<FileHome>());
    EXPECT_TRUE(shownHome().startsWith(QStringLiteral("Databázy v priečinku"))) << shownHome().toStdString();

    // A server that is not there: told, and the dialog comes again with what was typed.
    whenAsked([&](TFormServer& dialog) { fillIn(dialog, database, QStringLiteral("/nonexistent-folder")); });
    whenAsked([&](TFormServer& dialog) {
        EXPECT_EQ(dialog.EditServer->text(), QStringLiteral("/nonexistent-folder"));
        dialog.EditServer->clear();
        dialog.EditDatabaza->clear();
        dialog.EditPouzivatel->clear();
        fillIn(dialog, database);
    });
    // Both answers are used up inside this one call: the first meets a folder that does not exist,
    // the second the dialog that follows the failure.
    controls->DatabazovyServer->trigger();
    EXPECT_EQ(answered, 2);
    // One message for each attempt, in order: the failed connection, then the stored choice.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(
        QStringLiteral("So serverom sa nepodarilo spojiť; voľba sa neuložila.")))
        << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown[1].text.contains(database.name())) << dialogs.shown[1].text.toStdString();

    // An empty result stands for a till on its files, so a choice that can be read back is itself
    // the sign that it was stored.
    const std::optional<ServerChoice> chosen = ServerChoice::read(QStringLiteral("."));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->host, PgDir);
    EXPECT_EQ(chosen->database, database.name());
    EXPECT_EQ(chosen->user, QStringLiteral("postgres"));
    EXPECT_EQ(chosen->sslmode, QStringLiteral("disable"));
    // The choice starts a till: it reaches the server.
    EXPECT_TRUE(ServerHome::tryConnect(chosen->conninfo()));
    // No password is ever written.
    EXPECT_FALSE(dir.read(QStringLiteral("oddelenie.ini")).contains("password"));

    // Shown again as chosen; back to the files.
    whenAsked([&](TFormServer& dialog) {
        EXPECT_TRUE(dialog.RadioServer->isChecked());
        EXPECT_EQ(dialog.EditDatabaza->text(), database.name());
        // Nothing typed a port, so this is PostgreSQL's usual one, carried through the stored
        // choice.
        EXPECT_EQ(dialog.SpinPort->value(), 5432);
        dialog.RadioSubory->setChecked(true);
        EXPECT_FALSE(dialog.EditDatabaza->isEnabled());
        QTest::mouseClick(dialog.Tlacidla->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    controls->DatabazovyServer->trigger();
    // Going back to the files removes the choice; it does not store one of another kind.
    EXPECT_FALSE(ServerChoice::read(QStringLiteral(".")));
    EXPECT_TRUE(dialogs.shown.back().text.contains(QStringLiteral("v súboroch")))
        << dialogs.shown.back().text.toStdString();
}

TEST_F(ServerMenu, TheFilesMoveOntoTheServerAndTheTillClosesToStartThere)
{
    ServerDatabase database;
    const QByteArray goods = SuborTovaru({TestGoods{.interpret = QStringLiteral("Elán")}.build(),
                                          TestGoods{.interpret = QStringLiteral("Team")}.build()});
    dir.write(QStringLiteral("tovar.dtb"), goods);
    start(std::make_unique<FileHome>());
    // Read after the start, so that it is the state the move begins from. It may be empty, and
    // then the export is expected to be a bare header.
    const QByteArray purchases = dir.read(QStringLiteral("nakupy.dtb"));
    ASSERT_TRUE(controls->PreniestNaServer->isEnabled());

    whenAsked([&](TFormServer& dialog) {
        EXPECT_EQ(dialog.RadioServer, nullptr);
        fillIn(dialog, database);
    });
    controls->PreniestNaServer->trigger();
    ASSERT_EQ(answered, 1);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_TRUE(dialogs.shown.back().text.contains(QStringLiteral("2 tovarov a 0 nákupov")))
        << dialogs.shown.back().text.toStdString();
    // The window closes itself after the move, since it still runs on the files that the shop has
    // just left.
    EXPECT_FALSE(window->isVisible());

    // On the server as in the files, which stay as they were; the next start goes there.
    QByteArray goodsBack, purchasesBack;
    ASSERT_TRUE(transfer::exportPair(database.conninfo(), goodsBack, purchasesBack));
    EXPECT_EQ(goodsBack, goods);
    EXPECT_EQ(purchasesBack, purchases.isEmpty() ? transfer::purchasesHeader() : purchases);
    EXPECT_EQ(dir.read(QStringLiteral("tovar.dtb")), goods);
    const std::optional<ServerChoice> chosen = ServerChoice::read(QStringLiteral("."));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->database, database.name());

    // A till on the server has nothing to move, and says where its data are.
    controls.reset();
    // start() makes the new window before its assignment would drop the old one, so the old one is
    // let go here and the two never live side by side.
    window.reset();
    start(std::make_unique<ServerHome>(chosen->conninfo()));
    EXPECT_FALSE(controls->PreniestNaServer->isEnabled());
    EXPECT_TRUE(shownHome().contains(database.name())) << shownHome().toStdString();
    // Two records went into tovar.dtb, so two goods loaded from the server.
    EXPECT_EQ(controls->LabelTovarPocet->text(), QStringLiteral("2"));
}

TEST_F(ServerMenu, AServerThatHoldsAShopTakesNoSecondOneAndTheTillGoesOn)
{
    ServerDatabase database;
    // The server gets a shop of one item and no purchases; the till's own file holds a different
    // item. Even a shop without a single sale counts as one that is there.
    ASSERT_TRUE(transfer::importPair(database.conninfo(), SuborTovaru({TestGoods{}.build()}), QByteArray()));
    dir.write(QStringLiteral("tovar.dtb"),
              SuborTovaru({TestGoods{.interpret = QStringLiteral("X")}.build()}));
    start(std::make_unique<FileHome>());
    whenAsked([&](TFormServer& dialog) { fillIn(dialog, database); });
    controls->PreniestNaServer->trigger();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_TRUE(dialogs.shown.back().text.contains(QStringLiteral("Na serveri už sú údaje obchodu")))
        << dialogs.shown.back().text.toStdString();
    EXPECT_TRUE(window->isVisible());
    // A refused move must leave no choice behind, or the next start would open the other shop.
    EXPECT_FALSE(ServerChoice::read(QStringLiteral(".")));
}

// A value typed for the server cannot add a setting of its own to the connection.
TEST(ServerChoiceTest, NoValueAddsASettingToTheConnection)
{
    ServerChoice choice;
    // Spaces, a quote and a trailing backslash are what could end a quoted value early or swallow
    // its closing quote.
    choice.host = QStringLiteral("a b' sslmode=disable password=x \\");
    choice.database = QStringLiteral("obchod' user='admin");
    choice.user = QStringLiteral("pokladňa");
    const QString conninfo = ServerChoice::withPassword(choice.conninfo(), QStringLiteral("tajné' host=zlý"));
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    ASSERT_NE(options, nullptr) << error;
    QMap<QString, QString> set;
    // The array ends at an entry with a null keyword, and options the string did not set have a
    // null value. The values are copied out before the array is freed.
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val)
            set.insert(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val));
    PQconninfoFree(options);
    EXPECT_EQ(set.value(QStringLiteral("host")), choice.host);
    EXPECT_EQ(set.value(QStringLiteral("dbname")), choice.database);
    EXPECT_EQ(set.value(QStringLiteral("user")), choice.user);
    // Still the choice's own value, though the host's text contains sslmode=disable. In the same
    // way the host= inside the password must not replace the host.
    EXPECT_EQ(set.value(QStringLiteral("sslmode")), QStringLiteral("prefer"));
    EXPECT_EQ(set.value(QStringLiteral("password")), QStringLiteral("tajné' host=zlý"));
}

} // namespace
