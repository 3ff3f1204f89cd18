#pragma once

#include "storage/Result.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>

class BackupSource;

// The names of database backups: a goods copy "tovar-<stamp>.dtb" and a purchases copy
// "nakupy-<stamp>.dtb" side by side, the stamp telling when they were made ("2026-12-15-1030"
// for a backup the user asked for, "2026-12-15" for the daily copy in the folder "zalohy" beside
// the databases). A pair is found again by its stamp.
class BackupFolder {
public:
    // The folder of the daily copies, beside the databases.
    static constexpr const char* DailyFolder = "zalohy";
    // That folder for the databases whose goods file is at `goodsPath`.
    static QString dailyFolderFor(const QString& goodsPath);

    static QString goodsName(const QString& stamp);
    static QString purchasesName(const QString& stamp);
    // To the minute: "2026-12-15-1030".
    static QString stamp(const QDateTime& moment);
    // "2026-12-15".
    static QString dayStamp(QDate day);

    // `stamp` when neither name of it is taken in `folder` (by a file, a folder or a link that may
    // lead anywhere), otherwise the first free of "stamp-2", "stamp-3", …, so that no backup ever
    // replaces another.
    static QString freeStamp(const QString& folder, const QString& stamp);

    // The purchases copy that belongs to the goods copy at `goodsBackup`: the same folder and
    // stamp. Empty when the name is not that of a goods copy.
    static QString purchasesFor(const QString& goodsBackup);

    // When the backup whose goods copy is at `goodsBackup` was made, as its name tells: a moment
    // to the minute, a day (time 00:00 and `withTime` false), or an invalid moment for a name
    // without a stamp.
    static QDateTime momentOf(const QString& goodsBackup, bool* withTime = nullptr);

    // The days that have a daily copy (either file of it) in `folder`, newest first.
    static QList<QDate> dailyCopies(const QString& folder);
    // Whether both files of the daily copy of `day` are in `folder`, as regular files.
    static bool hasDailyCopy(const QString& folder, QDate day);
    // Makes the daily copy of `day` ready to be written in `folder`: the half of a pair that a
    // copy ended part way left (a regular file under one name, nothing under the other) is
    // deleted. Fails, saying why, when either name is taken by anything but a regular file (a
    // folder, a link), which no copy replaces.
    static Result<> prepareDailyCopy(const QString& folder, QDate day);
    // Deletes the daily copies of every day before `today` but the newest, `keep` days in all with
    // today's; no other file is touched. A copy dated after `today` (a clock that was or is wrong)
    // is neither deleted nor counted. Fails naming a file that could not be deleted (the others
    // are deleted still).
    static Result<> pruneDaily(const QString& folder, int keep, QDate today);
    // The days after `today` that have a daily copy in `folder`, oldest first.
    static QList<QDate> futureCopies(const QString& folder, QDate today);

    // Deletes what copies into `folder` ended part way left behind: the own names of their new
    // files (platform::NewFile) that no running copy holds.
    static void removeLeftovers(const QString& folder);

    // The day's copy of `snapshot` into `folder` (made when missing; a link to a folder is
    // followed), as the pair of `today`, then the older copies pruned to `keep` days. `cancel`,
    // once set, stops it with nothing of the copy left.
    static Result<> makeDailyCopy(BackupSource& snapshot, const QString& folder, QDate today, int keep,
                                  const std::atomic<bool>* cancel = nullptr);
};
