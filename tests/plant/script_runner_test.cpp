#include "../controller/LoopFixture.h"
#include "../scripting/EngineDialects.h"
#include "../scripting/ScriptOutputRecorder.h"
#include "plant/LoopScriptRunner.h"
#include "scripting/ScriptingLua.h"
#include "scripting/ScriptingPython.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <functional>
#include <memory>

namespace
{

// A loop whose command requests are open to the test.
class RunnerLoop : public LoopProbe
{
public:
    using LoopProbe::LoopProbe;
    using ControllerMPC::m_requested;

    bool AnyRequest() const
    {
        for (const auto& requested : m_requested)
            if (requested.load())
                return true;
        return false;
    }
};

// The loops of a diagram, as a list.
class ListedLoops final : public ScriptLoops
{
public:
    std::vector<ControllerMPC*> loops;

    std::size_t CountQvlLoops() const override { return loops.size(); }
    int HighestQvlNumber() const override
    {
        int highest = 0;
        for (const ControllerMPC* loop : loops)
            highest = std::max(highest, loop->GetIndex());
        return highest;
    }
    ControllerMPC* FindQvlLoop(int number) const override
    {
        for (ControllerMPC* loop : loops)
            if (loop->GetIndex() == number)
                return loop;
        return nullptr;
    }
};

// One behaviour in each engine's language. Loop k's element is k + 1 in Lua
// (tables count from 1) and k in Python; `own` is the running loop's.
struct Dialect
{
    const char* name;
    std::function<std::unique_ptr<ScriptingBase>(ScriptBudget)> make;
    wxString seesEveryLoop;  // loop 3 writes what it saw into its SP, EXT1 and EXT2
    wxString nudgeCvMax;     // adds DELTA to its own CVMAX
    wxString readOnlyArrays; // writes CV_Out and QVL_Ctrl and asks for a Reset
    wxString failsAfterOneRun; // sets SP of loops 1 and 2, then fails on every later run
    wxString setsOwnPv;      // sets its own PV to 42
    wxString shortensArrays; // hands back empty arrays
    wxString doesNothing;
    wxString endless;        // sets its own PV to 1, then never ends
};

const Dialect dialects[] = {
    {"Lua", [](ScriptBudget budget) { return std::make_unique<ScriptingLua>(std::move(budget)); },
     "SP[Index+1] = PV[Index+1] + 100*MPCCount + #PV\nEXT1[Index+1] = PV[3] + 5\nEXT2[Index+1] = PV[2]\n",
     "CVMAX[Index+1] = CVMAX[Index+1] + DELTA\n",
     "CV_Out[Index+1] = 55\nQVL_Ctrl[Index+1] = 1\nCommand = 1\n",
     "runs = (runs or 0) + 1\nif runs > 1 then error(\"broken\") end\nSP[2] = 70\nSP[3] = 71\n",
     "PV[Index+1] = 42\n",
     "PV = {}\nSP = {}\n",
     "x = 1\n",
     "PV[Index+1] = 1\nwhile true do end\n"},
    {"Python", [](ScriptBudget budget) { return std::make_unique<ScriptingPython>(std::move(budget)); },
     "SP[Index] = PV[Index] + 100*MPCCount + len(PV)\nEXT1[Index] = PV[2] + 5\nEXT2[Index] = PV[1]\n",
     "CVMAX[Index] = CVMAX[Index] + DELTA\n",
     "CV_Out[Index] = 55\nQVL_Ctrl[Index] = 1\nCommand = 1\n",
     "if 'runs' not in locals():\n    runs = 0\nruns = runs + 1\nif runs > 1:\n    raise RuntimeError('broken')\n"
     "SP[1] = 70\nSP[2] = 71\n",
     "PV[Index] = 42\n",
     "PV = []\nSP = []\n",
     "x = 1\n",
     "PV[Index] = 1\nwhile True:\n    pass\n"},
};

void PrintTo(const Dialect& dialect, std::ostream* out)
{
    *out << dialect.name;
}

} // namespace

class ScriptRunner : public LoopFixture, public testing::WithParamInterface<Dialect>
{
protected:
    ScriptRunner() : engine(GetParam().make(budgetClock.Budget())) {}

    RunnerLoop& Add(int number)
    {
        loops.push_back(std::make_unique<RunnerLoop>(number, &host, "Loop", ticks));
        auto& loop = static_cast<RunnerLoop&>(*loops.back());
        diagram.loops.push_back(&loop);
        return loop;
    }
    // What the plant says for a loop, taken in as a control step would.
    void Plant(RunnerLoop& loop, const wxString& role, double value)
    {
        host.Feed(loop.GetIndex(), role, wxAny(value));
        loop.ReadInputs();
    }
    void Run(RunnerLoop& loop) { runner.Run(engine.get(), loop, diagram, states[loop.GetIndex()]); }

    ScriptOutputRecorder output;
    // The engine's time limit is spent only while this clock runs.
    JumpingClock budgetClock;
    std::unique_ptr<ScriptingBase> engine;
    ListedLoops diagram;
    ManualClock clock;
    LoopScriptRunner runner{clock};
    std::map<int, LoopScriptState> states;
};

