#pragma once

#include "storage/Result.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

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

    // `stamp` when neither file of it is in `folder`, otherwise the first free of "stamp-2",
    // "stamp-3", …, so that no backup ever replaces another.
    static QString freeStamp(const QString& folder, const QString& stamp);

    // The purchases copy that belongs to the goods copy at `goodsBackup`: the same folder and
    // stamp. Empty when the name is not that of a goods copy.
    static QString purchasesFor(const QString& goodsBackup);

    // The days that have a daily copy (either file of it) in `folder`, newest first.
    static QList<QDate> dailyCopies(const QString& folder);
    // Whether both files of the daily copy of `day` are in `folder`.
    static bool hasDailyCopy(const QString& folder, QDate day);
    // Deletes the daily copies of every day but `today` and the newest others, `keep` days in all; no other
    // file is touched. Fails naming a file that could not be deleted (the others are deleted still).
    static Result<> pruneDaily(const QString& folder, int keep, QDate today);
};
