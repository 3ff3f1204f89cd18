/*
 * Gives a test a temporary directory as its current one, with helpers that read, write and list
 * files there, and supplies example records as bytes. The constructor remembers the old directory
 * before entering the new one, and the destructor goes back.
 */
#include "WorkDir.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <stdexcept>

WorkDir::WorkDir() : previous_(QDir::currentPath())
{
    if (!dir_.isValid() || !QDir::setCurrent(dir_.path()))
        throw std::runtime_error("cannot enter a temporary directory");
}

WorkDir::~WorkDir()
{
    // Runs before the members are destroyed, so the process has already left the directory when
    // dir_ goes.
    QDir::setCurrent(previous_);
}

QString WorkDir::path(const QString& name) const
{
    return dir_.filePath(name);
}

QByteArray WorkDir::read(const QString& name) const
{
    QFile f(path(name));
    // A file that cannot be opened reads the same as an empty one; use exists() to tell them
    // apart.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void WorkDir::write(const QString& name, const QByteArray& bytes) const
{
    QFile f(path(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a fixture file");
}

QStringList WorkDir::entries(const QString& folder) const
{
    QStringList names =
        QDir(path(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Sorted by character code, so the order does not depend on the file system or locale.
    std::sort(names.begin(), names.end());
    return names;
}

bool WorkDir::exists(const QString& name) const
{
    return QFile::exists(path(name));
}

QByteArray markedDeleted(QByteArray file, qsizetype record)
{
    // The offset `record` is where the record starts, so for 0 the byte at index 4 changes; the
    // file is passed by value and the caller's bytes stay as they were.
    file[record + 4] = char(0xFF);
    return file;
}

QByteArray hexBytes(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray ZaznamPrikladuTovaru()
{
    return hexBytes(
        "2b 00 00 00 00 41 42 00 43 00 03 13 00 00 a0 41 00 00 c8 42 00 00 f0 42 00 00 f0 42 00 00 "
        "a0 40 1e 00 00 00 00 00 00 00 40 6a e2 40 6b 73 00");
}

QByteArray ZaznamPrikladuNakupu()
{
    return hexBytes(
        "20 00 00 00 00 00 00 00 40 6a e2 40 00 00 70 43 01 00 00 00 0f 41 42 20 2d 20 43 00 00 00 "
        "00 40 00 00 f0 42");
}
