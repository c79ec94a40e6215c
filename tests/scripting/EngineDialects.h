#pragma once

#include "scripting/ScriptBudget.h"
#include "scripting/ScriptingBase.h"
#include "scripting/ScriptingLua.h"
#include "scripting/ScriptingPython.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

// The same behaviour written in each engine's language, so that one table of
// tests covers the contract both engines keep.
struct EngineDialect
{
    std::string name;
    std::function<std::unique_ptr<ScriptingBase>(ScriptBudget)> make;
    wxString banner;        // written at level 0 when the engine is made
    wxString loadPrefix;    // before a compile error's text
    wxString runPrefix;     // before a run error's text
    wxString counter;       // counts its runs in a global of its own, hands the count out as Count
    wxString syntaxError;   // does not compile
    wxString undefinedName; // sets PV's first element from a name nobody defined
    wxString undefinedNameMessage;
    wxString endless;      // never ends
    wxString degreeSign;   // "°C" in a comment and in a text it hands out as Unit
    wxString firstElement; // hands out element 0 of PV as First
    wxString printsRan;    // writes the line "ran"
};

inline EngineDialect LuaDialect()
{
    EngineDialect lua;
    lua.name = "Lua";
    lua.make = [](ScriptBudget budget) { return std::make_unique<ScriptingLua>(std::move(budget)); };
    lua.banner = "Lua interface is ready...";
    lua.loadPrefix = "Lua: ";
    lua.runPrefix = "Lua: ";
    lua.counter = "if runs == nil then runs = 0 end\nruns = runs + 1\nCount = runs\n";
    lua.syntaxError = "x = = 1";
    lua.undefinedName = "PV[1] = nobody + 1";
    lua.undefinedNameMessage = "attempt to perform arithmetic on a nil value (global 'nobody') (2)";
    lua.endless = "while true do end";
    lua.degreeSign = wxString::FromUTF8("-- temperature in °C\nUnit = \"°C\"\n");
    lua.firstElement = "First = PV[1]";
    lua.printsRan = "print(\"ran\")";
    return lua;
}

inline EngineDialect PythonDialect()
{
    EngineDialect python;
    python.name = "Python";
    python.make = [](ScriptBudget budget) { return std::make_unique<ScriptingPython>(std::move(budget)); };
    python.banner = "Python interface is ready...";
    python.loadPrefix = "Load: ";
    python.runPrefix = "Call: ";
    python.counter = "if 'runs' not in locals():\n    runs = 0\nruns = runs + 1\nCount = runs\n";
    python.syntaxError = "x = = 1\n";
    python.undefinedName = "PV[0] = nobody + 1\n";
    python.undefinedNameMessage = "name 'nobody' is not defined";
    python.endless = "while True:\n    pass\n";
    python.degreeSign = wxString::FromUTF8("# temperature in °C\nUnit = \"°C\"\n");
    python.firstElement = "First = PV[0]\n";
    python.printsRan = "import quorvel\nquorvel.print(\"ran\")\n";
    return python;
}

// A clock that stands still until started and then jumps an hour at every
// reading: a run armed after the start is overdue at the engine's first look,
// without the test waiting for anything. Stopped, it stands still again.
class JumpingClock
{
public:
    ScriptBudget Budget() const
    {
        ScriptBudget budget;
        const auto origin = ScriptBudget::Clock::now();
        budget.now = [origin, started = started, readings = readings] {
            if (!started->load())
                return origin;
            return origin + std::chrono::hours(++*readings);
        };
        return budget;
    }
    void Start() { started->store(true); }
    // Stands still again: runs armed from now on are never overdue.
    void Stop() { started->store(false); }

private:
    std::shared_ptr<std::atomic<bool>> started = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> readings = std::make_shared<std::atomic<int>>(0);
};
