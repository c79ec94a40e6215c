#pragma once

#include "FakeLoopHost.h"
#include "LoopProbe.h"
#include "ProgramLog.h"
#include "RecordedMessages.h"
#include "SteppedTicks.h"
#include "TestTuning.h"
#include "controller/ControllerMPC.h"
#include "core/AppContext.h"
#include "core/MessageList.h"
#include "core/MpcRates.h"

#include <gtest/gtest.h>
#include <wx/debug.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Matrices in failure messages: their elements, row by row.
inline void PrintTo(const Matrix& m, std::ostream* out)
{
    *out << m.Rows() << "x" << m.Columns() << " {";
    for (int i = 0; i < m.Rows(); ++i)
        for (int j = 0; j < m.Columns(); ++j)
            *out << (j == 0 ? (i == 0 ? " " : "; ") : ", ") << m(i, j);
    *out << " }";
}

// Action-log rows as (category, text) pairs, easy to compare with literals.
class LoopActionLog final : public RecordedActionLog
{
public:
    std::vector<std::pair<std::string, std::string>> Rows() const
    {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const ActionLogRow& row : RecordedActionLog::Rows())
            rows.emplace_back(row.category.utf8_string(), row.text.utf8_string());
        return rows;
    }
};

// Loops on simulated time with a recording host, the real program log, the
// action log and the toolkit's assertions captured.
class LoopFixture : public testing::Test
{
protected:
    LoopFixture()
    {
        previousAssertHandler_ = wxSetAssertHandler(&RecordAssertion);
        Assertions().clear();
    }
    ~LoopFixture() override
    {
        loops.clear();
        wxSetAssertHandler(previousAssertHandler_);
        auto& rates = AppContext::Get()->GetMpcRates()->current;
        rates.main = MpcRates::defaults.main;
        rates.watchDog = MpcRates::defaults.watchDog;
        rates.command = MpcRates::defaults.command;
        rates.script = MpcRates::defaults.script;
    }

    ControllerMPC& AddLoop(int number)
    {
        loops.push_back(std::make_unique<ControllerMPC>(number, &host, "Loop under test", ticks));
        return *loops.back();
    }
    // A loop that is never started, with its numerical state open.
    LoopProbe& AddProbe(int number)
    {
        auto probe = std::make_unique<LoopProbe>(number, &host, "Loop under test", ticks);
        LoopProbe& added = *probe;
        loops.push_back(std::move(probe));
        return added;
    }
    // A probe that runs on the test tuning (TestTuning.h) instead of a new
    // loop's.
    LoopProbe& AddTunedProbe(int number)
    {
        LoopProbe& probe = AddProbe(number);
        GiveTestTuning(probe);
        return probe;
    }
    // Adds and starts loops on the test tuning and waits until each thread
    // waits for its first tick.
    void StartLoops(std::initializer_list<int> numbers)
    {
        for (int number : numbers)
            AddTunedProbe(number).Start();
        ticks.WaitUntilParked(loops.size());
    }
    void RunTo(std::int64_t elapsedMs) { ticks.AdvanceTo(start_ + elapsedMs); }

    // The debug assertions raised so far; release builds raise none.
    static std::vector<std::string>& Assertions()
    {
        static std::vector<std::string> messages;
        return messages;
    }

    ProgramLog log;
    SteppedTicks ticks;
    FakeLoopHost host{ticks};
    LoopActionLog actionLog; // attached while the fixture lives
    std::vector<std::unique_ptr<ControllerMPC>> loops;

private:
    static void RecordAssertion(const wxString&, int, const wxString&, const wxString&, const wxString& message)
    {
        Assertions().push_back(message.utf8_string());
    }

    std::int64_t start_ = ticks.NowMs();
    wxAssertHandler_t previousAssertHandler_ = nullptr;
};
