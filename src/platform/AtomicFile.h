#pragma once

#include "platform/LockedFile.h"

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

    bool open();
    bool write(QByteArrayView bytes);
    // Flushes to the disk, renames and syncs the folder. False with error(); then no file of the
    // name was created or changed.
    bool commit();
    // Drops what was written; nothing of the file remains.
    void cancel();

    // The whole file in one go; false with the reason in `error`, and then nothing changed.
    static bool writeWhole(const QString& path, QByteArrayView bytes, QString& error);

    const QString& path() const { return path_; }
    const QString& error() const { return error_; }

private:
    bool fail(const QString& reason);

    QString path_;
    LockedFile file_;
    QString error_;
    bool failed_ = false;
};

} // namespace platform
