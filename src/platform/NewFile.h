#pragma once

#include "platform/LockedFile.h"
#include "platform/Result.h"

#include <QByteArrayView>
#include <QString>

namespace platform {

// A new file that appears whole or not at all, under a name nothing had: it is written under a
// name of its own beside it ("<name>.novy-XXXXXX", created exclusively, never through a link, and
// locked while written), put on the disk, and only then given its name, provided that nothing has
// that name by then (a file, a folder or a link that may lead anywhere); the folder is synced
// after. An entry of that name is never opened, followed or replaced. Failures are told in Slovak
// with the system's reason. Usable on any thread, by one thread at a time.
class NewFile {
public:
    explicit NewFile(const QString& path);
    // A file not committed is dropped.
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Each step fails with the reason of the first failure, told in full ("Súbor … sa nepodarilo
    // zapísať: …."); a step after a failure does nothing.
    Result<> open();
    Result<> write(QByteArrayView bytes);
    // Puts what was written on the disk; the file keeps its own name still.
    Result<> flush();
    // Flushes, gives the file its name and syncs the folder. When it fails, no file of the name
    // was created and nothing of this one is left.
    Result<> commit();
    // Drops what was written; nothing of the file remains.
    void cancel();

    const QString& path() const { return path_; }

    // Whether `fileName` is the own name of a new file of the name `target` (a file of a copy
    // ended part way; LockedFile::removeLeftover deletes one no program is writing).
    static bool isTemporaryOf(const QString& fileName, const QString& target);
    // Whether `fileName` is the own name of any new file ("….novy-XXXXXX").
    static bool isTemporary(const QString& fileName);

private:
    Result<> fail(const QString& reason);
    Result<> failedBefore() const { return Failure{error_}; }

    QString path_;
    LockedFile file_;
    QString error_;
    bool failed_ = false;
};

} // namespace platform
