#include "ui/ProgressFeedback.h"

#include "Widgets.h"

#include "Gate.h"
#include "platform/Clock.h"

#include <QGuiApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>

namespace {

using platform::Clock;

QProgressDialog* dialogOf(const QWidget& parent)
{
    return parent.findChild<QProgressDialog*>();
}

// The program's clock stopped at a moment and moved on only by the test: how long an operation
// has run is what the test says.
class StoppedClock {
public:
    StoppedClock() { Clock::set(start_); }
    ~StoppedClock() { Clock::set(std::nullopt); }
    StoppedClock(const StoppedClock&) = delete;
    StoppedClock& operator=(const StoppedClock&) = delete;

    // `ms` milliseconds after the moment it stopped at.
    void at(qint64 ms) { Clock::set(start_.addMSecs(ms)); }

private:
    const QDateTime start_{QDate(2024, 5, 15), QTime(12, 0)};
};

TEST(ProgressFeedback, ABusyCursorForTheWholeOperation)
{
    QWidget window;
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        ProgressFeedback feedback(&window, QStringLiteral("Pracuje sa…"));
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        feedback.report(1, 2);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dialogOf(window), nullptr);
}

TEST(ProgressFeedback, AQuickOperationShowsNoDialog)
{
    QWidget window;
    window.show();
    StoppedClock clock;
    ProgressFeedback feedback(&window, QStringLiteral("Pracuje sa…"));
    clock.at(100);
    feedback.report(500, 1000);
    clock.at(200);
    feedback.report(1000, 1000);
    ASSERT_NE(dialogOf(window), nullptr);
    EXPECT_FALSE(dialogOf(window)->isVisible());
}

// Half a second run, or as much promised by what is done so far once a little time has passed.
TEST(ProgressFeedback, TheDialogAppearsWhenTheOperationHasRunOrPromisesHalfASecond)
{
    struct Case {
        const char* name;
        qint64 ms;
        std::uint64_t done;
        bool appears;
    };
    const Case cases[] = {
        {"HalfDoneInATenth", 100, 500, false},       // the rest promises another tenth
        {"NothingDoneYet", 499, 0, false},           // nothing promises anything yet
        {"HalfASecondRun", 500, 0, true},            // whatever it promises
        {"ATenthDoneInATenth", 100, 100, true},      // the rest promises nine tenths more
        {"TooSoonToTell", 50, 1, false},             // too little time to go by
        {"DoneBeforeHalfASecond", 499, 1000, false}, // nothing is left
    };
    QWidget window;
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoppedClock clock;
        ProgressFeedback feedback(&window, QStringLiteral("Pracuje sa…"));
        clock.at(c.ms);
        feedback.report(c.done, 1000);
        ASSERT_NE(dialogOf(window), nullptr);
        EXPECT_EQ(dialogOf(window)->isVisible(), c.appears);
    }
}

TEST(ProgressFeedback, AnOperationLongerThanHalfASecondShowsItsProgressUntilItEnds)
{
    QWidget window;
    window.show();
    StoppedClock clock;
    {
        ProgressFeedback feedback(&window, QStringLiteral("Čistí sa…"));
        feedback.report(0, 4'000'000'000ull);
        clock.at(600);
        feedback.report(1'000'000'000ull, 4'000'000'000ull);
        QProgressDialog* dialog = dialogOf(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->labelText(), QStringLiteral("Čistí sa…"));
        EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(dialog->findChild<QPushButton*>(), nullptr) << "nothing to cancel";
        EXPECT_EQ(dialog->value() * 4, dialog->maximum());

        // Done, but still at work (a flush, a rename): the dialog stays until the end.
        feedback.report(4'000'000'000ull, 4'000'000'000ull);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->value(), dialog->maximum());
    }
    EXPECT_EQ(dialogOf(window), nullptr);
}

TEST(ProgressFeedback, NothingToDoIsDoneAtOnce)
{
    QWidget window;
    ProgressFeedback feedback(&window, QStringLiteral("Pracuje sa…"));
    feedback.report(0, 0);
    ASSERT_NE(dialogOf(window), nullptr);
    EXPECT_EQ(dialogOf(window)->value(), dialogOf(window)->maximum());
}

