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

Result<> CsvWriter::open()
{
    if (Result<> opened = file_.open(); !opened)
        return opened;
    buffer_ = QByteArrayLiteral("\xEF\xBB\xBF");
    return {};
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
        // A failure is remembered by the file and told by commit().
        (void)file_.write(buffer_);
        buffer_.clear();
    }
}

Result<> CsvWriter::commit()
{
    if (!buffer_.isEmpty()) {
        if (Result<> written = file_.write(buffer_); !written) {
            buffer_.clear();
            return written;
        }
    }
    buffer_.clear();
    return file_.commit();
}

void CsvWriter::cancel()
{
    buffer_.clear();
    file_.cancel();
}

} // namespace platform
