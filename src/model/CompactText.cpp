/*
 * A text is either a QString of its own or Windows-1250 bytes in a block, which are decoded anew
 * at each toString().
 */
#include "CompactText.h"

#include "platform/Windows1250.h"

CompactText::CompactText(const QString& text)
{
    if (!text.isEmpty())
        adopt(std::make_unique<QString>(text));
}

// Copying goes through toString(), so the copy of a block text gets its own QString.
CompactText::CompactText(const CompactText& other) : CompactText(other.toString()) {}

CompactText& CompactText::operator=(const CompactText& other)
{
    if (this != &other)
        *this = CompactText(other.toString());
    return *this;
}

CompactText CompactText::inBlock(const char* bytes, std::uint32_t size)
{
    CompactText text;
    text.useBlock(bytes, size);
    return text;
}

QString CompactText::toString() const
{
    if (const QString* own = this->own())
        return *own;
    return lengths() ? platform::windows1250::decode(QByteArrayView(block(), lengths())) : QString();
}
