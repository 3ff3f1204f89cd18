/*
 * Shows modal message boxes and a password prompt with Slovak button labels, and sounds the beep.
 * Callers reach an implementation through instance(), which looks at the installed pointer on each
 * call and falls back to a Qt object built on first use. Both showError() forms go that way too,
 * so an installed implementation receives them; the form with a reason first joins it to the text.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {
// Null stands for the Qt implementation. Not owned, so an installed object must outlive its use.
Dialogs* installed = nullptr;

QMessageBox::Icon toQt(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Error:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}
} // namespace

Dialogs& Dialogs::instance()
{
    static QtDialogs qtDialogs;
    return installed ? *installed : qtDialogs;
}

void Dialogs::install(Dialogs* dialogs)
{
    installed = dialogs;
}

Dialogs::Answer QtDialogs::messageBox(Icon icon, const QString& title, const QString& text, Buttons buttons)
{
    QMessageBox box(toQt(icon), title, text, QMessageBox::NoButton, QApplication::activeWindow());
    if (buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo) {
        QPushButton* yes = box.addButton(QStringLiteral("Án&o"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("&Nie"), QMessageBox::NoRole);
        box.setDefaultButton(buttons == Buttons::YesNo ? yes : no);
        // Escape and the window's close button count as a click on Nie, so a box closed without an
        // answer gives Answer::No, whichever button is the default.
        box.setEscapeButton(no);
        box.exec();
        return box.buttonRole(box.clickedButton()) == QMessageBox::YesRole ? Answer::Yes : Answer::No;
    }
    box.setDefaultButton(box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole));
    box.exec();
    return Answer::Ok;
}

std::optional<QString> QtDialogs::password(const QString& title, const QString& text)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.setLabelText(text);
    dialog.setTextEchoMode(QLineEdit::Password);
    // The program's own words with their Alt letters, as on every other button of the program.
    dialog.setOkButtonText(QStringLiteral("&OK"));
    dialog.setCancelButtonText(QStringLiteral("&Zrušiť"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An empty text confirmed with OK comes back as an empty string, which differs from the
    // nullopt of a cancel.
    return dialog.textValue();
}

void QtDialogs::beep()
{
    QApplication::beep();
}

QString withReason(const QString& text, const QString& reason, ReasonLayout layout)
{
    if (reason.isEmpty())
        return text;
    return text + (layout == ReasonLayout::NextLine ? QStringLiteral("\n") : QStringLiteral("\n\n")) + reason;
}

void showError(const QString& text)
{
    Dialogs::instance().messageBox(Dialogs::Icon::Error, QStringLiteral("Chyba"), text, Dialogs::Buttons::Ok);
}

void showError(const QString& text, const QString& reason)
{
    showError(withReason(text, reason));
}

} // namespace platform
