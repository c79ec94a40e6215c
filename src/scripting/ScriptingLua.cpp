/*
 * Compiles and runs Lua scripts, each in an interpreter state of its own with the compiled chunk
 * at stack index 1. Load hands such a state to the caller as a handle and Run executes it
 * repeatedly, while Exec compiles, runs once and drops the state. Run and Exec meet in Call, which
 * pushes the variables, arms the time budget, calls a copy of the chunk, disarms and reads the
 * variables back. The count hook finds its handle through a pointer kept in the state's extra
 * space.
 */
#include "scripting/ScriptingLua.h"

#include "scripting/ScriptOutput.h"
#include "scripting/ScriptText.h"

#include <lua.hpp>
#include <wx/intl.h>

#include <cstring>

namespace
{
// Instructions between two looks at the clock while a run is armed.
constexpr int kBudgetHookCount = 1000;

// Returns a reference so that the constructor can store the pointer. Lua copies this space from
// the main thread into each new coroutine, so the hook finds the same handle there.
LuaHandle*& HandleOf(lua_State* state)
{
    return *static_cast<LuaHandle**>(lua_getextraspace(state));
}

void BudgetHook(lua_State* state, lua_Debug*)
{
    LuaHandle* handle = HandleOf(state);
    if (!handle || !handle->BudgetSpent())
        return;
    lua_Debug where{};
    // Level 0 is the function being interrupted. A function without line information gives -1,
    // which OverrunText treats as unknown.
    if (lua_getstack(state, 0, &where) && lua_getinfo(state, "l", &where))
        handle->NoteStopLine(where.currentline);
    // From now on look at every instruction, so that the error also strikes
    // outside any pcall the script wraps around its endless part.
    lua_sethook(state, BudgetHook, LUA_MASKCOUNT, 1);
    {
        // lua_error jumps out without unwinding C++ frames: every C++
        // object must be gone before it.
        const std::string text = handle->Core()->budget.StoppedText().utf8_str().data();
        // Puts the script position in front of the message and joins both into the single value
        // that lua_error raises. Lua copies the string, so the C++ one may go.
        luaL_where(state, 0);
        lua_pushstring(state, text.c_str());
        lua_concat(state, 2);
    }
    lua_error(state);
}

int LuaOutput(lua_State* state, int level);
int LuaPrint(lua_State* state)
{
    return LuaOutput(state, 0);
}
int LuaWarn(lua_State* state)
{
    return LuaOutput(state, 1);
}

// Behind the globals "print" (level 0) and "warn" (level 1): strings and
// numbers are joined without separator, everything else is skipped, and the
// result is written one output row per line.
int LuaOutput(lua_State* state, int level)
{
    // For example, print("a", 1, nil) collects "a1".
    std::string joined;
    const int count = lua_gettop(state);
    for (int i = 1; i <= count; ++i)
    {
        const int type = lua_type(state, i);
        if (type != LUA_TSTRING && type != LUA_TNUMBER)
            continue;
        size_t length = 0;
        // Converts a number to a string in place on the stack; the explicit length keeps embedded
        // zero bytes.
        const char* piece = lua_tolstring(state, i, &length);
        joined.append(piece, length);
    }
    if (joined.empty())
        return 0;
    // The backslash is the escape character of wxSplit, so a line break directly after one does
    // not start a new row.
    for (const wxString& line : wxSplit(ScriptTextFromUtf8(joined.data(), joined.size()), '\n', '\\'))
        WriteScriptOutput(line, level);
    return 0;
}
}

LuaHandle::LuaHandle(std::shared_ptr<const LuaEngineCore> engineCore)
    : core(std::move(engineCore)), state(luaL_newstate())
{
    // A failed allocation leaves the state null; Compile checks for that before using the handle.
    if (!state)
        return;
    HandleOf(state) = this;
    luaL_openlibs(state);
    // Must follow luaL_openlibs, which would otherwise overwrite these two globals with the
    // standard functions.
    lua_pushcclosure(state, LuaPrint, 0);
    lua_setglobal(state, "print");
    lua_pushcclosure(state, LuaWarn, 0);
    lua_setglobal(state, "warn");
}

LuaHandle::~LuaHandle()
{
    if (state)
        lua_close(state);
}

bool LuaHandle::ReleaseCode()
{
    // An empty stack marks a released script: Run refuses it and a second release returns false.
    // The state and its globals stay until the destructor closes them.
    if (!state || lua_gettop(state) == 0)
        return false;
    lua_settop(state, 0);
    return true;
}

void LuaHandle::ArmBudget()
{
    // Clears the line of an earlier stop, so that it cannot turn up in the message of this run.
    stopLine = 0;
    deadline = core->budget.now() + core->budget.limit;
    lua_sethook(state, BudgetHook, LUA_MASKCOUNT, kBudgetHookCount);
}

void LuaHandle::DisarmBudget()
{
    lua_sethook(state, nullptr, 0, 0);
}

bool LuaHandle::BudgetSpent() const
{
    // Meaningful only after ArmBudget has set the deadline, and still usable after DisarmBudget,
    // which removes just the hook.
    return core->budget.now() >= deadline;
}

