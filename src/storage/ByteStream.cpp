#include "ByteStream.h"

#include <algorithm>
#include <cstring>

ByteStream::ByteStream(QByteArrayView bytes, std::int64_t start)
    : memory_(bytes), memoryStart_(start), position_(start), size_(start + bytes.size())
{
}

ByteStream::ByteStream(platform::LockedFile& file, std::int64_t size, std::atomic<std::int64_t>* done)
    : file_(&file), size_(size), done_(done)
{
}

QByteArrayView ByteStream::peek(qsizetype n)
{
    if (!file_)
        return memory_.sliced(qsizetype(std::min<std::int64_t>(position_ - memoryStart_, memory_.size())));

    const std::int64_t want = std::min<std::int64_t>(position_ + n, size_);
    const std::int64_t have = bufferStart_ + buffered_;
    if (want > have && !failed_) {
        // The unread rest moves to the front of the one buffer, which is then filled up to a
        // whole chunk (or to the wanted bytes, if more); a new buffer per chunk would cost the
        // fresh pages of every chunk again. A file smaller than a chunk gets a buffer of its size.
        const qsizetype keep = qsizetype(std::max<std::int64_t>(have - position_, 0));
        const qsizetype capacity = qsizetype(
            std::max<std::int64_t>(std::min<std::int64_t>(ChunkSize, size_ - position_), want - position_));
        if (buffer_.size() < capacity) {
            QByteArray larger(capacity, Qt::Uninitialized);
            if (keep > 0)
                std::copy_n(buffer_.constData() + (position_ - bufferStart_), keep, larger.data());
            buffer_ = std::move(larger);
        } else if (keep > 0) {
            std::memmove(buffer_.data(), buffer_.constData() + (position_ - bufferStart_), std::size_t(keep));
        }
        const std::int64_t from = position_ + keep;
        const qsizetype room = qsizetype(std::min<std::int64_t>(buffer_.size() - keep, size_ - from));
        std::int64_t read = 0;
        if (room > 0) {
            read = file_->seek(from) ? file_->read(buffer_.data() + keep, room) : -1;
            if (read < 0) {
                failed_ = true;
                error_ = file_->errorString();
                read = 0;
            } else if (read < room) {
                // The file ends earlier than it did when its size was taken: what is there is all.
                size_ = from + read;
            }
        }
        buffered_ = keep + qsizetype(read);
        bufferStart_ = position_;
        if (done_)
            done_->store(bufferStart_ + buffered_, std::memory_order_relaxed);
    }
    const qsizetype offset = qsizetype(position_ - bufferStart_);
    if (offset < 0 || offset > buffered_)
        return {};
    return QByteArrayView(buffer_.constData() + offset, buffered_ - offset);
}

void ByteStream::skip(qsizetype n)
{
    position_ = std::min<std::int64_t>(position_ + n, size_);
}
