#include "ui/Main.h"
#include "ui/NumberEntry.h"

#include "ui_Main.h"

#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Locale.h"
#include "platform/NumberText.h"
#include "ui/CitatelnePole.h"
#include "ui/FreeTextValidator.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <algorithm>

std::array<QWidget*, 12> TMainForm::VstupnePolia() const
{
    return {
        ui->EditInterpret,       ui->EditAlbum,        ui->ComboBoxNosic,     ui->ComboBoxZaner,
        ui->EditNakupnaCena,     ui->EditDPH,          ui->EditPredajnaCena,  ui->DateTimePickerDatumVyroby,
        ui->ComboBoxZarucnaDoba, ui->EditStavNaSklade, ui->EditMernaJednotka, ui->EditJednotkovaCena};
}

void TMainForm::NapojVstupPoli()
{
    for (QWidget* pole : VstupnePolia())
        pole->installEventFilter(this);
    // Fields that only show a value are never opened; the others are kept readable by Zvyrazni.
    for (QWidget* pole : std::initializer_list<QWidget*>{ui->EditNazovTovaru, ui->ComboBoxDruhTovaru,
                                                         ui->ComboBoxDruhTovaru2, ui->EditNakupovaneMnozstvo,
                                                         ui->EditNajdiTovar, ui->EditMnozstvoPolozky})
        gui::CitatelneZatvorene(pole);
    ui->EditNakupovaneMnozstvo->installEventFilter(this);
    ui->EditNajdiTovar->installEventFilter(this);

    // What the goods file cannot hold must not be typed, or saving would lose it. The limits hold
    // for typing only: a longer text from a file is shown and stored whole.
    ui->EditInterpret->setValidator(new gui::FreeTextValidator(40, ui->EditInterpret));
    ui->EditAlbum->setValidator(new gui::FreeTextValidator(40, ui->EditAlbum));
    ui->EditMernaJednotka->setValidator(new gui::FreeTextValidator(10, ui->EditMernaJednotka));

    connect(ui->EditInterpret, &QLineEdit::textChanged, this, &TMainForm::EditNazovChange);
    connect(ui->EditAlbum, &QLineEdit::textChanged, this, &TMainForm::EditNazovChange);
    connect(ui->EditNakupnaCena, &QLineEdit::textChanged, this, &TMainForm::NakupnaCenaChange);
    connect(ui->EditDPH, &QLineEdit::textChanged, this, &TMainForm::EditDPHChange);
    connect(ui->EditPredajnaCena, &QLineEdit::textChanged, this, &TMainForm::EditPredajnaCenaChange);
    connect(ui->EditStavNaSklade, &QLineEdit::textChanged, this, &TMainForm::EditStavNaSkladeChange);
    connect(ui->EditMernaJednotka, &QLineEdit::textChanged, this, &TMainForm::EditMernaJednotkaChange);
    connect(ui->EditJednotkovaCena, &QLineEdit::textChanged, this, &TMainForm::EditJednotkovaCenaChange);
    // A list's change is the user's pick only; a selection made by the program raises nothing.
    connect(ui->ComboBoxNosic, &QComboBox::activated, this, &TMainForm::ComboBoxNosicChange);
    connect(ui->ComboBoxZaner, &QComboBox::activated, this, &TMainForm::ComboBoxZanerChange);
    connect(ui->ComboBoxZarucnaDoba, &QComboBox::activated, this, &TMainForm::ComboBoxZarucnaDobaChange);
    connect(ui->DateTimePickerDatumVyroby, &QDateEdit::dateChanged, this,
            &TMainForm::DateTimePickerDatumVyrobyChange);

    QDateEdit* datum = ui->DateTimePickerDatumVyroby;
    datum->setLocale(platform::locale());
    datum->setDisplayFormat(platform::locale().dateFormat(QLocale::LongFormat));
    datum->setMinimumDate(QDate(100, 1, 1));
}

bool TMainForm::JeVstupnePole(const QObject* objekt) const
{
    const auto polia = VstupnePolia();
    return std::find(polia.begin(), polia.end(), objekt) != polia.end();
}

