#pragma once

#include "storage/BackupSource.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QThread;

// The automatic copy of both databases, once a day, into the folder "zalohy" beside them, where
// the copies of the seven latest days up to today are kept; copies dated after today (a clock
// that was or is wrong) are kept too, and told about once. The moment of the copy is taken on the
// thread that writes the databases (DatabaseSnapshot); the copying and the pruning run on a thread
// of the lowest priority, so the window works on meanwhile.
class DailyBackup final : public QObject {
    Q_OBJECT

public:
    static constexpr int KeptDays = 7;
    // How long after the window is shown the day's copy starts: the window's first pages come first.
    static constexpr std::chrono::milliseconds StartDelay{2000};

    explicit DailyBackup(QObject* parent = nullptr);
    // Stops a copy still running (nothing of it is left) and waits for its thread.
    ~DailyBackup() override;

    // Starts the copy of `today` into `folder` unless the folder has both files of it or a copy is
    // running. `take` takes the databases as they are now (on the thread that writes them); it is
    // asked only for a copy that starts, so a day already copied costs the window nothing. False
    // when nothing was started; a copy that could not even be started reports it through finished().
    bool start(const QString& folder, const std::function<Result<std::unique_ptr<BackupSource>>()>& take,
               QDate today);
    bool isRunning() const;
    // Waits for a copy running to end; its finished() is still to be delivered.
    void wait();

signals:
    // A copy ended: `error` is empty, or tells why it failed or which old copy stayed; `notice`,
    // when not empty, tells about copies dated after today not told about before.
    void finished(const QString& error, const QString& notice);

private:
    std::unique_ptr<QThread> thread_;
    std::atomic<bool> cancel_{false};
    // The days after today whose copies were told about.
    QList<QDate> toldFuture_;
};
