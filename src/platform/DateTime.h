#pragma once

#include <QDateTime>
#include <QString>

// The date-time value the database files hold: days since 30 December 1899 as a double,
// the time of day as the fraction, in the local clock.
namespace platform {

double toDateTimeValue(const QDateTime& dateTime);
QDateTime fromDateTimeValue(double value);

struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
};
DateParts decodeDate(double value);

// "3.4.2003": the day and the month without a leading zero, the year in four digits; empty for
// a value outside the calendar.
QString formatDate(double value);

// The purchase list's form: day and month without leading zeros, four-digit year,
// hour of a 24-hour clock without leading zero, minutes and seconds with two digits ("5.3.2003 9:07:05").
QString formatPurchaseDateTime(double value);

} // namespace platform
