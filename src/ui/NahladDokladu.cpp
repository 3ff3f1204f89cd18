#include "NahladDokladu.h"

#include "platform/Dialogs.h"
#include "platform/FileChoices.h"
#include "ui/Main.h"

#include <QAction>
#include <QDir>
#include <QPrinter>
#include <QToolBar>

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
    QString chyba;
    if (!Doklad.UlozPdf(cesta, chyba)) {
        TMainForm::UkazChybu(QStringLiteral("Doklad sa nepodarilo uložiť."), chyba);
        return;
    }
    platform::Dialogs::instance().messageBox(
        platform::Dialogs::Icon::Information, QStringLiteral("Doklad o nákupe"),
        QStringLiteral("Doklad je uložený v súbore „%1“.").arg(QDir::toNativeSeparators(cesta)),
        platform::Dialogs::Buttons::Ok);
}
