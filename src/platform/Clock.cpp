/*
 * Answers with the frozen moment while one is set, else the system's local time; nowValue() goes
 * through now(), so both follow set().
 */
#include "Clock.h"

#include "platform/DateTime.h"

namespace platform {

namespace {
std::optional<QDateTime>& fixedMoment()
{
    static std::optional<QDateTime> moment;
    return moment;
}
} // namespace

QDateTime Clock::now()
{
    return fixedMoment() ? *fixedMoment() : QDateTime::currentDateTime();
}

double Clock::nowValue()
{
    return toDateTimeValue(now());
}

void Clock::set(std::optional<QDateTime> moment)
{
    fixedMoment() = std::move(moment);
}

} // namespace platform
