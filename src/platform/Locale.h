#pragma once

#include <QChar>
#include <QCollatorSortKey>
#include <QLocale>
#include <QString>

// Every lookup of the user's locale goes through here, so the program and its tests
// agree on one locale: the system's, or whatever QLocale::setDefault chose.
namespace platform {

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
