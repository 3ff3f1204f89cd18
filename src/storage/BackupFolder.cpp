/*
 * Builds and reads the names that tie a goods copy to its purchases copy, and looks after the
 * folder of daily copies. Both names of a pair carry one stamp, so the functions share no state
 * and find everything again from the file names in a folder. makeDailyCopy runs the whole
 * sequence: create the folder, clear leftovers, check today's names, write the pair and only then
 * prune. The listing and pruning functions accept only names that are exactly a database's name
 * and a day, so backups with a time or extra words in their stamp stay out of their reach.
 */
#include "BackupFolder.h"

#include "platform/FileSystem.h"
#include "platform/LockedFile.h"
#include "platform/NewFile.h"
#include "storage/DatabaseSnapshot.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"

#include <QDir>
#include <QFile>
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
// Taken from the goods database's name but used for purchases copies too, so the two databases
// have to share one extension.
QString suffix()
{
    return QStringLiteral(".") + QFileInfo(QString::fromLatin1(DatabazaTovaru::Nazov)).suffix();
}

// Names are written and parsed with this one format; the digit patterns in dayOf and momentOf have
// to change along with it.
const QString& dayFormat()
{
    static const QString format = QStringLiteral("yyyy-MM-dd");
    return format;
}

// The day of a daily copy's name, or an invalid date for any other name.
QDate dayOf(const QString& fileName)
{
    // Anchored at both ends, so "tovar-2026-12-15.dtb" matches while "tovar-2026-12-15-1030.dtb"
    // does not. This is what keeps pruneDaily away from backups the user asked for.
    static const QRegularExpression pattern(QStringLiteral("^(?:%1|%2)-(\\d{4}-\\d{2}-\\d{2})%3$")
                                                .arg(QRegularExpression::escape(goodsBase()),
                                                     QRegularExpression::escape(purchasesBase()),
                                                     QRegularExpression::escape(suffix())));
    const QRegularExpressionMatch match = pattern.match(fileName);
    // Digits alone do not make a day: "2026-02-30" matches the pattern but parses to an invalid
    // date, which callers have to check for.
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
    using platform::LockedFile;
    const QDir dir(folder);
    // The first round tries the bare stamp and numbering starts at 2. A candidate counts as free
    // only when both names are missing, so the pair can share it.
    for (int i = 1;; ++i) {
        const QString candidate = i == 1 ? stamp : stamp + QLatin1Char('-') + QString::number(i);
        if (LockedFile::entry(dir.filePath(goodsName(candidate))) == LockedFile::Entry::Missing &&
            LockedFile::entry(dir.filePath(purchasesName(candidate))) == LockedFile::Entry::Missing)
            return candidate;
    }
}

QDateTime BackupFolder::momentOf(const QString& goodsBackup, bool* withTime)
{
    // The stamp comes last in the name, after any words ("pred-obnovou-"), before a number that
    // kept it from another backup's ("-2").
    static const QRegularExpression pattern(
        QStringLiteral("-(\\d{4}-\\d{2}-\\d{2})(?:-(\\d{4}))?(?:-\\d+)?%1$")
            .arg(QRegularExpression::escape(suffix())));
    const QString name = QFileInfo(goodsBackup).fileName();
    // The pattern below is not tied to the start of the name, so the goods prefix is checked here;
    // a purchases copy gives an invalid moment.
    if (!name.startsWith(goodsBase() + QLatin1Char('-')))
        return {};
    // For "tovar-pred-obnovou-2026-12-15-1030-2.dtb" the captures are "2026-12-15" and "1030", and
    // the "-2" is dropped. A number without a time, as in "2026-12-15-2", is too short to be taken
    // for one.
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return {};
    const QDate day = QDate::fromString(match.captured(1), dayFormat());
    const QTime time = match.captured(2).isEmpty()
                           ? QTime(0, 0)
                           : QTime::fromString(match.captured(2), QStringLiteral("HHmm"));
    // Written only once a stamp has been matched; on the earlier returns the caller's value stays
    // as it was.
    if (withTime)
        *withTime = !match.captured(2).isEmpty();
    if (!day.isValid() || !time.isValid())
        return {};
    return QDateTime(day, time);
}

QString BackupFolder::purchasesFor(const QString& goodsBackup)
{
    const QFileInfo info(goodsBackup);
    const QString name = info.fileName();
    const QString prefix = goodsBase() + QLatin1Char('-');
    // The length test demands at least one character of stamp: "tovar-.dtb" is exactly prefix plus
    // suffix and is turned down.
    if (!name.startsWith(prefix) || !name.endsWith(suffix()) ||
        name.size() <= prefix.size() + suffix().size())
        return {};
    // "tovar-2026-12-15.dtb" has 20 characters; without the 6 of the prefix and the 4 of the
    // suffix, the 10 of "2026-12-15" remain. The stamp need not be a date, and the purchases file
    // is not looked for here.
    const QString stamp = name.mid(prefix.size(), name.size() - prefix.size() - suffix().size());
    return info.dir().filePath(purchasesName(stamp));
}

QList<QDate> BackupFolder::dailyCopies(const QString& folder)
{
    QList<QDate> days;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QDate day = dayOf(name);
        // Both files of a pair give the same day, which is listed once.
        if (day.isValid() && !days.contains(day))
            days.append(day);
    }
    // pruneDaily and futureCopies depend on this order, newest first.
    std::sort(days.begin(), days.end(), std::greater<>());
    return days;
}

