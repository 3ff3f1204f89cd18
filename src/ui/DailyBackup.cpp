/*
 * Makes the day's backup on a worker thread of idle priority and reports its end through
 * finished(). start() turns down a running copy or a day already copied, takes the snapshot on the
 * caller's thread and gives the worker its own copies of the folder, the day and the days already
 * told about. The worker answers with a queued call, so it never touches toldFuture_; cancel_ is
 * atomic because both threads use it.
 */
#include "DailyBackup.h"

#include "storage/BackupFolder.h"
#include "storage/BackupSource.h"

#include <QDir>
#include <QLocale>
#include <QMetaObject>
#include <QThread>

DailyBackup::DailyBackup(QObject* parent) : QObject(parent) {}

DailyBackup::~DailyBackup()
{
    cancel_ = true;
    // Its thread is asked to stop too: whatever runs on it can see that the copy is no longer
    // wanted.
    if (thread_)
        thread_->requestInterruption();
    wait();
}

bool DailyBackup::isRunning() const
{
    return thread_ && thread_->isRunning();
}

void DailyBackup::wait()
{
    if (thread_)
        thread_->wait();
}

bool DailyBackup::start(const QString& folder,
                        const std::function<Result<std::unique_ptr<BackupSource>>()>& take, QDate today)
{
    if (isRunning())
        return false;
    if (BackupFolder::hasDailyCopy(folder, today))
        return false;

    // Taken only after both checks, and before any state changes, so a failure here leaves the
    // object as it was.
    Result<std::unique_ptr<BackupSource>> taken = take();
    if (!taken) {
        // Queued, so finished() arrives after start() has returned false, never from inside the
        // call.
        QMetaObject::invokeMethod(
            this, [this, error = taken.error()] { emit finished(error, QString()); }, Qt::QueuedConnection);
        return false;
    }
    // Shared, because the thread's function must keep the snapshot alive after start() returns.
    std::shared_ptr<BackupSource> snapshot = std::move(*taken);

    // No worker runs at this point, so clearing the flag cannot undo a cancel that one has yet to
    // see.
    cancel_ = false;
    const QList<QDate> told = toldFuture_;
    // The reset destroys the previous QThread, which must have ended by then; isRunning() above
    // made sure of it.
    thread_.reset(QThread::create([this, snapshot, folder, today, told] {
        QString error;
        if (Result<> done = BackupFolder::makeDailyCopy(*snapshot, folder, today, KeptDays, &cancel_); !done)
            error = done.error();
        // Looked up even when the copy failed, so one finished() can carry both an error and a
        // notice.
        QList<QDate> future = BackupFolder::futureCopies(folder, today);
        future.removeIf([&](QDate day) { return told.contains(day); });
        QString notice;
        if (!future.isEmpty()) {
            QStringList days;
            for (QDate day : future)
                days.append(QLocale().toString(day, QLocale::ShortFormat));
            notice = QStringLiteral("V priečinku „%1“ sú denné zálohy s dátumom po dnešku (%2). Program ich "
                                    "nemaže ani nezapočítava medzi zálohy posledných %3 dní, ktoré uchováva. "
                                    "Ak je dátum v počítači správny, presuňte ich inam alebo ich zmažte.")
                         .arg(QDir::toNativeSeparators(folder), days.join(QStringLiteral(", ")))
                         .arg(KeptDays);
        }
        // With `this` as context, a call still waiting when the object is destroyed is dropped.
        QMetaObject::invokeMethod(
            this,
            [this, error, notice, future] {
                // The days count as told only here, on delivery, and before the signal, so its
                // receivers find the list up to date.
                toldFuture_.append(future);
                emit finished(error, notice);
            },
            Qt::QueuedConnection);
    }));
    thread_->start(QThread::IdlePriority);
    return true;
}
