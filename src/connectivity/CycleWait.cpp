/*
 * Blocks a worker on its stop future, so that a set signal ends the wait before the deadline.
 */
#include "connectivity/CycleWait.h"

namespace
{
class SteadyWait final : public CycleWait
{
public:
    bool Until(std::future<int>& stop, Clock::TimePoint deadline) override
    {
        return stop.wait_until(deadline) == std::future_status::ready;
    }
};
}

CycleWait& SteadyCycleWait()
{
    static SteadyWait wait;
    return wait;
}
