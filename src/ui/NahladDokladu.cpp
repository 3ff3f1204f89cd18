#include "NahladDokladu.h"

#include "platform/Dialogs.h"
#include "platform/FileChoices.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// A zoom in percent as the preview's list of zooms writes it ("45,8 %"): the locale's number in
// the translated form of Qt's "%1%".
QString TextZvacsenia(const QString& cislo)
{
    return QCoreApplication::translate("QPrintPreviewDialog", "%1%").arg(cislo);
}

// Qt writes the zoom it sets the way C does ("45.8%") and reads back only that way; here the
// field shows it as the list does, and a zoom chosen or typed the Slovak way is applied.
void SlovenskeZvacsenie(QComboBox& zvacsenie, QPrintPreviewWidget& nahlad, QObject& kontext)
{
    QLineEdit* pole = zvacsenie.lineEdit();
    if (!pole)
        return;
    const auto slovensky = [pole](const QString& text) {
        static const QRegularExpression cTvar(QStringLiteral("^(\\d+)(?:\\.(\\d+))?%$"));
        const QRegularExpressionMatch c = cTvar.match(text);
        if (!c.hasMatch())
            return;
        const QString desatinne = c.captured(2);
        pole->setText(TextZvacsenia(
            desatinne.isEmpty()
                ? QLocale().toString(c.captured(1).toInt())
                : QLocale().toString(QLocale::c().toDouble(c.captured(1) + QLatin1Char('.') + desatinne), 'f',
                                     int(desatinne.size()))));
    };
    slovensky(pole->text());
    QObject::connect(pole, &QLineEdit::textChanged, &kontext, slovensky);
    const auto pouzi = [&zvacsenie, &nahlad, &kontext] {
        QString text = zvacsenie.lineEdit()->text();
        text.remove(QLatin1Char('%'));
        text = text.trimmed();
        bool cislo = false;
        double percenta = QLocale().toDouble(text, &cislo);
        if (!cislo)
            percenta = QLocale::c().toDouble(text, &cislo);
        if (!cislo)
            return;
        percenta = std::clamp(percenta, 1.0, 1000.0);
        // Qt has applied it already when it could read it.
        if (qRound(nahlad.zoomFactor() * 1000) == qRound(percenta * 10))
            return;
        nahlad.setZoomFactor(percenta / 100);
        // A zoom of one's own lets go of fitting the page, as in Qt's own handling.
        for (const char* meno : {"fitWidthAction", "fitPageAction"})
            if (auto* akcia = kontext.findChild<QAction*>(QLatin1String(meno))) {
                if (akcia->actionGroup())
                    akcia->actionGroup()->setExclusive(false);
                akcia->setChecked(false);
            }
        zvacsenie.lineEdit()->setText(TextZvacsenia(QLocale().toString(percenta, 'f', 1)));
    };
    QObject::connect(&zvacsenie, &QComboBox::currentIndexChanged, &kontext, pouzi);
    QObject::connect(pole, &QLineEdit::editingFinished, &kontext, pouzi);
}

} // namespace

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
        auto* nahlad = findChild<QPrintPreviewWidget*>();
        if (auto* zvacsenie = lista->findChild<QComboBox*>(); zvacsenie && nahlad)
            SlovenskeZvacsenie(*zvacsenie, *nahlad, *this);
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
