/*
 * Draws the takings of a year's twelve months as a bar chart, lists the best-selling albums, and
 * saves the chart as a PNG. The constructor builds the widgets, sets the starting year and period
 * and then calls Zobraz, which runs again when the user changes either choice. Zobraz refills
 * Udaje_ and writes the bars, axis, texts and rows from it; the tooltip of a bar reads the same
 * Udaje_ later, so the two agree. Saving takes its picture from the chart view, not from the
 * figures.
 */
#include "PrehladPredaja.h"

#include "ui_PrehladPredaja.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FileChoices.h"
#include "platform/NumberText.h"
#include "ui/DepartmentView.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDir>
#include <QHeaderView>
#include <QImageWriter>
#include <QLocale>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

// "1 nákup", "3 nákupy", "5 nákupov", as Slovak counts them.
QString PocetNakupov(std::int64_t pocet)
{
    const QString cislo = platform::groupDigits(QString::number(pocet));
    if (pocet == 1)
        return QStringLiteral("%1 nákup").arg(cislo);
    // The whole number decides the form, not its last digit: 3 gives "3 nákupy", while 0 and 22
    // both fall through to "nákupov".
    if (pocet >= 2 && pocet <= 4)
        return QStringLiteral("%1 nákupy").arg(cislo);
    return QStringLiteral("%1 nákupov").arg(cislo);
}

// Index 0 is January, as in Udaje_.Trzby. The category axis ignores a label it already holds, so
// the twelve must stay distinct or the later labels would shift against their bars.
const QStringList& SkratkyMesiacov()
{
    static const QStringList skratky = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                        QStringLiteral("apr"), QStringLiteral("máj"), QStringLiteral("jún"),
                                        QStringLiteral("júl"), QStringLiteral("aug"), QStringLiteral("sep"),
                                        QStringLiteral("okt"), QStringLiteral("nov"), QStringLiteral("dec")};
    return skratky;
}

// The months as a screen reader says them.
const QStringList& NazvyMesiacov()
{
    static const QStringList nazvy = {
        QStringLiteral("január"),  QStringLiteral("február"),  QStringLiteral("marec"),
        QStringLiteral("apríl"),   QStringLiteral("máj"),      QStringLiteral("jún"),
        QStringLiteral("júl"),     QStringLiteral("august"),   QStringLiteral("september"),
        QStringLiteral("október"), QStringLiteral("november"), QStringLiteral("december")};
    return nazvy;
}

// A sum as the overview writes it: money as everywhere, its thousands in the locale's groups.
QString Suma(double hodnota)
{
    return platform::groupDigits(platform::formatMoney(hodnota));
}

} // namespace

