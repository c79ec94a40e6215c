#include "controller/BadInputWatch.h"

bool IsWatchedInput(SignalIndex index, const std::array<bool, 5>& extEnabled)
{
    if (index == PV_In)
        return true;
    if (index >= Ext1_In && index <= Ext5_In)
        return extEnabled[static_cast<std::size_t>(index - Ext1_In)];
    return false;
}

BadInputWatch::Change BadInputWatch::Check(SignalIndex index, bool used, bool readsBad, int reloadCount)
{
    int& badChecks = badChecks_[static_cast<std::size_t>(index)];
    bool& givenUp = givenUp_[static_cast<std::size_t>(index)];
    if (used && readsBad)
    {
        // Capped: a sensor that stays bad for days must not wrap the count.
        if (badChecks < reloadCount)
            ++badChecks;
        if (!givenUp && badChecks >= reloadCount)
        {
            givenUp = true;
            return Change::givenUp;
        }
        return Change::none;
    }
    // One good check is enough to trust the input again, as one new
    // heartbeat value is enough to trust the plant again.
    badChecks = 0;
    if (!givenUp)
        return Change::none;
    givenUp = false;
    return used ? Change::goodAgain : Change::noLongerUsed;
}

int BadInputWatch::FirstGivenUp() const
{
    for (int index = 0; index < signalCount; ++index)
        if (givenUp_[static_cast<std::size_t>(index)])
            return index;
    return -1;
}
