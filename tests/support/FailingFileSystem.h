#pragma once

#include "platform/FileSystem.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>

// The system's file calls, except that chosen ones fail: a full disk after so many bytes, a flush
// or a cut that does not happen, a rename or a link refused. It is in place while it lives.
class FailingFileSystem final : public platform::FileSystem {
public:
    // Remove: deleting a file or a folder; MakeFolder: making a folder.
    enum class Step { Open, Write, Flush, Truncate, Link, Rename, Remove, MakeFolder };
    static constexpr int StepCount = 8;
    // Asked before each step with the path it works on (for a link or a rename, the name it
    // creates): an error number makes the step fail with it, 0 lets it happen. Asked on the
    // thread that takes the step, one step at a time.
    using Rule = std::function<int(Step step, const QString& path)>;

    FailingFileSystem();
    explicit FailingFileSystem(Rule rule);
    ~FailingFileSystem() override;
    FailingFileSystem(const FailingFileSystem&) = delete;
    FailingFileSystem& operator=(const FailingFileSystem&) = delete;

    void failWhen(Rule rule);
    // Writes to the files named `name` ("tovar.dtb") stop as on a full disk once `bytes` more
    // bytes have gone to them; -1: no limit.
    void setWriteBudget(const QString& name, std::int64_t bytes);
    // `step` on the files named `name` fails (with EIO) while set.
    void setFails(Step step, const QString& name, bool fails);

    int open(const QByteArray& path, int flags, int mode) override;
    void close(int fd) override;
    std::int64_t pwrite(int fd, const char* buffer, std::int64_t n, std::int64_t offset) override;
    int fsync(int fd) override;
    int ftruncate(int fd, std::int64_t size) override;
    int rename(const QByteArray& from, const QByteArray& to) override;
    int renameNoReplace(const QByteArray& from, const QByteArray& to) override;
    int link(const QByteArray& existing, const QByteArray& alias) override;
    int unlink(const QByteArray& path) override;
    int mkdir(const QByteArray& path, int mode) override;
    int rmdir(const QByteArray& path) override;

private:
    int fault(Step step, const QString& path) const;
    // Open files renamed from `source` are known under `target`.
    void renamed(const QString& source, const QString& target);
    // Files opened before this file system was put in place are known by what the system says.
    QString pathOf(int fd) const;

    // The program takes file steps on worker threads too.
    mutable std::recursive_mutex mutex_;
    Rule rule_;
    QHash<int, QString> open_;
    QHash<QString, std::int64_t> writeBudget_;
    QHash<QString, int> failing_;
};
