#pragma once

#include <QChar>
#include <QCollatorSortKey>
#include <QLocale>
#include <QString>

// Every lookup of the user's locale goes through here, so the program and its tests
// agree on one locale: the system's, or whatever QLocale::setDefault chose.
namespace platform {

// The locale the program follows: the system's where it names a language; where it names none
// (LANG unset, C, C.UTF-8, POSIX) the shop's own, Slovak, rather than the C locale's English
// numbers and dates.
QLocale programLocale(const QLocale& system);
// Makes programLocale(QLocale::system()) the default of every lookup below; run once at start.
void useProgramLocale();

// The user's locale, set to write numbers without group separators.
QLocale locale();

QChar decimalSeparator();

// Case-sensitive comparison in the user's locale collation: <0, 0 or >0.
int compareText(const QString& a, const QString& b);

// A precomputed key that orders exactly as compareText; for sorting many texts.
QCollatorSortKey sortKey(const QString& text);

// Lower case by the rules of the user's locale (accented capitals included).
QString toLower(const QString& text);

} // namespace platform
