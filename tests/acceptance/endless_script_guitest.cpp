// An endless script saved in a running loop's "Logic": the program stops it
// at its time limit, says once that it will not run it again until it is
// changed, and goes on answering while the loop's watchdog keeps pulsing.
#include "OperatorSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace
{
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr const char* messages = "page:Messages";
constexpr const char* actionLog = "page:Action Log";
constexpr const char* stoppedLine = "Script of Loop1 stopped at its time limit and does not run again until";

// The program's clock cannot be stepped from outside, so the scenario waits
// in real time: long enough for a dozen script periods (1 s each) and four
// watchdog checks (3 s each). A script run every period, or periods piling up
// behind a run, would hold the GUI thread for two seconds at each period.
constexpr Seconds afterTheStop{12.0};
// How long the GUI thread may be held at most: the engines' time limit (2 s)
// with room to spare, and, once the script is stopped, far less than one run.
constexpr Seconds stopWithin{3.0};
constexpr Seconds answersWithin{1.5};

int RowsHolding(RunningProgram& program, const wxString& list, const wxString& text)
{
    const long rows = wxAtol(program.Value("rows\t" + list));
    int holding = 0;
    for (long row = 0; row < rows; ++row)
        if (program.Value(wxString::Format("row\t%s\t%ld", list, row)).Contains(text))
            ++holding;
    return holding;
}

// Asks `ping`, then `look`, until `look` says done or `limit` passed; the
// longest the program took over either (a run holds whichever request is
// waiting for an answer).
Seconds LongestAnswer(RunningProgram& program, Seconds limit, const std::function<bool()>& look)
{
    Seconds longest{0};
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(limit);
    const auto timed = [&](const std::function<bool()>& request) {
        const Clock::time_point asked = Clock::now();
        const bool result = request();
        longest = std::max(longest, Seconds(Clock::now() - asked));
        return result;
    };
    while (Clock::now() < end)
    {
        EXPECT_TRUE(timed([&] { return program.Ask("ping") == "ok"; }));
        if (timed(look))
            break;
        wxMilliSleep(100);
    }
    return longest;
}

void WriteSettings(const char* lines)
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(configHome, nullptr);
    const std::filesystem::path folder = std::filesystem::path(configHome) / "Dravik-Works";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Quorvel.conf") << lines;
}

void EndlessScriptIsStoppedOnceAndTheProgramGoesOn(RunningProgram& program, const wxString& script)
{
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(LoopBecomesReady(program));
    ASSERT_EQ(program.Ask("select\tpage:Process HMI"), "ok");
    ASSERT_TRUE(SaveLogic(program, script));

    // The next script period runs it until the engine stops it.
    bool reported = false;
    const Seconds held = LongestAnswer(program, Seconds(15.0), [&] {
        reported = RowsHolding(program, messages, stoppedLine) > 0;
        return reported;
    });
    ASSERT_TRUE(reported) << "the stop is reported in the output list";
    EXPECT_LT(held.count(), stopWithin.count()) << "the GUI thread was held that long";
    ASSERT_EQ(program.Ask(wxString("select\t") + messages), "ok");
    program.Shot("script-stopped");

    // From now on the script is left alone: the program answers at once all
    // along, and the loop's watchdog pulses on (the status bar's lamp follows
    // its output, which turns at every watchdog check).
    wxString lamp = program.Value("lamp");
    int lampChanges = 0;
    const Seconds longest = LongestAnswer(program, afterTheStop, [&] {
        const wxString now = program.Value("lamp");
        lampChanges += now != lamp;
        lamp = now;
        return false;
    });
    EXPECT_LT(longest.count(), answersWithin.count()) << "the GUI thread was held that long after the stop";
    EXPECT_GE(lampChanges, 2) << "the watchdog kept pulsing";
    EXPECT_EQ(RowsHolding(program, messages, stoppedLine), 1) << "one line, and the script never ran again";
    EXPECT_EQ(RowsHolding(program, actionLog, "Communication lost"), 0);
    program.Shot("goes-on");
    // The project changed with its script: closing asks whether to keep it.
    ASSERT_EQ(program.Ask("answer\tno"), "ok");
    EXPECT_EQ(program.Close(), 0);
}
} // namespace

TEST(EndlessScript, LuaIsStoppedOnceAndTheProgramGoesOn)
{
    RunningProgram program("endless-lua");
    EndlessScriptIsStoppedOnceAndTheProgramGoesOn(program, "local n = 0 while true do n = n + 1 end");
}

TEST(EndlessScript, PythonIsStoppedOnceAndTheProgramGoesOn)
{
    RunningProgram program("endless-python");
    WriteSettings("Scripting=1\n");
    EndlessScriptIsStoppedOnceAndTheProgramGoesOn(program, "while True: pass");
}
