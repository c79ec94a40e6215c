// What the Python engine adds to the contract: the module "quorvel", its type
// mapping, the names it reads back, its error texts and the interpreter's
// life.
#include "DescribeValue.h"
#include "EngineDialects.h"
#include "ScriptOutputRecorder.h"

#include "TempDir.h"
#include "core/ConfigManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace
{
// One trip of a value through the name X: value goes in, script may rebind it, and back describes
// the variable after the run.
struct PythonValueCase
{
    wxAny value;
    const char* seenAs; // the type name the script sees
    const char* script;
    std::string back;
};

class PythonEngine : public testing::Test
{
protected:
    // A failed assertion here makes gtest skip the test body, so no test runs against an
    // interpreter that did not start. Take then drops the rows written during start-up.
    void SetUp() override
    {
        ASSERT_TRUE(python.IsReady());
        output.Take();
    }

    // Runs code once in a handle of its own, as the script runner would.
    bool RunOnce(const wxString& code, ScriptVariables* variables)
    {
        // Load returns null when the code does not compile, and then there is nothing to unload.
        std::unique_ptr<ScriptingHandle> handle(python.Load(code));
        if (!handle)
            return false;
        // The result is kept until after Unload, so that a handle whose run failed is unloaded as
        // well.
        const bool ran = python.Run(handle.get(), variables);
        python.Unload(handle.get());
        return ran;
    }

    // Declared before the engine, so it is built first and destroyed last and covers the engine's
    // whole life.
    ScriptOutputRecorder output;
    ScriptingPython python;
};
}

TEST_F(PythonEngine, ValuesCrossByTheirType)
{
    // Here the value the script leaves decides the type: an int variable set to 3.0 comes back as
    // a double. A result that cannot be taken over leaves the variable as it was, as with None,
    // 2**40 for an int, or a dict. Lists and tuples come back as doubles, with True as 1, and one
    // bad element, such as 'a' or 10**400, which no double can hold, rejects the whole list and
    // not just that element.
    const std::vector<PythonValueCase> cases{
        {wxAny(true), "bool", "", "bool true"},
        {wxAny(7), "int", "", "int 7"},
        {wxAny(7), "int", "X = 3.0", "double 3"},
        {wxAny(7), "int", "X = 2**40", "int 7"},
        {wxAny(7), "int", "X = None", "int 7"},
        {wxAny(2.5), "float", "", "double 2.5"},
        {wxAny("abc"), "str", "", "wide abc"},
        {wxAny(wxString::FromUTF8("wö")), "str", "X = X + '!'", "wide wö!"},
        {wxAny(std::vector<double>{1, 2}), "list", "", "doubles [1,2]"},
        {wxAny(std::vector<int>{1, 2}), "list", "", "doubles [1,2]"},
        {wxAny(std::vector<double>{1}), "list", "X = [1, 2.5, True]", "doubles [1,2.5,1]"},
        {wxAny(std::vector<double>{1}), "list", "X = (4, 5)", "doubles [4,5]"},
        {wxAny(std::vector<double>{1}), "list", "X = [1, 'a']", "doubles [1]"},
        {wxAny(std::vector<double>{1}), "list", "X = [10**400]", "doubles [1]"},
        {wxAny(std::vector<double>{1}), "list", "X = {'a': 1}", "doubles [1]"},
    };
    for (const PythonValueCase& c : cases)
    {
        // Seen is not passed in: the engine adds names the script creates to the map, and the
        // check below relies on that.
        ScriptVariables variables{{"X", c.value}};
        // The probe line runs first, so it reports the type X arrived with and not the one the
        // case's script gives it.
        ASSERT_TRUE(RunOnce(wxString("Seen = type(X).__name__\n") + c.script + "\n", &variables)) << c.script;
        EXPECT_EQ(DescribeValue(variables["Seen"]), std::string("wide ") + c.seenAs) << c.script;
        EXPECT_EQ(DescribeValue(variables["X"]), c.back) << c.script;
    }
}

TEST_F(PythonEngine, ReadsBackPlainDataNamesOnly)
{
    ScriptVariables variables;
    // Functions, classes, modules, names bound to None and names with two leading underscores must
    // stay out of the variables. A single leading underscore does not hide a name.
    ASSERT_TRUE(RunOnce("import math\n"
                        "def helper():\n    pass\n"
                        "class Kind:\n    pass\n"
                        "Nothing = None\n"
                        "__hidden = 1\n"
                        "_kept = 2\n"
                        "Gain = 4.5\n",
                        &variables));
    std::set<wxString> names;
    for (const auto& [name, value] : variables)
        names.insert(name);
    // The whole set is compared, so a name that slips through fails the test too.
    EXPECT_EQ(names, (std::set<wxString>{"Gain", "_kept"}));
    EXPECT_EQ(DescribeValue(variables["Gain"]), "double 4.5");
}

