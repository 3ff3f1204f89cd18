#include "Text1250.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

// Qt's decoding of each byte, taken once: a load decodes hundreds of thousands of short texts,
// and a converter call costs more than the text itself.
const std::array<char16_t, 256>& Znaky()
{
    static const std::array<char16_t, 256> znaky = [] {
        std::array<char16_t, 256> t{};
        QStringDecoder dekoder("windows-1250", QStringConverter::Flag::Stateless);
        for (int b = 0; b < 256; ++b) {
            const char bajt = char(b);
            const QString znak = dekoder.decode(QByteArrayView(&bajt, 1));
            t[std::size_t(b)] = znak.size() == 1 ? char16_t(znak[0].unicode()) : char16_t(0xFFFD);
        }
        return t;
    }();
    return znaky;
}

// The byte of every character that windows-1250 holds, the same table read backwards: every byte
// decodes to a character that encodes back to it. 0 for a character without a byte (the zero
// character is never stored either).
const std::array<unsigned char, 0x10000>& Bajty()
{
    static const std::array<unsigned char, 0x10000> bajty = [] {
        std::array<unsigned char, 0x10000> t{};
        const auto& znaky = Znaky();
        for (int b = 1; b < 256; ++b)
            if (znaky[std::size_t(b)] != 0xFFFD)
                t[znaky[std::size_t(b)]] = static_cast<unsigned char>(b);
        return t;
    }();
    return bajty;
}

} // namespace

QString Text1250::Dekoduj(QByteArrayView bajty)
{
    // The lower half is ASCII, for which Qt has a faster path still.
    if (std::all_of(bajty.begin(), bajty.end(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bajty);
    const auto& znaky = Znaky();
    QString text(bajty.size(), Qt::Uninitialized);
    char16_t* ciel = reinterpret_cast<char16_t*>(text.data());
    for (char c : bajty)
        *ciel++ = znaky[uchar(c)];
    return text;
}

std::optional<QByteArray> Text1250::Zakoduj(const QString& text)
{
    // ASCII without the zero character is its own windows-1250; a cleanup writes many such texts.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() - 1u < 0x7Fu; }))
        return text.toLatin1();
    // A converter per text would cost more than the text itself.
    const auto& bajty = Bajty();
    QByteArray vysledok(text.size(), Qt::Uninitialized);
    char* ciel = vysledok.data();
    for (QChar c : text) {
        const unsigned char b = bajty[c.unicode()];
        if (b == 0)
            return std::nullopt;
        *ciel++ = char(b);
    }
    return vysledok;
}
