#include "NumberText.h"

#include "platform/Locale.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform {

namespace {

constexpr std::array<double, 23> kPow10 = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// True when |x| lies exactly half way between two neighbours that have `decimals` decimals
// (decimals may be negative: rounding to tens, hundreds...). Only then does glibc's
// half-to-even differ from the half-away-from-zero rounding the program shows.
bool isExactTie(double ax, int decimals)
{
    const int k = decimals + 1; // the tie digit 5 sits at this decimal place
    if (k >= 0) {
        if (k >= static_cast<int>(kPow10.size()))
            return false;
        const double t = kPow10[static_cast<std::size_t>(k)];
        const double p = ax * t;
        if (std::fma(ax, t, -p) != 0.0 || p != std::floor(p))
            return false;
        return std::fmod(p, 10.0) == 5.0;
    }
    if (-k >= static_cast<int>(kPow10.size()))
        return false;
    const double t = kPow10[static_cast<std::size_t>(-k)];
    const double p = ax / t;
    if (p != std::floor(p) || std::fma(p, t, -ax) != 0.0)
        return false;
    return std::fmod(p, 10.0) == 5.0;
}

// Decimal exponent of the exact value (|x| = d.ddd * 10^e), x finite and non-zero.
int decimalExponent(double ax)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.30e", ax);
    const char* e = std::strchr(buf, 'e');
    return std::atoi(e + 1);
}

QString withSeparator(std::string s)
{
    QString out = QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
    const QChar sep = decimalSeparator();
    if (sep != QLatin1Char('.'))
        out.replace(QLatin1Char('.'), sep);
    return out;
}

QString nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

bool allZeroDigits(const std::string& s)
{
    for (char c : s)
        if (c >= '1' && c <= '9')
            return false;
    return true;
}

} // namespace

QString formatGeneral(double value, int precision)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    if (precision < 1)
        precision = 1;
    if (value == 0.0)
        return QStringLiteral("0");
    const bool negative = value < 0;
    double ax = std::fabs(value);
    const int e0 = decimalExponent(ax);
    if (isExactTie(ax, precision - 1 - e0))
        ax = std::nextafter(ax, HUGE_VAL);

    char buf[80];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, ax);
    std::string mant(buf, std::strchr(buf, 'e'));
    const int e = std::atoi(std::strchr(buf, 'e') + 1);
    std::string digits;
    for (char c : mant)
        if (c != '.')
            digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    if (e >= precision || e < -4) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(e);
    } else if (e < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-e - 1), '0');
        out += digits;
    } else {
        const auto whole = static_cast<std::size_t>(e + 1);
        if (digits.size() <= whole) {
            out += digits;
            out.append(whole - digits.size(), '0');
        } else {
            out.append(digits, 0, whole);
            out += '.';
            out.append(digits, whole);
        }
    }
    return withSeparator(out);
}

QString formatFixed(double value, int precision, int digits)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    if (digits < 0)
        digits = 0;
    double ax = std::fabs(value);
    int decimals = digits;
    if (ax != 0.0) {
        const int wholeDigits = decimalExponent(ax) + 1;
        if (wholeDigits > precision)
            return formatGeneral(value, precision);
        decimals = std::min(digits, precision - wholeDigits);
    }
    if (isExactTie(ax, decimals))
        ax = std::nextafter(ax, HUGE_VAL);

    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, ax);
    std::string s(buf);
    const std::size_t point = s.find('.');
    const std::size_t wholeLen = point == std::string::npos ? s.size() : point;
    if (s != "0" && wholeLen > static_cast<std::size_t>(precision) && s[0] != '0')
        return formatGeneral(value, precision); // rounding carried into one more whole digit
    if (decimals < digits) {
        if (point == std::string::npos && digits > 0)
            s += '.';
        s.append(static_cast<std::size_t>(digits - decimals), '0');
    }
    if (value < 0 && !allZeroDigits(s))
        s.insert(s.begin(), '-');
    return withSeparator(s);
}

std::optional<float> parseFloat(const QString& text)
{
    const QChar sep = decimalSeparator();
    // The sign stays aside: from_chars takes none of its own, and a leading point gets a 0.
    bool negative = false;
    qsizetype i = 0;
    if (!text.isEmpty() && (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-'))) {
        negative = text[0] == QLatin1Char('-');
        i = 1;
    }
    std::string s;
    s.reserve(static_cast<std::size_t>(text.size()) + 1);
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == sep)
            s += '.';
        else if (c.unicode() < 128 && c != QLatin1Char('.'))
            s += static_cast<char>(c.unicode());
        else
            return std::nullopt;
    }
    if (s.empty())
        return std::nullopt;
    // A missing whole or fractional part counts as 0.
    if (s == ".")
        return 0.0f;
    if (s[0] == '.')
        s = '0' + s;
    float result = 0.0f;
    const char* last = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), last, result, std::chars_format::general);
    if (ec != std::errc{} || ptr != last || !std::isfinite(result))
        return std::nullopt;
    return negative ? -result : result;
}

} // namespace platform
