/*
 * Compiles and runs Python scripts inside the program, under a time budget. Load turns text into a
 * handle that Run can evaluate repeatedly with the same locals, while Exec runs text once with
 * locals of its own. Both use the dictionary of __main__ as globals, push the caller's variables
 * in first and pull them back only after success. The lock is taken before Python objects are
 * touched, and the watchdog is armed just around the evaluation. A Python failure is turned into
 * lastError while its exception is still pending.
 */
#include "scripting/ScriptingPython.h"

#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "scripting/PythonInterpreter.h"
#include "scripting/PythonWatchdog.h"
#include "scripting/ScriptOutput.h"
#include "scripting/ScriptText.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <wx/intl.h>

namespace
{
// The folder of the Python installation to embed; empty lets the interpreter
// find its own.
wxString ConfiguredPythonHome()
{
    return AppContext::Get()->GetConfig()->Read("PythonPath", wxString());
}

// The result is a borrowed reference that callers must not release. It is null, with a Python
// error set, when the module cannot be had.
PyObject* MainDictionary()
{
    PyObject* main = PyImport_AddModule("__main__");
    return main ? PyModule_GetDict(main) : nullptr;
}

// A fresh locals dictionary that sees the interpreter's built-ins.
PyObject* NewLocals()
{
    PyObject* locals = PyDict_New();
    if (locals)
        PyDict_SetItemString(locals, "__builtins__", PyEval_GetBuiltins());
    return locals;
}

// Runs while the watchdog is armed, so an endless script is stopped.
class ArmedRun
{
public:
    explicit ArmedRun(PythonWatchdog& watchdog) : watchdog(watchdog) { watchdog.Arm(); }
    ~ArmedRun() { watchdog.Disarm(); }
    // Whether the run's budget is spent by now.
    bool Overran() const { return watchdog.BudgetSpent(); }
    // A copy would disarm the watchdog at its own end while the run is still going.
    ArmedRun(const ArmedRun&) = delete;
    ArmedRun& operator=(const ArmedRun&) = delete;

private:
    PythonWatchdog& watchdog;
};
}

// Takes over the caller's references to the code object and the dictionary; the destructor
// releases them.
PythonHandle::PythonHandle(std::shared_ptr<PythonInterpreter> owner, PyObject* compiled, PyObject* scriptLocals)
    : interpreter(std::move(owner)), code(compiled), locals(scriptLocals)
{
}

PythonHandle::~PythonHandle()
{
    // Releasing Python objects needs the lock. The interpreter member is destroyed after this
    // body, so it is still held while the objects go.
    PythonLock lock;
    Py_XDECREF(code);
    Py_XDECREF(locals);
}

// Drops the code but keeps the locals. Run refuses the handle from then on, and a second call
// returns false.
bool PythonHandle::ReleaseCode()
{
    if (!code)
        return false;
    PythonLock lock;
    Py_CLEAR(code);
    return true;
}

ScriptingPython::ScriptingPython(ScriptBudget budget) : ScriptingBase("Python")
{
    interpreter = PythonInterpreter::Acquire(ConfiguredPythonHome());
    if (!interpreter->IsRunning())
        return;
    watchdog = std::make_unique<PythonWatchdog>(std::move(budget));
    // Must come before the greeting: Exec returns at once unless ready is set, and it arms the
    // watchdog created above.
    ready = true;
    Exec("import quorvel\nquorvel.print(" + ScriptStringLiteral(_("Python interface is ready...")) + ")\n", nullptr);
}

ScriptingPython::~ScriptingPython()
{
    // The watchdog goes before the interpreter it sends its calls to.
    watchdog.reset();
}

long ScriptingPython::ErrorLine()
{
    // The innermost frame of the traceback is where the run was; the error
    // stays set for the report that follows.
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    long line = 0;
    PyObject* frame = traceback;
    // The walk releases each frame it leaves, so it needs a reference of its own; the one in
    // traceback goes back through PyErr_Restore.
    Py_XINCREF(frame);
    while (frame && frame != Py_None)
    {
        if (PyObject* number = PyObject_GetAttrString(frame, "tb_lineno"))
        {
            if (PyLong_Check(number))
                line = PyLong_AsLong(number);
            Py_DECREF(number);
        }
        PyObject* next = PyObject_GetAttrString(frame, "tb_next");
        Py_DECREF(frame);
        frame = next;
    }
    Py_XDECREF(frame);
    PyErr_Restore(type, value, traceback);
    return line;
}

