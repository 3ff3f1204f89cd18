#pragma once

#include <functional>

class QLineEdit;

// The entry rule of a number field: cleans the field's text (digits and one separator, a beep for
// anything removed), accepts a value that survives `decimals` decimals and seven significant
// digits, rewrites a cleaned or refused text, and guards against the change that rewrite causes.
namespace gui {

class NumberEntry final {
public:
    NumberEntry(QLineEdit& field, int decimals) : field_(field), decimals_(decimals) {}

    // Runs on each change of the field's text: an accepted value goes into `value`, and
    // `settled` runs once the value is settled, before any rewrite. False when the call only
    // cleared the guard.
    bool textChanged(float& value, const std::function<void()>& settled = {});

private:
    QLineEdit& field_;
    const int decimals_;
    // Set while the field's own rewrite is pending.
    bool guard_ = false;
};

} // namespace gui
