#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

// The texts of the database files: windows-1250 bytes. Every byte decodes to a character that
// encodes back to the same byte, so texts read from a file are written back unchanged.
class Text1250 {
public:
    Text1250();

    QString Dekoduj(QByteArrayView bajty) const;
    // Nothing when the text holds a character that cannot be stored: one that windows-1250 has
    // no byte for, or the zero character that ends a stored text.
    static std::optional<QByteArray> Zakoduj(const QString& text);

private:
    // Qt's decoding of each byte, taken once: a load decodes hundreds of thousands of short
    // texts, and a converter call costs more than the text itself.
    std::array<char16_t, 256> znaky_;
};
