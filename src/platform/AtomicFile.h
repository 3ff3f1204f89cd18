#pragma once

#include "platform/LockedFile.h"
#include "platform/Result.h"

#include <QByteArrayView>
#include <QString>

namespace platform {

// A file that appears whole or not at all: written under a name of its own beside the target
// (created exclusively, through platform::FileSystem like every other file the program writes),
// put on the disk and only then renamed over the target, the folder synced after. Until
// then a file of that name keeps what it held. Failures are told in Slovak with the system's
// reason. Usable on any thread, by one thread at a time.
class AtomicFile {
public:
    explicit AtomicFile(const QString& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Each step fails with the reason of the first failure, told in full ("Súbor … sa nepodarilo
    // zapísať: …."); a step after a failure does nothing.
    Result<> open();
    Result<> write(QByteArrayView bytes);
    // Flushes to the disk, renames and syncs the folder. When it fails, no file of the name was
    // created or changed.
    Result<> commit();
    // Drops what was written; nothing of the file remains.
    void cancel();

    // The whole file in one go; when it fails, nothing changed.
    static Result<> writeWhole(const QString& path, QByteArrayView bytes);

    const QString& path() const { return path_; }

private:
    Result<> fail(const QString& reason);
    Result<> failedBefore() const { return Failure{error_}; }

    QString path_;
    LockedFile file_;
    QString error_;
    bool failed_ = false;
};

} // namespace platform
