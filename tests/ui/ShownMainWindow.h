#pragma once

#include "ui/Main.h"

#include "MainWindowControls.h"

#include "ScriptedDialogs.h"
#include "WorkDir.h"
#include "platform/Clock.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The program in a temporary working directory, its message boxes answered by script: the
// fixture the window tests build on.
class ShownMainWindow : public ::testing::Test {
protected:
    // Starts the program on the files in the directory (ending a running one first), shows it and
    // finds its controls.
    void spusti()
    {
        ui.reset();
        form.reset();
        form = std::make_unique<TMainForm>();
        ASSERT_TRUE(form->Spustene());
        ui = std::make_unique<MainWindowControls>(*form);
        form->show();
    }

    // The window made the active one, so that focus changes reach it as they do for a user.
    void aktivuj()
    {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // The window goes first, while everything it may use is still there; a clock a test set is
    // released.
    void TearDown() override
    {
        ui.reset();
        form.reset();
        platform::Clock::set(std::nullopt);
    }

    WorkDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<MainWindowControls> ui;
};
