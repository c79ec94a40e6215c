// How the loop variables cross into a Lua state and back.
#include "scripting/ScriptingLua.h"

#include "scripting/ScriptText.h"
#include "scripting/ScriptValue.h"

#include <lua.hpp>
#include <wx/intl.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// The finished table is left on top of the stack. pushElement must push exactly one value, because
// the store below expects the table right under it.
template <typename T, typename PushElement>
void PushVector(lua_State* state, const std::vector<T>& values, PushElement pushElement)
{
    lua_createtable(state, static_cast<int>(values.size()), 0);
    for (size_t j = 0; j < values.size(); ++j)
    {
        pushElement(state, values[j]);
        // Lua arrays start at 1, so {4, 5} becomes t[1] = 4 and t[2] = 5. The store pops the
        // element, which brings the table back to the top for the next round.
        lua_rawseti(state, -2, static_cast<lua_Integer>(j + 1));
    }
}

// Integers cross as 32-bit values; a Lua value without such a form reads as 0.
int IntegerAt(lua_State* state, int index)
{
    int isInteger = 0;
    const lua_Integer value = lua_tointegerx(state, index, &isInteger);
    // The range is tested in the width of lua_Integer, before the cast narrows the value:
    // 3000000000 is above 2147483647 and gives 0.
    if (!isInteger || value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int>(value);
}

double NumberAt(lua_State* state, int index)
{
    int isNumber = 0;
    const lua_Number value = lua_tonumberx(state, index, &isNumber);
    return isNumber ? value : 0.0;
}

// Pushes one value; false, with nil pushed in its place, when the value
// cannot cross into Lua.
bool PushValue(lua_State* state, const wxAny& value)
{
    std::optional<std::string> text;
    switch (ClassifyScriptValue(value))
    {
    case ScriptValueKind::Bool:
        lua_pushboolean(state, value.As<bool>());
        return true;
    case ScriptValueKind::Integer:
        lua_pushinteger(state, value.As<int>());
        return true;
    case ScriptValueKind::Double:
        lua_pushnumber(state, value.As<double>());
        return true;
    // Text is only collected here and pushed after the switch, so a failed UTF-8 conversion and an
    // unsupported kind share the nil path.
    case ScriptValueKind::NarrowText:
        text = NarrowTextOf(value);
        break;
    case ScriptValueKind::WideText:
        text = ScriptTextToUtf8(value.As<wxString>());
        break;
    case ScriptValueKind::DoubleVector:
        PushVector(state, value.As<std::vector<double>>(), lua_pushnumber);
        return true;
    case ScriptValueKind::IntVector:
        PushVector(state, value.As<std::vector<int>>(), lua_pushinteger);
        return true;
    case ScriptValueKind::Unsupported:
        break;
    }
    if (!text)
    {
        lua_pushnil(state);
        return false;
    }
    lua_pushlstring(state, text->data(), text->size());
    return true;
}

// Works with index -1: each element is pushed above the table, read and popped, so the table is on
// top again when the next lookup uses the index.
template <typename T, typename ReadElement>
std::vector<T> VectorAt(lua_State* state, int index, ReadElement readElement)
{
    std::vector<T> values;
    if (lua_type(state, index) != LUA_TTABLE)
        return values;
    // Only the sequence part counts; a table with nothing but named fields has length 0. An
    // element that does not convert keeps its place: {1, {}, 3} reads as 1, 0, 3.
    const lua_Unsigned length = lua_rawlen(state, index);
    values.reserve(length);
    for (lua_Unsigned i = 1; i <= length; ++i)
    {
        lua_rawgeti(state, index, static_cast<lua_Integer>(i));
        values.push_back(readElement(state, -1));
        lua_pop(state, 1);
    }
    return values;
}
}

bool ScriptingLua::PushVariables(lua_State* state, const ScriptVariables* variables) const
{
    if (!variables)
        return true;
    bool allSet = true;
    for (const auto& [name, value] : *variables)
    {
        const std::optional<std::string> globalName = ScriptTextToUtf8(name);
        if (!globalName)
        {
            ReportUnrecognizedType(name);
            allSet = false;
            continue;
        }
        if (!PushValue(state, value))
        {
            ReportUnrecognizedType(name);
            allSet = false;
        }
        // Pops the value. After a failed PushValue this stores nil, so the script finds no
        // leftover of an earlier run under that name.
        lua_setglobal(state, globalName->c_str());
    }
    return allSet;
}

// The caller's map decides what is read: just the names it holds, each converted by the kind of
// its present value. Globals the script created under other names are not picked up.
bool ScriptingLua::PullVariables(lua_State* state, ScriptVariables* variables) const
{
    if (!variables)
        return true;
    bool allRead = true;
    for (auto& [name, value] : *variables)
    {
        const std::optional<std::string> globalName = ScriptTextToUtf8(name);
        // Either branch pushes one value, which the pop at the end of the round relies on. Nil
        // then reads as 0, empty text or an empty vector, depending on the kind.
        if (globalName)
            lua_getglobal(state, globalName->c_str());
        else
            lua_pushnil(state);
        switch (ClassifyScriptValue(value))
        {
        case ScriptValueKind::Bool:
            // Lua counts everything but nil and false as true, so even a 0 left by the script
            // gives 1 here.
            value = lua_toboolean(state, -1) ? 1 : 0;
            break;
        case ScriptValueKind::Integer:
            value = IntegerAt(state, -1);
            break;
        case ScriptValueKind::Double:
            value = NumberAt(state, -1);
            break;
        case ScriptValueKind::NarrowText:
        case ScriptValueKind::WideText:
        {
            size_t length = 0;
            const int type = lua_type(state, -1);
            const char* text = type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tolstring(state, -1, &length) : nullptr;
            // Lua's pointer holds only while the value is on the stack, so the text is copied
            // before the pop.
            value = text ? std::string(text, length) : std::string();
            break;
        }
        case ScriptValueKind::DoubleVector:
            value = VectorAt<double>(state, -1, NumberAt);
            break;
        case ScriptValueKind::IntVector:
            value = VectorAt<int>(state, -1, IntegerAt);
            break;
        case ScriptValueKind::Unsupported:
            ReportUnrecognizedType(name);
            value.MakeNull();
            allRead = false;
            break;
        }
        lua_pop(state, 1);
    }
    return allRead;
}
