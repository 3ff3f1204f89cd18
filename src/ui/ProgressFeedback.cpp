#include "ProgressFeedback.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// The dialog counts in thousandths: sizes of files and catalogues do not fit its int range.
constexpr int Steps = 1000;

} // namespace

ProgressFeedback::ProgressFeedback(QWidget* parent, const QString& label)
    : dialog_(label, QString(), 0, Steps, parent)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    dialog_.setWindowTitle(QGuiApplication::applicationDisplayName());
    dialog_.setWindowModality(Qt::ApplicationModal);
    dialog_.setMinimumDuration(500);
    dialog_.setAutoReset(false);
    dialog_.setAutoClose(false);
    // Starts the dialog's clock: it appears from a later report on, when it is due.
    dialog_.setValue(0);
}

ProgressFeedback::~ProgressFeedback()
{
    QGuiApplication::restoreOverrideCursor();
}

void ProgressFeedback::report(std::uint64_t done, std::uint64_t total)
{
    const int value = total == 0 || done >= total ? Steps : int(done * Steps / total);
    dialog_.setValue(value);
}

std::function<void(std::uint64_t, std::uint64_t)> ProgressFeedback::callback()
{
    return [this](std::uint64_t done, std::uint64_t total) { report(done, total); };
}
