/*
 * Starts the embedded Python on the first Acquire and finalises it when the last shared owner lets
 * go. Start-up has a fixed order: the built-in module is registered, Python is pre-initialised,
 * then initialised, and finally the interpreter lock is given up. From then on a thread takes a
 * PythonLock around its Python calls.
 */
#include "scripting/PythonInterpreter.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include <cstring>

extern "C" PyObject* PyInit_quorvel();

namespace
{
void RegisterQuorvelModule()
{
    // The table must be extended before Python is initialised; a later start in the same process
    // may find the entry already there and must not add it twice.
    for (const _inittab* entry = PyImport_Inittab; entry && entry->name; ++entry)
        if (std::strcmp(entry->name, "quorvel") == 0)
            return;
    PyImport_AppendInittab("quorvel", PyInit_quorvel);
}

// The interpreter leaves the process locale alone and speaks UTF-8 whatever
// the locale says.
bool PreInitialize()
{
    PyPreConfig preconfig;
    PyPreConfig_InitPythonConfig(&preconfig);
    preconfig.configure_locale = 0;
    preconfig.utf8_mode = 1;
    // Has to run before Initialize, because setting a PyConfig string pre-initialises Python with
    // default settings if nothing has done so yet.
    return !PyStatus_Exception(Py_PreInitialize(&preconfig));
}

bool Initialize(const wxString& home)
{
    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    if (!home.empty())
    {
        PyConfig_SetString(&config, &config.home, home.wc_str());
        wxFileName library = wxFileName::DirName(home);
        library.AppendDir("lib");
        library.AppendDir(wxString::Format("python%d.%d", PY_MAJOR_VERSION, PY_MINOR_VERSION));
        PyWideStringList_Append(&config.module_search_paths, library.GetPath().wc_str());
    }
    // Keeps Python from installing its own signal handlers in the host process.
    config.install_signal_handlers = 0;
    const PyStatus status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    return !PyStatus_Exception(status);
}
}

std::shared_ptr<PythonInterpreter> PythonInterpreter::Acquire(const wxString& home)
{
    // Engines and scripts are made and released on the GUI thread only.
    static std::weak_ptr<PythonInterpreter> current;
    // The weak pointer does not keep the interpreter alive, so after the last owner is gone the
    // next call starts a new one. A held object whose start failed is returned as well, hence
    // callers check IsRunning.
    if (std::shared_ptr<PythonInterpreter> existing = current.lock())
        return existing;
    std::shared_ptr<PythonInterpreter> created(new PythonInterpreter(home));
    current = created;
    return created;
}

PythonInterpreter::PythonInterpreter(const wxString& home)
{
    // The installation is chosen by the setting, never by the environment.
    wxUnsetEnv("PYTHONHOME");
    wxUnsetEnv("PYTHONPATH");
    RegisterQuorvelModule();
    // When Python is already initialised, running stays false, so the destructor will not finalise
    // an interpreter this object did not start.
    if (Py_IsInitialized() || !PreInitialize() || !Initialize(home))
        return;
    running = true;
    // Initialisation leaves this thread holding the interpreter lock; without the release here, a
    // PythonLock on another thread would wait forever.
    mainThreadState = PyEval_SaveThread();
}

PythonInterpreter::~PythonInterpreter()
{
    if (!running)
        return;
    // Finalising needs the lock and the thread state saved by the constructor.
    PyEval_RestoreThread(mainThreadState);
    Py_FinalizeEx();
}

// Needs a running interpreter. Locks may nest on one thread, and each must be destroyed on the
// thread that created it, in reverse order.
PythonLock::PythonLock() : state(PyGILState_Ensure())
{
}

PythonLock::~PythonLock()
{
    PyGILState_Release(static_cast<PyGILState_STATE>(state));
}