void ScriptingPython::ReportFailure(const wxString& stage, bool write)
{
    // Takes the pending exception away, so anything else that reads it must run earlier. The text
    // is kept even when write is false.
    lastError = FormatError();
    if (write)
        WriteScriptOutput(stage + lastError, 1);
    PyErr_Clear();
}

std::optional<std::string> ScriptingPython::CodeBytes(const wxString& code, const wxString& stage)
{
    std::optional<std::string> text = ScriptTextToUtf8(code);
    if (!text)
    {
        lastError = Utf8ConversionFailedText();
        WriteScriptOutput(stage + lastError, 1);
    }
    return text;
}

ScriptingHandle* ScriptingPython::Load(const wxString& code)
{
    if (!ready)
        return nullptr;
    const std::optional<std::string> text = CodeBytes(code, "Load: ");
    if (!text)
        return nullptr;
    PythonLock lock;
    PyObject* compiled = Py_CompileStringExFlags(text->c_str(), "", Py_file_input, nullptr, -1);
    if (!compiled)
    {
        ReportFailure("Load: ");
        return nullptr;
    }
    PyObject* locals = NewLocals();
    if (!locals)
    {
        Py_DECREF(compiled);
        ReportFailure("Load: ");
        return nullptr;
    }
    lastError.clear();
    return new PythonHandle(interpreter, compiled, locals);
}

bool ScriptingPython::Run(ScriptingHandle* handle, ScriptVariables* variables)
{
    auto* python = dynamic_cast<PythonHandle*>(handle);
    // Cleared before the checks, so a refused call does not show the overrun of an earlier one.
    lastRunOverran = false;
    if (!ready || !python || !python->Code())
        return false;
    PythonLock lock;
    PyObject* globals = MainDictionary();
    if (!globals)
    {
        ReportFailure("Call: ");
        return false;
    }
    PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
    if (!PushVariables(python->Locals(), variables))
        return false;
    PyObject* result = nullptr;
    {
        // The inner scope ends the armed time before the error is examined or variables are
        // pulled.
        ArmedRun armed(*watchdog);
        result = PyEval_EvalCode(python->Code(), globals, python->Locals());
        // The watchdog's error strikes only once the budget is spent.
        lastRunOverran = !result && armed.Overran();
    }
    // ErrorLine has to look before ReportFailure, which consumes the error.
    lastStop = lastRunOverran ? watchdog->Budget().OverrunText(ErrorLine()) : wxString();
    if (!result)
    {
        ReportFailure("Call: ", reportRunFailures);
        return false;
    }
    Py_DECREF(result);
    lastError.clear();
    // A failed run never gets here and leaves the caller's variables as they were, though names
    // assigned before the failure remain in the handle's locals.
    return PullVariables(python->Locals(), variables);
}

bool ScriptingPython::Exec(const wxString& code, ScriptVariables* variables)
{
    if (!ready)
        return false;
    const std::optional<std::string> text = CodeBytes(code, "Exec: ");
    if (!text)
        return false;
    PythonLock lock;
    PyObject* globals = MainDictionary();
    // These locals last for this call only; top-level names reach the caller through variables or
    // are dropped.
    PyObject* locals = NewLocals();
    if (!globals || !locals)
    {
        Py_XDECREF(locals);
        ReportFailure("Exec: ");
        return false;
    }
    bool succeeded = false;
    if (PushVariables(locals, variables))
    {
        PyObject* result = nullptr;
        {
            ArmedRun armed(*watchdog);
            result = PyRun_StringFlags(text->c_str(), Py_file_input, globals, locals, nullptr);
        }
        if (!result)
            ReportFailure("Exec: ");
        else
        {
            Py_DECREF(result);
            succeeded = PullVariables(locals, variables);
            lastError.clear();
        }
    }
    Py_DECREF(locals);
    return succeeded;
}

wxString ScriptingPython::GetVersion() const
{
    // These macros give the version of the headers the program was built with.
    return wxString::Format("%d.%d.%d", PY_MAJOR_VERSION, PY_MINOR_VERSION, PY_MICRO_VERSION);
}

wxString ScriptingPython::GetLegalText() const
{
    return _("Python programming language\n\n") + wxString::FromUTF8(Py_GetCopyright());
}

wxString ScriptingPython::GetTemplate() const
{
    // The FirstRun test works because a handle keeps its locals: the first run creates the names,
    // and later runs of the same handle find them and keep Persistent.
    return "import sys\n"
           "import os\n"
           "sys.path.append(os.getcwd())\n"
           "# Uncomment to use print() and warn()\n"
           "# import quorvel\n"
           "# If this is the first run create some variables\n"
           "if 'FirstRun' not in locals():\n"
           "    FirstRun = True\n"
           "    Persistent = 0.0\n";
}
