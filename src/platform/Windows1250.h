#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>

#include <optional>

// The texts of the database files: windows-1250 bytes. Every byte decodes to a character that
// encodes back to the same byte, so texts read from a file are written back unchanged.
namespace platform::windows1250 {

QString decode(QByteArrayView bytes);
// The character a byte stands for.
char16_t character(unsigned char byte);
// Nothing when the text holds a character that cannot be stored: one that windows-1250 has no
// byte for, or the zero character that ends a stored text.
std::optional<QByteArray> encode(const QString& text);
bool canEncode(const QString& text);
// Whether one character (a UTF-16 unit; either half of a surrogate pair never is) can be stored.
bool canEncode(QChar c);

} // namespace platform::windows1250
