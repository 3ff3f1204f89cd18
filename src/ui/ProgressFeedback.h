#pragma once

#include <QProgressDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

// What the user sees while a long operation of storage runs on the user-interface thread: the
// busy cursor for the whole time and, once the operation has run, or promises to run, longer
// than half a second, a modal progress dialog without a cancel button. Both end with the object,
// so that whatever message follows the operation is shown without them.
class ProgressFeedback {
public:
    ProgressFeedback(QWidget* parent, const QString& label);
    ~ProgressFeedback();
    ProgressFeedback(const ProgressFeedback&) = delete;
    ProgressFeedback& operator=(const ProgressFeedback&) = delete;

    // `done` of `total` units; at the end the dialog stays full until the object ends.
    void report(std::uint64_t done, std::uint64_t total);
    // report() in the form storage calls it.
    std::function<void(std::uint64_t, std::uint64_t)> callback();

private:
    QProgressDialog dialog_;
};
