/*
 * Fills a dialog with the shop's stored details and, on OK, tidies the entries, checks the
 * identification numbers and hands everything to the settings. The checks see the tidied texts,
 * the very ones that are stored, so a number typed with spaces passes and is kept without them.
 * The dialog is accepted only after a successful write.
 */
#include "UdajeObchodu.h"

#include "ui_UdajeObchodu.h"

#include "platform/Dialogs.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// An identification number as typed: spaces between its groups of digits are left out.
QString BezMedzier(const QString& text)
{
    return QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
}

// True for exactly `pocet` characters from '0' to '9': with 8, both "1234567" and "1234567a" fail.
// QChar::isDigit would also let through digits of other scripts.
bool Cislice(const QString& text, qsizetype pocet)
{
    return text.size() == pocet && std::all_of(text.begin(), text.end(), [](QChar c) {
               return c >= QLatin1Char('0') && c <= QLatin1Char('9');
           });
}

} // namespace

TFormUdajeObchodu::TFormUdajeObchodu(Settings nastavenia, QWidget* parent)
    : QDialog(parent), Nastavenia(std::move(nastavenia)), ui(std::make_unique<Ui::TFormUdajeObchodu>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const Obchod obchod = Nastavenia.shop();
    ui->EditNazov->setText(obchod.Nazov);
    ui->EditAdresa->setText(obchod.Adresa);
    ui->EditICO->setText(obchod.ICO);
    ui->EditDIC->setText(obchod.DIC);
    ui->EditICDPH->setText(obchod.ICDPH);
    connect(ui->ButtonOK, &QPushButton::clicked, this, &TFormUdajeObchodu::ButtonOKClick);
    connect(ui->ButtonZrusit, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where the Ui class is complete; the header only declares it, and unique_ptr cannot
// delete an incomplete type.
TFormUdajeObchodu::~TFormUdajeObchodu() = default;

// An empty text passes whatever `dobry` says, so callers test only the form.
bool TFormUdajeObchodu::Over(QLineEdit* pole, const QString& text, bool dobry, const QString& chyba)
{
    if (text.isEmpty() || dobry)
        return true;
    platform::showError(chyba);
    pole->setFocus(Qt::OtherFocusReason);
    pole->selectAll();
    return false;
}

void TFormUdajeObchodu::ButtonOKClick()
{
    Obchod obchod;
    obchod.Nazov = ui->EditNazov->text().trimmed();
    obchod.Adresa = ui->EditAdresa->text().trimmed();
    obchod.ICO = BezMedzier(ui->EditICO->text());
    obchod.DIC = BezMedzier(ui->EditDIC->text());
    // Upper case comes before the check: "sk 2020 123456" becomes "SK2020123456" and passes.
    obchod.ICDPH = BezMedzier(ui->EditICDPH->text()).toUpper();

    // Empty numbers are left out of the receipts; a given one must have its form.
    if (!Over(ui->EditICO, obchod.ICO, Cislice(obchod.ICO, 8), QStringLiteral("IČO musí mať 8 číslic.")) ||
        !Over(ui->EditDIC, obchod.DIC, Cislice(obchod.DIC, 10), QStringLiteral("DIČ musí mať 10 číslic.")) ||
        !Over(ui->EditICDPH, obchod.ICDPH,
              obchod.ICDPH.startsWith(QStringLiteral("SK")) && Cislice(obchod.ICDPH.mid(2), 10),
              QStringLiteral("IČ DPH musí mať tvar SK a 10 číslic, napríklad SK2020123456.")))
        return;

    if (Result<> ulozene = Nastavenia.setShop(obchod); !ulozene) {
        // The dialog stays open with everything typed, for another try.
        platform::showError(QStringLiteral("Údaje obchodu sa nepodarilo uložiť."), ulozene.error());
        return;
    }
    accept();
}
