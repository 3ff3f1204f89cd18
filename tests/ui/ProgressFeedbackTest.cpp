#include "ui/ProgressFeedback.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

QProgressDialog* dialogOf(const QWidget& parent)
{
    return parent.findChild<QProgressDialog*>();
}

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
    QElapsedTimer clock;
    clock.start();
    ProgressFeedback feedback(&window, QStringLiteral("Pracuje sa…"));
    feedback.report(500, 1000);
    feedback.report(1000, 1000);
    // Only meaningful when the machine did not stall for a good part of the half second.
    if (clock.elapsed() < 200) {
        ASSERT_NE(dialogOf(window), nullptr);
        EXPECT_FALSE(dialogOf(window)->isVisible());
    }
}

TEST(ProgressFeedback, AnOperationLongerThanHalfASecondShowsItsProgressUntilItEnds)
{
    QWidget window;
    window.show();
    {
        ProgressFeedback feedback(&window, QStringLiteral("Čistí sa…"));
        feedback.report(0, 4'000'000'000ull);
        QThread::msleep(600);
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

// Work on a thread of its own: the window's thread goes on with its events meanwhile, and the
// dialog offers "Zrušiť", which the work sees.
TEST(ProgressFeedback, WorkOnItsOwnThreadCanBeCancelled)
{
    QWidget window;
    window.show();
    ProgressFeedback feedback(&window, QStringLiteral("Zálohujú sa databázy…"),
                              ProgressFeedback::Cancel::Offered);
    QProgressDialog* dialog = dialogOf(window);
    ASSERT_NE(dialog, nullptr);
    QPushButton* zrusit = dialog->findChild<QPushButton*>();
    ASSERT_NE(zrusit, nullptr);
    EXPECT_EQ(zrusit->text(), QStringLiteral("Zrušiť"));

    const QThread* okno = QThread::currentThread();
    const QThread* praca = nullptr;
    bool videlZrusenie = false;
    // The window's thread clicks while the work waits for it: only a thread that takes its
    // events meanwhile can.
    std::atomic<bool> kliknute{false};
    feedback.run([&](const ProgressFeedback::Progress& postup, const std::atomic<bool>& zrusene) {
        praca = QThread::currentThread();
        postup(1, 4);
        QMetaObject::invokeMethod(
            zrusit,
            [&] {
                zrusit->click();
                kliknute = true;
            },
            Qt::QueuedConnection);
        while (!kliknute)
            QThread::msleep(1);
        videlZrusenie = zrusene.load();
    });
    EXPECT_NE(praca, okno);
    EXPECT_TRUE(videlZrusenie);
    EXPECT_TRUE(feedback.cancelled());
    EXPECT_FALSE(zrusit->isEnabled());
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
