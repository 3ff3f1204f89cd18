#pragma once

#include "platform/AtomicFile.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>

namespace platform {

// A table for a spreadsheet set to the Slovak locale: UTF-8 with a byte-order mark, fields
// separated by semicolons, numbers as the program shows them but always with a decimal comma,
// fields quoted as RFC 4180 says, every row ending in CR LF. The file appears whole or not at all
// (AtomicFile).
class CsvWriter {
public:
    explicit CsvWriter(const QString& path);

    // Starts the file; fails with the reason in Slovak when it cannot be created.
    Result<> open();

    void text(const QString& value);
    // A number as the screen shows it with `decimals` decimals (platform::formatShown: "2,50",
    // "20,0"); an empty field for a value that is no number.
    void number(double value, int decimals);
    // Money as the screen shows it (platform::formatMoney: "1082,80"); empty for no number.
    void money(double value);
    void endRow();

    // Puts the whole table on the disk under its name; when it fails (with the reason in Slovak,
    // the system's included), no file of that name was created or changed.
    Result<> commit();
    // Drops the table: nothing of it remains, and a file of that name keeps what it held.
    void cancel();

    // One field as it stands in the file, quoted where it must be.
    static QByteArray field(const QString& value);
    static QByteArray numberText(double value, int decimals);
    static QByteArray moneyText(double value);

private:
    void separate();

    AtomicFile file_;
    QByteArray buffer_;
    bool rowStarted_ = false;
};

} // namespace platform
