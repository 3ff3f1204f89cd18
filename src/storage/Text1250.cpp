#include "Text1250.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

Text1250::Text1250()
{
    QStringDecoder dekoder("windows-1250", QStringConverter::Flag::Stateless);
    for (int b = 0; b < 256; ++b) {
        const char bajt = char(b);
        const QString znak = dekoder.decode(QByteArrayView(&bajt, 1));
        znaky_[std::size_t(b)] = znak.size() == 1 ? char16_t(znak[0].unicode()) : char16_t(0xFFFD);
    }
}

QString Text1250::Dekoduj(QByteArrayView bajty) const
{
    // The lower half is ASCII, for which Qt has a faster path still.
    if (std::all_of(bajty.begin(), bajty.end(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bajty);
    QString text(bajty.size(), Qt::Uninitialized);
    char16_t* ciel = reinterpret_cast<char16_t*>(text.data());
    for (char c : bajty)
        *ciel++ = znaky_[uchar(c)];
    return text;
}

std::optional<QByteArray> Text1250::Zakoduj(const QString& text)
{
    // ASCII without the zero character is its own windows-1250; a cleanup writes many such texts.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() - 1u < 0x7Fu; }))
        return text.toLatin1();
    QStringEncoder koder("windows-1250", QStringConverter::Flag::Stateless);
    QByteArray bajty = koder.encode(text);
    // A zero byte would end the text early in the file.
    if (koder.hasError() || bajty.contains('\0'))
        return std::nullopt;
    return bajty;
}
