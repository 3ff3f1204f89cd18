/*
 * Passes file operations to the POSIX calls and turns their errno into a negative return value, so
 * callers need not read errno. current() gives the installed object if there is one, else a shared
 * default built on first use. Reads and writes repeat themselves when a signal interrupts them;
 * the calls that go through result() hand back -EINTR like any other error.
 */
#include "FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
FileSystem* installed = nullptr;

int result(int r)
{
    // errno is read right after the call, before anything else can overwrite it: a failure with
    // ENOENT gives -ENOENT, while descriptor 3 stays 3.
    return r < 0 ? -errno : r;
}
} // namespace

int FileSystem::open(const QByteArray& path, int flags, int mode)
{
    return result(::open(path.constData(), flags, mode));
}

void FileSystem::close(int fd)
{
    ::close(fd);
}

std::int64_t FileSystem::pread(int fd, char* buffer, std::int64_t n, std::int64_t offset)
{
    for (;;) {
        const ssize_t r = ::pread(fd, buffer, static_cast<size_t>(n), offset);
        if (r >= 0)
            return r;
        if (errno != EINTR)
            return -errno;
    }
}

std::int64_t FileSystem::pwrite(int fd, const char* buffer, std::int64_t n, std::int64_t offset)
{
    for (;;) {
        const ssize_t w = ::pwrite(fd, buffer, static_cast<size_t>(n), offset);
        // May be less than n: a short write is handed back as it is, and going on from offset + w
        // is left to the caller.
        if (w >= 0)
            return w;
        if (errno != EINTR)
            return -errno;
    }
}

int FileSystem::fsync(int fd)
{
    return result(::fsync(fd));
}

int FileSystem::ftruncate(int fd, std::int64_t size)
{
    return result(::ftruncate(fd, size));
}

int FileSystem::rename(const QByteArray& from, const QByteArray& to)
{
    return result(::rename(from.constData(), to.constData()));
}

int FileSystem::renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    // An existing target stays -EEXIST, distinct from the -EINVAL of a missing flag.
    const int r = result(::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE));
    // A kernel or a file system without the flag: the caller takes another way.
    return r == -ENOSYS || r == -ENOTSUP ? -EINVAL : r;
}

int FileSystem::link(const QByteArray& existing, const QByteArray& alias)
{
    return result(::link(existing.constData(), alias.constData()));
}

int FileSystem::unlink(const QByteArray& path)
{
    return result(::unlink(path.constData()));
}

int FileSystem::mkdir(const QByteArray& path, int mode)
{
    return result(::mkdir(path.constData(), mode_t(mode)));
}

int FileSystem::rmdir(const QByteArray& path)
{
    return result(::rmdir(path.constData()));
}

FileSystem& FileSystem::current()
{
    static FileSystem system;
    return installed ? *installed : system;
}

void FileSystem::install(FileSystem* fileSystem)
{
    installed = fileSystem;
}

} // namespace platform