TEST_P(ScriptRunner, ArraysHoldEveryLoopAtItsOwnNumber)
{
    RunnerLoop& one = Add(1);
    RunnerLoop& three = Add(3);
    Plant(one, "PV_In", 11.0);
    Plant(three, "PV_In", 33.0);
    three.SetScript(GetParam().seesEveryLoop);
    Run(three);
    // Two loops, arrays up to number 3: four elements; loop 2's stay 0.
    EXPECT_EQ(three.GetSignalValue(SP_In), 33.0 + 200.0 + 4.0);
    EXPECT_EQ(three.GetSignalValue(Ext1_In), 5.0);
    EXPECT_EQ(three.GetSignalValue(Ext2_In), 11.0);
    EXPECT_EQ(output.TakeTexts().back(), "Loading updated script from Loop3");
}

TEST_P(ScriptRunner, OnlyChangesAboveTheThresholdAreWrittenBack)
{
    for (const double delta : {1e-10, 1e-8})
    {
        loops.clear();
        diagram.loops.clear();
        RunnerLoop& loop = Add(1);
        Plant(loop, "QVL_CV_Max", 90.0);
        loop.SetScript(GetParam().nudgeCvMax);
        wxString script = loop.GetScript();
        script.Replace("DELTA", wxString::FromCDouble(delta));
        loop.SetScript(script);
        Run(loop);
        Plant(loop, "QVL_CV_Max", 95.0);
        if (delta > LoopScriptRunner::writeBackThreshold)
            EXPECT_EQ(loop.GetCvMax(), 90.0 + delta); // the script's value holds
        else
            EXPECT_EQ(loop.GetCvMax(), 95.0); // never overridden
    }
}

TEST_P(ScriptRunner, CvOutAndQvlCtrlAreReadOnlyAndTheCommandIsPassed)
{
    RunnerLoop& loop = Add(1);
    loop.SetScript(GetParam().doesNothing);
    Run(loop);
    EXPECT_FALSE(loop.AnyRequest()); // Command 0 asks for nothing

    loop.SetScript(GetParam().readOnlyArrays);
    Run(loop);
    EXPECT_EQ(loop.GetSignalValue(CV_Out), 0.0);
    EXPECT_FALSE(loop.IsQvlControlActive());
    EXPECT_TRUE(loop.m_requested[CommandReset].load());
}

TEST_P(ScriptRunner, FailingScriptReleasesEveryValueItSet)
{
    RunnerLoop& one = Add(1);
    RunnerLoop& two = Add(2);
    one.SetScript(GetParam().failsAfterOneRun);
    Run(one);
    Plant(one, "SP_In", 50.0);
    Plant(two, "SP_In", 50.0);
    EXPECT_EQ(one.GetSignalValue(SP_In), 70.0);
    EXPECT_EQ(two.GetSignalValue(SP_In), 71.0);
    output.Take();

    Run(one); // fails
    EXPECT_TRUE(states[1].failing);
    Plant(one, "SP_In", 52.0);
    Plant(two, "SP_In", 53.0);
    EXPECT_EQ(one.GetSignalValue(SP_In), 52.0);
    EXPECT_EQ(two.GetSignalValue(SP_In), 53.0);
    auto rows = output.Take();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].level, 1);
    EXPECT_TRUE(rows[0].text.StartsWith("Script of Loop1 failed: ")) << rows[0].text;
    EXPECT_NE(rows[0].text.find("broken"), wxString::npos);

    // Failing every period, it is reported once a minute, not once a run.
    for (int period = 0; period < 59; ++period)
    {
        clock.Advance(std::chrono::seconds(1));
        Run(one);
    }
    EXPECT_TRUE(output.Take().empty());
    clock.Advance(std::chrono::seconds(1));
    Run(one);
    rows = output.Take();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].text.EndsWith(" (59 more failed runs since the last report)")) << rows[0].text;
}

// Run every period, a script stopped at its time limit would hold the GUI
// thread for the whole limit each time: it waits for a new text instead.
TEST_P(ScriptRunner, ScriptStoppedAtItsTimeLimitIsNotRunAgainUntilChanged)
{
    RunnerLoop& loop = Add(1);
    loop.SetScript(GetParam().endless);
    output.Take(); // the engine's banner
    budgetClock.Start();
    Run(loop);
    EXPECT_TRUE(states[1].stoppedByTimeLimit);
    auto rows = output.Take();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "Loading updated script from Loop1");
    EXPECT_EQ(rows[1].level, 1);
    // The plain sentence and the line the run had reached (the loop's
    // line, or its body's), not the engine's form of the error.
    const wxString said = "Script of Loop1 stopped at its time limit and does not run again until it is changed: ";
    EXPECT_TRUE(rows[1].text == said + ScriptBudget().OverrunText(2) || rows[1].text == said + ScriptBudget().OverrunText(3))
        << rows[1].text;
    Plant(loop, "PV_In", 10.0);
    EXPECT_EQ(loop.GetSignalValue(PV_In), 10.0) << "a stopped run writes nothing back";

    // Two minutes of periods with the limit still spent: a run would be
    // stopped and reported again.
    for (int period = 0; period < 120; ++period)
    {
        clock.Advance(std::chrono::seconds(1));
        Run(loop);
    }
    EXPECT_TRUE(output.Take().empty());
    budgetClock.Stop();

    loop.SetScript(GetParam().setsOwnPv);
    Run(loop);
    EXPECT_FALSE(states[1].stoppedByTimeLimit);
    EXPECT_EQ(output.TakeTexts(), (std::vector<wxString>{"Loading updated script from Loop1"}));
    Plant(loop, "PV_In", 10.0);
    EXPECT_EQ(loop.GetSignalValue(PV_In), 42.0) << "the changed script runs";
}

TEST_P(ScriptRunner, EmptiedScriptIsUnloadedAndItsValuesReleased)
{
    RunnerLoop& loop = Add(1);
    loop.SetScript(GetParam().setsOwnPv);
    Run(loop);
    ASSERT_NE(loop.GetScriptHandle(), nullptr);
    Plant(loop, "PV_In", 10.0);
    EXPECT_EQ(loop.GetSignalValue(PV_In), 42.0);
    output.Take();

    loop.SetScript("");
    Run(loop);
    EXPECT_EQ(loop.GetScriptHandle(), nullptr);
    EXPECT_EQ(output.TakeTexts(), (std::vector<wxString>{"Loading updated script from Loop1"}));
    Plant(loop, "PV_In", 10.0);
    EXPECT_EQ(loop.GetSignalValue(PV_In), 10.0);
    Run(loop); // nothing left to run
    EXPECT_TRUE(output.Take().empty());
}

TEST_P(ScriptRunner, ShortenedArraysChangeNothing)
{
    RunnerLoop& loop = Add(1);
    Plant(loop, "PV_In", 10.0);
    loop.SetScript(GetParam().shortensArrays);
    Run(loop);
    Plant(loop, "PV_In", 12.0);
    EXPECT_EQ(loop.GetSignalValue(PV_In), 12.0);
}

TEST_P(ScriptRunner, NothingHappensWithoutAReadyEngine)
{
    RunnerLoop& loop = Add(1);
    loop.SetScript(GetParam().setsOwnPv);
    runner.Run(nullptr, loop, diagram, states[1]);
    EXPECT_TRUE(loop.TakeScriptChanged()); // not even taken over
}

INSTANTIATE_TEST_SUITE_P(Engines, ScriptRunner, testing::ValuesIn(dialects),
                         [](const testing::TestParamInfo<Dialect>& info) { return std::string(info.param.name); });

namespace
{

// The example of the user manual in one language: the display block after
// the line naming the language, with the typesetter's escapes undone.
wxString ManualExample(const wxString& language)
{
    wxFFile file(QUORVEL_MANUAL_SOURCE);
    wxString text;
    if (!file.IsOpened() || !file.ReadAll(&text, wxConvUTF8))
        return wxString();
    const int label = text.Find("\n" + language + ":\n.DS I\n.ft CW\n");
    if (label == wxNOT_FOUND)
        return wxString();
    // Past the label, ".DS I" and ".ft CW", up to the closing ".ft".
    wxString example = text.Mid(std::size_t(label) + 1).AfterFirst('\n').AfterFirst('\n').AfterFirst('\n');
    const int end = example.Find("\n.ft\n");
    if (end == wxNOT_FOUND)
        return wxString();
    example.Truncate(std::size_t(end) + 1);
    example.Replace("\\(aq", "'");
    example.Replace("\\e", "\\");
    return example;
}

} // namespace

// The manual's scripts do what it says: loop 1 gets loop 2's process value
// as its Ext1 and warns while its own process value is above 90; loop 2's
// own run changes nothing.
TEST_P(ScriptRunner, TheManualsExampleDoesWhatTheManualSays)
{
    const wxString example = ManualExample(GetParam().name);
    ASSERT_FALSE(example.empty()) << "no " << GetParam().name << " example in " << QUORVEL_MANUAL_SOURCE;
    RunnerLoop& one = Add(1);
    RunnerLoop& two = Add(2);
    Plant(one, "PV_In", 95.0);
    Plant(two, "PV_In", 64.0);
    one.SetScript(example);
    two.SetScript(example);
    output.Take();

    Run(one);
    EXPECT_EQ(one.GetSignalValue(Ext1_In), 64.0);
    EXPECT_EQ(output.Take(), (std::vector<OutputRow>{{0, "Loading updated script from Loop1"},
                                                     {1, "Loop 1: PV 95.0 above 90"}}));
    Run(two);
    EXPECT_EQ(two.GetSignalValue(Ext1_In), 0.0);
    EXPECT_EQ(output.Take(), (std::vector<OutputRow>{{0, "Loading updated script from Loop2"}}));
}
