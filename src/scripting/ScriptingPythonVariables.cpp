// How the loop variables cross into a Python namespace and back, and how
// Python's errors read.
#include "scripting/ScriptingPython.h"

#include "scripting/ScriptText.h"
#include "scripting/ScriptValue.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <wx/intl.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace
{
// makeItem must return a new reference or null. The list takes each reference over, so items are
// not released here, and freeing a partly filled list also frees the items already in it.
template <typename T, typename MakeItem>
PyObject* NewList(const std::vector<T>& values, MakeItem makeItem)
{
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(values.size()));
    if (!list)
        return nullptr;
    for (size_t j = 0; j < values.size(); ++j)
    {
        PyObject* item = makeItem(values[j]);
        if (!item)
        {
            Py_DECREF(list);
            return nullptr;
        }
        PyList_SET_ITEM(list, static_cast<Py_ssize_t>(j), item);
    }
    return list;
}

// Returns a new reference that the caller releases. Null means failure, with a Python error set
// when a conversion failed but none for an unsupported kind, so callers must not count on finding
// one.
PyObject* NewObject(const wxAny& value)
{
    switch (ClassifyScriptValue(value))
    {
    case ScriptValueKind::Double:
        return PyFloat_FromDouble(value.As<double>());
    case ScriptValueKind::Bool:
        return PyBool_FromLong(value.As<bool>());
    case ScriptValueKind::Integer:
        return PyLong_FromLong(value.As<int>());
    case ScriptValueKind::NarrowText:
    {
        const std::string text = NarrowTextOf(value);
        // The bytes are decoded as UTF-8; invalid ones give null with an error set. The explicit
        // length keeps embedded zeros.
        return PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
    }
    case ScriptValueKind::WideText:
    {
        const wxString text = value.As<wxString>();
        return PyUnicode_FromWideChar(text.wc_str(), static_cast<Py_ssize_t>(text.length()));
    }
    case ScriptValueKind::DoubleVector:
        return NewList(value.As<std::vector<double>>(), PyFloat_FromDouble);
    case ScriptValueKind::IntVector:
        return NewList(value.As<std::vector<int>>(), [](int item) { return PyLong_FromLong(item); });
    case ScriptValueKind::Unsupported:
        break;
    }
    return nullptr;
}

// A str as text; nothing (with the error cleared) when it is not valid UTF-8.
std::optional<wxString> TextOf(PyObject* object)
{
    Py_ssize_t length = 0;
    // The buffer belongs to the str object, so the text must be copied before that object is
    // released.
    const char* utf8 = PyUnicode_AsUTF8AndSize(object, &length);
    if (!utf8)
    {
        PyErr_Clear();
        return std::nullopt;
    }
    return wxString::FromUTF8(utf8, static_cast<size_t>(length));
}

