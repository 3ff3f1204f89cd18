#include "Windows1250.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace platform::windows1250 {

namespace {

// Qt's decoding of each byte, taken once: a load decodes millions of short texts, and a
// converter call costs more than the text itself.
const std::array<char16_t, 256>& characters()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        QStringDecoder decoder("windows-1250", QStringConverter::Flag::Stateless);
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString c = decoder.decode(QByteArrayView(&byte, 1));
            t[std::size_t(b)] = c.size() == 1 ? char16_t(c[0].unicode()) : char16_t(0xFFFD);
        }
        return t;
    }();
    return table;
}

// The byte of every character that windows-1250 holds, the same table read backwards: every byte
// decodes to a character that encodes back to it. 0 for a character without a byte (the zero
// character is never stored either).
const std::array<unsigned char, 0x10000>& bytesOf()
{
    static const std::array<unsigned char, 0x10000> table = [] {
        std::array<unsigned char, 0x10000> t{};
        const auto& chars = characters();
        for (int b = 1; b < 256; ++b)
            if (chars[std::size_t(b)] != 0xFFFD)
                t[chars[std::size_t(b)]] = static_cast<unsigned char>(b);
        return t;
    }();
    return table;
}

} // namespace

char16_t character(unsigned char byte)
{
    return characters()[byte];
}

QString decode(QByteArrayView bytes)
{
    // The lower half is ASCII, for which Qt has a faster path still.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    const auto& table = characters();
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (char c : bytes)
        *out++ = table[uchar(c)];
    return text;
}

std::optional<QByteArray> encode(const QString& text)
{
    // ASCII without the zero character is its own windows-1250; a cleanup writes many such texts.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() - 1u < 0x7Fu; }))
        return text.toLatin1();
    // A converter per text would cost more than the text itself.
    const auto& table = bytesOf();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (QChar c : text) {
        const unsigned char b = table[c.unicode()];
        if (b == 0)
            return std::nullopt;
        *out++ = char(b);
    }
    return bytes;
}

bool canEncode(const QString& text)
{
    return encode(text).has_value();
}

bool canEncode(QChar c)
{
    return bytesOf()[c.unicode()] != 0;
}

} // namespace platform::windows1250
