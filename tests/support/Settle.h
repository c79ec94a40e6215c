#pragma once

// Letting the toolkit run in GUI tests: one definition for every test folder
// (two different inline bodies of one name in one test program would break
// the one-definition rule without a word from the linker).

#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>

// Lets the display catch up with what the test just built or changed: the
// queued calls and events, then a few rounds of the toolkit's own.
inline void Settle()
{
    wxTheApp->ProcessPendingEvents();
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield(true);
}

// Lets the toolkit run until `done` holds, at most `limit`: for answers that
// come from another thread or process (a worker's result, a command over the
// socket, a child's end), whose moment the test cannot choose; then lets the
// display catch up with what the answer changed. False when the limit passed;
// the limit is a safety net, the condition ends the wait.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(5); // lets the other side run between polls
    }
    Settle();
    return true;
}