bool BackupFolder::hasDailyCopy(const QString& folder, QDate day)
{
    using platform::LockedFile;
    const QDir dir(folder);
    const QString stamp = dayStamp(day);
    return LockedFile::entry(dir.filePath(goodsName(stamp))) == LockedFile::Entry::File &&
           LockedFile::entry(dir.filePath(purchasesName(stamp))) == LockedFile::Entry::File;
}

Result<> BackupFolder::prepareDailyCopy(const QString& folder, QDate day)
{
    using platform::LockedFile;
    const QDir dir(folder);
    const QString stamp = dayStamp(day);
    const QString names[] = {dir.filePath(goodsName(stamp)), dir.filePath(purchasesName(stamp))};
    // Both names are checked before anything is deleted, so a refusal leaves the folder as it was.
    for (const QString& path : names) {
        const LockedFile::Entry entry = LockedFile::entry(path);
        if (entry == LockedFile::Entry::Missing || entry == LockedFile::Entry::File)
            continue;
        const QString what = entry == LockedFile::Entry::Folder ? QStringLiteral("priečinok")
                             : entry == LockedFile::Entry::Link ? QStringLiteral("symbolický odkaz")
                                                                : QStringLiteral("niečo iné ako súbor");
        return Failure{
            QStringLiteral("Na mieste dnešnej zálohy „%1“ je %2; záloha ho nenahradí. Premenujte ho "
                           "alebo ho presuňte inam.")
                .arg(QDir::toNativeSeparators(path), what)};
    }
    // names[1 - i] is the other half of the pair. A file is deleted only when its other half is
    // missing; a complete pair stays.
    for (int i = 0; i < 2; ++i) {
        if (LockedFile::entry(names[i]) != LockedFile::Entry::File ||
            LockedFile::entry(names[1 - i]) != LockedFile::Entry::Missing)
            continue;
        QString reason;
        if (!LockedFile::remove(names[i], &reason))
            return Failure{QStringLiteral("Neúplnú zálohu „%1“ sa nepodarilo zmazať: %2.")
                               .arg(QDir::toNativeSeparators(names[i]), reason)};
    }
    return {};
}

QList<QDate> BackupFolder::futureCopies(const QString& folder, QDate today)
{
    QList<QDate> days;
    for (const QDate& day : dailyCopies(folder))
        if (day > today)
            days.prepend(day);
    // Prepending turns the newest-first list round, so the oldest future day ends up first.
    return days;
}

void BackupFolder::removeLeftovers(const QString& folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        // The part before the last ".novy-" is the name the finished file would have had.
        const int end = name.lastIndexOf(QStringLiteral(".novy-"));
        if (end < 0 || !platform::NewFile::isTemporaryOf(name, name.left(end)))
            continue;
        // Only the new files of copies: "tovar-….dtb" and "nakupy-….dtb".
        const QString target = name.left(end);
        if ((target.startsWith(goodsBase() + QLatin1Char('-')) ||
             target.startsWith(purchasesBase() + QLatin1Char('-'))) &&
            target.endsWith(suffix()))
            platform::LockedFile::removeLeftover(dir.filePath(name));
    }
}

Result<> BackupFolder::pruneDaily(const QString& folder, int keep, QDate today)
{
    const QList<QDate> days = dailyCopies(folder);
    const QDir dir(folder);
    // Today's copy counts first; a copy from after today does not count at all.
    int kept = days.contains(today) ? 1 : 0;
    QString error;
    // With `keep` 3, today the 15th and copies of the 16th, 15th, 14th, 13th and 12th, `kept`
    // starts at 1, the 14th and 13th raise it to 3, and the 12th is deleted. The 16th is passed
    // over.
    for (const QDate& day : days) {
        if (day >= today)
            continue;
        if (kept < keep) {
            ++kept;
            continue;
        }
        for (const QString& name : {goodsName(dayStamp(day)), purchasesName(dayStamp(day))}) {
            QString reason;
            // Only the first failure is remembered, and the loop goes on to the remaining files.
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

Result<> BackupFolder::makeDailyCopy(BackupSource& snapshot, const QString& folder, QDate today, int keep,
                                     const std::atomic<bool>* cancel)
{
    if (!QFileInfo(folder).isDir()) {
        // The minus sign turns the negative error code of mkdir into the positive one that
        // systemErrorText is given.
        if (const int e = -platform::FileSystem::current().mkdir(QFile::encodeName(folder), 0777); e != 0)
            return Failure{QStringLiteral("Priečinok „%1“ sa nepodarilo vytvoriť: %2.")
                               .arg(QDir::toNativeSeparators(folder), platform::systemErrorText(e))};
        platform::LockedFile::syncDirectory(folder);
    }
    removeLeftovers(folder);
    if (Result<> ready = prepareDailyCopy(folder, today); !ready)
        return ready;
    const QString stamp = dayStamp(today);
    if (Result<> written = snapshot.write(folder, goodsName(stamp), purchasesName(stamp), {}, cancel);
        !written)
        return written;
    // Pruning comes last, so a copy that fails or is cancelled costs no older day its files. A
    // failure from here is returned although today's pair is already written.
    return pruneDaily(folder, keep, today);
}
