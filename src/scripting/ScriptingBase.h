#pragma once

#include "scripting/ScriptVariables.h"
#include "scripting/ScriptingHandle.h"

#include <wx/string.h>

// The interface every user of scripting goes through: the per-loop script
// runner, the script editor, the About box and the loops releasing their
// compiled scripts. One engine (Lua or Python) is installed per process; every
// operation runs on the GUI thread. No exception crosses this interface:
// failures are false or null results, GetLastError and warning lines in the
// output list.
//
// The editor's language support (lexer, keywords, styles) lives apart from
// the engines, in scripting/ui, so that the engines need no window library.
class ScriptingBase
{
public:
    virtual ~ScriptingBase() = default;
    ScriptingBase(const ScriptingBase&) = delete;
    ScriptingBase& operator=(const ScriptingBase&) = delete;

    // Runs a compiled script once: sets the variables into its namespace,
    // executes it and reads the values back. True only when all three
    // succeeded; after a failed execution the variables are left as they were.
    virtual bool Run(ScriptingHandle* handle, ScriptVariables* variables) = 0;

    // Compiles and runs a code text once, in a namespace that ends with the call.
    virtual bool Exec(const wxString& code, ScriptVariables* variables) = 0;

    // Compiles a code text without running it; null when it does not compile.
    virtual ScriptingHandle* Load(const wxString& code) = 0;

    // Frees a handle's compiled code through the engine that made it, whichever
    // engine is asked; false for a null handle or when nothing was left. The
    // caller destroys the handle afterwards.
    virtual bool Unload(ScriptingHandle* handle);

    virtual wxString GetLegalText() const = 0;
    virtual wxString GetVersion() const = 0;
    // The starting script the editor offers; empty when the engine has none.
    virtual wxString GetTemplate() const;

    bool IsReady() const { return ready; }
    wxString GetName() const { return name; }
    wxString GetLastError() const { return lastError; }

    // Writes the engine's prefix and the text to the output list as a warning.
    void ReportError(const wxString& text) const;

    // Whether Run writes a failed execution to the output list (it does by
    // default). A caller that runs a script every period and reports failures
    // at its own pace turns it off; GetLastError holds the text either way.
    void SetRunFailuresReported(bool report) { reportRunFailures = report; }

    // Whether the last Run failed because it overran its time budget (the
    // engine stopped it), as opposed to an error of the script's own.
    bool LastRunOverran() const { return lastRunOverran; }
    // For a run that overran: the plain sentence with the line it had
    // reached, without the engine's own form of the error.
    wxString GetLastStop() const { return lastStop; }

protected:
    explicit ScriptingBase(const wxString& engineName);

    // The message for a variable whose type cannot cross into the script.
    void ReportUnrecognizedType(const wxString& variableName) const;

    bool ready = false;
    bool reportRunFailures = true;
    bool lastRunOverran = false;
    wxString lastError;
    wxString lastStop;

private:
    wxString name;
    wxString prefix;
};
