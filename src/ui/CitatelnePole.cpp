/*
 * Raises the contrast of disabled text in a palette, or in a widget's own palette, until it can be
 * read on its disabled background. Each text colour is measured by luminance and, if too faint,
 * blended in steps towards a stronger one. Colours that already pass stay as they are, so a
 * repeated call changes nothing more.
 */
#include "CitatelnePole.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace gui {

namespace {

constexpr double NajmensiKontrast = 4.5;

// Relative luminance, from 0 for black to 1 for white: the sRGB channels are made linear before
// they are weighted.
double Jas(const QColor& farba)
{
    const auto zlozka = [](float c) {
        return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = farba.toRgb();
    return 0.2126 * zlozka(rgb.redF()) + 0.7152 * zlozka(rgb.greenF()) + 0.0722 * zlozka(rgb.blueF());
}

QColor Zmiesaj(const QColor& od, const QColor& k, double podiel)
{
    const auto zlozka = [podiel](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * podiel));
    };
    return QColor(zlozka(od.red(), k.red()), zlozka(od.green(), k.green()), zlozka(od.blue(), k.blue()));
}

// The closed text moves towards the open text until it reads well; where even that does not,
// towards black or white, whichever stands further from the background.
QColor CitatelnaFarba(const QColor& text, const QColor& otvoreny, const QColor& pozadie)
{
    if (Kontrast(text, pozadie) >= NajmensiKontrast)
        return text;
    // Black's and white's contrasts with one background multiply to 21, so the larger is at least
    // about 4.58 and passes the limit.
    const QColor ciel =
        Kontrast(otvoreny, pozadie) >= NajmensiKontrast
            ? otvoreny
            : (Kontrast(Qt::black, pozadie) > Kontrast(Qt::white, pozadie) ? QColor(Qt::black)
                                                                           : QColor(Qt::white));
    // Starts at 1/20 because the unmixed text has already failed; the first passing blend stays
    // closest to it.
    for (int krok = 1; krok <= 20; ++krok) {
        const QColor farba = Zmiesaj(text, ciel, krok / 20.0);
        if (Kontrast(farba, pozadie) >= NajmensiKontrast)
            return farba;
    }
    return ciel;
}

} // namespace

// The order of the colours does not matter: equal ones give 1, black and white 1.05 / 0.05 = 21.
double Kontrast(const QColor& a, const QColor& b)
{
    const double ja = Jas(a), jb = Jas(b);
    return (std::max(ja, jb) + 0.05) / (std::min(ja, jb) + 0.05);
}

void CitatelneZatvorene(QPalette& paleta)
{
    // A line edit writes Text on Base; a closed list is drawn as a button.
    for (const auto& [text, pozadie] :
         {std::pair{QPalette::Text, QPalette::Base}, std::pair{QPalette::ButtonText, QPalette::Button},
          std::pair{QPalette::WindowText, QPalette::Window}})
        paleta.setColor(QPalette::Disabled, text,
                        CitatelnaFarba(paleta.color(QPalette::Disabled, text),
                                       paleta.color(QPalette::Active, text),
                                       paleta.color(QPalette::Disabled, pozadie)));
}

void CitatelneZatvorene(QWidget* pole)
{
    // This is a copy, so the widget changes only once it is set back.
    QPalette paleta = pole->palette();
    CitatelneZatvorene(paleta);
    pole->setPalette(paleta);
}

} // namespace gui
