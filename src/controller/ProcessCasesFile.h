#pragma once

#include "controller/ProcessCase.h"
#include "controller/SavedModels.h"

#include <wx/string.h>

#include <map>

struct MPCParameters;

// The stored cases of one loop by case number, ascending.
using ProcessCaseMap = std::map<int, ProcessCase>;

// The file "LPnn_ProcessCases.xml" of a loop in the given folder.
wxString ProcessCasesPath(const wxString& folder, int loop);

// The process-cases file. A missing file reads as an empty map, silently; an
// unreadable or malformed one too, after it was set aside with a message
// (controller/DamagedLoopFile.h). Only case numbers 1..99 are read; a later
// element of the same number replaces an earlier one. A case read from the
// file has the Dist gain factor and the gain estimates of a new record: the
// file does not hold them.
ProcessCaseMap ReadProcessCasesFile(const wxString& path);
// Replaces the file by the map, atomically (temporary file in the same folder,
// flushed, renamed), so a failed write leaves the previous file whole.
// The system's reason of a failure goes to `error` when one is passed.
bool WriteProcessCasesFile(const wxString& path, const wxString& description, const ProcessCaseMap& cases,
                           std::error_code* error = nullptr);

// A case's tuning into a parameter set: the enables, the estimates of the
// main and Ext models and the Dist dead time and time constant. The Dist gain
// factor stays: the cases file does not hold it.
void CopyCaseTuning(const ProcessCase& record, MPCParameters& set);

// Read, change and write under one hold of the file's lock; the GUI thread and
// the loop's control thread may both use the file. `change` returns false to
// leave the file as it is; the result is then false as well.
template <typename Change>
bool UpdateProcessCasesFile(const wxString& path, const wxString& description, Change change,
                            std::error_code* error = nullptr);

// Unlocked forms, for a caller that holds the file's lock (SavedModelsFileLock
// on the path: one lock per file for both kinds of model file).
ProcessCaseMap ReadProcessCasesFileLocked(const wxString& path);
bool WriteProcessCasesFileLocked(const wxString& path, const wxString& description, const ProcessCaseMap& cases,
                                 std::error_code* error = nullptr);

template <typename Change>
bool UpdateProcessCasesFile(const wxString& path, const wxString& description, Change change, std::error_code* error)
{
    SavedModelsFileLock lock(path);
    ProcessCaseMap cases = ReadProcessCasesFileLocked(path);
    if (!change(cases))
        return false;
    return WriteProcessCasesFileLocked(path, description, cases, error);
}
