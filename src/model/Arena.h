#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Storage for the millions of small things a load makes: they are put side by side in large
// chunks, never move, and are freed together, chunk by chunk, when the arena goes. A chunk is
// allocated only when the previous one is full, so a load never holds a second copy of what it
// has made (unlike a vector that doubles).

// Bytes (texts, ordering keys).
class ByteArena {
public:
    explicit ByteArena(std::size_t chunkSize = 1u << 20) : chunkSize_(chunkSize) {}
    ByteArena(ByteArena&&) noexcept = default;
    ByteArena& operator=(ByteArena&&) noexcept = default;

    // Room for `n` bytes that stays where it is.
    char* allocate(std::size_t n)
    {
        if (n > free_) {
            const std::size_t size = std::max(n, chunkSize_);
            chunks_.push_back(std::make_unique_for_overwrite<char[]>(size));
            next_ = chunks_.back().get();
            free_ = size;
            allocated_ += size;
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
            chunks_.push_back(std::move(chunk));
        allocated_ += other.allocated_;
        other.chunks_.clear();
        other.next_ = nullptr;
        other.free_ = 0;
        other.allocated_ = 0;
    }

    std::size_t allocatedBytes() const { return allocated_; }

private:
    std::size_t chunkSize_;
    std::vector<std::unique_ptr<char[]>> chunks_;
    char* next_ = nullptr;
    std::size_t free_ = 0;
    std::size_t allocated_ = 0;
};

// Objects of one type, made one at a time or as runs that lie side by side.
template <class T> class ObjectArena {
public:
    explicit ObjectArena(std::size_t chunkCount = 4096) : chunkCount_(chunkCount) {}
    ObjectArena(ObjectArena&&) noexcept = default;
    ObjectArena& operator=(ObjectArena&& other) noexcept
    {
        if (this != &other) {
            clear();
            chunks_ = std::move(other.chunks_);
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

    void adopt(ObjectArena&& other)
    {
        // A partly used chunk of ours stays last only if it is still the one being filled.
        for (auto& chunk : other.chunks_)
            chunks_.insert(chunks_.end() - (chunks_.empty() ? 0 : 1), std::move(chunk));
        other.chunks_.clear();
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
    struct Chunk {
        struct Free {
            void operator()(T* p) const { ::operator delete(static_cast<void*>(p), std::align_val_t(alignof(T))); }
        };
        std::unique_ptr<T, Free> memory;
        std::size_t capacity = 0;
        std::size_t used = 0;
        T* items() const { return memory.get(); }
    };

    T* reserve(std::size_t n)
    {
        if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < n) {
            const std::size_t capacity = std::max(n, chunkCount_);
            Chunk chunk;
            chunk.memory.reset(
                static_cast<T*>(::operator new(capacity * sizeof(T), std::align_val_t(alignof(T)))));
            chunk.capacity = capacity;
            chunks_.push_back(std::move(chunk));
        }
        return chunks_.back().items() + chunks_.back().used;
    }

    std::size_t chunkCount_;
    std::vector<Chunk> chunks_;
};
