/*
 * Installs itself as the program's file chooser while alive and passes all three kinds of request
 * to answer(), which records them and takes the next path. The kinds share one queue, so paths
 * must be queued in the order the program will ask.
 */
#include "ScriptedFileChoices.h"

ScriptedFileChoices::ScriptedFileChoices()
{
    platform::FileChoices::install(this);
}

ScriptedFileChoices::~ScriptedFileChoices()
{
    platform::FileChoices::install(nullptr);
}

QString ScriptedFileChoices::answer(Kind kind, const QString& title, const QString& start,
                                    const QString& filter)
{
    asked.push_back({kind, title, start, filter});
    // An empty path stands for a cancelled dialog.
    if (answers.empty())
        return {};
    QString path = answers.front();
    answers.pop_front();
    return path;
}

QString ScriptedFileChoices::folder(QWidget*, const QString& title, const QString& start)
{
    // A folder request has no filter, so an empty one is recorded.
    return answer(Kind::Folder, title, start, {});
}

QString ScriptedFileChoices::fileToOpen(QWidget*, const QString& title, const QString& start,
                                        const QString& filter)
{
    return answer(Kind::Open, title, start, filter);
}

QString ScriptedFileChoices::chooseFileToSave(QWidget*, const QString& title, const QString& start,
                                              const QString& filter)
{
    return answer(Kind::Save, title, start, filter);
}
