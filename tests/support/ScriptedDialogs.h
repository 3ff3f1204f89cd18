#pragma once

#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

// Stands in for message boxes in tests: records what the program showed and answers
// Yes/No questions from a queue (No when the queue is empty). Installed while alive.
class ScriptedDialogs final : public platform::Dialogs {
public:
    struct Shown {
        Icon icon;
        QString title;
        QString text;
        Buttons buttons;
        bool busyCursor; // an override cursor was up while it was shown
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    Answer messageBox(Icon icon, const QString& title, const QString& text, Buttons buttons) override;
    void beep() override { ++beeps; }
    // Gives the next of `passwords` (nothing, as a cancel, when none is left); the question is kept.
    std::optional<QString> password(const QString& title, const QString& text) override;

    void answerNext(Answer answer) { answers.push_back(answer); }
    // Runs while a box is up, before it is answered: what happens elsewhere meanwhile.
    std::function<void(const Shown&)> whileShown;

    std::vector<Shown> shown;
    int beeps = 0;
    std::deque<Answer> answers;
    std::deque<QString> passwords;
    QStringList passwordQuestions;
};
