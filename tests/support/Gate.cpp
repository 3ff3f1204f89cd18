#include "Gate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <chrono>
#include <future>
#include <memory>

namespace {
// Far longer than any step of a test takes on a loaded machine, and shorter than the time limit
// of a test.
constexpr std::chrono::seconds Patience{60};
} // namespace

Gate::~Gate()
{
    open();
}

bool Gate::arrive()
{
    std::unique_lock lock(mutex_);
    arrived_ = true;
    changed_.notify_all();
    return changed_.wait_for(lock, Patience, [this] { return open_; });
}

bool Gate::awaitArrival()
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, Patience, [this] { return arrived_; });
}

void Gate::open()
{
    const std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
}

bool onApplicationThread(const std::function<bool()>& action)
{
    // Shared with the call posted, which may come after a wait that gave up: then it does nothing.
    struct Call {
        std::mutex mutex;
        bool abandoned = false;
        std::promise<bool> result;
    };
    auto call = std::make_shared<Call>();
    std::future<bool> done = call->result.get_future();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [action, call] {
            const std::lock_guard lock(call->mutex);
            if (!call->abandoned)
                call->result.set_value(action());
        },
        Qt::QueuedConnection);
    if (done.wait_for(Patience) != std::future_status::ready) {
        const std::lock_guard lock(call->mutex);
        call->abandoned = true;
        if (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
    }
    return done.get();
}

bool awaitHere(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(Patience);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Other threads take their steps meanwhile.
        QThread::msleep(1);
    }
    return true;
}

bool awaitOnApplicationThread(const std::function<bool()>& condition)
{
    return awaitHere([&] { return onApplicationThread(condition); });
}
