#pragma once

#include "platform/Result.h"

#include <QString>

#include <cstdint>

namespace platform {

// A regular file opened for reading only. Anything else under the name (a folder, a named pipe, a
// device) is refused with the reason before it could be opened, and opening never waits for a
// writer that may never come. The calls go through FileSystem, where tests make them fail.
class ReadFile {
public:
    ReadFile() = default;
    ~ReadFile();
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    // Fails with the reason in the user's language.
    Result<> open(const QString& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const QString& path() const { return path_; }

    // The size at opening.
    std::int64_t size() const { return size_; }
    // Up to n bytes at `offset`; fewer only at the end of the file. The count read, or the
    // reason in the user's language.
    Result<std::int64_t> read(char* buffer, std::int64_t n, std::int64_t offset);

private:
    Result<> fail(const QString& reason);

    int fd_ = -1;
    std::int64_t size_ = 0;
    QString path_;
};

} // namespace platform