// Work on a thread of its own: the window's thread goes on with its events meanwhile, draws the
// progress once it is due, and the dialog offers "Zrušiť", which the work sees.
TEST(ProgressFeedback, WorkOnItsOwnThreadCanBeCancelled)
{
    QWidget window;
    window.show();
    StoppedClock clock;
    ProgressFeedback feedback(&window, QStringLiteral("Zálohujú sa databázy…"),
                              ProgressFeedback::Cancel::Offered);
    QProgressDialog* dialog = dialogOf(window);
    ASSERT_NE(dialog, nullptr);
    QPushButton* zrusit = dialog->findChild<QPushButton*>();
    ASSERT_NE(zrusit, nullptr);
    EXPECT_EQ(widgets::caption(zrusit->text()), QStringLiteral("Zrušiť"));
    // The work has run past the half second from its start on.
    clock.at(600);

    const QThread* okno = QThread::currentThread();
    const QThread* praca = nullptr;
    bool videlPriebeh = false;
    bool kliknute = false;
    bool videlZrusenie = false;
    // The user sees the progress and clicks while the work waits for it: only a window's thread
    // that takes its events meanwhile can show and click.
    feedback.run([&](const ProgressFeedback::Progress& postup, const std::atomic<bool>& zrusene) {
        praca = QThread::currentThread();
        postup(1, 4);
        videlPriebeh = awaitOnApplicationThread(
            [&] { return dialog->isVisible() && dialog->value() * 4 == dialog->maximum(); });
        if (!videlPriebeh)
            return;
        kliknute = onApplicationThread([&] {
            QTest::mouseClick(zrusit, Qt::LeftButton);
            return true;
        });
        videlZrusenie = zrusene.load();
    });
    EXPECT_NE(praca, okno);
    ASSERT_TRUE(videlPriebeh) << "the progress never appeared";
    ASSERT_TRUE(kliknute);
    EXPECT_TRUE(videlZrusenie);
    EXPECT_TRUE(feedback.cancelled());
    EXPECT_FALSE(zrusit->isEnabled());
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Ruší sa…"));
}

// Past the point of no return "Zrušiť" is disabled and changes nothing; before it, a click wins.
TEST(ProgressFeedback, ThePointOfNoReturnTakesTheCancelAway)
{
    QWidget window;
    {
        ProgressFeedback feedback(&window, QStringLiteral("Overuje sa záloha…"),
                                  ProgressFeedback::Cancel::Offered);
        QPushButton* zrusit = dialogOf(window)->findChild<QPushButton*>();
        bool dalej = false;
        feedback.run([&](const ProgressFeedback::Progress&, const std::atomic<bool>&) {
            dalej = feedback.passPointOfNoReturn(QStringLiteral("Nahrádzajú sa databázy…"));
        });
        EXPECT_TRUE(dalej);
        EXPECT_FALSE(zrusit->isEnabled());
        EXPECT_EQ(dialogOf(window)->labelText(), QStringLiteral("Nahrádzajú sa databázy…"));
        zrusit->click();
        EXPECT_FALSE(feedback.cancelled());
    }
    {
        ProgressFeedback feedback(&window, QStringLiteral("Overuje sa záloha…"),
                                  ProgressFeedback::Cancel::Offered);
        dialogOf(window)->findChild<QPushButton*>()->click();
        bool dalej = true;
        feedback.run([&](const ProgressFeedback::Progress&, const std::atomic<bool>&) {
            dalej = feedback.passPointOfNoReturn(QStringLiteral("Nahrádzajú sa databázy…"));
        });
        EXPECT_FALSE(dalej);
        EXPECT_TRUE(feedback.cancelled());
    }
}

TEST(ProgressFeedback, AnExceptionOfTheWorkReachesTheCaller)
{
    QWidget window;
    ProgressFeedback feedback(&window, QStringLiteral("Pracuje sa…"), ProgressFeedback::Cancel::Offered);
    EXPECT_THROW(feedback.run([](const ProgressFeedback::Progress&, const std::atomic<bool>&) {
        throw std::runtime_error("x");
    }),
                 std::runtime_error);
}

} // namespace
