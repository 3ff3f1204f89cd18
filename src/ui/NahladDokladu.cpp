#include "NahladDokladu.h"

#include "platform/Dialogs.h"
#include "platform/FileChoices.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

NahladDokladu::NahladDokladu(DokladNakupu doklad, QWidget* parent)
    : QPrintPreviewDialog(parent), Doklad(std::move(doklad))
{
    setWindowTitle(QStringLiteral("Doklad o nákupe"));
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* tlaciaren) { Doklad.Tlac(*tlaciaren); });

    UlozitPdf = new QAction(QStringLiteral("Uložiť ako PDF..."), this);
    UlozitPdf->setObjectName(QStringLiteral("AkciaUlozitPdf"));
    UlozitPdf->setShortcut(QKeySequence::Save);
    connect(UlozitPdf, &QAction::triggered, this, &NahladDokladu::UlozitPdfClick);
    // Beside the print button on the preview's own toolbar, where there is one.
    if (auto* lista = findChild<QToolBar*>()) {
        lista->addSeparator();
        lista->addAction(UlozitPdf);
        // Ctrl+P prints as the toolbar's print button does, through its own action.
        const QString tlacit = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        for (QAction* akcia : lista->actions())
            if (akcia->text() == tlacit && akcia->shortcut().isEmpty())
                akcia->setShortcut(QKeySequence::Print);
        // Qt's toolbar buttons take no focus; here Tab and Shift+Tab reach them as every other button.
        for (QAction* akcia : lista->actions())
            if (auto* tlacidlo = qobject_cast<QToolButton*>(lista->widgetForAction(akcia)))
                tlacidlo->setFocusPolicy(Qt::TabFocus);
        // Wide enough for the whole toolbar, so that no button hides behind its overflow.
        resize(std::max(width(), lista->sizeHint().width() + 40), std::max(height(), 600));
    } else {
        addAction(UlozitPdf);
    }
}

void NahladDokladu::UlozitPdfClick()
{
    const QString cesta = platform::FileChoices::instance().fileToSave(
        this, QStringLiteral("Uložiť doklad ako PDF"), QDir::current().filePath(QStringLiteral("doklad.pdf")),
        QStringLiteral("Dokumenty PDF (*.pdf)"));
    if (cesta.isEmpty())
        return;
    if (Result<> ulozeny = Doklad.UlozPdf(cesta); !ulozeny) {
        platform::showError(QStringLiteral("Doklad sa nepodarilo uložiť."), ulozeny.error());
        return;
    }
    platform::Dialogs::instance().messageBox(
        platform::Dialogs::Icon::Information, QStringLiteral("Doklad o nákupe"),
        QStringLiteral("Doklad je uložený v súbore „%1“.").arg(QDir::toNativeSeparators(cesta)),
        platform::Dialogs::Buttons::Ok);
}
