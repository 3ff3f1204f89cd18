/*
 * Sets the program's default locale and answers collation, number and lower-case questions from
 * it. useProgramLocale() stores the default; the other lookups read it afresh through QLocale{},
 * so a later QLocale::setDefault takes effect at their next call.
 */
#include "Locale.h"

#include <QCollator>

namespace platform {

namespace {
// QCollator is costly to create; rebuild it only when the default locale changes.
QCollator& collator()
{
    static QLocale collatorLocale;
    static QCollator instance = [] {
        QCollator c(QLocale{});
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    // collatorLocale remembers which default the collator was built for, so compareText and
    // sortKey switch to a new order together.
    if (collatorLocale != QLocale{}) {
        collatorLocale = QLocale{};
        instance = QCollator(collatorLocale);
        instance.setCaseSensitivity(Qt::CaseSensitive);
    }
    return instance;
}
} // namespace

QLocale programLocale(const QLocale& system)
{
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Slovak, QLocale::Slovakia);
    return system;
}

void useProgramLocale()
{
    QLocale::setDefault(programLocale(QLocale::system()));
}

QLocale locale()
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

QChar decimalSeparator()
{
    // Qt gives the separator as a string, of which one character is used.
    const QString s = QLocale{}.decimalPoint();
    return s.isEmpty() ? QChar('.') : s.front();
}

int compareText(const QString& a, const QString& b)
{
    return collator().compare(a, b);
}

QCollatorSortKey sortKey(const QString& text)
{
    return collator().sortKey(text);
}

QString toLower(const QString& text)
{
    return QLocale{}.toLower(text);
}

} // namespace platform
