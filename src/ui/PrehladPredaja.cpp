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
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {

const QStringList& SkratkyMesiacov()
{
    static const QStringList skratky = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                        QStringLiteral("apr"), QStringLiteral("máj"), QStringLiteral("jún"),
                                        QStringLiteral("júl"), QStringLiteral("aug"), QStringLiteral("sep"),
                                        QStringLiteral("okt"), QStringLiteral("nov"), QStringLiteral("dec")};
    return skratky;
}

} // namespace

TFormPrehladPredaja::TFormPrehladPredaja(const DepartmentView& oddelenie, QWidget* parent)
    : QDialog(parent), Oddelenie_(oddelenie), ui(std::make_unique<Ui::TFormPrehladPredaja>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    Trzby = new QBarSet(QStringLiteral("Tržby"));
    for (int i = 0; i < 12; ++i)
        *Trzby << 0.0;
    auto* stlpce = new QBarSeries;
    stlpce->append(Trzby);
    Chart = new QChart;
    Chart->addSeries(stlpce);
    Chart->legend()->hide();
    Chart->setAnimationOptions(QChart::NoAnimation);
    auto* mesiace = new QBarCategoryAxis;
    mesiace->append(SkratkyMesiacov());
    // Three letters always fit; Qt would otherwise shorten some by its estimate of their width.
    mesiace->setTruncateLabels(false);
    Chart->addAxis(mesiace, Qt::AlignBottom);
    stlpce->attachAxis(mesiace);
    OsTrzieb = new QValueAxis;
    OsTrzieb->setLabelFormat(QStringLiteral("%.0f"));
    OsTrzieb->setTitleText(QStringLiteral("Sk"));
    Chart->addAxis(OsTrzieb, Qt::AlignLeft);
    stlpce->attachAxis(OsTrzieb);

    GrafTrzieb = new QChartView(Chart, ui->WidgetGraf);
    GrafTrzieb->setObjectName(QStringLiteral("ChartViewTrzby"));
    GrafTrzieb->setRenderHint(QPainter::Antialiasing);
    auto* rozlozenie = new QVBoxLayout(ui->WidgetGraf);
    rozlozenie->setContentsMargins(0, 0, 0, 0);
    rozlozenie->addWidget(GrafTrzieb);

    // A bar tells its month's exact takings under the mouse.
    connect(Trzby, &QBarSet::hovered, this, [this](bool nad, int index) {
        if (!nad || index < 0 || index >= 12) {
            QToolTip::hideText();
            return;
        }
        QToolTip::showText(QCursor::pos(),
                           QStringLiteral("%1 %2: %3 Sk, %4 nákupov")
                               .arg(SkratkyMesiacov()[index])
                               .arg(Udaje_.Rok)
                               .arg(platform::formatMoney(Udaje_.Trzby[std::size_t(index)]))
                               .arg(Udaje_.PocetNakupov[std::size_t(index)]),
                           GrafTrzieb);
    });

    QHeaderView* hlavicka = ui->TreeWidgetNajpredavanejsie->header();
    hlavicka->setSectionsClickable(false);
    hlavicka->setStretchLastSection(false);
    hlavicka->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    hlavicka->setSectionResizeMode(1, QHeaderView::Stretch);
    hlavicka->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    ui->TreeWidgetNajpredavanejsie->headerItem()->setTextAlignment(0, Qt::AlignTrailing | Qt::AlignVCenter);
    ui->TreeWidgetNajpredavanejsie->headerItem()->setTextAlignment(2, Qt::AlignTrailing | Qt::AlignVCenter);

    // This year, and this month for the albums, as the best-selling album dialog starts.
    const QDate dnes = platform::Clock::now().date();
    ui->SpinBoxRok->setValue(dnes.year());
    ui->ComboBoxObdobie->setCurrentIndex(dnes.month());

    connect(ui->SpinBoxRok, &QSpinBox::valueChanged, this, &TFormPrehladPredaja::Zobraz);
    connect(ui->ComboBoxObdobie, &QComboBox::activated, this, &TFormPrehladPredaja::Zobraz);
    connect(ui->ButtonUlozitGraf, &QPushButton::clicked, this, &TFormPrehladPredaja::ButtonUlozitGrafClick);
    connect(ui->ButtonZavriet, &QPushButton::clicked, this, &QDialog::accept);

    Zobraz();
}

TFormPrehladPredaja::~TFormPrehladPredaja() = default;

void TFormPrehladPredaja::Zobraz()
{
    const int rok = ui->SpinBoxRok->value();
    Udaje_.Vypocitaj(Oddelenie_.DajOddelenie(), rok, ui->ComboBoxObdobie->currentIndex());

    double najviac = 0;
    for (int i = 0; i < 12; ++i) {
        Trzby->replace(i, Udaje_.Trzby[std::size_t(i)]);
        najviac = std::max(najviac, Udaje_.Trzby[std::size_t(i)]);
    }
    OsTrzieb->setRange(0, najviac > 0 ? najviac : 1);
    OsTrzieb->applyNiceNumbers();
    Chart->setTitle(QStringLiteral("Tržby v roku %1").arg(rok));

    ui->LabelSpolu->setText(
        QStringLiteral("Tržby za rok %1 spolu: %2 Sk v %3 %4")
            .arg(rok)
            .arg(platform::formatMoney(Udaje_.TrzbySpolu))
            .arg(Udaje_.NakupovSpolu)
            .arg(Udaje_.NakupovSpolu == 1 ? QStringLiteral("nákupe") : QStringLiteral("nákupoch")));

    QTreeWidget* albumy = ui->TreeWidgetNajpredavanejsie;
    albumy->clear();
    int poradie = 0;
    for (const UdajePrehladu::Album& album : Udaje_.Najpredavanejsie) {
        // A summed quantity as the purchase list shows a quantity: a sum of tenths keeps no
        // float's stray digits.
        auto* riadok =
            new QTreeWidgetItem(albumy, {QString::number(++poradie) + QLatin1Char('.'), album.Nazov,
                                         platform::formatShown(album.Mnozstvo, 2) + QStringLiteral(" ks")});
        riadok->setTextAlignment(0, Qt::AlignTrailing | Qt::AlignVCenter);
        riadok->setTextAlignment(2, Qt::AlignTrailing | Qt::AlignVCenter);
        riadok->setToolTip(1, album.Nazov);
    }
}

void TFormPrehladPredaja::ButtonUlozitGrafClick()
{
    const QString cesta = platform::FileChoices::instance().fileToSave(
        this, QStringLiteral("Uložiť graf ako PNG"),
        QDir::current().filePath(QStringLiteral("trzby-%1.png").arg(ui->SpinBoxRok->value())),
        QStringLiteral("Obrázky PNG (*.png)"));
    if (cesta.isEmpty())
        return;

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter pisar(&buffer, "png");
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
