#include "DateTime.h"

#include <cmath>
#include <optional>

namespace platform {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86'400'000;

// The calendar day and the milliseconds of its day; the fraction counts forward from midnight
// even for days before the epoch (-1.25 is 29 December 1899, 6:00).
struct Split {
    QDate date;
    QTime time;
};

std::optional<Split> split(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 3'000'000.0)
        return std::nullopt;
    const double whole = std::trunc(value);
    qint64 days = static_cast<qint64>(whole);
    qint64 ms = std::llround(std::fabs(value - whole) * kMsPerDay);
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += value < 0 ? -1 : 1;
    }
    return Split{kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms))};
}

QString dateText(const QDate& d)
{
    return QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year(), 4, 10, QLatin1Char('0'));
}

} // namespace

double toDateTimeValue(const QDateTime& dateTime)
{
    const QDateTime local = dateTime.toLocalTime();
    const qint64 days = kEpoch.daysTo(local.date());
    const double fraction = static_cast<double>(local.time().msecsSinceStartOfDay()) / kMsPerDay;
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

QDateTime fromDateTimeValue(double value)
{
    const std::optional<Split> s = split(value);
    if (!s)
        return {};
    return QDateTime(s->date, s->time);
}

DateParts decodeDate(double value)
{
    const std::optional<Split> s = split(value);
    if (!s)
        return {};
    return {s->date.year(), s->date.month(), s->date.day()};
}

QString formatDate(double value)
{
    const std::optional<Split> s = split(value);
    return s ? dateText(s->date) : QString();
}

QString formatPurchaseDateTime(double value)
{
    // From the date and the time of day alone: a stored wall-clock time is shown as it was stamped,
    // even one that falls into a daylight-saving gap, and no time zone is consulted per row.
    const std::optional<Split> s = split(value);
    if (!s)
        return {};
    const QTime& t = s->time;
    return dateText(s->date) + QStringLiteral(" %1:%2:%3")
                                   .arg(t.hour())
                                   .arg(t.minute(), 2, 10, QLatin1Char('0'))
                                   .arg(t.second(), 2, 10, QLatin1Char('0'));
}

} // namespace platform
