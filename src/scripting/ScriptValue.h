#pragma once

#include <wx/any.h>

#include <string>

// The kinds of value that cross into a script, as both engines tell them apart.
enum class ScriptValueKind
{
    Bool,
    Integer,
    Double,
    NarrowText,
    WideText,
    DoubleVector,
    IntVector,
    Unsupported
};

ScriptValueKind ClassifyScriptValue(const wxAny& value);

// The UTF-8 bytes of a narrow-text value (const char* or std::string).
std::string NarrowTextOf(const wxAny& value);
