#include "NewFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

namespace {

// What follows a target's name in the own name of its new file.
const QString& marker()
{
    static const QString text = QStringLiteral(".novy-");
    return text;
}

} // namespace

NewFile::NewFile(const QString& path) : path_(path) {}

NewFile::~NewFile()
{
    cancel();
}

Result<> NewFile::fail(const QString& reason)
{
    if (!failed_) {
        failed_ = true;
        error_ = QStringLiteral("Súbor „%1“ sa nepodarilo zapísať: %2.")
                     .arg(QDir::toNativeSeparators(path_), reason);
    }
    cancel();
    return failedBefore();
}

Result<> NewFile::open()
{
    const QFileInfo info(path_);
    if (!file_.createUnique(info.absolutePath(), info.fileName() + marker()))
        return fail(file_.errorString());
    return {};
}

Result<> NewFile::write(QByteArrayView bytes)
{
    if (failed_)
        return failedBefore();
    if (!file_.write(bytes.data(), bytes.size()))
        return fail(file_.errorString());
    return {};
}

Result<> NewFile::flush()
{
    if (failed_)
        return failedBefore();
    if (!file_.flush())
        return fail(file_.errorString());
    return {};
}

Result<> NewFile::commit()
{
    if (Result<> flushed = flush(); !flushed)
        return flushed;
    if (Result<> named = LockedFile::renameToFreeName(file_.path(), path_); !named)
        return fail(named.error());
    // The file goes by its name now; what is left to do cannot take it back.
    file_.close();
    if (Result<> synced = LockedFile::syncDirectory(path_); !synced) {
        // Best effort: a name that may not survive a power cut is taken back; the failure told is
        // the sync's.
        (void)LockedFile::remove(path_);
        (void)LockedFile::syncDirectory(path_);
        return fail(synced.error());
    }
    return {};
}

void NewFile::cancel()
{
    if (!file_.isOpen())
        return;
    const QString own = file_.path();
    // Best effort: the file never had its name, and a later run removes what is left.
    (void)LockedFile::remove(own);
    file_.close();
}

bool NewFile::isTemporaryOf(const QString& fileName, const QString& target)
{
    static const QRegularExpression tail(QStringLiteral("^[A-Za-z0-9]{6}$"));
    const QString prefix = target + marker();
    return fileName.startsWith(prefix) && tail.match(QStringView(fileName).sliced(prefix.size())).hasMatch();
}

bool NewFile::isTemporary(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^.+\\.novy-[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}

} // namespace platform
