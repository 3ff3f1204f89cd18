#pragma once

#include <QString>

class QWidget;

namespace platform {

// The one seam through which the program asks the user for a file or a folder: the system's file
// dialogs in the program, a scripted answer in tests. Every call returns an empty text when the
// user cancels.
class FileChoices {
public:
    virtual ~FileChoices() = default;

    // An existing folder, starting at `start`.
    virtual QString folder(QWidget* parent, const QString& title, const QString& start) = 0;
    // An existing file to read; `filter` in Qt's form ("Zálohy (tovar-*.dtb)").
    virtual QString fileToOpen(QWidget* parent, const QString& title, const QString& start,
                               const QString& filter) = 0;
    // A file to write, `start` being the suggested name; the dialog asks before replacing one. A
    // name given without a suffix gets the one of `start` ("nakupy" becomes "nakupy.csv").
    QString fileToSave(QWidget* parent, const QString& title, const QString& start, const QString& filter);

    // The implementation in use; the Qt one unless a test installed another.
    static FileChoices& instance();
    // Installs an implementation (not owned); nullptr restores the Qt one.
    static void install(FileChoices* choices);

protected:
    // The file the user names, as given.
    virtual QString chooseFileToSave(QWidget* parent, const QString& title, const QString& start,
                                     const QString& filter) = 0;
};

// QFileDialog.
class QtFileChoices final : public FileChoices {
public:
    QString folder(QWidget* parent, const QString& title, const QString& start) override;
    QString fileToOpen(QWidget* parent, const QString& title, const QString& start,
                       const QString& filter) override;

protected:
    QString chooseFileToSave(QWidget* parent, const QString& title, const QString& start,
                             const QString& filter) override;
};

} // namespace platform
