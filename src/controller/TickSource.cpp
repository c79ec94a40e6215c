/*
 * Implements the tick source on the steady clock; a wait ends early once the future is ready, so
 * StopSignalled needs no override.
 */
#include "controller/TickSource.h"

namespace {

class SteadyTickSource final : public TickSource
{
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }

    bool WaitForStop(std::future<int>& stop, std::chrono::milliseconds wait) override
    {
        return stop.wait_for(wait) == std::future_status::ready;
    }
};

} // namespace

TickSource& SteadyTicks()
{
    static SteadyTickSource source;
    return source;
}
