/*
 * Takes the place of the program's dialogs from construction to destruction, records each question
 * and answers it at once from queues filled by the test.
 */
#include "ScriptedDialogs.h"

#include <QGuiApplication>

ScriptedDialogs::ScriptedDialogs()
{
    platform::Dialogs::install(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    platform::Dialogs::install(nullptr);
}

platform::Dialogs::Answer ScriptedDialogs::messageBox(Icon icon, const QString& title, const QString& text,
                                                      Buttons buttons)
{
    shown.push_back({icon, title, text, buttons, QGuiApplication::overrideCursor() != nullptr});
    if (whileShown) {
        // A copy, because the callback may bring up another box, and the growing vector would
        // leave a reference dangling.
        const Shown box = shown.back();
        whileShown(box);
    }
    // A box with only OK takes nothing from the queue, so tests queue answers just for real
    // questions.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    if (answers.empty())
        return Answer::No;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<QString> ScriptedDialogs::password(const QString& title, const QString& text)
{
    passwordQuestions.append(title + QStringLiteral(": ") + text);
    if (passwords.empty())
        return std::nullopt;
    QString next = passwords.front();
    passwords.pop_front();
    return next;
}
