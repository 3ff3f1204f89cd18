#pragma once

#include <QString>

#include <optional>

namespace platform {

// The one seam through which the program talks to the user outside its windows:
// modal message boxes and the system beep. Tests install a scripted implementation.
class Dialogs {
public:
    enum class Icon { Information, Warning, Error, Question };
    // YesNo offers Yes as the default answer (Enter), YesNoDefaultNo offers No: for a question
    // whose Yes loses work.
    enum class Buttons { Ok, YesNo, YesNoDefaultNo };
    enum class Answer { Ok, Yes, No };

    virtual ~Dialogs() = default;

    virtual Answer messageBox(Icon icon, const QString& title, const QString& text, Buttons buttons) = 0;
    virtual void beep() = 0;
    // Asks for a password, shown as dots; nothing when the user cancels.
    virtual std::optional<QString> password(const QString& title, const QString& text) = 0;

    // The implementation in use; the Qt one unless a test installed another.
    static Dialogs& instance();
    // Installs an implementation (not owned); nullptr restores the Qt one.
    static void install(Dialogs* dialogs);
};

// QMessageBox and QApplication::beep.
class QtDialogs final : public Dialogs {
public:
    Answer messageBox(Icon icon, const QString& title, const QString& text, Buttons buttons) override;
    void beep() override;
    std::optional<QString> password(const QString& title, const QString& text) override;
};

// The one way a message is put together with the reason of a failure: the reason on the line
// below the fixed text, or after a blank line; the text alone when there is no reason.
enum class ReasonLayout { NextLine, AfterBlankLine };
QString withReason(const QString& text, const QString& reason, ReasonLayout layout = ReasonLayout::NextLine);

// An error message box: error icon, title "Chyba", one OK button.
void showError(const QString& text);
// The same with the reason of the failure (withReason, on the next line).
void showError(const QString& text, const QString& reason);

} // namespace platform
