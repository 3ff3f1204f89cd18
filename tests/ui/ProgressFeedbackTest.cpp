#include "ui/ProgressFeedback.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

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

} // namespace
