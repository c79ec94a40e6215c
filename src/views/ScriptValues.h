#pragma once

#include <wx/string.h>

#include <functional>
#include <optional>

// A loop's script may set the loop's signals and CV limits; the loop then
// uses the script's values instead of the plant's. The views show the value
// the loop uses and mark it, so the operator sees why the loop acts as it does.

// The line that names every value the script sets, with its value ("Set by
// the loop's script: SP 55.00, CV max 80.00"); empty when it sets none.
// `valueOf` answers the script's value of a role ("SP_In", "QVL_CV_Max"),
// none while the plant's is used.
wxString ScriptValuesText(const std::function<std::optional<double>(const wxString& role)>& valueOf);

// The tooltip of a value set by the script.
wxString ScriptValueTip();
