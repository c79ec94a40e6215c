/*
 * Hands every caller of SteadyClock the same stateless object over std::chrono::steady_clock.
 */
#include "core/Clock.h"

namespace
{
class SystemSteadyClock final : public Clock
{
public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
};
}

const Clock& SteadyClock()
{
    static const SystemSteadyClock clock;
    return clock;
}
