#include "FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
FileSystem* installed = nullptr;

int result(int r)
{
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

int FileSystem::link(const QByteArray& existing, const QByteArray& alias)
{
    return result(::link(existing.constData(), alias.constData()));
}

int FileSystem::unlink(const QByteArray& path)
{
    return result(::unlink(path.constData()));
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
