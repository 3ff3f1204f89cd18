#include "CsvWriter.h"

#include "platform/NumberText.h"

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

// The spreadsheet is Slovak whatever the locale: a decimal comma.
QByteArray CsvWriter::numberText(double value, int decimals)
{
    return std::isfinite(value) ? formatShown(value, decimals, QLatin1Char(',')).toLatin1() : QByteArray();
}

QByteArray CsvWriter::moneyText(double value)
{
    return std::isfinite(value) ? formatMoney(value, QLatin1Char(',')).toLatin1() : QByteArray();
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

void CsvWriter::number(double value, int decimals)
{
    separate();
    buffer_.append(numberText(value, decimals));
}

void CsvWriter::money(double value)
{
    separate();
    buffer_.append(moneyText(value));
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

void CsvWriter::cancel()
{
    buffer_.clear();
    file_.cancel();
}

} // namespace platform