// An int that fits 32 bits; larger ones are not read back.
std::optional<int> IntegerOf(PyObject* object)
{
    const long value = PyLong_AsLong(object);
    // -1 is both a valid result and the error mark, so only a pending error tells them apart.
    // Where long has 32 bits, 3000000000 fails here; where it is wider, the range test below
    // rejects it.
    if (value == -1 && PyErr_Occurred())
    {
        PyErr_Clear();
        return std::nullopt;
    }
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// A list or tuple of numbers as doubles; nothing when an item is anything else.
std::optional<std::vector<double>> NumbersOf(PyObject* sequence)
{
    PyObject* fast = PySequence_Fast(sequence, "");
    if (!fast)
    {
        PyErr_Clear();
        return std::nullopt;
    }
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(fast);
    std::vector<double> values;
    values.reserve(static_cast<size_t>(count));
    for (Py_ssize_t i = 0; i < count; ++i)
    {
        PyObject* item = PySequence_Fast_GET_ITEM(fast, i);
        // Strings and other objects end the loop, even ones Python could convert to a float. A
        // bool passes, so True becomes 1.0.
        if (!PyBool_Check(item) && !PyFloat_Check(item) && !PyLong_Check(item))
            break;
        const double value = PyFloat_AsDouble(item);
        // An int too large for a double raises an error here, which rejects the whole sequence.
        if (value == -1.0 && PyErr_Occurred())
        {
            PyErr_Clear();
            break;
        }
        values.push_back(value);
    }
    Py_DECREF(fast);
    // Leaving the loop early shows as a short result: [1, "a", 3] yields one value against a count
    // of 3 and is refused. An empty list gives 0 against 0 and is kept as an empty vector.
    if (values.size() != static_cast<size_t>(count))
        return std::nullopt;
    return values;
}

// The value a script left behind under a name, when it is plain data.
std::optional<wxAny> ValueOf(PyObject* object)
{
    if (object == Py_None || PyModule_Check(object) || PyCallable_Check(object))
        return std::nullopt;
    if (PyFloat_Check(object))
        return wxAny(PyFloat_AsDouble(object));
    // Must be tested before the int case: bool is a subclass of int in Python, so True would
    // otherwise come back as the integer 1.
    if (PyBool_Check(object))
        return wxAny(object == Py_True);
    if (PyLong_Check(object))
    {
        const std::optional<int> value = IntegerOf(object);
        return value ? std::optional<wxAny>(wxAny(*value)) : std::nullopt;
    }
    if (PyUnicode_Check(object))
    {
        const std::optional<wxString> text = TextOf(object);
        return text ? std::optional<wxAny>(wxAny(*text)) : std::nullopt;
    }
    // Lists come back as doubles even if all items are ints: [1, 2] gives 1.0 and 2.0.
    if (PyList_Check(object) || PyTuple_Check(object))
    {
        std::optional<std::vector<double>> values = NumbersOf(object);
        return values ? std::optional<wxAny>(wxAny(std::move(*values))) : std::nullopt;
    }
    return std::nullopt;
}

// Keeps the script's own names apart from the namespace's furniture: the imported module, the
// built-ins that NewLocals adds and other names with two leading underscores. The empty name
// stands for a key that is no readable string.
bool IsReadBack(const wxString& name)
{
    return !name.empty() && name != "quorvel" && name != "__builtins__" && !name.StartsWith("__");
}

wxString StrOf(PyObject* object)
{
    // str() may run a script's own __str__, which can raise; that error is dropped and the text
    // stays empty.
    PyObject* text = object ? PyObject_Str(object) : nullptr;
    if (!text)
    {
        PyErr_Clear();
        return wxString();
    }
    const wxString result = TextOf(text).value_or(wxString());
    Py_DECREF(text);
    return result;
}

long LineNumberOf(PyObject* syntaxError)
{
    PyObject* lineno = PyObject_GetAttrString(syntaxError, "lineno");
    long line = 0;
    if (lineno && PyLong_Check(lineno))
        line = PyLong_AsLong(lineno);
    Py_XDECREF(lineno);
    PyErr_Clear();
    return line;
}

// The offending source line; nothing when the error carries none (a script
// may raise a SyntaxError of its own).
std::optional<wxString> SourceLineOf(PyObject* syntaxError)
{
    PyObject* text = PyObject_GetAttrString(syntaxError, "text");
    std::optional<wxString> line;
    if (text && PyUnicode_Check(text))
        line = TextOf(text);
    Py_XDECREF(text);
    PyErr_Clear();
    if (line)
        line->Trim();
    return line;
}
}

bool ScriptingPython::PushVariables(PyObject* locals, const ScriptVariables* variables) const
{
    if (!variables)
        return true;
    bool allSet = true;
    for (const auto& [name, value] : *variables)
    {
        const std::optional<std::string> key = ScriptTextToUtf8(name);
        PyObject* object = key ? NewObject(value) : nullptr;
        // A non-null object implies that key holds a name, so key is only dereferenced when set.
        // The dictionary takes its own reference, which is why ours is released below on success
        // and failure alike.
        if (!object || PyDict_SetItemString(locals, key->c_str(), object) != 0)
        {
            PyErr_Clear();
            ReportUnrecognizedType(name);
            allSet = false;
        }
        Py_XDECREF(object);
    }
    return allSet;
}

bool ScriptingPython::PullVariables(PyObject* locals, ScriptVariables* variables) const
{
    if (!variables)
        return true;
    PyObject* key = nullptr;
    PyObject* object = nullptr;
    Py_ssize_t position = 0;
    // Keys and values are borrowed, and the dictionary must not change size during the walk; the
    // loop only reads it.
    while (PyDict_Next(locals, &position, &key, &object))
    {
        const wxString name = PyUnicode_Check(key) ? TextOf(key).value_or(wxString()) : wxString();
        if (!IsReadBack(name))
            continue;
        // A value that is not plain data leaves the variable untouched. After x = 5 and def f(), x
        // is stored and f is skipped.
        if (std::optional<wxAny> value = ValueOf(object))
            (*variables)[name] = std::move(*value);
    }
    return true;
}

wxString ScriptingPython::FormatError()
{
    // Has to come before the fetch, which clears the error this test looks at.
    const bool syntaxError = PyErr_ExceptionMatches(PyExc_SyntaxError);
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    wxString text;
    // A fetched value may still be the bare arguments instead of an exception object; lineno and
    // text can be read only from the object.
    if (value && syntaxError)
        PyErr_NormalizeException(&type, &value, &traceback);
    const std::optional<wxString> sourceLine = value && syntaxError ? SourceLineOf(value) : std::nullopt;
    if (sourceLine)
        text = wxString::Format(_("Syntax error in line %li: %s"), LineNumberOf(value), *sourceLine);
    else if (value)
        text = StrOf(value);
    // The fetch handed over these three references, each of which may be null.
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    return text;
}
