#include "CsvWriter.h"

#include <charconv>
#include <cmath>

namespace platform {

namespace {

// Rows go to the file in pieces of about this size, so a table of millions of rows never sits
// whole in memory.
constexpr qsizetype PieceSize = 1 << 20;

} // namespace

CsvWriter::CsvWriter(const QString& path) : file_(path) {}

bool CsvWriter::open()
{
    if (!file_.open())
        return false;
    buffer_ = QByteArrayLiteral("\xEF\xBB\xBF");
    return true;
}

QByteArray CsvWriter::field(const QString& value)
{
    QByteArray bytes = value.toUtf8();
    if (bytes.contains(';') || bytes.contains('"') || bytes.contains('\r') || bytes.contains('\n')) {
        bytes.replace("\"", "\"\"");
        bytes.prepend('"');
        bytes.append('"');
    }
    return bytes;
}

QByteArray CsvWriter::numberText(float value)
{
    if (!std::isfinite(value))
        return {};
    // Plain digits, never an exponent, and no more of them than the value needs to read back.
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    QByteArray text(digits, result.ptr - digits);
    text.replace('.', ',');
    return text;
}

void CsvWriter::separate()
{
    if (rowStarted_)
        buffer_.append(';');
    rowStarted_ = true;
}

void CsvWriter::text(const QString& value)
{
    separate();
    buffer_.append(field(value));
}

void CsvWriter::number(float value)
{
    separate();
    buffer_.append(numberText(value));
}

void CsvWriter::endRow()
{
    buffer_.append("\r\n");
    rowStarted_ = false;
    if (buffer_.size() >= PieceSize) {
        file_.write(buffer_);
        buffer_.clear();
    }
}

bool CsvWriter::commit()
{
    if (!buffer_.isEmpty())
        file_.write(buffer_);
    buffer_.clear();
    return file_.commit();
}

} // namespace platform
