#pragma once

#include <QByteArray>

#include <cstdint>

namespace platform {

// The system calls the database files are made of. The program works on the system's own; a test
// puts one in place that fails chosen calls, to prove that a full disk or a failing rename reaches
// the user as a message and leaves the files whole. Each call does what the POSIX call of its name
// does, and gives the error number negated instead of setting errno.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // A descriptor, or -errno.
    virtual int open(const QByteArray& path, int flags, int mode);
    virtual void close(int fd);
    // A count of bytes, or -errno.
    virtual std::int64_t pread(int fd, char* buffer, std::int64_t n, std::int64_t offset);
    virtual std::int64_t pwrite(int fd, const char* buffer, std::int64_t n, std::int64_t offset);
    // 0, or -errno.
    virtual int fsync(int fd);
    virtual int ftruncate(int fd, std::int64_t size);
    virtual int rename(const QByteArray& from, const QByteArray& to);
    // rename() that fails with EEXIST where `to` names anything (a link too) instead of replacing
    // it; EINVAL where the file system cannot promise that.
    virtual int renameNoReplace(const QByteArray& from, const QByteArray& to);
    virtual int link(const QByteArray& existing, const QByteArray& alias);
    virtual int unlink(const QByteArray& path);
    virtual int mkdir(const QByteArray& path, int mode);
    virtual int rmdir(const QByteArray& path);

    // The file system in use: the system's, unless a test installed another.
    static FileSystem& current();
    // Puts `fileSystem` in place (nullptr: the system's again); it must outlive its use.
    static void install(FileSystem* fileSystem);
};

} // namespace platform
