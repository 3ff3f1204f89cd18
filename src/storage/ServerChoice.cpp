/*
 * Turns a till's server settings into libpq connection strings and keeps them as one group of the
 * data folder's INI file. read() and write() use the same keys, and conninfo() builds the string
 * from the fields, to which withPassword() adds a typed password that write() does not store.
 * valueOf() goes the other way and lets libpq itself take a string apart.
 */
#include "ServerChoice.h"

#include "storage/Settings.h"

#include <QDir>
#include <QSettings>

#include <libpq-fe.h>

#include <memory>

namespace {

const QString Group = QStringLiteral("Server");

// A value of a libpq connection string in single quotes, its backslashes and quotes escaped.
QString quoted(const QString& value)
{
    // Backslashes are doubled before quotes are escaped; the other way round, the backslash put
    // before a quote would itself be doubled and the quote would end the value. So a'b becomes
    // 'a\'b'.
    QString out = value;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

Result<> saved(QSettings& settings)
{
    // QSettings holds changes in memory, so a full disk or a read-only file shows in status() only
    // after sync().
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return Failure{QStringLiteral("Nastavenia sa nepodarilo uložiť do súboru %1.")
                           .arg(QDir::toNativeSeparators(settings.fileName()))};
    return {};
}

} // namespace

QString ServerChoice::conninfo() const
{
    QStringList parts;
    // An empty field is left out rather than passed as '', so libpq's own default applies to it;
    // the port is written in every case.
    if (!host.isEmpty())
        parts << QStringLiteral("host=") + quoted(host);
    parts << QStringLiteral("port=") + QString::number(port);
    if (!database.isEmpty())
        parts << QStringLiteral("dbname=") + quoted(database);
    if (!user.isEmpty())
        parts << QStringLiteral("user=") + quoted(user);
    if (!sslmode.isEmpty())
        parts << QStringLiteral("sslmode=") + quoted(sslmode);
    return parts.join(QLatin1Char(' '));
}

QString ServerChoice::withPassword(const QString& conninfo, const QString& password)
{
    return conninfo + QStringLiteral(" password=") + quoted(password);
}

QString ServerChoice::settingsFile(const QString& folder)
{
    return QDir(folder).filePath(QString::fromLatin1(Settings::FileName));
}

std::optional<ServerChoice> ServerChoice::read(const QString& folder)
{
    QSettings settings(settingsFile(folder), QSettings::IniFormat);
    settings.beginGroup(Group);
    // The database key marks that a choice was made: write() stores it even when empty, and
    // without it the other keys count for nothing.
    if (!settings.contains(QStringLiteral("database")))
        return std::nullopt;
    ServerChoice choice;
    choice.host = settings.value(QStringLiteral("host")).toString();
    choice.port = settings.value(QStringLiteral("port"), 5432).toInt();
    choice.database = settings.value(QStringLiteral("database")).toString();
    choice.user = settings.value(QStringLiteral("user")).toString();
    choice.sslmode = settings.value(QStringLiteral("sslmode"), QStringLiteral("prefer")).toString();
    return choice;
}

Result<> ServerChoice::write(const QString& folder) const
{
    QSettings settings(settingsFile(folder), QSettings::IniFormat);
    settings.beginGroup(Group);
    settings.setValue(QStringLiteral("host"), host);
    settings.setValue(QStringLiteral("port"), port);
    settings.setValue(QStringLiteral("database"), database);
    settings.setValue(QStringLiteral("user"), user);
    settings.setValue(QStringLiteral("sslmode"), sslmode);
    settings.endGroup();
    return saved(settings);
}

Result<> ServerChoice::forget(const QString& folder)
{
    QSettings settings(settingsFile(folder), QSettings::IniFormat);
    // Called outside any group, so it removes the whole group with its keys; other settings in the
    // file stay.
    settings.remove(Group);
    return saved(settings);
}

QString ServerChoice::valueOf(const QString& conninfo, const char* key)
{
    const QByteArray text = conninfo.toUtf8();
    // Parsing gives null for a malformed string; the loop below then passes over it and the
    // defaults alone answer.
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> parsed(
        PQconninfoParse(text.constData(), nullptr), &PQconninfoFree);
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> defaults(PQconndefaults(),
                                                                                &PQconninfoFree);
    // The string comes before the defaults, so with host=a in it and PGHOST=b the answer is a. An
    // option present but empty counts as not given.
    for (const PQconninfoOption* options : {parsed.get(), defaults.get()})
        for (const PQconninfoOption* o = options; o && o->keyword; ++o)
            if (qstrcmp(o->keyword, key) == 0 && o->val && *o->val)
                return QString::fromUtf8(o->val);
    return {};
}
