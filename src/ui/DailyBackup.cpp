#include "DailyBackup.h"

#include "platform/LockedFile.h"
#include "storage/BackupFolder.h"
#include "storage/DatabaseSnapshot.h"

#include <QDir>
#include <QMetaObject>
#include <QThread>

#include <cerrno>

DailyBackup::DailyBackup(QObject* parent) : QObject(parent) {}

DailyBackup::~DailyBackup()
{
    cancel_ = true;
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

bool DailyBackup::start(const QString& goodsPath, const QString& purchasesPath,
                        const std::function<std::vector<std::uint32_t>()>& liveGoods, QDate today)
{
    if (isRunning())
        return false;
    const QString folder = BackupFolder::dailyFolderFor(goodsPath);
    if (BackupFolder::hasDailyCopy(folder, today))
        return false;

    Result<std::unique_ptr<DatabaseSnapshot>> taken =
        DatabaseSnapshot::take(goodsPath, purchasesPath, liveGoods());
    if (!taken) {
        QMetaObject::invokeMethod(
            this, [this, error = taken.error()] { emit finished(error); }, Qt::QueuedConnection);
        return false;
    }
    std::shared_ptr<DatabaseSnapshot> snapshot = std::move(*taken);

    cancel_ = false;
    thread_.reset(QThread::create([this, snapshot, folder, today] {
        QString error;
        const QString stamp = BackupFolder::dayStamp(today);
        errno = 0;
        if (!QDir().mkpath(folder)) {
            error = QStringLiteral("Priečinok „%1“ sa nepodarilo vytvoriť: %2.")
                        .arg(QDir::toNativeSeparators(folder),
                             platform::lastErrorText(QStringLiteral("neznáma chyba")));
        } else if (Result<> written = snapshot->write(folder, BackupFolder::goodsName(stamp),
                                                      BackupFolder::purchasesName(stamp), {}, &cancel_);
                   !written) {
            error = written.error();
        } else if (Result<> pruned = BackupFolder::pruneDaily(folder, KeptDays, today); !pruned) {
            error = pruned.error();
        }
        QMetaObject::invokeMethod(
            this, [this, error] { emit finished(error); }, Qt::QueuedConnection);
    }));
    thread_->start(QThread::IdlePriority);
    return true;
}