ScriptingLua::ScriptingLua(ScriptBudget budget)
    : ScriptingBase("Lua"), core(std::make_shared<LuaEngineCore>(LuaEngineCore{std::move(budget)}))
{
    ready = true;
    // The core is already built at this point, as Exec needs it. Quoting the translated text keeps
    // quotation marks in a translation from breaking the code.
    Exec("print(" + ScriptStringLiteral(_("Lua interface is ready...")) + ")", nullptr);
}

std::unique_ptr<LuaHandle> ScriptingLua::Compile(const wxString& code)
{
    auto handle = std::make_unique<LuaHandle>(core);
    const std::optional<std::string> text = ScriptTextToUtf8(code);
    // The order of the tests matters, since loading needs both a state and converted text. On
    // success the chunk is the only stack entry, which Run and Call rely on.
    int status = LUA_ERRMEM;
    if (!handle->State())
        lastError = _("the interpreter state could not be created");
    else if (!text)
        lastError = Utf8ConversionFailedText();
    else if ((status = luaL_loadstring(handle->State(), text->c_str())) != LUA_OK)
        lastError = FormatError(handle->State(), status);
    else
        return handle;
    ReportError(lastError);
    return nullptr;
}

ScriptingHandle* ScriptingLua::Load(const wxString& code)
{
    std::unique_ptr<LuaHandle> handle = Compile(code);
    if (handle)
        lastError.clear();
    // Ownership passes to the caller; after a failed compilation this is null and lastError keeps
    // the reason.
    return handle.release();
}

bool ScriptingLua::Run(ScriptingHandle* handle, ScriptVariables* variables)
{
    // The cast gives null for a null handle and for one made by another engine. The overrun flag
    // is cleared before the early return, so a refused call does not show the result of an earlier
    // run.
    auto* lua = dynamic_cast<LuaHandle*>(handle);
    lastRunOverran = false;
    if (!lua || !lua->State() || lua_gettop(lua->State()) == 0)
        return false;
    return Call(*lua, variables);
}

bool ScriptingLua::Exec(const wxString& code, ScriptVariables* variables)
{
    std::unique_ptr<LuaHandle> handle = Compile(code);
    return handle && Call(*handle, variables);
}

bool ScriptingLua::Call(LuaHandle& handle, ScriptVariables* variables)
{
    lua_State* state = handle.State();
    // The call consumes the function it runs, so a duplicate is pushed and the original stays at
    // index 1 for the next run. PushVariables must leave that duplicate on top.
    lua_settop(state, 1);
    lua_pushvalue(state, 1);
    if (!PushVariables(state, variables))
    {
        // The script is not started when a variable could not be set; dropping the copy restores
        // the stack.
        lua_settop(state, 1);
        return false;
    }
    handle.ArmBudget();
    // No arguments, no results and no message handler: success removes the copy, failure leaves
    // one error object in its place. Setting the variables beforehand does not count against the
    // budget.
    const int status = lua_pcall(state, 0, 0, 0);
    handle.DisarmBudget();
    if (status != LUA_OK)
    {
        // Once the budget is spent the hook fails every instruction, so any
        // failure from then on is the budget's.
        lastRunOverran = handle.BudgetSpent();
        lastStop = lastRunOverran ? core->budget.OverrunText(handle.StopLine()) : wxString();
        lastError = FormatError(state, status);
        lua_settop(state, 1);
        if (reportRunFailures)
            ReportError(lastError);
        return false;
    }
    lastError.clear();
    lua_settop(state, 1);
    // Reading back can still fail after a successful execution; the result is then false while
    // lastError stays empty.
    return PullVariables(state, variables);
}

wxString ScriptingLua::FormatError(lua_State* state, int status)
{
    if (!state || status == LUA_OK)
        return wxString();
    wxString text;
    if (lua_gettop(state) > 0)
    {
        // A script may raise any value. A string "boom" with status 2 becomes "boom (2)", while a
        // table contributes no text and leaves just " (2)".
        const int type = lua_type(state, -1);
        if (type == LUA_TSTRING || type == LUA_TNUMBER)
        {
            size_t length = 0;
            const char* message = lua_tolstring(state, -1, &length);
            text = ScriptTextFromUtf8(message, length);
        }
        // Popped only after the text was copied, because the message pointer belongs to the Lua
        // string on the stack.
        lua_pop(state, 1);
    }
    return text + wxString::Format(" (%d)", status);
}

wxString ScriptingLua::GetVersion() const
{
    // The macros are string literals joined at compile time, so this is the version of the headers
    // built against.
    return LUA_VERSION_MAJOR "." LUA_VERSION_MINOR "." LUA_VERSION_RELEASE;
}

wxString ScriptingLua::GetLegalText() const
{
    // The library's notice reads "Lua x.y.z  Copyright (C) years holders";
    // the years and holders follow the copyright sign here.
    const char* notice = LUA_COPYRIGHT;
    const char* marker = std::strstr(notice, "(C) ");
    // Falls back to the whole notice if the marker is not found.
    const char* holders = marker ? marker + std::strlen("(C) ") : notice;
    return wxString("LUA: Copyright ") + wxUniChar(0x00A9) + " " + wxString::FromUTF8(holders);
}
