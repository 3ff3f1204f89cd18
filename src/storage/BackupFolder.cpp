#include "BackupFolder.h"

#include "platform/LockedFile.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// "tovar" and "nakupy": the databases' own names without ".dtb".
QString goodsBase()
{
    return QFileInfo(QString::fromLatin1(DatabazaTovaru::Nazov)).completeBaseName();
}
QString purchasesBase()
{
    return QFileInfo(QString::fromLatin1(DatabazaNakupov::Nazov)).completeBaseName();
}
QString suffix()
{
    return QStringLiteral(".") + QFileInfo(QString::fromLatin1(DatabazaTovaru::Nazov)).suffix();
}

const QString& dayFormat()
{
    static const QString format = QStringLiteral("yyyy-MM-dd");
    return format;
}

// The day of a daily copy's name, or an invalid date for any other name.
QDate dayOf(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:%1|%2)-(\\d{4}-\\d{2}-\\d{2})%3$")
                                                .arg(QRegularExpression::escape(goodsBase()),
                                                     QRegularExpression::escape(purchasesBase()),
                                                     QRegularExpression::escape(suffix())));
    const QRegularExpressionMatch match = pattern.match(fileName);
    return match.hasMatch() ? QDate::fromString(match.captured(1), dayFormat()) : QDate();
}

} // namespace

QString BackupFolder::dailyFolderFor(const QString& goodsPath)
{
    return QFileInfo(goodsPath).dir().filePath(QString::fromLatin1(DailyFolder));
}

QString BackupFolder::goodsName(const QString& stamp)
{
    return goodsBase() + QLatin1Char('-') + stamp + suffix();
}

QString BackupFolder::purchasesName(const QString& stamp)
{
    return purchasesBase() + QLatin1Char('-') + stamp + suffix();
}

QString BackupFolder::stamp(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd-HHmm"));
}

QString BackupFolder::dayStamp(QDate day)
{
    return day.toString(dayFormat());
}

QString BackupFolder::freeStamp(const QString& folder, const QString& stamp)
{
    const QDir dir(folder);
    for (int i = 1;; ++i) {
        const QString candidate = i == 1 ? stamp : stamp + QLatin1Char('-') + QString::number(i);
        if (!QFileInfo::exists(dir.filePath(goodsName(candidate))) &&
            !QFileInfo::exists(dir.filePath(purchasesName(candidate))))
            return candidate;
    }
}

QString BackupFolder::purchasesFor(const QString& goodsBackup)
{
    const QFileInfo info(goodsBackup);
    const QString name = info.fileName();
    const QString prefix = goodsBase() + QLatin1Char('-');
    if (!name.startsWith(prefix) || !name.endsWith(suffix()) ||
        name.size() <= prefix.size() + suffix().size())
        return {};
    const QString stamp = name.mid(prefix.size(), name.size() - prefix.size() - suffix().size());
    return info.dir().filePath(purchasesName(stamp));
}

QList<QDate> BackupFolder::dailyCopies(const QString& folder)
{
    QList<QDate> days;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QDate day = dayOf(name);
        if (day.isValid() && !days.contains(day))
            days.append(day);
    }
    std::sort(days.begin(), days.end(), std::greater<>());
    return days;
}

bool BackupFolder::hasDailyCopy(const QString& folder, QDate day)
{
    const QDir dir(folder);
    const QString stamp = dayStamp(day);
    return QFileInfo::exists(dir.filePath(goodsName(stamp))) &&
           QFileInfo::exists(dir.filePath(purchasesName(stamp)));
}

Result<> BackupFolder::pruneDaily(const QString& folder, int keep, QDate today)
{
    const QList<QDate> days = dailyCopies(folder);
    const QDir dir(folder);
    // Today's copy counts first, wherever the clock puts it among the others.
    int kept = days.contains(today) ? 1 : 0;
    QString error;
    for (const QDate& day : days) {
        if (day == today)
            continue;
        if (kept < keep) {
            ++kept;
            continue;
        }
        for (const QString& name : {goodsName(dayStamp(day)), purchasesName(dayStamp(day))}) {
            QString reason;
            if (!platform::LockedFile::remove(dir.filePath(name), &reason) && error.isEmpty()) {
                error = QStringLiteral("Starú zálohu „%1“ sa nepodarilo zmazať: %2.")
                            .arg(QDir::toNativeSeparators(dir.filePath(name)), reason);
            }
        }
    }
    if (!error.isEmpty())
        return Failure{error};
    return {};
}
