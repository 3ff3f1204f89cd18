#include "WorkDir.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

WorkDir::WorkDir() : previous_(QDir::currentPath())
{
    if (!dir_.isValid() || !QDir::setCurrent(dir_.path()))
        throw std::runtime_error("cannot enter a temporary directory");
}

WorkDir::~WorkDir() { QDir::setCurrent(previous_); }

QString WorkDir::path(const QString& name) const { return dir_.filePath(name); }

QByteArray WorkDir::read(const QString& name) const
{
    QFile f(path(name));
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

bool WorkDir::exists(const QString& name) const { return QFile::exists(path(name)); }

QByteArray hexBytes(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }
