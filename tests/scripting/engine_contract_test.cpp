// What both engines promise every user of scripting, run once per engine.
#include "DescribeValue.h"
#include "EngineDialects.h"
#include "ScriptOutputRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Gives each test a new engine with a controllable clock and a recorder for its output. The banner
// is taken out during set-up, so whatever a test reads from the recorder was written after the
// engine was ready.
class EngineContract : public testing::TestWithParam<EngineDialect>
{
protected:
    void SetUp() override
    {
        engine = GetParam().make(clock.Budget());
        ASSERT_TRUE(engine->IsReady());
        banner = output.TakeTexts();
    }

    // Loads code that must compile; the test owns the handle from here on.
    std::unique_ptr<ScriptingHandle> Load(const wxString& code)
    {
        std::unique_ptr<ScriptingHandle> handle(engine->Load(code));
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a
        // failure the caller therefore gets a null handle.
        EXPECT_NE(handle, nullptr) << engine->GetLastError();
        return handle;
    }

    // Unloads the code while the handle object still exists, then empties the caller's pointer so
    // it can take another script.
    void Release(std::unique_ptr<ScriptingHandle>& handle)
    {
        EXPECT_TRUE(engine->Unload(handle.get()));
        handle.reset();
    }

    // Declared before the engine so that it listens when the engine writes its banner and, as
    // members are destroyed in reverse order, outlives it.
    ScriptOutputRecorder output;
    JumpingClock clock;
    std::unique_ptr<ScriptingBase> engine;
    std::vector<wxString> banner;
};

// Becomes the suffix of the test names, so it must be unique and made of letters, digits or
// underscores.
std::string EngineName(const testing::TestParamInfo<EngineDialect>& info)
{
    return info.param.name;
}
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineContract, testing::Values(LuaDialect(), PythonDialect()), EngineName);

TEST_P(EngineContract, AnnouncesItselfWhenMade)
{
    EXPECT_EQ(banner, std::vector<wxString>{GetParam().banner});
    EXPECT_EQ(engine->GetName(), GetParam().name);
}

TEST_P(EngineContract, GlobalsPersistAcrossRunsAndStartAfreshOnReload)
{
    // Fresh variables for every run, as the script runner hands them over.
    const auto countAfterRun = [&](ScriptingHandle* handle) {
        // Count goes in as 0 every time, so a result of 2 or 3 can only come from the global the
        // script kept between runs.
        ScriptVariables variables{{"Count", wxAny(0)}};
        EXPECT_TRUE(engine->Run(handle, &variables));
        return DescribeValue(variables["Count"]);
    };
    std::unique_ptr<ScriptingHandle> handle = Load(GetParam().counter);
    for (int run = 1; run <= 3; ++run)
        EXPECT_EQ(countAfterRun(handle.get()), "int " + std::to_string(run));
    Release(handle);
    // The same text compiled again gets its own globals, so counting restarts at 1.
    handle = Load(GetParam().counter);
    EXPECT_EQ(countAfterRun(handle.get()), "int 1");
    Release(handle);
    EXPECT_TRUE(output.Take().empty());
}

TEST_P(EngineContract, SyntaxErrorGivesNoHandleAndOneWarningLine)
{
    EXPECT_EQ(engine->Load(GetParam().syntaxError), nullptr);
    const std::vector<OutputRow> rows = output.Take();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].level, 1);
    EXPECT_TRUE(rows[0].text.StartsWith(GetParam().loadPrefix)) << rows[0].text;
    EXPECT_FALSE(engine->GetLastError().empty());
    EXPECT_EQ(rows[0].text, GetParam().loadPrefix + engine->GetLastError());

    std::unique_ptr<ScriptingHandle> handle = Load(GetParam().counter);
    // A successful load clears the error left by the failed one.
    EXPECT_TRUE(engine->GetLastError().empty());
    Release(handle);
}

TEST_P(EngineContract, FailedRunLeavesTheVariablesAsTheyWere)
{
    std::unique_ptr<ScriptingHandle> handle = Load(GetParam().undefinedName);
    ScriptVariables variables{{"PV", wxAny(std::vector<double>{1.5, 2.5})}, {"Index", wxAny(1)}};
    // Runs twice to show that a repeated failure is reported again and the handle stays usable
    // after the first.
    for (int run = 0; run < 2; ++run)
    {
        EXPECT_FALSE(engine->Run(handle.get(), &variables));
        EXPECT_EQ(DescribeValue(variables["PV"]), "doubles [1.5,2.5]");
        EXPECT_EQ(DescribeValue(variables["Index"]), "int 1");
        const std::vector<OutputRow> rows = output.Take();
        ASSERT_EQ(rows.size(), 1u) << "one line for every failed run";
        EXPECT_EQ(rows[0].level, 1);
        EXPECT_TRUE(rows[0].text.StartsWith(GetParam().runPrefix)) << rows[0].text;
        // Only the start and the end of the line are fixed; what the engine puts between prefix
        // and message is left open.
        EXPECT_TRUE(rows[0].text.EndsWith(GetParam().undefinedNameMessage)) << rows[0].text;
    }
    Release(handle);
}

