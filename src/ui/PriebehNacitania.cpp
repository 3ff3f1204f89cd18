/*
 * Shows a small progress window once a long step has lasted half a second. Cakaj polls work that
 * runs elsewhere and passes its progress to Ukaz, which a step on the user-interface thread can
 * also call itself. Ukaz lets Zobraz open the window when it is due, then moves the bar.
 */
#include "PriebehNacitania.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {
constexpr qint64 OdkladMs = 500;
}

PriebehNacitania::PriebehNacitania(QString nadpis, QString cinnost)
    : nadpis_(std::move(nadpis)), cinnost_(std::move(cinnost))
{
    // Time counts from construction, not from the first Ukaz.
    od_.start();
}

PriebehNacitania::~PriebehNacitania() = default;

void PriebehNacitania::Zobraz()
{
    // Opens at most one window at a time, and none before the delay is over.
    if (okno_ || od_.elapsed() < OdkladMs)
        return;
    okno_ = std::make_unique<QWidget>(nullptr, Qt::SplashScreen | Qt::WindowStaysOnTopHint);
    okno_->setObjectName(QStringLiteral("PriebehNacitania"));
    okno_->setWindowTitle(nadpis_);
    okno_->setCursor(Qt::BusyCursor);
    auto* rozlozenie = new QVBoxLayout(okno_.get());
    auto* nazov = new QLabel(nadpis_, okno_.get());
    QFont pismo = nazov->font();
    pismo.setBold(true);
    nazov->setFont(pismo);
    rozlozenie->addWidget(nazov);
    rozlozenie->addWidget(new QLabel(cinnost_, okno_.get()));
    pruh_ = new QProgressBar(okno_.get());
    pruh_->setRange(0, 1000);
    pruh_->setTextVisible(false);
    pruh_->setAccessibleName(cinnost_);
    rozlozenie->addWidget(pruh_);
    okno_->setMinimumWidth(360);
    okno_->adjustSize();
    if (const QScreen* obrazovka = QGuiApplication::primaryScreen())
        okno_->move(obrazovka->availableGeometry().center() - okno_->rect().center());
    okno_->show();
}

void PriebehNacitania::Ukaz(double priebeh)
{
    Zobraz();
    if (!pruh_)
        return;
    // Truncated to thousandths: 0.4567 gives 456, and 1.3 is held at 1000.
    pruh_->setValue(int(std::clamp(priebeh, 0.0, 1.0) * 1000));
    // Draws the window although the event loop is not running; clicks and keys wait, so they
    // cannot start anything in the middle of the step.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PriebehNacitania::Cakaj(const std::function<bool(int)>& hotovoDo, const std::function<double()>& priebeh)
{
    // Each turn waits up to 20 ms, which also limits how often the bar is redrawn.
    while (!hotovoDo(20))
        Ukaz(priebeh());
    // Only an open window gets the final value, so finishing does not open one.
    if (okno_)
        Ukaz(priebeh());
}

// A later Ukaz opens a new window and replaces pruh_ before using it.
void PriebehNacitania::Skry() { okno_.reset(); }
