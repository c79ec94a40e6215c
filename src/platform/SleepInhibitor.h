#pragma once

#include <memory>

// Keeps the computer from going to sleep while it is held. The display may
// still blank: only suspend and idle actions are held off.
class SleepInhibitor
{
public:
    virtual ~SleepInhibitor() = default;

    // Takes the hold; false when the system refused or cannot be reached.
    virtual bool Take() = 0;
    // Lets the hold go; harmless when none is held.
    virtual void Drop() = 0;
};

// The system's inhibitor: a systemd-logind "sleep:idle" lock taken over the
// system bus. Where no system bus or logind is reachable (containers, CI),
// Take returns false and nothing is held.
std::unique_ptr<SleepInhibitor> MakeSystemSleepInhibitor();
