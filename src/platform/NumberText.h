#pragma once

#include <QString>

#include <optional>

// Number texts in the user's locale: decimal separator from the locale, no group separators.
namespace platform {

// `digits` decimals after rounding to at most `precision` significant digits, ties away from zero
// on the exact binary value (0.25 -> "0,3"). A value whose whole part needs more than `precision`
// digits falls back to formatGeneral with the same precision ("1,234568E7").
QString formatFixed(double value, int precision, int digits);

// Up to `precision` significant digits, no trailing zeros, no decimal part for whole numbers;
// an exponent ("1E20", "1,5E-7") when the value is too large or too small for plain digits.
QString formatGeneral(double value, int precision = 15);

// Reads a decimal number written with the locale's decimal separator, rounded once to float.
// A missing whole or fractional part counts as 0 ("5," is 5, ",5" is 0.5, "," is 0); an exponent
// ("1,2E7") is accepted. Nothing else may stand in the text. Empty when unreadable or out of range.
std::optional<float> parseFloat(const QString& text);

} // namespace platform
