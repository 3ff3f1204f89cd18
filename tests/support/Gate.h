#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

// A point where a worker thread stops until the test lets it go on, so that the test acts while
// the worker is exactly there, whatever the speed of either. Every wait is bounded: a side that
// never comes fails the test instead of hanging it.
class Gate {
public:
    Gate() = default;
    // A worker still waiting goes on.
    ~Gate();
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    // On the worker: tells that it has arrived and waits until the gate is open. False when it
    // was not opened in time.
    bool arrive();
    // On the test: waits until a worker has arrived. False when none did in time.
    bool awaitArrival();
    // Lets the worker go on, now and whenever it arrives later.
    void open();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool arrived_ = false;
    bool open_ = false;
};

// On any thread: waits until `condition` holds, asking it every millisecond. False when it did
// not in time.
bool awaitHere(const std::function<bool()>& condition);
// From a thread other than the application's: runs `action` on the application's thread between
// two of its events, as a user's input comes, and returns what it returned once it has run; false
// when the application's thread did not take its events in time.
bool onApplicationThread(const std::function<bool()>& action);
// From a thread other than the application's: waits until `condition`, asked on the
// application's thread between its events, holds. False when it did not in time.
bool awaitOnApplicationThread(const std::function<bool()>& condition);
