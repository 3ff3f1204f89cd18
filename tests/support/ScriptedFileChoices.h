#pragma once

#include "platform/FileChoices.h"

#include <QString>

#include <deque>
#include <vector>

// Stands in for the file dialogs in tests: records what the program asked for and answers with
// the paths queued (a cancelled dialog when the queue is empty). Installed while alive.
class ScriptedFileChoices final : public platform::FileChoices {
public:
    enum class Kind { Folder, Open, Save };
    struct Asked {
        Kind kind;
        QString title;
        QString start;
        QString filter;
    };

    ScriptedFileChoices();
    ~ScriptedFileChoices() override;

    QString folder(QWidget* parent, const QString& title, const QString& start) override;
    QString fileToOpen(QWidget* parent, const QString& title, const QString& start,
                       const QString& filter) override;
    QString chooseFileToSave(QWidget* parent, const QString& title, const QString& start,
                             const QString& filter) override;

    void answerNext(const QString& path) { answers.push_back(path); }

    std::vector<Asked> asked;
    std::deque<QString> answers;

private:
    QString answer(Kind kind, const QString& title, const QString& start, const QString& filter);
};