TEST_P(EngineContract, RunFailuresCanBeLeftToTheCallerToReport)
{
    std::unique_ptr<ScriptingHandle> handle = Load(GetParam().undefinedName);
    ScriptVariables variables{{"PV", wxAny(std::vector<double>{1.5, 2.5})}};
    // With reporting off, a failure writes no row and is known only from the return value and the
    // last error.
    engine->SetRunFailuresReported(false);
    EXPECT_FALSE(engine->Run(handle.get(), &variables));
    EXPECT_TRUE(output.Take().empty());
    EXPECT_TRUE(engine->GetLastError().EndsWith(GetParam().undefinedNameMessage)) << engine->GetLastError();
    // Tells an error in the script from a run stopped by its budget; both make Run return false.
    EXPECT_FALSE(engine->LastRunOverran()) << "the script's own error";
    engine->SetRunFailuresReported(true);
    EXPECT_FALSE(engine->Run(handle.get(), &variables));
    EXPECT_EQ(output.Take().size(), 1u);
    Release(handle);
}

TEST_P(EngineContract, EndlessScriptIsStoppedWhenItsBudgetIsSpent)
{
    std::unique_ptr<ScriptingHandle> handle = Load(GetParam().endless);
    // Started only after loading. From here each reading is an hour later than the one before, so
    // the run is overdue at once.
    clock.Start();
    EXPECT_FALSE(engine->Run(handle.get(), nullptr));
    EXPECT_TRUE(engine->LastRunOverran());
    const std::vector<OutputRow> rows = output.Take();
    ASSERT_GE(rows.size(), 1u);
    EXPECT_EQ(rows[0].level, 1);
    EXPECT_TRUE(rows[0].text.StartsWith(GetParam().runPrefix)) << rows[0].text;
    // A default budget gives the same text, because the fixture's budget is a default one with
    // only its clock replaced.
    EXPECT_NE(rows[0].text.Find(ScriptBudget().StoppedText()), wxNOT_FOUND) << rows[0].text;
    // The clock is still jumping, so running text directly without a handle is bounded too.
    EXPECT_FALSE(engine->Exec(GetParam().endless, nullptr));
    Release(handle);
}

TEST_P(EngineContract, DegreeSignCrossesAsUtf8)
{
    std::unique_ptr<ScriptingHandle> handle = Load(GetParam().degreeSign);
    ScriptVariables variables{{"Unit", wxAny(wxString("K"))}};
    ASSERT_TRUE(engine->Run(handle.get(), &variables));
    // Reads the text through the helper that takes narrow or wide strings, so the test does not
    // depend on which of the two an engine hands back.
    EXPECT_EQ(TextOfValue(variables["Unit"]), wxString::FromUTF8("°C"));
    Release(handle);
}

TEST_P(EngineContract, ElementZeroOfAVectorIsTheFirstIndexOfTheLanguage)
{
    std::unique_ptr<ScriptingHandle> handle = Load(GetParam().firstElement);
    // PV goes in with two different values, so an index that is off by one would give 8.5 or an
    // error instead of 7.5.
    ScriptVariables variables{{"PV", wxAny(std::vector<double>{7.5, 8.5})}, {"First", wxAny(0.0)}};
    ASSERT_TRUE(engine->Run(handle.get(), &variables));
    EXPECT_EQ(DescribeValue(variables["First"]), "double 7.5");
    Release(handle);
}

TEST_P(EngineContract, UnsupportedTypeStopsTheRunWithOneLinePerEntry)
{
    std::unique_ptr<ScriptingHandle> handle = Load(GetParam().printsRan);
    // A is a double and gets no complaint. B is an unsigned int and C a date, and both are named,
    // so the check does not stop at the first bad entry.
    ScriptVariables variables{{"A", wxAny(1.5)}, {"B", wxAny(3u)}, {"C", wxAny(wxDateTime::Now())}};
    const std::vector<wxString> expected{GetParam().name + ": Unrecognized type of variable 'B'",
                                         GetParam().name + ": Unrecognized type of variable 'C'"};
    EXPECT_FALSE(engine->Run(handle.get(), &variables));
    EXPECT_EQ(output.TakeTexts(), expected) << "the script must not run";
    EXPECT_FALSE(engine->Exec(GetParam().printsRan, &variables));
    EXPECT_EQ(output.TakeTexts(), expected);

    // The same handle does run without variables, which shows that the missing "ran" above was due
    // to the unsupported types.
    EXPECT_TRUE(engine->Run(handle.get(), nullptr));
    EXPECT_EQ(output.TakeTexts(), std::vector<wxString>{"ran"});
    Release(handle);
}

TEST_P(EngineContract, UnloadNeedsAHandleWithCode)
{
    std::unique_ptr<ScriptingHandle> handle = Load(GetParam().printsRan);
    EXPECT_FALSE(engine->Unload(nullptr));
    EXPECT_TRUE(engine->Unload(handle.get()));
    // Unload drops the compiled code but not the handle object, which the test still owns. A
    // second Unload therefore finds no code and returns false.
    EXPECT_FALSE(engine->Unload(handle.get()));
    // Running an emptied handle fails without writing a row, unlike a script that fails while
    // running.
    EXPECT_FALSE(engine->Run(handle.get(), nullptr));
    EXPECT_TRUE(output.Take().empty());
}
