#pragma once

#include <wx/string.h>

#include <memory>

struct _ts;

// The one embedded Python interpreter of the process. Every Python engine and
// every compiled Python script shares it, so it is finalised only when the
// last of them is gone and never while a script still holds Python objects.
// Between calls the interpreter lock is released, so that threads a script
// started can run and finish.
class PythonInterpreter
{
public:
    // The running interpreter, started on first use with the installation
    // folder `home` (empty: the interpreter finds its own installation). An
    // interpreter that failed to start is not started again while it is held.
    static std::shared_ptr<PythonInterpreter> Acquire(const wxString& home);

    ~PythonInterpreter();
    PythonInterpreter(const PythonInterpreter&) = delete;
    PythonInterpreter& operator=(const PythonInterpreter&) = delete;

    bool IsRunning() const { return running; }

private:
    explicit PythonInterpreter(const wxString& home);

    bool running = false;
    _ts* mainThreadState = nullptr;
};

// Holds the interpreter lock for the calling thread while it lives.
class PythonLock
{
public:
    PythonLock();
    ~PythonLock();
    PythonLock(const PythonLock&) = delete;
    PythonLock& operator=(const PythonLock&) = delete;

private:
    int state;
};
