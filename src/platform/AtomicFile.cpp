#include "AtomicFile.h"

#include "platform/FileSystem.h"
#include "platform/LockedFile.h"

#include <QDir>

#include <cerrno>

namespace platform {

AtomicFile::AtomicFile(const QString& path) : path_(path), file_(path)
{
    // Where no file can be made beside the target, the target is not written in place either.
    file_.setDirectWriteFallback(false);
}

bool AtomicFile::fail(const QString& reason)
{
    if (!failed_) {
        failed_ = true;
        error_ = QStringLiteral("Súbor „%1“ sa nepodarilo zapísať: %2.")
                     .arg(QDir::toNativeSeparators(path_), reason);
    }
    return false;
}

bool AtomicFile::failFromErrno()
{
    return fail(lastErrorText(file_.errorString()));
}

bool AtomicFile::open()
{
    errno = 0;
    if (!file_.open(QIODevice::WriteOnly))
        return failFromErrno();
    return true;
}

bool AtomicFile::write(QByteArrayView bytes)
{
    if (failed_)
        return false;
    errno = 0;
    if (file_.write(bytes.data(), bytes.size()) != bytes.size())
        return failFromErrno();
    return true;
}

bool AtomicFile::commit()
{
    if (!failed_ && !file_.isOpen())
        fail(systemErrorText(EBADF));
    if (failed_) {
        cancel();
        return false;
    }
    errno = 0;
    if (!file_.flush()) {
        failFromErrno();
        cancel();
        return false;
    }
    // QSaveFile syncs too, but does not say when that fails; a copy not on the disk is no copy.
    if (const int e = -FileSystem::current().fsync(file_.handle())) {
        fail(systemErrorText(e));
        cancel();
        return false;
    }
    errno = 0;
    if (!file_.commit())
        return failFromErrno();
    QString reason;
    if (!LockedFile::syncDirectory(path_, &reason))
        return fail(reason);
    return true;
}

bool AtomicFile::writeWhole(const QString& path, QByteArrayView bytes, QString& error)
{
    AtomicFile file(path);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    error = file.error();
    return false;
}

void AtomicFile::cancel()
{
    // A cancelled QSaveFile removes its temporary file at the commit it then refuses.
    if (file_.isOpen()) {
        file_.cancelWriting();
        file_.commit();
    }
}

} // namespace platform
