#pragma once

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace widgets {

// The child of `okno` of type T with the object name `meno`, as the window's .ui file names it.
// A missing one fails the test and throws, so that the test stops there instead of crashing.
template <class T> T* find(const QObject& okno, const char* meno)
{
    T* najdeny = okno.findChild<T*>(QString::fromLatin1(meno));
    if (!najdeny) {
        const std::string chyba = std::string("no ") + T::staticMetaObject.className() + " named " + meno +
                                  " in " + okno.objectName().toStdString();
        ADD_FAILURE() << chyba;
        throw std::runtime_error(chyba);
    }
    return najdeny;
}

} // namespace widgets
