/*
 * Opens, locks, reads, writes and renames files through POSIX calls, and turns error numbers into
 * Slovak texts. open() puts a locked descriptor in fd_; reads and writes then work at position_,
 * which is kept here and passed to pread and pwrite. FileSystem calls give a negative error number
 * on failure, hence the minus signs before them, while flock, fstat, lstat and stat are called
 * directly and report through errno. fail() leaves the reason in error_ and errorNumber_ for an
 * object's own methods; static functions that tell a reason return it in a Result.
 */
#include "LockedFile.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace platform {

namespace {

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// Looked up at each call rather than kept, so a replaced FileSystem is used from the next call on.
FileSystem& fs()
{
    return FileSystem::current();
}

// The directory entry of a rename or link only survives a power cut once the directory is synced.
int syncDirectoryOf(const QString& path)
{
    // The parent of the entry: for /data/shop.db the directory synced is /data.
    const QByteArray dir = nativePath(QFileInfo(path).absolutePath());
    const int fd = fs().open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return -fd;
    const int result = -fs().fsync(fd);
    fs().close(fd);
    // Some file systems cannot sync a directory at all; there is nothing more to do there.
    return result == EINVAL || result == ENOTSUP ? 0 : result;
}

// How a helper reports an error number: nothing for 0, the system's reason otherwise.
Result<> outcome(int errorNumber)
{
    if (errorNumber != 0)
        return Failure{systemErrorText(errorNumber)};
    return {};
}

// A name in `directory` that begins with `prefix` and ends with six random letters or digits;
// whether it is free is for the exclusive create or link to find out.
QString randomName(const QString& directory, const QString& prefix)
{
    // NewFile::isTemporary and isTemporaryOf recognise leftovers by exactly six of these
    // characters, so the alphabet and the length must change together with their patterns.
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = prefix;
    // sizeof counts the terminating zero too, so 63 - 1 = 62 and bounded() gives an index from 0
    // to 61.
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return QDir(directory).filePath(name);
}

// So many tries at a random name fail only when something is badly wrong.
constexpr int UniqueNameTries = 100;

// A copy of `existing` as the new file `alias`, on the disk before it counts; 0 or an error number.
int copyExclusive(const QString& existing, const QString& alias)
{
    const int from = fs().open(nativePath(existing), O_RDONLY | O_CLOEXEC, 0);
    if (from < 0)
        return -from;
    const int to = fs().open(nativePath(alias), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // The alias is not unlinked on this path: after EEXIST the name belongs to somebody else's
    // file.
    if (to < 0) {
        fs().close(from);
        return -to;
    }
    int result = 0;
    char buffer[1 << 16];
    // `at` is the offset of the current block in both files. With full reads, 100000 bytes are
    // taken as 65536 at offset 0 and 34464 at 65536; the read at 100000 then gives 0 and ends the
    // loop.
    for (std::int64_t at = 0;;) {
        const std::int64_t r = fs().pread(from, buffer, sizeof buffer, at);
        if (r < 0) {
            result = int(-r);
            break;
        }
        if (r == 0) {
            // The sync is part of the result: a copy that could not be put on the disk is removed
            // below like one cut short.
            result = -fs().fsync(to);
            break;
        }
        // pwrite may take fewer bytes than offered, so the rest of the block is offered again from
        // where it stopped.
        for (std::int64_t done = 0; done < r && result == 0;) {
            const std::int64_t w = fs().pwrite(to, buffer + done, r - done, at + done);
            if (w < 0)
                result = int(-w);
            else
                done += w;
        }
        if (result != 0)
            break;
        at += r;
    }
    fs().close(from);
    fs().close(to);
    // From here the alias is known to be this function's own creation, so a partial copy can be
    // deleted.
    if (result != 0)
        fs().unlink(nativePath(alias));
    return result;
}

// A second name, or a copy where the file system has none; 0 or an error number.
int linkOrCopy(const QString& existing, const QString& alias)
{
    const int e = -fs().link(nativePath(existing), nativePath(alias));
    if (e == 0)
        return 0;
    // These four say that a hard link is impossible here: not supported or not permitted, across
    // file systems, or too many links already. Anything else is passed on, above all EEXIST, on
    // which linkUnique tries another name.
    if (e != EPERM && e != EXDEV && e != ENOTSUP && e != EMLINK)
        return e;
    return copyExclusive(existing, alias);
}

} // namespace

// EWOULDBLOCK is what flock gives for a lock held elsewhere, so open() reports a file in use by
// this text. Numbers without a text of their own keep the number: seek(-1) fails with EINVAL,
// which on Linux reads "systémová chyba č. 22".
QString systemErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("na disku nie je voľné miesto");
    case EDQUOT:
        return QStringLiteral("bola prekročená diskové kvóta");
    case EIO:
        return QStringLiteral("chyba vstupu alebo výstupu zariadenia");
    case EACCES:
    case EPERM:
        return QStringLiteral("prístup bol zamietnutý");
    case EROFS:
        return QStringLiteral("disk je len na čítanie");
    case ENOENT:
        return QStringLiteral("súbor alebo priečinok neexistuje");
    case EEXIST:
        return QStringLiteral("súbor už existuje");
    case EWOULDBLOCK:
        return QStringLiteral("súbor práve používa iný program");
    case EFBIG:
        return QStringLiteral("súbor by bol príliš veľký");
    case EBADF:
        return QStringLiteral("súbor nie je otvorený");
    case EISDIR:
        return QStringLiteral("na mieste súboru je priečinok");
    case ENOTEMPTY:
        return QStringLiteral("na mieste súboru je priečinok, ktorý nie je prázdny");
    case ELOOP:
        return QStringLiteral("na mieste súboru je symbolický odkaz");
    case ENOTDIR:
        return QStringLiteral("časť cesty nie je priečinok");
    default:
        return QStringLiteral("systémová chyba č. %1").arg(errorNumber);
    }
}

LockedFile::~LockedFile()
{
    close();
}

LockedFile::LockedFile(LockedFile&& other) noexcept
{
    *this = std::move(other);
}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept
{
    // Moving hands over the descriptor and with it the lock, without a moment unlocked. The source
    // is left with fd_ -1, so its destructor cannot close the file now held here; self-assignment
    // must not reach close().
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::exchange(other.path_, QString());
        position_ = std::exchange(other.position_, 0);
        error_ = std::exchange(other.error_, QString());
        errorNumber_ = std::exchange(other.errorNumber_, 0);
    }
    return *this;
}

// Returns false so that a failing bool method can record the reason and return in one statement.
bool LockedFile::fail(int errorNumber)
{
    errorNumber_ = errorNumber;
    error_ = systemErrorText(errorNumber);
    return false;
}

bool LockedFile::open(const QString& path, OpenMode mode)
{
    close();
    // O_CLOEXEC keeps the descriptor out of programs started from this one; an inherited copy
    // would keep the lock alive after close().
    int flags = O_RDWR | O_CLOEXEC | O_CREAT;
    if (mode == OpenMode::NewOnly)
        flags |= O_EXCL | O_NOFOLLOW;
    const int fd = fs().open(nativePath(path), flags, 0644);
    if (fd < 0)
        return fail(-fd);
    // flock belongs to the open file description, so a second open() in this process conflicts too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved first because closing the descriptor may change it.
        const int e = errno;
        fs().close(fd);
        return fail(e);
    }
    // Emptying waits for the lock, so a file in use by another copy is never touched.
    if (mode == OpenMode::Truncate) {
        if (const int e = -fs().ftruncate(fd, 0)) {
            fs().close(fd);
            return fail(e);
        }
    }
    // The object takes the descriptor only after every step has succeeded, so a failed open()
    // leaves it closed. An earlier error text is cleared here, and not by later successful calls.
    fd_ = fd;
    path_ = path;
    position_ = 0;
    error_.clear();
    errorNumber_ = 0;
    return true;
}

