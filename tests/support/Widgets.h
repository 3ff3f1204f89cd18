#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace widgets {

// The child of `okno` of type T with the object name `meno`, as the window's .ui file names it.
// A missing one throws: the test (or benchmark) stops there with the name instead of crashing.
template <class T> T* find(const QObject& okno, const char* meno)
{
    T* najdeny = okno.findChild<T*>(QString::fromLatin1(meno));
    if (!najdeny)
        throw std::runtime_error(std::string("no ") + T::staticMetaObject.className() + " named " + meno +
                                 " in " + okno.objectName().toStdString());
    return najdeny;
}

} // namespace widgets

// One member of a struct of a window's controls: the child named `name`, found in the member
// `okno` that the struct declares first.
#define WIDGETS_CONTROL(Type, name) Type* const name = widgets::find<Type>(okno, #name)
