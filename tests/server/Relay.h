#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

// A relay between a till and the test's server, listening where a server's socket would be: every
// line a till opens to it is passed on to the server byte for byte, on a thread of its own. It can
// lose the answer to a COMMIT (the line breaks once the server has committed and answered), stall
// (pass nothing on either way, as a network that stalls), cut every line open, and, while down,
// refuse new lines.
class Relay {
public:
    // Listens in `folder`; passes lines on to the server whose socket is in `serverFolder`.
    Relay(const QString& folder, const QString& serverFolder);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    // The next COMMIT reaches the server; its answer does not come back, and the line breaks.
    void loseNextCommitAnswer() { loseCommit_ = true; }
    // While down, a new line is closed as soon as it comes.
    void setDown(bool down) { down_ = down; }
    // Whether the COMMIT whose answer was to be lost went by.
    bool commitAnswerLost() const { return !loseCommit_ && lost_; }
    // Passes nothing on until resume(), or for `most` at the most (so that a test that waits in
    // vain ends).
    void stall(std::chrono::milliseconds most);
    void resume();
    // Whether the last stall ran out rather than being resumed.
    bool stallRanOut() const { return ranOut_; }
    // Every line open now is closed, as a system closes a line no answer comes on.
    void cutLines() { cut_ = true; }

private:
    void run();

    int listening_ = -1;
    QString serverSocket_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> loseCommit_{false};
    std::atomic<bool> lost_{false};
    std::atomic<bool> down_{false};
    std::atomic<bool> cut_{false};
    std::atomic<bool> ranOut_{false};
    // Steady-clock nanoseconds until which nothing is passed on; 0 for none.
    std::atomic<std::int64_t> stalledUntil_{0};
    std::thread thread_;
};
