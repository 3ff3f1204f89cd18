/*
 * Opens one regular file at a time and reads it by absolute offset, so no position is kept between
 * calls. open() drops whatever was open before, and its refusals go through fail(), so a failed
 * open leaves the object closed with size 0 while path() still names the file tried.
 */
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

Result<> ReadFile::fail(const QString& reason)
{
    close();
    return Failure{reason};
}

Result<> ReadFile::open(const QString& path)
{
    close();
    path_ = path;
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
    // Asked of the descriptor, because the name may have come to mean something else since the
    // check by path.
    if (!S_ISREG(st.st_mode))
        return fail(QStringLiteral("na mieste súboru nie je obyčajný súbor"));
    size_ = st.st_size;
    return {};
}

void ReadFile::close()
{
    if (fd_ >= 0)
        FileSystem::current().close(fd_);
    fd_ = -1;
    size_ = 0;
}

Result<std::int64_t> ReadFile::read(char* buffer, std::int64_t n, std::int64_t offset)
{
    if (fd_ < 0)
        return Failure{systemErrorText(EBADF)};
    std::int64_t done = 0;
    // One pread may give less than asked: 100 bytes may come as 60 and then 40. A count of 0 means
    // the end of the file.
    while (done < n) {
        const std::int64_t r = FileSystem::current().pread(fd_, buffer + done, n - done, offset + done);
        if (r < 0)
            return Failure{systemErrorText(int(-r))};
        if (r == 0)
            break;
        done += r;
    }
    return done;
}

} // namespace platform
