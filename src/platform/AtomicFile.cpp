#include "AtomicFile.h"

#include "platform/FileSystem.h"
#include "platform/LockedFile.h"

#include <QDir>

#include <QFileInfo>

#include <cerrno>

namespace platform {

AtomicFile::AtomicFile(const QString& path) : path_(path) {}

AtomicFile::~AtomicFile()
{
    cancel();
}

Result<> AtomicFile::fail(const QString& reason)
{
    if (!failed_) {
        failed_ = true;
        error_ = QStringLiteral("Súbor „%1“ sa nepodarilo zapísať: %2.")
                     .arg(QDir::toNativeSeparators(path_), reason);
    }
    cancel();
    return failedBefore();
}

Result<> AtomicFile::open()
{
    const QFileInfo info(path_);
    if (!file_.createUnique(info.absolutePath(), info.fileName() + QStringLiteral(".novy-")))
        return fail(file_.errorString());
    return {};
}

Result<> AtomicFile::write(QByteArrayView bytes)
{
    if (failed_)
        return failedBefore();
    if (!file_.isOpen())
        return fail(systemErrorText(EBADF));
    if (!file_.write(bytes.data(), bytes.size()))
        return fail(file_.errorString());
    return {};
}

Result<> AtomicFile::commit()
{
    if (failed_)
        return failedBefore();
    if (!file_.isOpen())
        return fail(systemErrorText(EBADF));
    // A copy not on the disk is no copy: flushed before it takes the name.
    if (!file_.flush())
        return fail(file_.errorString());
    // Renamed over what had the name, and the folder synced with it.
    if (!file_.rename(path_)) {
        const QString reason = file_.errorString();
        // Named already, only the folder not synced: what has the name now stays.
        if (file_.path() == path_)
            file_.close();
        return fail(reason);
    }
    file_.close();
    return {};
}

Result<> AtomicFile::writeWhole(const QString& path, QByteArrayView bytes)
{
    AtomicFile file(path);
    if (Result<> opened = file.open(); !opened)
        return opened;
    if (Result<> written = file.write(bytes); !written)
        return written;
    return file.commit();
}

void AtomicFile::cancel()
{
    if (!file_.isOpen())
        return;
    const QString own = file_.path();
    file_.close();
    // Best effort: the file never had the target's name, and a later run may remove what is left.
    (void)LockedFile::remove(own);
}

} // namespace platform