bool TMainForm::FokusLenOdbehol() const
{
    return QApplication::activePopupWidget() != nullptr || !isActiveWindow();
}

void TMainForm::Zvyrazni(QWidget* pole, bool zvyraznit)
{
    const QPalette system = QApplication::palette(pole);
    QColor farba = system.color(QPalette::Base);
    if (zvyraznit) {
        farba = system.color(QPalette::ToolTipBase);
        // Where tooltips look like fields, a tint of the selection colour marks the focus instead.
        if (farba == system.color(QPalette::Base))
            farba = system.color(QPalette::Highlight).lighter(180);
    }
    QPalette paleta = pole->palette();
    paleta.setColor(QPalette::Base, farba);
    // A closed list is drawn like a button.
    if (qobject_cast<QComboBox*>(pole))
        paleta.setColor(QPalette::Button, zvyraznit ? farba : system.color(QPalette::Button));
    gui::CitatelneZatvorene(paleta);
    pole->setPalette(paleta);
}

void TMainForm::VratFokus(QWidget* pole)
{
    // The field that was about to get the focus loses it at once; that is no leaving of it.
    const QScopedValueRollback presun(FokusPresuvaProgram, true);
    pole->setFocus(Qt::OtherFocusReason);
}

void TMainForm::EditEnter(QObject* sender)
{
    if (qobject_cast<QLineEdit*>(sender) || qobject_cast<QComboBox*>(sender) ||
        qobject_cast<QDateEdit*>(sender))
        Zvyrazni(static_cast<QWidget*>(sender), true);
}

void TMainForm::EditExit(QObject* sender)
{
    if (FokusPresuvaProgram || FokusLenOdbehol() || !JeVstupnePole(sender))
        return;
    OpustiPole(static_cast<QWidget*>(sender));
}

