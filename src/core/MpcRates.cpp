#include "core/MpcRates.h"

#include <wx/config.h>

#include <algorithm>

namespace
{
constexpr const char* mainKey = "MPCMainRate";
constexpr const char* watchDogKey = "MPCWatchDogRate";
constexpr const char* commandKey = "MPCCommandRate";
constexpr const char* scriptKey = "MPCScriptRate";
}

MpcRates::MpcRates(const wxConfigBase& config)
{
    current.main = config.ReadLong(mainKey, defaults.main);
    current.watchDog = config.ReadLong(watchDogKey, defaults.watchDog);
    current.command = config.ReadLong(commandKey, defaults.command);
    current.script = config.ReadLong(scriptKey, defaults.script);
}

void MpcRates::Save(wxConfigBase& config) const
{
    config.Write(mainKey, static_cast<long>(current.main));
    config.Write(watchDogKey, static_cast<long>(current.watchDog));
    config.Write(commandKey, static_cast<long>(current.command));
    config.Write(scriptKey, static_cast<long>(current.script));
}

std::chrono::milliseconds MpcRates::TickWait(std::int32_t rateMs)
{
    return std::chrono::milliseconds(std::max(rateMs, minimumTickWaitMs));
}
