/*
 * Holds the project's windows-1250 functions to the answers of Qt's own converter, in both
 * directions. One test runs through the UTF-16 code units and compares the encoded bytes, or the
 * refusal; the other runs through single bytes and also sends each decoded text back to its byte.
 */
#include "platform/Windows1250.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

TEST(Windows1250, EveryCharacterIsEncodedAsQtEncodesIt)
{
    int ulozitelne = 0;
    // The counter is 16 bits wide: after 0xFFFF it wraps to 0, which ends the loop.
    for (char16_t c = 1; c != 0; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        // The code page holds ô, so an error can come only from the character before it.
        const QString text = QString(QChar(c)) + QStringLiteral("ô");
        // A fresh converter each time: resetState() does not clear an error seen before.
        QStringEncoder qt("windows-1250", QStringConverter::Flag::Stateless);
        const QByteArray ocakavane = qt.encode(text);
        const auto zakodovane = platform::windows1250::encode(text);
        if (qt.hasError()) {
            EXPECT_FALSE(zakodovane) << std::hex << int(c);
        } else {
            ++ulozitelne;
            ASSERT_TRUE(zakodovane) << std::hex << int(c);
            EXPECT_EQ(*zakodovane, ocakavane) << std::hex << int(c);
        }
    }
    // Without this the loop would also pass if both sides refused everything.
    EXPECT_GE(ulozitelne, 250);
    // Neither a character beyond the basic plane nor half of one, nor the zero character that ends
    // a stored text.
    EXPECT_FALSE(platform::windows1250::encode(QStringLiteral("ô🎵")));
    EXPECT_FALSE(platform::windows1250::encode(QString(QChar(0xD83C))));
    EXPECT_FALSE(platform::windows1250::encode(QStringLiteral("a") + QChar(0)));
}

TEST(Windows1250, EveryByteDecodesAsQtDecodesItAndEncodesBack)
{
    // Byte 0 is left out, since encode() refuses the zero character and it could not come back.
    for (int b = 1; b < 256; ++b) {
        const char bajt = char(b);
        QStringDecoder qt("windows-1250", QStringConverter::Flag::Stateless);
        const QString text = platform::windows1250::decode(QByteArrayView(&bajt, 1));
        EXPECT_EQ(text, qt.decode(QByteArrayView(&bajt, 1))) << b;
        EXPECT_EQ(text, QString(QChar(platform::windows1250::character(uchar(b))))) << b;
        const auto spat = platform::windows1250::encode(text);
        ASSERT_TRUE(spat) << b;
        EXPECT_EQ(*spat, QByteArray(1, bajt)) << b;
    }
}

} // namespace
