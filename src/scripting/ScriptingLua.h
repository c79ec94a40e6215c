#pragma once

#include "scripting/ScriptBudget.h"
#include "scripting/ScriptingBase.h"

#include <memory>

struct lua_State;

// What every Lua handle shares with the engine that made it: the time budget
// of a run. A handle keeps it alive, so it never refers to a deleted engine.
struct LuaEngineCore
{
    ScriptBudget budget;
};

// A compiled Lua script in an interpreter state of its own, so that scripts of
// different loops never see each other's globals and a script's globals
// persist from run to run. Between runs the state's stack holds exactly the
// compiled chunk.
class LuaHandle : public ScriptingHandle
{
public:
    explicit LuaHandle(std::shared_ptr<const LuaEngineCore> core);
    ~LuaHandle() override;

    bool ReleaseCode() override;

    lua_State* State() const { return state; }
    const LuaEngineCore* Core() const { return core.get(); }

    // Stops the run under way with an error once its budget is spent.
    void ArmBudget();
    void DisarmBudget();
    bool BudgetSpent() const;
    // The line the run had reached when its budget stopped it (0 unknown).
    void NoteStopLine(int line) { stopLine = line; }
    int StopLine() const { return stopLine; }

private:
    int stopLine = 0;
    std::shared_ptr<const LuaEngineCore> core;
    lua_State* state = nullptr;
    ScriptBudget::Clock::time_point deadline;
};

// The Lua 5.4 engine. Ready from construction on.
class ScriptingLua : public ScriptingBase
{
public:
    explicit ScriptingLua(ScriptBudget budget = {});

    bool Run(ScriptingHandle* handle, ScriptVariables* variables) override;
    bool Exec(const wxString& code, ScriptVariables* variables) override;
    ScriptingHandle* Load(const wxString& code) override;

    wxString GetLegalText() const override;
    wxString GetVersion() const override;

    // Sets every variable as a global of the state; false when one had a type
    // that cannot cross (its global becomes nil), the others are set anyway.
    bool PushVariables(lua_State* state, const ScriptVariables* variables) const;
    // Reads the global of every variable's name back, converted to the
    // variable's present type.
    bool PullVariables(lua_State* state, ScriptVariables* variables) const;
    // The error object at the top of the stack as text, followed by the status
    // in parentheses; the object is popped. Empty for status 0.
    static wxString FormatError(lua_State* state, int status);

private:
    // Compiles the code into a fresh handle; null after reporting the error.
    std::unique_ptr<LuaHandle> Compile(const wxString& code);
    // Calls a copy of the handle's chunk with the variables set and read back.
    bool Call(LuaHandle& handle, ScriptVariables* variables);

    std::shared_ptr<const LuaEngineCore> core;
};
