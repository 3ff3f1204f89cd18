#pragma once

#include <QString>

#include <atomic>
#include <thread>

// A relay between a till and the test's server, listening where a server's socket would be: every
// line a till opens to it is passed on to the server byte for byte, on a thread of its own. It can
// lose the answer to a COMMIT (the line breaks once the server has committed and answered), and,
// while down, refuses new lines.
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

private:
    void run();

    int listening_ = -1;
    QString serverSocket_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> loseCommit_{false};
    std::atomic<bool> lost_{false};
    std::atomic<bool> down_{false};
    std::thread thread_;
};
