#pragma once

#include "platform/Locale.h"

#include <QString>

#include <optional>

// Number texts in the user's locale: decimal separator from the locale, no group separators (but for
// groupDigits, which the sales overview adds).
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

// A number as the program shows it to a person: `decimals` decimals after rounding to seven
// significant digits (formatFixed). From ten million on, which seven digits cannot hold, the
// plain digits of the value rounded to a whole (ties away from zero) and `decimals` zeros rather
// than an exponent: the number entry rule reads such a text back as the value it came from.
// The decimal separator is the locale's unless a file for another reader wants its own.
QString formatShown(double value, int decimals, QChar separator = decimalSeparator());

// An amount of money as the till shows it wherever a person reads it (lists, basket, receipt,
// exports, overview): rounded to ten halers and written with two decimals whose second is always
// 0 ("1082,80"). So what is printed or exported adds up as the screen showed it.
QString formatMoney(double value, QChar separator = decimalSeparator());

// A stock or a unit price where the goods list shows it below the list: the value itself with
// two decimals, as the locale writes it ("%.2f": 1234,56 stays 1234,56, where formatMoney would
// show 1234,60).
QString formatTwoDecimals(double value);

// A number that formatShown or formatMoney wrote, its whole part in the digit groups of the
// locale ("1 715 647 497,00" in Slovak, with the locale's no-break space): for the overview's sums,
// which run to billions. Any other text (NAN, INF) comes back as it was.
QString groupDigits(const QString& number);

// A number as typed: its last ',' or '.' becomes the locale's decimal separator, so either key
// types the decimal point.
void normalizeSeparator(QString& text);

} // namespace platform
