#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The texts of the database files: windows-1250 bytes. Every byte decodes to a character that
// encodes back to the same byte, so texts read from a file are written back unchanged.
class Text1250 {
public:
    static QString Dekoduj(QByteArrayView bajty);
    // Nothing when the text holds a character that cannot be stored: one that windows-1250 has
    // no byte for, or the zero character that ends a stored text.
    static std::optional<QByteArray> Zakoduj(const QString& text);
};
