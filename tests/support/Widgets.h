#pragma once

#include <QApplication>
#include <QObject>
#include <QString>
#include <QWidget>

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

// A caption as the user reads it: without the "&" before its Alt letter ("&&" reads as "&").
inline QString caption(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// Where a key the user presses goes: into an open list, menu or calendar while one is open,
// otherwise to the widget with the focus (null when none has it).
inline QWidget* keyboardTarget()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

// The base of a struct of a window's controls: each member, declared with WIDGETS_CONTROL, is
// found in `okno` when the struct is made.
struct Controls {
    explicit Controls(const QObject& okno) : okno(okno) {}
    Controls(const Controls&) = delete;
    Controls& operator=(const Controls&) = delete;

    const QObject& okno;
};

} // namespace widgets

// One member of a struct of a window's controls: the child of `okno` named `name`.
#define WIDGETS_CONTROL(Type, name) Type* const name = widgets::find<Type>(okno, #name)
