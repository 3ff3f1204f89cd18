/*
 * Puts itself in place of the program's file system and lets chosen steps fail before they reach
 * the real call. Each operation asks fault(), which looks at the steps set to fail for that file
 * name and then at the rule; a write also has to fit the file's budget. Descriptors are traced
 * back to paths through open_, which follows renames. Errors are returned as negative error
 * numbers, and the mutex guards the shared tables because several threads may take file steps.
 */
#include "FailingFileSystem.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace {
// Budgets and failures are keyed by the bare file name, so a setting holds for that name in
// whatever folder the file lies.
QString name(const QString& path)
{
    return QFileInfo(path).fileName();
}
// One bit for each step, so a file can have several failing at once: Flush is 2 and gives 4,
// Truncate is 3 and gives 8, both together 12.
int bit(FailingFileSystem::Step step)
{
    return 1 << int(step);
}
} // namespace

FailingFileSystem::FailingFileSystem()
{
    platform::FileSystem::install(this);
}

FailingFileSystem::FailingFileSystem(Rule rule) : FailingFileSystem()
{
    rule_ = std::move(rule);
}

FailingFileSystem::~FailingFileSystem()
{
    platform::FileSystem::install(nullptr);
}

void FailingFileSystem::failWhen(Rule rule)
{
    const std::lock_guard lock(mutex_);
    rule_ = std::move(rule);
}

void FailingFileSystem::setWriteBudget(const QString& file, std::int64_t bytes)
{
    const std::lock_guard lock(mutex_);
    // No entry means no limit, while an entry of 0 refuses writing, so a negative number has to
    // remove the entry.
    if (bytes < 0)
        writeBudget_.remove(file);
    else
        writeBudget_[file] = bytes;
}

void FailingFileSystem::setFails(Step step, const QString& file, bool fails)
{
    const std::lock_guard lock(mutex_);
    int& steps = failing_[file];
    steps = fails ? steps | bit(step) : steps & ~bit(step);
}

QString FailingFileSystem::pathOf(int fd) const
{
    const std::lock_guard lock(mutex_);
    if (const auto it = open_.constFind(fd); it != open_.cend())
        return *it;
    // Linux keeps a link to the open file under this path. An empty answer matches no file name
    // that was set.
    return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
}

int FailingFileSystem::fault(Step step, const QString& path) const
{
    Rule rule;
    {
        const std::lock_guard lock(mutex_);
        if (failing_.value(name(path)) & bit(step))
            return EIO;
        // Copied under the lock, so failWhen() can replace the rule while this copy is running.
        rule = rule_;
    }
    // Without the lock: a rule may wait for another thread's step.
    return rule ? rule(step, path) : 0;
}

int FailingFileSystem::open(const QByteArray& path, int flags, int mode)
{
    const QString decoded = QFile::decodeName(path);
    if (const int e = fault(Step::Open, decoded))
        return -e;
    const int fd = FileSystem::open(path, flags, mode);
    const std::lock_guard lock(mutex_);
    if (fd >= 0)
        open_[fd] = decoded;
    return fd;
}

void FailingFileSystem::close(int fd)
{
    const std::lock_guard lock(mutex_);
    // Forgotten before the real close: the system may give the same number to the next file
    // opened, whose entry must not be removed.
    open_.remove(fd);
    FileSystem::close(fd);
}

std::int64_t FailingFileSystem::pwrite(int fd, const char* buffer, std::int64_t n, std::int64_t offset)
{
    const QString path = pathOf(fd);
    if (const int e = fault(Step::Write, path))
        return -e;
    // Held across the write, so two threads cannot spend the same part of a budget.
    const std::lock_guard lock(mutex_);
    const auto budget = writeBudget_.find(name(path));
    if (budget == writeBudget_.end())
        return FileSystem::pwrite(fd, buffer, n, offset);
    // With 20 left, a write of 47 bytes stores 20 and returns 20, as a filling disk does; the next
    // attempt gets ENOSPC.
    const std::int64_t allowed = std::min(n, *budget);
    if (allowed <= 0)
        return -ENOSPC;
    const std::int64_t written = FileSystem::pwrite(fd, buffer, allowed, offset);
    // Charged by what was really written, so a failed write costs nothing.
    if (written > 0)
        *budget -= written;
    return written;
}

int FailingFileSystem::fsync(int fd)
{
    if (const int e = fault(Step::Flush, pathOf(fd)))
        return -e;
    return FileSystem::fsync(fd);
}

int FailingFileSystem::ftruncate(int fd, std::int64_t size)
{
    if (const int e = fault(Step::Truncate, pathOf(fd)))
        return -e;
    return FileSystem::ftruncate(fd, size);
}

int FailingFileSystem::rename(const QByteArray& from, const QByteArray& to)
{
    const QString target = QFile::decodeName(to);
    // Asked about the new name: a failure set for "tovar.dtb" stops a file from being renamed to
    // it, not away from it.
    if (const int e = fault(Step::Rename, target))
        return -e;
    const int r = FileSystem::rename(from, to);
    // Relabelled after success alone, so later writes through a descriptor that is still open
    // count against the budget of the new name.
    if (r == 0)
        renamed(QFile::decodeName(from), target);
    return r;
}

int FailingFileSystem::renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    const QString target = QFile::decodeName(to);
    if (const int e = fault(Step::Rename, target))
        return -e;
    const int r = FileSystem::renameNoReplace(from, to);
    if (r == 0)
        renamed(QFile::decodeName(from), target);
    return r;
}

void FailingFileSystem::renamed(const QString& source, const QString& target)
{
    const std::lock_guard lock(mutex_);
    // Goes through all entries, because several descriptors may be open on one path.
    for (auto it = open_.begin(); it != open_.end(); ++it)
        if (*it == source)
            *it = target;
}

int FailingFileSystem::unlink(const QByteArray& path)
{
    if (const int e = fault(Step::Remove, QFile::decodeName(path)))
        return -e;
    return FileSystem::unlink(path);
}

int FailingFileSystem::mkdir(const QByteArray& path, int mode)
{
    if (const int e = fault(Step::MakeFolder, QFile::decodeName(path)))
        return -e;
    return FileSystem::mkdir(path, mode);
}

int FailingFileSystem::rmdir(const QByteArray& path)
{
    // Shares Step::Remove with unlink(), so one setting covers files and folders.
    if (const int e = fault(Step::Remove, QFile::decodeName(path)))
        return -e;
    return FileSystem::rmdir(path);
}

int FailingFileSystem::link(const QByteArray& existing, const QByteArray& alias)
{
    if (const int e = fault(Step::Link, QFile::decodeName(alias)))
        return -e;
    return FileSystem::link(existing, alias);
}
