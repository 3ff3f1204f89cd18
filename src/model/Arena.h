#pragma once

#include "platform/Memory.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Storage for the millions of small things a load makes: they are put side by side in large
// chunks, never move, and are freed together, chunk by chunk, when the arena goes. A chunk is
// allocated only when the previous one is full, so a load never holds a second copy of what it
// has made (unlike a vector that doubles). Chunks grow as the arena does; the large ones are
// offered the system's huge pages, since touching fresh memory page by page is a large part of
// a load's time.

// One chunk of raw memory.
class ArenaChunk {
public:
    ArenaChunk() = default;
    ArenaChunk(std::size_t bytes, std::size_t alignment) : size_(bytes)
    {
        if (bytes >= 4 * HugePage) {
            size_ = (bytes + HugePage - 1) / HugePage * HugePage;
            memory_ = std::aligned_alloc(HugePage, size_);
            if (!memory_)
                throw std::bad_alloc();
            huge_ = true;
            platform::adviseHugePages(memory_, size_);
        } else {
            memory_ = ::operator new(bytes, std::align_val_t(alignment));
            alignment_ = alignment;
        }
    }
    ArenaChunk(ArenaChunk&& other) noexcept
        : memory_(std::exchange(other.memory_, nullptr)), size_(other.size_), alignment_(other.alignment_),
          huge_(other.huge_)
    {
    }
    ArenaChunk& operator=(ArenaChunk&& other) noexcept
    {
        if (this != &other) {
            release();
            memory_ = std::exchange(other.memory_, nullptr);
            size_ = other.size_;
            alignment_ = other.alignment_;
            huge_ = other.huge_;
        }
        return *this;
    }
    ~ArenaChunk() { release(); }

    void* data() const { return memory_; }
    std::size_t size() const { return size_; }

private:
    static constexpr std::size_t HugePage = std::size_t(2) << 20;

    void release()
    {
        if (!memory_)
            return;
        if (huge_)
            std::free(memory_);
        else
            ::operator delete(memory_, std::align_val_t(alignment_));
        memory_ = nullptr;
    }

    void* memory_ = nullptr;
    std::size_t size_ = 0;
    std::size_t alignment_ = 1;
    bool huge_ = false;
};

// Bytes (texts, ordering keys).
class ByteArena {
public:
    explicit ByteArena(std::size_t chunkSize = std::size_t(1) << 16) : chunkSize_(chunkSize) {}
    ByteArena(ByteArena&&) noexcept = default;
    ByteArena& operator=(ByteArena&&) noexcept = default;

    // Room for `n` bytes that stays where it is.
    char* allocate(std::size_t n)
    {
        if (n > free_) {
            chunks_.emplace_back(std::max(n, chunkSize_), 1);
            next_ = static_cast<char*>(chunks_.back().data());
            free_ = chunks_.back().size();
            allocated_ += free_;
            chunkSize_ = std::min(chunkSize_ * 2, MaxChunk);
        }
        char* p = next_;
        next_ += n;
        free_ -= n;
        return p;
    }

    const char* copy(const char* data, std::size_t n)
    {
        char* p = allocate(n);
        if (n)
            std::memcpy(p, data, n);
        return p;
    }

    // Takes over the chunks of another arena (which is left empty).
    void adopt(ByteArena&& other)
    {
        for (auto& chunk : other.chunks_)
            chunks_.insert(chunks_.end() - (chunks_.empty() ? 0 : 1), std::move(chunk));
        allocated_ += other.allocated_;
        other.chunks_.clear();
        other.next_ = nullptr;
        other.free_ = 0;
        other.allocated_ = 0;
    }

    std::size_t allocatedBytes() const { return allocated_; }

private:
    static constexpr std::size_t MaxChunk = std::size_t(16) << 20;

    std::size_t chunkSize_;
    std::vector<ArenaChunk> chunks_;
    char* next_ = nullptr;
    std::size_t free_ = 0;
    std::size_t allocated_ = 0;
};

// Objects of one type, made one at a time or as runs that lie side by side.
template <class T> class ObjectArena {
public:
    explicit ObjectArena(std::size_t chunkCount = 1024) : chunkCount_(chunkCount) {}
    ObjectArena(ObjectArena&& other) noexcept
        : chunkCount_(other.chunkCount_), chunks_(std::move(other.chunks_))
    {
        other.chunks_.clear();
    }
    ObjectArena& operator=(ObjectArena&& other) noexcept
    {
        if (this != &other) {
            clear();
            chunks_ = std::move(other.chunks_);
            other.chunks_.clear();
            chunkCount_ = other.chunkCount_;
        }
        return *this;
    }
    ObjectArena(const ObjectArena&) = delete;
    ObjectArena& operator=(const ObjectArena&) = delete;
    ~ObjectArena() { clear(); }

    template <class... Args> T* make(Args&&... args)
    {
        T* p = reserve(1);
        new (p) T(std::forward<Args>(args)...);
        ++chunks_.back().used;
        return p;
    }

    // `n` default-made objects side by side.
    T* makeRun(std::size_t n)
    {
        T* p = reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            new (p + i) T();
        chunks_.back().used += n;
        return p;
    }

    void clear()
    {
        for (Chunk& chunk : chunks_) {
            if constexpr (!std::is_trivially_destructible_v<T>)
                for (std::size_t i = 0; i < chunk.used; ++i)
                    chunk.items()[i].~T();
        }
        chunks_.clear();
    }

private:
    static constexpr std::size_t MaxChunkBytes = std::size_t(16) << 20;

    struct Chunk {
        ArenaChunk memory;
        std::size_t capacity = 0;
        std::size_t used = 0;
        T* items() const { return static_cast<T*>(memory.data()); }
    };

    T* reserve(std::size_t n)
    {
        if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < n) {
            const std::size_t capacity = std::max(n, chunkCount_);
            chunks_.push_back(Chunk{ArenaChunk(capacity * sizeof(T), alignof(T)), capacity, 0});
            chunkCount_ = std::min(chunkCount_ * 2, std::max<std::size_t>(MaxChunkBytes / sizeof(T), 1));
        }
        return chunks_.back().items() + chunks_.back().used;
    }

    std::size_t chunkCount_;
    std::vector<Chunk> chunks_;
};
