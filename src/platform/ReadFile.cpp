#include "ReadFile.h"

#include "platform/FileSystem.h"
#include "platform/LockedFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

ReadFile::~ReadFile()
{
    close();
}

bool ReadFile::fail(const QString& reason)
{
    error_ = reason;
    close();
    return false;
}

bool ReadFile::open(const QString& path)
{
    close();
    path_ = path;
    error_.clear();
    if (const QString why = notARegularFileText(path); !why.isEmpty())
        return fail(why);
    // Not blocking: a pipe put in the file's place meanwhile cannot hold the open up either.
    const int fd = FileSystem::current().open(QFile::encodeName(path), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0)
        return fail(systemErrorText(-fd));
    fd_ = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(systemErrorText(errno));
    if (!S_ISREG(st.st_mode))
        return fail(QStringLiteral("na mieste súboru nie je obyčajný súbor"));
    size_ = st.st_size;
    return true;
}

void ReadFile::close()
{
    if (fd_ >= 0)
        FileSystem::current().close(fd_);
    fd_ = -1;
    size_ = 0;
}

std::int64_t ReadFile::read(char* buffer, std::int64_t n, std::int64_t offset)
{
    if (fd_ < 0) {
        error_ = systemErrorText(EBADF);
        return -1;
    }
    std::int64_t done = 0;
    while (done < n) {
        const std::int64_t r = FileSystem::current().pread(fd_, buffer + done, n - done, offset + done);
        if (r < 0) {
            error_ = systemErrorText(int(-r));
            return -1;
        }
        if (r == 0)
            break;
        done += r;
    }
    return done;
}

} // namespace platform
