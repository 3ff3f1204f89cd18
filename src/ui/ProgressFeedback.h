#pragma once

#include <QDateTime>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class QPushButton;
class QWidget;

// What the user sees while a long operation runs: the busy cursor for the whole time and, once
// the operation has run, or promises to run, longer than half a second, a modal progress dialog.
// Both end with the object, so that whatever message follows the operation is shown without them.
// How long it has run is read from platform::Clock, as every "now" of the program.
//
// An operation of storage may run on the user-interface thread, reporting through report(); then
// the dialog offers nothing to cancel. Or it runs on a thread of its own (run()): the window's
// thread goes on drawing the window and the progress meanwhile, user input reaches nothing but
// the dialog, and the dialog may offer "Zrušiť", which asks the operation to stop.
class ProgressFeedback {
public:
    enum class Cancel { NotOffered, Offered };

    ProgressFeedback(QWidget* parent, const QString& label, Cancel cancel = Cancel::NotOffered);
    ~ProgressFeedback();
    ProgressFeedback(const ProgressFeedback&) = delete;
    ProgressFeedback& operator=(const ProgressFeedback&) = delete;

    // `done` of `total` units; at the end the dialog stays full until the object ends.
    void report(std::uint64_t done, std::uint64_t total);
    // report() in the form storage calls it.
    std::function<void(std::uint64_t, std::uint64_t)> callback();

    // The progress of an operation on its own thread, and the flag that "Zrušiť" sets.
    using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;
    using Work = std::function<void(const Progress& progress, const std::atomic<bool>& cancelled)>;
    // Runs `work` on a thread of its own and returns once it has ended; an exception it throws is
    // thrown here. `progress` may be called from the work's thread as often as it likes.
    void run(const Work& work);
    // From the work's thread: what it does from now on.
    void setStage(const QString& label);
    // From the work's thread: the work goes on past the point from which it cannot be stopped,
    // doing what `label` says, and "Zrušiť" is disabled. False, when the user asked it to stop
    // before; then it must stop.
    bool passPointOfNoReturn(const QString& label);
    // Whether the user asked the operation to stop.
    bool cancelled() const { return cancelled_.load(); }

private:
    // What the work's thread reported, taken over by the window's thread.
    void showReported();
    // Shows the dialog once the operation has run, or promises to run, long enough; `value` is
    // the dialog's.
    void appearWhenDue(int value);

    std::unique_ptr<QProgressDialog> dialog_;
    QDateTime started_;
    bool appeared_ = false;
    QPointer<QPushButton> cancelButton_;
    std::atomic<bool> cancelled_{false};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<std::uint64_t> total_{0};
    // Guards the stage, and the decision between "Zrušiť" and the point of no return.
    std::mutex stageMutex_;
    QString stageLabel_;
    bool stageChanged_ = false;
    bool beyondReturn_ = false;
};
