#include "NahladDokladu.h"

#include "platform/Dialogs.h"
#include "platform/FileChoices.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

NahladDokladu::NahladDokladu(DokladNakupu doklad, Settings nastavenia, QWidget* parent)
    : QPrintPreviewDialog(parent), Doklad(std::move(doklad)), Nastavenia(std::move(nastavenia))
{
    setWindowTitle(QStringLiteral("Doklad o nákupe"));
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* tlaciaren) { Doklad.Tlac(*tlaciaren); });

    UlozitPdf = new QAction(QStringLiteral("Uložiť ako PDF..."), this);
    UlozitPdf->setObjectName(QStringLiteral("AkciaUlozitPdf"));
    UlozitPdf->setShortcut(QKeySequence::Save);
    // A toolbar button shows the text without "..." and without the Alt letter unless given one.
    UlozitPdf->setIconText(QStringLiteral("&Uložiť ako PDF"));
    connect(UlozitPdf, &QAction::triggered, this, &NahladDokladu::UlozitPdfClick);

    auto* papier = new QActionGroup(this);
    PapierA4 = papier->addAction(QStringLiteral("A4"));
    PapierA4->setObjectName(QStringLiteral("AkciaPapierA4"));
    PapierA4->setIconText(QStringLiteral("&A4"));
    PapierA4->setToolTip(QStringLiteral("Doklad na papier A4"));
    Papier80mm = papier->addAction(QStringLiteral("80 mm"));
    Papier80mm->setObjectName(QStringLiteral("AkciaPapier80mm"));
    Papier80mm->setIconText(QStringLiteral("80 &mm"));
    Papier80mm->setToolTip(QStringLiteral("Doklad pre pokladničnú tlačiareň s papierom širokým 80 mm"));
    for (QAction* akcia : papier->actions())
        akcia->setCheckable(true);
    (Doklad.Papier() == PapierDokladu::Pokladna80mm ? Papier80mm : PapierA4)->setChecked(true);
    // Only the user's choice switches the paper (a check set from code raises no trigger).
    connect(PapierA4, &QAction::triggered, this, [this] { PapierClick(PapierDokladu::A4); });
    connect(Papier80mm, &QAction::triggered, this, [this] { PapierClick(PapierDokladu::Pokladna80mm); });
    // Beside the print button on the preview's own toolbar, where there is one.
    if (auto* lista = findChild<QToolBar*>()) {
        lista->addSeparator();
        lista->addAction(PapierA4);
        lista->addAction(Papier80mm);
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
        addActions({PapierA4, Papier80mm, UlozitPdf});
    }
}

void NahladDokladu::PapierClick(PapierDokladu papier)
{
    if (papier == Doklad.Papier())
        return;
    Doklad.NastavPapier(papier);
    if (auto* nahlad = findChild<QPrintPreviewWidget*>())
        nahlad->updatePreview();
    // The receipt is shown on the paper chosen even when the choice cannot be kept for the next one.
    if (Result<> ulozena = Nastavenia.setReceiptPaper(papier); !ulozena)
        platform::showError(QStringLiteral("Voľbu papiera sa nepodarilo uložiť."), ulozena.error());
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