bool LockedFile::isNamed(const QString& path) const
{
    struct stat open = {};
    struct stat named = {};
    // Inode numbers are unique only within one device, so both are compared. lstat does not follow
    // links, so a symbolic link to this file does not count as its name.
    return fd_ >= 0 && ::fstat(fd_, &open) == 0 && ::lstat(nativePath(path).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool LockedFile::createUnique(const QString& directory, const QString& prefix)
{
    for (int i = 0; i < UniqueNameTries; ++i) {
        if (open(randomName(directory, prefix), OpenMode::NewOnly))
            return true;
        // Only a taken name is worth another try; a full disk or a denied folder would fail the
        // same way each time. After the last try errorNumber_ still holds EEXIST.
        if (errorNumber_ != EEXIST)
            return false;
    }
    return false;
}

// path_ and the error are kept, so path() and errorString() still answer after closing.
void LockedFile::close()
{
    if (fd_ >= 0)
        fs().close(fd_);
    fd_ = -1;
    position_ = 0;
}

std::int64_t LockedFile::size()
{
    if (fd_ < 0) {
        fail(EBADF);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        fail(errno);
        return -1;
    }
    return st.st_size;
}

bool LockedFile::seek(std::int64_t position)
{
    if (fd_ < 0)
        return fail(EBADF);
    if (position < 0)
        return fail(EINVAL);
    // Nothing is asked of the system here, and a position past the end is accepted: a read there
    // gives 0 bytes.
    position_ = position;
    return true;
}

std::int64_t LockedFile::read(char* buffer, std::int64_t n)
{
    if (fd_ < 0) {
        fail(EBADF);
        return -1;
    }
    std::int64_t done = 0;
    // pread may return less than asked before the end, so only 0 counts as the end. Asking for 100
    // bytes at position 40 of a 100-byte file gives 60, then 0; the result is 60 and the position
    // 100.
    while (done < n) {
        const std::int64_t r = fs().pread(fd_, buffer + done, n - done, position_ + done);
        if (r < 0) {
            fail(int(-r));
            // position_ has not moved yet, so a failed read can be repeated from the same place,
            // though part of the buffer may be overwritten.
            return -1;
        }
        if (r == 0)
            break;
        done += r;
    }
    position_ += done;
    return done;
}

bool LockedFile::write(const char* buffer, std::int64_t n)
{
    if (fd_ < 0)
        return fail(EBADF);
    std::int64_t done = 0;
    while (done < n) {
        const std::int64_t w = fs().pwrite(fd_, buffer + done, n - done, position_ + done);
        if (w <= 0) {
            // Unlike read(), a failed write moves the position past the bytes that were taken.
            position_ += done;
            // A write that takes nothing can only be a full disk.
            return fail(w < 0 ? int(-w) : ENOSPC);
        }
        done += w;
    }
    position_ += done;
    return true;
}

bool LockedFile::flush()
{
    if (fd_ < 0)
        return fail(EBADF);
    if (const int e = -fs().fsync(fd_))
        return fail(e);
    return true;
}

bool LockedFile::truncate(std::int64_t size)
{
    if (fd_ < 0)
        return fail(EBADF);
    // position_ stays where it was, even beyond the new end; a write there would leave a gap that
    // reads as zeros, so seek first after shortening.
    if (const int e = -fs().ftruncate(fd_, size))
        return fail(e);
    return true;
}

bool LockedFile::rename(const QString& newPath)
{
    if (fd_ < 0)
        return fail(EBADF);
    if (const int e = -fs().rename(nativePath(path_), nativePath(newPath)))
        return fail(e);
    // Set before the directory sync, because the file already goes by the new name even if the
    // sync fails.
    path_ = newPath;
    if (const int e = syncDirectoryOf(newPath))
        return fail(e);
    return true;
}

Result<> LockedFile::remove(const QString& path)
{
    const int e = -fs().unlink(nativePath(path));
    return outcome(e == ENOENT ? 0 : e);
}

Result<> LockedFile::link(const QString& existing, const QString& alias)
{
    int e = linkOrCopy(existing, alias);
    if (e == 0) {
        e = syncDirectoryOf(alias);
        // A name that may not survive a power cut is no second name to count on.
        if (e != 0)
            fs().unlink(nativePath(alias));
    }
    return outcome(e);
}

bool LockedFile::removeLeftover(const QString& path)
{
    // O_NOFOLLOW makes a symbolic link fail to open instead of leading to its target, and
    // O_NONBLOCK keeps a named pipe from blocking the open until a writer comes.
    const int fd = fs().open(nativePath(path), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0)
        return fd == -ENOENT;
    struct stat st {};
    // The lock is held until the name is gone, so no program can take the file up meanwhile.
    const bool unused = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // EBUSY only stands for "not ours to delete" and makes the result false; it is not reported
    // further.
    const int e = unused ? -fs().unlink(nativePath(path)) : EBUSY;
    fs().close(fd);
    return e == 0 || e == ENOENT;
}

Result<> LockedFile::removeFolder(const QString& path)
{
    const int e = -fs().rmdir(nativePath(path));
    return outcome(e == ENOENT ? 0 : e);
}

Result<QString> LockedFile::makeUniqueFolder(const QString& directory, const QString& prefix)
{
    // Starting at EEXIST lets the loop run the first time; it goes on only while the name drawn
    // was taken.
    int e = EEXIST;
    for (int i = 0; i < UniqueNameTries && e == EEXIST; ++i) {
        const QString folder = randomName(directory, prefix);
        e = -fs().mkdir(nativePath(folder), 0700);
        if (e == 0)
            return folder;
    }
    return Failure{systemErrorText(e)};
}

Result<> LockedFile::renameToFreeName(const QString& from, const QString& to)
{
    const QByteArray source = nativePath(from);
    const QByteArray target = nativePath(to);
    int e = -fs().renameNoReplace(source, target);
    // EINVAL is taken to mean that this rename is not available here; other errors, EEXIST among
    // them, go straight to the caller.
    if (e == EINVAL) {
        // A second name is never given over an existing one either.
        e = -fs().link(source, target);
        if (e == 0) {
            fs().unlink(source);
        } else if (e == EPERM || e == EXDEV || e == ENOTSUP || e == EMLINK) {
            // Neither way exists here: the name is checked just before the rename.
            e = entry(to) == Entry::Missing ? -fs().rename(source, target) : EEXIST;
        }
    }
    return outcome(e);
}

LockedFile::Entry LockedFile::entry(const QString& path)
{
    struct stat st {};
    if (::lstat(nativePath(path).constData(), &st) != 0)
        return Entry::Missing;
    if (S_ISREG(st.st_mode))
        return Entry::File;
    if (S_ISDIR(st.st_mode))
        return Entry::Folder;
    if (S_ISLNK(st.st_mode))
        return Entry::Link;
    return Entry::Other;
}

bool LockedFile::sameFile(const QString& a, const QString& b)
{
    // A symbolic link and its target are two different files here, since lstat looks at the link
    // itself. A name that cannot be looked up makes the answer false.
    struct stat sa {};
    struct stat sb {};
    return ::lstat(nativePath(a).constData(), &sa) == 0 && ::lstat(nativePath(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString notARegularFileText(const QString& path)
{
    struct stat st {};
    // stat follows links, so a link to a folder is told as a folder, while a link leading nowhere
    // counts as missing and gives an empty text.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return systemErrorText(EISDIR);
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("na mieste súboru je pomenovaná rúra, nie súbor");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("na mieste súboru je zariadenie, nie súbor");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("na mieste súboru je soket, nie súbor");
    return QStringLiteral("na mieste súboru nie je obyčajný súbor");
}

Result<QString> LockedFile::linkUnique(const QString& existing, const QString& directory,
                                       const QString& prefix)
{
    int e = EEXIST;
    for (int i = 0; i < UniqueNameTries && e == EEXIST; ++i) {
        const QString alias = randomName(directory, prefix);
        // The exclusive link or copy itself finds out whether the name is free, so no other
        // program can take it between a check and its use.
        e = linkOrCopy(existing, alias);
        if (e == 0)
            return alias;
    }
    return Failure{systemErrorText(e)};
}

Result<> LockedFile::replace(const QString& from, const QString& to)
{
    return outcome(-fs().rename(nativePath(from), nativePath(to)));
}

Result<> LockedFile::syncDirectory(const QString& path)
{
    // `path` is the entry, not the folder to sync: for /data/new it is /data that gets synced.
    return outcome(syncDirectoryOf(path));
}

} // namespace platform