// The dialog keeps only a reference to the view and asks it for the department on each Zobraz, so
// the view has to outlive the dialog.
TFormPrehladPredaja::TFormPrehladPredaja(const DepartmentView& oddelenie, QWidget* parent)
    : QDialog(parent), Oddelenie_(oddelenie), ui(std::make_unique<Ui::TFormPrehladPredaja>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    Trzby = new QBarSet(QStringLiteral("Tržby"));
    // Zobraz changes the bars with replace(), which needs a value already present at the index, so
    // twelve zeros go in first.
    for (int i = 0; i < 12; ++i)
        *Trzby << 0.0;
    auto* stlpce = new QBarSeries;
    stlpce->append(Trzby);
    Chart = new QChart;
    Chart->addSeries(stlpce);
    Chart->legend()->hide();
    // Without animation the bars stand at their final height at once, so a picture grabbed right
    // after a change of year cannot catch them halfway.
    Chart->setAnimationOptions(QChart::NoAnimation);
    // The axis writes its amounts in digit groups, as the sums beside the chart are written.
    Chart->setLocalizeNumbers(true);
    Chart->setLocale(QLocale());
    auto* mesiace = new QBarCategoryAxis;
    mesiace->append(SkratkyMesiacov());
    // Three letters always fit; Qt would otherwise shorten some by its estimate of their width.
    mesiace->setTruncateLabels(false);
    // An axis has to belong to the chart before a series can be attached to it; the same order is
    // kept for OsTrzieb below.
    Chart->addAxis(mesiace, Qt::AlignBottom);
    stlpce->attachAxis(mesiace);
    OsTrzieb = new QValueAxis;
    OsTrzieb->setLabelFormat(QStringLiteral("%.0f"));
    // Ticks from 0 in whole, round steps (UdajePrehladu::Stupnica), so that every label is exact.
    OsTrzieb->setTickType(QValueAxis::TicksDynamic);
    OsTrzieb->setTickAnchor(0);
    OsTrzieb->setTitleText(QStringLiteral("Sk"));
    Chart->addAxis(OsTrzieb, Qt::AlignLeft);
    stlpce->attachAxis(OsTrzieb);

    // The view takes ownership of the chart, which owns the series and axes, and the series owns
    // Trzby. The raw pointers kept in the members are therefore not deleted here and stay valid as
    // long as the view does.
    GrafTrzieb = new QChartView(Chart, ui->WidgetGraf);
    GrafTrzieb->setObjectName(QStringLiteral("ChartViewTrzby"));
    GrafTrzieb->setRenderHint(QPainter::Antialiasing);
    // A screen reader names the chart and reads its figures from the description (Zobraz).
    GrafTrzieb->setAccessibleName(QStringLiteral("Graf tržieb po mesiacoch"));
    auto* rozlozenie = new QVBoxLayout(ui->WidgetGraf);
    rozlozenie->setContentsMargins(0, 0, 0, 0);
    rozlozenie->addWidget(GrafTrzieb);

    // A bar tells its month's exact takings under the mouse.
    connect(Trzby, &QBarSet::hovered, this, [this](bool nad, int index) {
        // Leaving a bar hides the tooltip. The index check keeps the lookups below within the
        // twelve months.
        if (!nad || index < 0 || index >= 12) {
            QToolTip::hideText();
            return;
        }
        QToolTip::showText(QCursor::pos(),
                           QStringLiteral("%1 %2: %3 Sk, %4")
                               .arg(SkratkyMesiacov()[index])
                               .arg(Udaje_.Rok)
                               .arg(Suma(Udaje_.Trzby[std::size_t(index)]))
                               .arg(PocetNakupov(Udaje_.PocetNakupov[std::size_t(index)])),
                           GrafTrzieb);
    });

    QHeaderView* hlavicka = ui->TreeWidgetNajpredavanejsie->header();
    hlavicka->setSectionsClickable(false);
    // The album name in column 1 takes the spare width. A stretched last section would override
    // its own resize mode and take that width for the quantities.
    hlavicka->setStretchLastSection(false);
    hlavicka->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    hlavicka->setSectionResizeMode(1, QHeaderView::Stretch);
    hlavicka->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    ui->TreeWidgetNajpredavanejsie->headerItem()->setTextAlignment(0, Qt::AlignTrailing | Qt::AlignVCenter);
    ui->TreeWidgetNajpredavanejsie->headerItem()->setTextAlignment(2, Qt::AlignTrailing | Qt::AlignVCenter);

    // This year, and this month for the albums, as the best-selling album dialog starts.
    const QDate dnes = platform::Clock::now().date();
    ui->SpinBoxRok->setValue(dnes.year());
    // QDate::month() runs from 1 to 12, so March selects index 3 and index 0 is left for the whole
    // year.
    ui->ComboBoxObdobie->setCurrentIndex(dnes.month());

    // Connected only after the starting values are set: setValue() emits valueChanged, which would
    // run Zobraz once more before the call that ends the constructor.
    connect(ui->SpinBoxRok, &QSpinBox::valueChanged, this, &TFormPrehladPredaja::Zobraz);
    connect(ui->ComboBoxObdobie, &QComboBox::activated, this, &TFormPrehladPredaja::Zobraz);
    connect(ui->ButtonUlozitGraf, &QPushButton::clicked, this, &TFormPrehladPredaja::ButtonUlozitGrafClick);
    connect(ui->ButtonZavriet, &QPushButton::clicked, this, &QDialog::accept);

    Zobraz();
}

// Defined here because the unique_ptr can delete the Ui class only where its full definition is
// known; the header merely declares it.
TFormPrehladPredaja::~TFormPrehladPredaja() = default;

