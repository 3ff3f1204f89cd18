#pragma once

class QColor;
class QPalette;
class QWidget;

namespace gui {

// The contrast of two colours as screen readability guidelines count it: 1 (the same) to 21
// (black on white).
double Kontrast(const QColor& a, const QColor& b);

// A field closed for typing (an album being browsed) still shows a value the assistant reads: its
// text keeps at least 4.5:1 against its background, where the style's greyed text would fade out.
// It stays a little lighter than the text of an open field, so the two still look different.
void CitatelneZatvorene(QPalette& paleta);
void CitatelneZatvorene(QWidget* pole);

} // namespace gui
