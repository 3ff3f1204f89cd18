#pragma once

#include <functional>

class QLineEdit;

// The entry rule of a number field: cleans the field's text (digits and one separator, a beep for
// anything removed), accepts a value that survives `desatinne` decimals and seven significant
// digits, rewrites a cleaned or refused text, and guards against the change that rewrite causes.
namespace gui {

class NumberEntry final {
public:
    NumberEntry(QLineEdit& pole, int desatinne) : Pole(pole), Desatinne(desatinne) {}

    // Runs on each change of the field's text: an accepted value goes into `hodnota`, and
    // `poUstaleni` runs once the value is settled, before any rewrite. False when the call only
    // cleared the guard.
    bool Zmena(float& hodnota, const std::function<void()>& poUstaleni = {});

private:
    QLineEdit& Pole;
    const int Desatinne;
    // Set while the field's own rewrite is pending.
    bool Straz = false;
};

} // namespace gui