bool TMainForm::OpustiPoleSFokusom(QWidget* kam)
{
    // The window's focus widget, also while another window is active; a date picker's focus sits
    // in its inner edit.
    QWidget* fokus = focusWidget();
    if (!fokus)
        return true;
    for (QWidget* pole : VstupnePolia()) {
        if (pole != fokus && !pole->isAncestorOf(fokus))
            continue;
        // A closed field holds nothing typed.
        if (!pole->isEnabled())
            return true;
        if (!OpustiPole(pole))
            return false;
        // The focus goes where the click went, so the field is not left a second time later.
        const QScopedValueRollback presun(FokusPresuvaProgram, true);
        if (kam && kam->isVisible() && kam->isEnabled() && kam->focusPolicy() != Qt::NoFocus)
            kam->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return true;
}

bool TMainForm::OpustiPole(QWidget* pole)
{
    QLineEdit* edit = qobject_cast<QLineEdit*>(pole);
    if (edit) {
        Zvyrazni(edit, false);
        if (edit == ui->EditInterpret || edit == ui->EditAlbum) {
            PracovnyTovar.NastavInterpreta(ui->EditInterpret->text());
            PracovnyTovar.NastavAlbum(ui->EditAlbum->text());
            PracovnyTovar.NastavNazov(ui->EditNazovTovaru->text());
        } else {
            float hodnota = 0;
            bool cislo = true;
            if (edit == ui->EditNakupnaCena)
                hodnota = PracovnyTovar.DajNakupnuCenu();
            else if (edit == ui->EditDPH)
                hodnota = PracovnyTovar.DajDPH();
            else if (edit == ui->EditPredajnaCena)
                hodnota = PracovnyTovar.DajPredajnuCenu();
            else if (edit == ui->EditStavNaSklade)
                hodnota = PracovnyTovar.DajStavNaSklade();
            else if (edit == ui->EditJednotkovaCena)
                hodnota = PracovnyTovar.DajJednotkovuCenu();
            else
                cislo = false;
            // Also NaN, which only a damaged file can hold.
            if (cislo && !(hodnota >= 0)) {
                platform::Dialogs::instance().beep();
                VratFokus(edit);
                return false;
            }
        }
    } else if (auto* datum = qobject_cast<QDateEdit*>(pole)) {
        Zvyrazni(datum, false);
    } else if (auto* zoznam = qobject_cast<QComboBox*>(pole)) {
        Zvyrazni(zoznam, false);
        if (zoznam->currentIndex() < 0) {
            platform::Dialogs::instance().beep();
            VratFokus(zoznam);
            return false;
        }
    }

    // A price the coupling cannot give (beyond what a float holds) leaves the other price as it was.
    if (edit == ui->EditNakupnaCena || edit == ui->EditDPH) {
        if (!PracovnyTovar.PrepocitajPredajnuCenu())
            platform::Dialogs::instance().beep();
    } else if (edit == ui->EditPredajnaCena) {
        if (!PracovnyTovar.PrepocitajNakupnuCenu())
            platform::Dialogs::instance().beep();
    }

    ZobrazTovar();
    return true;
}

void TMainForm::ZlozNazov()
{
    ui->EditNazovTovaru->setText(ui->EditInterpret->text() + QStringLiteral(" - ") + ui->EditAlbum->text());
    // A long name shows from its start; setting the same text again would leave the cursor at the end.
    ui->EditNazovTovaru->setCursorPosition(0);
}

void TMainForm::EditNazovChange()
{
    ZlozNazov();
    SkontrolujUdaje();
}

void TMainForm::NakupnaCenaChange()
{
    float hodnota = PracovnyTovar.DajNakupnuCenu();
    VstupNakupnaCena->textChanged(hodnota, [&] { PracovnyTovar.NastavNakupnuCenu(hodnota); });
}

void TMainForm::EditDPHChange()
{
    float hodnota = PracovnyTovar.DajDPH();
    VstupDPH->textChanged(hodnota, [&] { PracovnyTovar.NastavDPH(hodnota); });
}

void TMainForm::EditPredajnaCenaChange()
{
    float hodnota = PracovnyTovar.DajPredajnuCenu();
    VstupPredajnaCena->textChanged(hodnota, [&] { PracovnyTovar.NastavPredajnuCenu(hodnota); });
}

void TMainForm::EditStavNaSkladeChange()
{
    float hodnota = PracovnyTovar.DajStavNaSklade();
    VstupStavNaSklade->textChanged(hodnota, [&] { PracovnyTovar.NastavStavNaSklade(hodnota); });
}

void TMainForm::EditJednotkovaCenaChange()
{
    float hodnota = PracovnyTovar.DajJednotkovuCenu();
    if (VstupJednotkovaCena->textChanged(hodnota, [&] { PracovnyTovar.NastavJednotkovuCenu(hodnota); }))
        SkontrolujUdaje();
}

void TMainForm::EditMernaJednotkaChange()
{
    PracovnyTovar.NastavMernuJednotku(ui->EditMernaJednotka->text());
    SkontrolujUdaje();
}

void TMainForm::ComboBoxNosicChange()
{
    PracovnyTovar.NastavNosic(static_cast<std::int8_t>(ui->ComboBoxNosic->currentIndex()));
    SkontrolujUdaje();
}

void TMainForm::ComboBoxZanerChange()
{
    PracovnyTovar.NastavZaner(static_cast<std::int8_t>(ui->ComboBoxZaner->currentIndex()));
    SkontrolujUdaje();
}

void TMainForm::ComboBoxZarucnaDobaChange()
{
    PracovnyTovar.NastavZarucnuDobu(AkoIndex, ui->ComboBoxZarucnaDoba->currentIndex());
}

void TMainForm::DateTimePickerDatumVyrobyChange()
{
    // The picker shows the date only; the time of day stays as the item had it.
    const QDateTime doteraz = platform::fromDateTimeValue(PracovnyTovar.DajDatumVyroby());
    const QTime cas = doteraz.isValid() ? doteraz.time() : QTime(0, 0);
    PracovnyTovar.NastavDatumVyroby(
        platform::toDateTimeValue(QDateTime(ui->DateTimePickerDatumVyroby->date(), cas)));
}
