#include "QtTranslations.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <cstring>

namespace gui {

QString QtTranslator::translate(const char* context, const char* sourceText, const char* disambiguation,
                                int n) const
{
    QString text = QTranslator::translate(context, sourceText, disambiguation, n);
    if (!text.isEmpty() || !context || std::strcmp(context, "QPlatformTheme") != 0)
        return text;
    // A standard button's word with its Alt letter where the button box has one ("&Zrušiť" for
    // "Cancel"), as every other button of the program has.
    if (!std::strchr(sourceText, '&')) {
        const QByteArray withLetter = QByteArray("&") + sourceText;
        text = QTranslator::translate("QDialogButtonBox", withLetter.constData(), disambiguation, n);
        if (!text.isEmpty())
            return text;
    }
    return QTranslator::translate("QDialogButtonBox", sourceText, disambiguation, n);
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
