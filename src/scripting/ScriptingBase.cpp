/*
 * Holds what the engines share: releasing handles, an empty default template and warnings that
 * carry the engine's name, such as "Lua: " before the text.
 */
#include "scripting/ScriptingBase.h"

#include "scripting/ScriptOutput.h"

#include <wx/intl.h>

ScriptingBase::ScriptingBase(const wxString& engineName)
    : name(engineName), prefix(engineName + ": ")
{
}

bool ScriptingBase::Unload(ScriptingHandle* handle)
{
    return handle && handle->ReleaseCode();
}

wxString ScriptingBase::GetTemplate() const
{
    return wxString();
}

void ScriptingBase::ReportError(const wxString& text) const
{
    WriteScriptOutput(prefix + text, 1);
}

void ScriptingBase::ReportUnrecognizedType(const wxString& variableName) const
{
    // Only writes the warning row; lastError keeps its previous value.
    ReportError(wxString::Format(_("Unrecognized type of variable '%s'"), variableName));
}
