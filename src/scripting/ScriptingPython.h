#pragma once

#include "scripting/ScriptBudget.h"
#include "scripting/ScriptingBase.h"

#include <memory>
#include <optional>
#include <string>

struct _object;
class PythonInterpreter;
class PythonWatchdog;

// A compiled Python script: its code object and the locals dictionary that
// carries its top-level names from run to run. It keeps the interpreter alive
// until it is destroyed.
class PythonHandle : public ScriptingHandle
{
public:
    PythonHandle(std::shared_ptr<PythonInterpreter> interpreter, _object* code, _object* locals);
    ~PythonHandle() override;

    bool ReleaseCode() override;

    _object* Code() const { return code; }
    _object* Locals() const { return locals; }

private:
    std::shared_ptr<PythonInterpreter> interpreter;
    _object* code;
    _object* locals;
};

// The embedded Python engine with the built-in module "quorvel". Ready only
// when the interpreter started; otherwise every operation fails quietly.
class ScriptingPython : public ScriptingBase
{
public:
    explicit ScriptingPython(ScriptBudget budget = {});
    ~ScriptingPython() override;

    bool Run(ScriptingHandle* handle, ScriptVariables* variables) override;
    bool Exec(const wxString& code, ScriptVariables* variables) override;
    ScriptingHandle* Load(const wxString& code) override;

    wxString GetLegalText() const override;
    wxString GetVersion() const override;
    wxString GetTemplate() const override;

    // Stores every variable into the dictionary; false when one could not be
    // handed over (the others are stored anyway).
    bool PushVariables(_object* locals, const ScriptVariables* variables) const;
    // Reads every plain-data name of the dictionary into the variables,
    // adding the names they do not hold yet.
    bool PullVariables(_object* locals, ScriptVariables* variables) const;
    // The pending exception as text: for a syntax error its line and source
    // text, otherwise its message without the type name. Fetches it.
    static wxString FormatError();
    // The line of the innermost frame of the error set now (0 when none).
    static long ErrorLine();

private:
    // Writes a failed compile or run: the stage's prefix and lastError.
    void ReportFailure(const wxString& stage, bool write = true);
    // The code's UTF-8 bytes; nothing, after reporting it, when it has none.
    std::optional<std::string> CodeBytes(const wxString& code, const wxString& stage);

    std::shared_ptr<PythonInterpreter> interpreter;
    std::unique_ptr<PythonWatchdog> watchdog;
};
