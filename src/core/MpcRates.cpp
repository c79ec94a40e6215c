/*
 * Moves the four loop rates between the settings and the atomics that running threads read, and
 * sets the shortest wait per tick.
 */
#include "core/MpcRates.h"

#include <wx/config.h>

#include <algorithm>

using namespace SettingsKey;

MpcRates::MpcRates(const wxConfigBase& config)
{
    current.main = ReadSetting(config, MPCMainRate);
    current.watchDog = ReadSetting(config, MPCWatchDogRate);
    current.command = ReadSetting(config, MPCCommandRate);
    current.script = ReadSetting(config, MPCScriptRate);
}

void MpcRates::Save(wxConfigBase& config) const
{
    config.Write(MPCMainRate.name, static_cast<long>(current.main));
    config.Write(MPCWatchDogRate.name, static_cast<long>(current.watchDog));
    config.Write(MPCCommandRate.name, static_cast<long>(current.command));
    config.Write(MPCScriptRate.name, static_cast<long>(current.script));
}

std::chrono::milliseconds MpcRates::TickWait(std::int32_t rateMs)
{
    // A rate of 0 or -5 gives a wait of 10 ms, and 250 stays 250; the rate itself is not changed.
    return std::chrono::milliseconds(std::max(rateMs, minimumTickWaitMs));
}
