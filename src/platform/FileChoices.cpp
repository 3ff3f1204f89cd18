#include "FileChoices.h"

#include <QFileDialog>
#include <QFileInfo>

namespace platform {

namespace {

FileChoices* installed = nullptr;

// Qt's own dialog speaks English without a translation installed; the labels a user reads first
// are set here. A dialog of the desktop (where the platform offers one) speaks the system's language.
QString ask(QWidget* parent, const QString& title, const QString& start, const QString& filter,
            QFileDialog::FileMode mode, QFileDialog::AcceptMode accept)
{
    QFileDialog dialog(parent, title, start, filter);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    // Alt letters where Qt's dialog makes them reach a field: the name's and the buttons'; the
    // labels of the folder list and of the file types have no field of theirs to go to.
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Hľadať v:"));
    dialog.setLabelText(QFileDialog::FileName, mode == QFileDialog::Directory
                                                   ? QStringLiteral("&Priečinok:")
                                                   : QStringLiteral("&Názov súboru:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Typ súborov:"));
    dialog.setLabelText(QFileDialog::Accept, accept == QFileDialog::AcceptSave ? QStringLiteral("&Uložiť")
                                             : mode == QFileDialog::Directory  ? QStringLiteral("&Vybrať")
                                                                               : QStringLiteral("&Otvoriť"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("&Zrušiť"));
    // The name the file will have is the one the dialog asks about before replacing a file.
    if (accept == QFileDialog::AcceptSave)
        dialog.setDefaultSuffix(QFileInfo(start).suffix());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

FileChoices& FileChoices::instance()
{
    static QtFileChoices qtChoices;
    return installed ? *installed : qtChoices;
}

void FileChoices::install(FileChoices* choices)
{
    installed = choices;
}

QString FileChoices::fileToSave(QWidget* parent, const QString& title, const QString& start,
                                const QString& filter)
{
    QString file = chooseFileToSave(parent, title, start, filter);
    // A dialog of the desktop may leave the default suffix out.
    const QString suffix = QFileInfo(start).suffix();
    if (!file.isEmpty() && !suffix.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += QLatin1Char('.') + suffix;
    return file;
}

QString QtFileChoices::folder(QWidget* parent, const QString& title, const QString& start)
{
    return ask(parent, title, start, {}, QFileDialog::Directory, QFileDialog::AcceptOpen);
}

QString QtFileChoices::fileToOpen(QWidget* parent, const QString& title, const QString& start,
                                  const QString& filter)
{
    return ask(parent, title, start, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
}

QString QtFileChoices::chooseFileToSave(QWidget* parent, const QString& title, const QString& start,
                                        const QString& filter)
{
    return ask(parent, title, start, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
}

} // namespace platform
