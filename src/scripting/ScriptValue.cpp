/*
 * Maps the type stored in a wxAny to the kinds an engine can handle, and extracts narrow text from
 * either of its two forms.
 */
#include "scripting/ScriptValue.h"

#include <wx/string.h>

#include <vector>

ScriptValueKind ClassifyScriptValue(const wxAny& value)
{
    if (value.CheckType<bool>())
        return ScriptValueKind::Bool;
    // wxAny stores the signed integer types as one type, so a long matches here too.
    if (value.CheckType<int>())
        return ScriptValueKind::Integer;
    if (value.CheckType<double>())
        return ScriptValueKind::Double;
    if (value.CheckType<const char*>() || value.CheckType<std::string>())
        return ScriptValueKind::NarrowText;
    if (value.CheckType<wxString>())
        return ScriptValueKind::WideText;
    if (value.CheckType<std::vector<double>>())
        return ScriptValueKind::DoubleVector;
    if (value.CheckType<std::vector<int>>())
        return ScriptValueKind::IntVector;
    return ScriptValueKind::Unsupported;
}

std::string NarrowTextOf(const wxAny& value)
{
    if (value.CheckType<std::string>())
        return value.As<std::string>();
    // Expects a value classified as NarrowText. A null pointer becomes an empty string, since
    // std::string cannot be built from null.
    const char* text = value.As<const char*>();
    return text ? std::string(text) : std::string();
}
