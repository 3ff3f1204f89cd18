#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fresh temporary directory made the working directory for the test's lifetime;
// the database files are named relative to it, as in the program.
class WorkDir {
public:
    WorkDir();
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    QString path(const QString& name) const;
    QByteArray read(const QString& name) const;
    void write(const QString& name, const QByteArray& bytes) const;
    bool exists(const QString& name) const;
    // Every entry of a folder in it (hidden ones and links that lead nowhere too), in byte order.
    QStringList entries(const QString& folder = QStringLiteral(".")) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// The bytes of a goods file (or record) with the record that starts at byte `record` marked
// deleted, as the program marks it.
QByteArray markedDeleted(QByteArray file, qsizetype record);

// Bytes from a hex text with spaces ("2b 00 41").
QByteArray hexBytes(const char* text);

// The worked example records of the two files (47 and 36 bytes): the goods item "AB" / "C", CD,
// Rock, VAT 20, prices 100/120/120, 5 ks, 30 days, made 3 April 2003; and its purchase of
// 3 April 2003, total 240, one line "AB - C", 2 x 120.
QByteArray ZaznamPrikladuTovaru();
QByteArray ZaznamPrikladuNakupu();
