#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <cstring>

namespace gui {

QString QtTranslator::translate(const char* context, const char* sourceText, const char* disambiguation,
                                int n) const
{
    QString text = QTranslator::translate(context, sourceText, disambiguation, n);
    if (text.isEmpty() && context && std::strcmp(context, "QPlatformTheme") == 0)
        text = QTranslator::translate("QDialogButtonBox", sourceText, disambiguation, n);
    return text;
}

bool installQtTranslations(QtTranslator& translator)
{
    // Slovak whatever the machine's locale: the program speaks only Slovak.
    if (!translator.load(QLocale(QLocale::Slovak, QLocale::Slovakia), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

} // namespace gui