void TFormPrehladPredaja::Zobraz()
{
    const int rok = ui->SpinBoxRok->value();
    // This comes first, since everything below reads Udaje_. Both choices are read afresh, so a
    // change of the period alone also recomputes the year's figures.
    Udaje_.Vypocitaj(Oddelenie_.DajOddelenie(), rok, ui->ComboBoxObdobie->currentIndex());

    QStringList mesiace;
    for (int i = 0; i < 12; ++i) {
        Trzby->replace(i, Udaje_.Trzby[std::size_t(i)]);
        mesiace << NazvyMesiacov()[i] + QLatin1Char(' ') + Suma(Udaje_.Trzby[std::size_t(i)]) +
                       QStringLiteral(" Sk");
    }
    OsTrzieb->setRange(0, Udaje_.StupnicaTrzieb.Vrch);
    OsTrzieb->setTickInterval(Udaje_.StupnicaTrzieb.Krok);
    Chart->setTitle(QStringLiteral("Tržby v roku %1").arg(rok));
    GrafTrzieb->setAccessibleDescription(
        QStringLiteral("Tržby v roku %1 po mesiacoch: %2.").arg(rok).arg(mesiace.join(QStringLiteral(", "))));

    // After the preposition "v" Slovak needs other endings than PocetNakupov gives, and only two
    // of them: "v 1 nákupe", but "v 3 nákupoch" and "v 5 nákupoch".
    ui->LabelSpolu->setText(
        QStringLiteral("Tržby za rok %1 spolu: %2 Sk v %3 %4")
            .arg(rok)
            .arg(Suma(Udaje_.TrzbySpolu))
            .arg(platform::groupDigits(QString::number(Udaje_.NakupovSpolu)))
            .arg(Udaje_.NakupovSpolu == 1 ? QStringLiteral("nákupe") : QStringLiteral("nákupoch")));

    QTreeWidget* albumy = ui->TreeWidgetNajpredavanejsie;
    // Deletes the rows of the previous choice; the ranks then start again from "1.".
    albumy->clear();
    int poradie = 0;
    for (const UdajePrehladu::Album& album : Udaje_.Najpredavanejsie) {
        // A summed quantity as the purchase list shows a quantity: a sum of tenths keeps no
        // float's stray digits.
        auto* riadok =
            new QTreeWidgetItem(albumy, {QString::number(++poradie) + QLatin1Char('.'), album.Nazov,
                                         platform::groupDigits(platform::formatShown(album.Mnozstvo, 2)) +
                                             QStringLiteral(" ks")});
        riadok->setTextAlignment(0, Qt::AlignTrailing | Qt::AlignVCenter);
        riadok->setTextAlignment(2, Qt::AlignTrailing | Qt::AlignVCenter);
        // Gives the whole name when the column is too narrow to show it.
        riadok->setToolTip(1, album.Nazov);
    }
}

void TFormPrehladPredaja::ButtonUlozitGrafClick()
{
    // The suggested name carries the chosen year, for example "trzby-2003.png" for 2003, in the
    // current directory.
    const QString cesta = platform::FileChoices::instance().fileToSave(
        this, QStringLiteral("Uložiť graf ako PNG"),
        QDir::current().filePath(QStringLiteral("trzby-%1.png").arg(ui->SpinBoxRok->value())),
        QStringLiteral("Obrázky PNG (*.png)"));
    if (cesta.isEmpty())
        return;

    // The picture is encoded in memory first, so a failed encoding is reported before the chosen
    // file is touched.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter pisar(&buffer, "png");
    // grab() renders the view at its present size, so a larger window gives a larger picture.
    if (!pisar.write(GrafTrzieb->grab().toImage())) {
        platform::showError(QStringLiteral("Graf sa nepodarilo uložiť."), pisar.errorString());
        return;
    }
    if (Result<> ulozeny = platform::AtomicFile::writeWhole(cesta, png); !ulozeny) {
        platform::showError(QStringLiteral("Graf sa nepodarilo uložiť."), ulozeny.error());
        return;
    }
    platform::Dialogs::instance().messageBox(
        platform::Dialogs::Icon::Information, QStringLiteral("Uložiť graf ako PNG"),
        QStringLiteral("Graf je uložený v súbore „%1“.").arg(QDir::toNativeSeparators(cesta)),
        platform::Dialogs::Buttons::Ok);
}
