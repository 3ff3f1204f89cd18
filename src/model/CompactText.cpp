#include "CompactText.h"

#include "platform/Windows1250.h"

CompactText::CompactText(const QString& text)
{
    if (!text.isEmpty()) {
        own_ = new QString(text);
        owned_ = true;
    }
}

CompactText::CompactText(const CompactText& other) : CompactText(other.toString()) {}

CompactText::CompactText(CompactText&& other) noexcept
{
    take(other);
}

CompactText& CompactText::operator=(const CompactText& other)
{
    if (this != &other)
        *this = CompactText(other.toString());
    return *this;
}

CompactText& CompactText::operator=(CompactText&& other) noexcept
{
    if (this != &other) {
        release();
        take(other);
    }
    return *this;
}

void CompactText::take(CompactText& other) noexcept
{
    size_ = other.size_;
    owned_ = other.owned_;
    if (owned_)
        own_ = other.own_;
    else
        bytes_ = other.bytes_;
    other.bytes_ = nullptr;
    other.size_ = 0;
    other.owned_ = false;
}

CompactText::~CompactText()
{
    release();
}

void CompactText::release()
{
    if (owned_)
        delete own_;
    bytes_ = nullptr;
    size_ = 0;
    owned_ = false;
}

CompactText CompactText::inBlock(const char* bytes, std::uint32_t size)
{
    CompactText text;
    text.bytes_ = bytes;
    text.size_ = size;
    return text;
}

QString CompactText::toString() const
{
    if (owned_)
        return *own_;
    return size_ ? platform::windows1250::decode(QByteArrayView(bytes_, size_)) : QString();
}