TEST_F(PythonEngine, TemplateInitialisesOnceAndKeepsItsNames)
{
    // The added line raises Persistent by 1.5 on each run, which makes the number of
    // initialisations visible: had the template set it up again, every run would end at 1.5.
    std::unique_ptr<ScriptingHandle> handle(python.Load(python.GetTemplate() + "Persistent = Persistent + 1.5\n"));
    ASSERT_NE(handle, nullptr) << python.GetLastError();
    for (const char* expected : {"double 1.5", "double 3", "double 4.5"})
    {
        // A new, empty map for each run: Persistent can then only have been carried over by the
        // handle's own names.
        ScriptVariables variables;
        ASSERT_TRUE(python.Run(handle.get(), &variables)) << python.GetLastError();
        // FirstRun reads true after all three runs, so it does not tell the first run from later
        // ones.
        EXPECT_EQ(DescribeValue(variables["FirstRun"]), "bool true");
        EXPECT_EQ(DescribeValue(variables["Persistent"]), expected);
    }
    python.Unload(handle.get());
}

TEST_F(PythonEngine, ErrorTextsNameTheLineOrTheMessage)
{
    EXPECT_EQ(python.Load("a = 1\nb = 2\nc = (\n"), nullptr);
    EXPECT_EQ(output.TakeTexts(), std::vector<wxString>{"Load: Syntax error in line 3: c = ("});

    // A SyntaxError a script raises itself carries no source line.
    EXPECT_FALSE(RunOnce("raise SyntaxError('made up')\n", nullptr));
    // The word before the colon tells which entry point failed: Load for compiling, Call for Run
    // and Exec for Exec.
    EXPECT_EQ(output.TakeTexts(), std::vector<wxString>{"Call: made up"});

    EXPECT_FALSE(python.Exec("raise ValueError('no value')\n", nullptr));
    EXPECT_EQ(output.TakeTexts(), std::vector<wxString>{"Exec: no value"});
    // The stored error is the bare message, without the word in front.
    EXPECT_EQ(python.GetLastError(), "no value");
}

TEST_F(PythonEngine, ModuleWritesOneRowPerCall)
{
    ScriptVariables variables;
    // The doubled backslashes leave the escapes to Python, so the script itself makes the newline
    // and the degree sign.
    ASSERT_TRUE(RunOnce("import quorvel\n"
                        "Answer = quorvel.print('first\\nsecond')\n"
                        "quorvel.warn('careful')\n"
                        "quorvel.print('\\u00b0C')\n",
                        &variables));
    // A newline inside the text does not split the row here, unlike with Lua's print: one call
    // gives one row.
    EXPECT_EQ(output.Take(), (std::vector<OutputRow>{
                                 {0, "first\nsecond"}, {1, "careful"}, {0, wxString::FromUTF8("°C")}}));
    // print returns True to the script, which reads back as a bool.
    EXPECT_EQ(DescribeValue(variables["Answer"]), "bool true");

    // An argument that is not a str raises an exception in the script, so the run fails and the
    // message lands in the error row. Nothing is converted to text.
    EXPECT_FALSE(RunOnce("import quorvel\nquorvel.print(5)\n", nullptr));
    EXPECT_EQ(output.TakeTexts(), std::vector<wxString>{"Call: argument 1 must be str, not int"});
}

TEST_F(PythonEngine, ThreadsAScriptStartedRunBetweenRuns)
{
    // The handle keeps its names between runs, and the script branches on that: the first run
    // finds no go, creates the event and starts a thread that waits on it, and the second finds go
    // and sets it. The thread can therefore print only once the second run has begun.
    std::unique_ptr<ScriptingHandle> handle(python.Load("import threading\n"
                                                        "def later(go):\n"
                                                        "    import quorvel\n"
                                                        "    go.wait()\n"
                                                        "    quorvel.print('from the thread')\n"
                                                        "if 'go' not in locals():\n"
                                                        "    go = threading.Event()\n"
                                                        "    threading.Thread(target=later, args=(go,)).start()\n"
                                                        "else:\n"
                                                        "    go.set()\n"));
    ASSERT_NE(handle, nullptr) << python.GetLastError();
    ASSERT_TRUE(python.Run(handle.get(), nullptr));
    ASSERT_TRUE(python.Run(handle.get(), nullptr));
    // No further Python runs on this thread: the thread needs the interpreter
    // lock released between runs to get its line out.
    ASSERT_TRUE(output.WaitForRows(1));
    EXPECT_EQ(output.TakeTexts(), std::vector<wxString>{"from the thread"});
    // Unloaded only after the thread's row has arrived, so the thread still finds its interpreter
    // while it prints.
    python.Unload(handle.get());
}

TEST(PythonEngineStart, BrokenInstallationLeavesTheEngineNotReadyAndQuiet)
{
    // The "threadsafe" style runs the test binary anew for the child instead of only forking, so
    // the child does not inherit an interpreter started by an earlier test. In the child
    // PythonPath names a folder that was never created. Only the exit code reaches the parent, so
    // all conditions are folded into one bool, and _Exit ends the child without running
    // destructors or exit handlers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a process of its own: an interpreter that failed to start is not
    // started again in the same process.
    EXPECT_EXIT(
        {
            TempDir nowhere;
            AppContext::Get()->GetConfig()->Write("PythonPath", wxString((nowhere / "missing").string()));
            ScriptOutputRecorder output;
            ScriptingPython python;
            ScriptVariables variables;
            const bool quiet = !python.IsReady() && !python.Load("x = 1") && !python.Exec("x = 1", &variables) &&
                               !python.Run(nullptr, &variables) && !python.Unload(nullptr) &&
                               output.Take().empty() && python.GetLegalText().StartsWith("Python programming language\n\n") &&
                               python.GetLegalText().length() > 40;
            std::_Exit(quiet ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
