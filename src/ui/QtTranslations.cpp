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

QtTexts::QtTexts()
{
    installedWithQt_ = installQtTranslations(installed_);
    // Installed last, so asked first: where both have a text, the program's own wins.
    ownInstalled_ =
        own_.load(QStringLiteral(":/preklady/QtTexts_sk.qm")) && QCoreApplication::installTranslator(&own_);
}

QtTexts::~QtTexts()
{
    if (ownInstalled_)
        QCoreApplication::removeTranslator(&own_);
    if (installedWithQt_)
        QCoreApplication::removeTranslator(&installed_);
}

} // namespace gui
