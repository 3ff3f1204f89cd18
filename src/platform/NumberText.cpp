#include "NumberText.h"

#include "platform/Locale.h"

#include <QLocale>
#include <QStringView>

#include <algorithm>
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

namespace {

// formatShown, with a "0" after it where `trailingZero` asks for one.
QString shownText(double value, int decimals, bool trailingZero, QChar separator)
{
    // Most values shown are floats with room for their decimals within seven digits: a float
    // times 100 at most is exact in a double, so rounding it half away from zero there is the
    // rounding of the exact value, and its digits are written straight away. Exports write
    // millions of them.
    if (decimals >= 0 && decimals <= 2 && std::fabs(value) < kPow10[static_cast<std::size_t>(7 - decimals)] &&
        static_cast<double>(static_cast<float>(value)) == value) {
        const long long scaled = std::llround(value * kPow10[static_cast<std::size_t>(decimals)]);
        unsigned long long rest = static_cast<unsigned long long>(scaled < 0 ? -scaled : scaled);
        std::array<char16_t, 16> digits{};
        std::size_t count = 0;
        do {
            digits[count++] = static_cast<char16_t>(u'0' + rest % 10);
            rest /= 10;
        } while (rest != 0 || count <= static_cast<std::size_t>(decimals));
        std::array<char16_t, 24> text{};
        std::size_t length = 0;
        if (scaled < 0)
            text[length++] = u'-';
        while (count > 0) {
            if (count == static_cast<std::size_t>(decimals))
                text[length++] = separator.unicode();
            text[length++] = digits[--count];
        }
        if (trailingZero)
            text[length++] = u'0';
        return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(length));
    }

    QString text;
    // The largest float below ten million is 9999999: every float from here on is a whole number.
    // A double between them would round up into eight digits, which formatFixed writes with an
    // exponent.
    if (std::isfinite(value) && std::fabs(value) >= 9999999.5) {
        text = QString::number(std::round(value), 'f', 0);
        if (decimals > 0)
            text += separator + QString(decimals, QLatin1Char('0'));
    } else {
        text = formatFixed(value, 7, decimals);
        if (separator != decimalSeparator())
            text.replace(decimalSeparator(), separator);
    }
    // A price a file holds as NaN or infinity reads "NAN" or "INF", not as a number with a zero.
    if (trailingZero && std::isfinite(value))
        text += QLatin1Char('0');
    return text;
}

} // namespace

QString formatShown(double value, int decimals, QChar separator)
{
    return shownText(value, decimals, false, separator);
}

QString formatMoney(double value, QChar separator)
{
    return shownText(value, 1, true, separator);
}

QString formatTwoDecimals(double value)
{
    return locale().toString(value, 'f', 2);
}

QString groupDigits(const QString& number)
{
    // The digits between a minus sign and the decimal separator.
    const qsizetype zaciatok = number.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype koniec = number.indexOf(decimalSeparator(), zaciatok);
    if (koniec < 0)
        koniec = number.size();
    const QStringView cele = QStringView(number).mid(zaciatok, koniec - zaciatok);
    if (cele.isEmpty() || !std::all_of(cele.begin(), cele.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return number;
    // The user's locale as it writes numbers of its own, groups included (locale() leaves them out).
    QLocale skupiny;
    skupiny.setNumberOptions(QLocale::DefaultNumberOptions);
    bool cislo = false;
    const qulonglong hodnota = cele.toULongLong(&cislo);
    // More digits than an integer holds are a double's written in full (formatShown), which Qt
    // writes again digit for digit.
    const QString skupinove = cislo ? skupiny.toString(hodnota) : skupiny.toString(cele.toDouble(), 'f', 0);
    return number.left(zaciatok) + skupinove + number.mid(koniec);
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

void normalizeSeparator(QString& text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] == QLatin1Char(',') || text[i] == QLatin1Char('.')) {
            text[i] = decimalSeparator();
            return;
        }
    }
}

} // namespace platform
