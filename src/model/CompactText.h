#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>

// Texts kept either as windows-1250 bytes in a block they do not own (the texts of a load lie
// side by side in a few large blocks) or as an object of their own (`Own`). `Lengths` says where
// the texts lie in the block; it shares the word after the pointer with the flag, so a face of
// this costs a pointer and that word. A move keeps the form; what a copy owns is the face's to
// say, so none is made here.
template <class Own, class Lengths> class BlockOrOwn {
public:
    BlockOrOwn(const BlockOrOwn&) = delete;
    BlockOrOwn& operator=(const BlockOrOwn&) = delete;

protected:
    BlockOrOwn() = default;
    BlockOrOwn(BlockOrOwn&& other) noexcept { take(other); }
    BlockOrOwn& operator=(BlockOrOwn&& other) noexcept
    {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ~BlockOrOwn() { release(); }

    // Points at `bytes` in a block, owned by whoever holds the block.
    void useBlock(const char* bytes, Lengths lengths)
    {
        release();
        bytes_ = bytes;
        lengths_ = lengths;
    }
    // Holds `own` from now on (nothing for a null one).
    void adopt(std::unique_ptr<Own> own)
    {
        release();
        if (own) {
            own_ = own.release();
            owned_ = true;
        }
    }
    // The block's bytes while the texts are a block's; null otherwise.
    const char* block() const { return owned_ ? nullptr : bytes_; }
    // The texts of its own; null while they are a block's or there are none.
    Own* own() const { return owned_ ? own_ : nullptr; }
    const Lengths& lengths() const { return lengths_; }

private:
    void release()
    {
        if (owned_)
            delete own_;
        bytes_ = nullptr;
        lengths_ = Lengths{};
        owned_ = false;
    }
    // Takes what `other` holds, leaving it empty; what this held is already released.
    void take(BlockOrOwn& other) noexcept
    {
        lengths_ = other.lengths_;
        owned_ = other.owned_;
        if (owned_)
            own_ = other.own_;
        else
            bytes_ = other.bytes_;
        other.bytes_ = nullptr;
        other.lengths_ = Lengths{};
        other.owned_ = false;
    }

    union {
        const char* bytes_ = nullptr;
        Own* own_;
    };
    Lengths lengths_{};
    bool owned_ = false;
};

// One text in a block or of its own. A copy always owns its text, so it never depends on the
// block of the text it was copied from.
class CompactText : private BlockOrOwn<QString, std::uint32_t> {
public:
    CompactText() = default;
    CompactText(const QString& text); // NOLINT: a text is a text, whatever its form
    CompactText(const CompactText& other);
    CompactText(CompactText&& other) noexcept = default;
    CompactText& operator=(const CompactText& other);
    CompactText& operator=(CompactText&& other) noexcept = default;
    ~CompactText() = default;

    // `size` windows-1250 bytes at `bytes`, owned by whoever holds the block.
    static CompactText inBlock(const char* bytes, std::uint32_t size);

    QString toString() const;
    bool isEmpty() const { return own() ? own()->isEmpty() : lengths() == 0; }
    // The windows-1250 bytes while the text is a block's; a null view otherwise.
    QByteArrayView blockBytes() const
    {
        return own() ? QByteArrayView() : QByteArrayView(block(), lengths());
    }
};
