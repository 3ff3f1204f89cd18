#pragma once

#include <QDateTime>

#include <optional>

namespace platform {

// The program reads "now" only from here, so tests can place it anywhere in time.
class Clock {
public:
    static QDateTime now();
    // The date-time value of now (days since 30 December 1899).
    static double nowValue();

    // Tests: freeze the clock at a moment, or let it follow the system again with nullopt.
    static void set(std::optional<QDateTime> moment);
};

} // namespace platform
