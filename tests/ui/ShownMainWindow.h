#pragma once

#include "ui/Main.h"

#include "MainWindowControls.h"

#include "ScriptedDialogs.h"
#include "WorkDir.h"

#include <gtest/gtest.h>

#include <memory>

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

    WorkDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<MainWindowControls> ui;
};
