#pragma once

#include "platform/LockedFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <cstdint>

// The bytes of a database file read front to back, a record at a time: from the file in chunks
// of a fixed size (so a load never holds a second copy of the file, and damage near the start of
// a huge file is found at once) or from bytes already in memory.
class ByteStream {
public:
    // Everything in memory, its first byte at `position` `start` of the file it came from.
    explicit ByteStream(QByteArrayView bytes, std::int64_t start = 0);
    // `size` bytes of `file` from its start, read as they are needed. `done`, when given, follows
    // the number of bytes read so far (for progress shown by another thread).
    ByteStream(platform::LockedFile& file, std::int64_t size, std::atomic<std::int64_t>* done = nullptr);

    // The bytes from the current position on: at least `n` of them unless the end comes first
    // (or a read fails, see failed()).
    QByteArrayView peek(qsizetype n);
    void skip(qsizetype n);
    std::int64_t position() const { return position_; }
    std::int64_t size() const { return size_; }
    bool atEnd() const { return position_ >= size_; }
    // A read of the file failed; the reason is in error().
    bool failed() const { return failed_; }
    const QString& error() const { return error_; }

private:
    static constexpr qsizetype ChunkSize = 1 << 20;

    platform::LockedFile* file_ = nullptr;
    QByteArrayView memory_;
    std::int64_t memoryStart_ = 0;
    QByteArray buffer_;
    // The buffer holds the file's bytes [bufferStart_, bufferStart_ + buffered_).
    qsizetype buffered_ = 0;
    std::int64_t bufferStart_ = 0;
    std::int64_t position_ = 0;
    std::int64_t size_ = 0;
    std::atomic<std::int64_t>* done_ = nullptr;
    bool failed_ = false;
    QString error_;
};
