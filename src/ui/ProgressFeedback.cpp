#include "ProgressFeedback.h"

#include "platform/Clock.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <exception>
#include <limits>

namespace {

// The dialog counts in thousandths: sizes of files and catalogues do not fit its int range.
constexpr int Steps = 1000;
// How often the window's thread takes over what the work reported.
constexpr int TickMs = 50;
// The dialog appears once the operation has run this long, or what is done promises as much of
// the rest.
constexpr qint64 AppearAfterMs = 500;
// Before this much time has passed, what is done says too little about the rest.
constexpr qint64 EstimateAfterMs = 50;

// Escape or closing the dialog asks to cancel, as the button does; where nothing can be cancelled
// they do nothing, so the dialog stays until the operation ends.
class Dialog final : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;
    bool canCancel = false;

    void reject() override
    {
        if (canCancel)
            emit canceled();
    }

    // Appears as when its own timer decides so: from now on each new value is drawn at once.
    void appear() { forceShow(); }
};

} // namespace

ProgressFeedback::ProgressFeedback(QWidget* parent, const QString& label, Cancel cancel)
{
    auto* dialog = new Dialog(label, QString(), 0, Steps, parent);
    dialog_.reset(dialog);
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    dialog_->setWindowTitle(QGuiApplication::applicationDisplayName());
    dialog_->setWindowModality(Qt::ApplicationModal);
    // When it appears is decided here, on the program's clock, never by the dialog's own timer.
    dialog_->setMinimumDuration(std::numeric_limits<int>::max());
    started_ = platform::Clock::now();
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    if (cancel == Cancel::Offered) {
        cancelButton_ = new QPushButton(QStringLiteral("&Zrušiť"));
        dialog_->setCancelButton(cancelButton_);
        dialog->canCancel = true;
        // The dialog stays until the operation has stopped; it only learns that it is to stop.
        QObject::disconnect(dialog_.get(), &QProgressDialog::canceled, dialog_.get(),
                            &QProgressDialog::cancel);
        QObject::connect(dialog_.get(), &QProgressDialog::canceled, dialog_.get(), [this, dialog] {
            const std::lock_guard lock(stageMutex_);
            if (!dialog->canCancel || beyondReturn_)
                return;
            cancelled_ = true;
            dialog->canCancel = false;
            if (cancelButton_)
                cancelButton_->setEnabled(false);
            dialog_->setLabelText(QStringLiteral("Ruší sa…"));
        });
    } else {
        dialog_->setCancelButton(nullptr);
    }
    // It appears from a later report on, when it is due.
    dialog_->setValue(0);
}

ProgressFeedback::~ProgressFeedback()
{
    dialog_.reset();
    QGuiApplication::restoreOverrideCursor();
}

void ProgressFeedback::report(std::uint64_t done, std::uint64_t total)
{
    const int value = total == 0 || done >= total ? Steps : int(done * Steps / total);
    dialog_->setValue(value);
    appearWhenDue(value);
}

void ProgressFeedback::appearWhenDue(int value)
{
    if (appeared_)
        return;
    const QDateTime now = platform::Clock::now();
    qint64 ran = started_.msecsTo(now);
    // A clock set back meanwhile: the time is counted again from now, never waited for.
    if (ran < 0) {
        started_ = now;
        ran = 0;
    }
    // Once a little time has passed, what is done tells how long the rest takes.
    const bool promisesMore =
        ran > EstimateAfterMs && value > 0 && ran * (Steps - value) / value >= AppearAfterMs;
    if (ran < AppearAfterMs && !promisesMore)
        return;
    appeared_ = true;
    static_cast<Dialog*>(dialog_.get())->appear();
}

std::function<void(std::uint64_t, std::uint64_t)> ProgressFeedback::callback()
{
    return [this](std::uint64_t done, std::uint64_t total) { report(done, total); };
}

void ProgressFeedback::setStage(const QString& label)
{
    const std::lock_guard lock(stageMutex_);
    stageLabel_ = label;
    stageChanged_ = true;
}

bool ProgressFeedback::passPointOfNoReturn(const QString& label)
{
    const std::lock_guard lock(stageMutex_);
    if (cancelled_)
        return false;
    beyondReturn_ = true;
    stageLabel_ = label;
    stageChanged_ = true;
    return true;
}

void ProgressFeedback::showReported()
{
    {
        const std::lock_guard lock(stageMutex_);
        if (stageChanged_) {
            stageChanged_ = false;
            if (beyondReturn_) {
                static_cast<Dialog*>(dialog_.get())->canCancel = false;
                if (cancelButton_)
                    cancelButton_->setEnabled(false);
            }
            if (!cancelled_)
                dialog_->setLabelText(stageLabel_);
        }
    }
    const std::uint64_t total = total_.load();
    report(std::min(done_.load(), total), total);
}

void ProgressFeedback::run(const Work& work)
{
    std::atomic<bool> ended{false};
    std::exception_ptr thrown;
    total_ = 1;
    done_ = 0;
    const Progress progress = [this](std::uint64_t done, std::uint64_t total) {
        total_ = total;
        done_ = done;
    };
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(progress, cancelled_);
        } catch (...) {
            thrown = std::current_exception();
        }
        ended = true;
    }));
    QEventLoop loop;
    // Its end wakes the loop at once; the ticks bring the progress meanwhile.
    QObject::connect(thread.get(), &QThread::finished, &loop, [] {});
    QTimer tick;
    tick.setInterval(TickMs);
    QObject::connect(&tick, &QTimer::timeout, &loop, [this] { showReported(); });
    thread->start();
    tick.start();
    while (!ended.load()) {
        // Until the modal dialog is up, user input waits: nothing may reach the window while the
        // work uses its files.
        QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
        if (!dialog_->isVisible())
            flags |= QEventLoop::ExcludeUserInputEvents;
        loop.processEvents(flags);
    }
    thread->wait();
    tick.stop();
    showReported();
    if (thrown)
        std::rethrow_exception(thrown);
}
