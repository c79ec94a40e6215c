// The built-in module "quorvel", through which Python scripts write to the
// output list.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/ScriptOutput.h"
#include "scripting/ScriptText.h"

namespace
{
// Accepts exactly one string argument; for anything else PyArg_ParseTuple has already set the
// Python exception, and the null result passes it on. The text pointer belongs to the argument, so
// it is converted before returning.
PyObject* Output(PyObject* args, int level)
{
    const char* text = nullptr;
    if (!PyArg_ParseTuple(args, "s", &text))
        return nullptr;
    WriteScriptOutput(ScriptTextFromUtf8(text), level);
    Py_RETURN_TRUE;
}

PyObject* Print(PyObject*, PyObject* args)
{
    return Output(args, 0);
}

PyObject* Warn(PyObject*, PyObject* args)
{
    return Output(args, 1);
}

PyMethodDef methods[] = {
    {"print", Print, METH_VARARGS, "Output a string to the message log."},
    {"warn", Warn, METH_VARARGS, "Output a string to the warning log."},
    {nullptr, nullptr, 0, nullptr},
};

// The size of -1 tells Python that the module has no per-module state and does not support
// sub-interpreters.
PyModuleDef module = {PyModuleDef_HEAD_INIT, "quorvel", nullptr, -1, methods, nullptr, nullptr, nullptr, nullptr};
}

PyMODINIT_FUNC PyInit_quorvel()
{
    return PyModule_Create2(&module, PYTHON_API_VERSION);
}
