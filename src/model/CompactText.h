#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>

// A text kept either as windows-1250 bytes in a block it does not own (the texts of a load lie
// side by side in a few large blocks) or as a QString of its own. A copy always owns its text,
// so it never depends on the block of the text it was copied from; a move keeps the form.
class CompactText {
public:
    CompactText() = default;
    CompactText(const QString& text); // NOLINT: a text is a text, whatever its form
    CompactText(const CompactText& other);
    CompactText(CompactText&& other) noexcept;
    CompactText& operator=(const CompactText& other);
    CompactText& operator=(CompactText&& other) noexcept;
    ~CompactText();

    // `size` windows-1250 bytes at `bytes`, owned by whoever holds the block.
    static CompactText inBlock(const char* bytes, std::uint32_t size);

    QString toString() const;
    bool isEmpty() const { return size_ == 0 && (!owned_ || own_->isEmpty()); }
    // The windows-1250 bytes while the text is a block's; a null view otherwise.
    QByteArrayView blockBytes() const { return owned_ ? QByteArrayView() : QByteArrayView(bytes_, size_); }

private:
    void release();
    // Takes what `other` holds, leaving it empty; what this held is already released.
    void take(CompactText& other) noexcept;

    union {
        const char* bytes_ = nullptr;
        QString* own_;
    };
    std::uint32_t size_ = 0;
    bool owned_ = false;
};
