#pragma once

#include "controller/LoopTypes.h"

#include <wx/string.h>

class wxXmlNode;

#include <array>
#include <cstdint>
#include <map>
#include <system_error>

// One learned model as the saved-models file keeps it.
struct SavedModel
{
    std::int32_t updates = 0;
    std::array<double, 20> values{}; // coefficients divided by the loop's norm gain
};
// By ModelKind, at most one model of each.
using SavedModelMap = std::map<int, SavedModel>;

// The 20 coefficients as "%g" texts (point as decimal separator) joined by
// "|", the form of the saved-models and process-cases files.
wxString JoinCoefficients(const std::array<double, 20>& values);
wxString JoinCoefficients(const double* values);
// Splits at unescaped "|" ("\" escapes). Any count other than 20 stores
// nothing and fails. With 20 items every item that begins with a number
// (C notation) is stored in its place; true only when every item read
// completely as a number.
bool SplitCoefficients(const wxString& text, double* values);

// "CV" 0, "Ext1".."Ext5" 1..5, any other text 6 (Dist). Accepts the names
// as ModelKindName gives them too.
ModelKind ModelKindFromName(const wxString& name);

// The file "LPnn_SavedModels.xml" of a loop in the given folder.
wxString SavedModelsPath(const wxString& folder, int loop);

// The saved-models file. Each loop has its own file; the control thread and
// the GUI thread may both use it, so every read and write of one path is
// serialised. A missing file reads as an empty map, silently; an unreadable
// or malformed one too, after it was set aside with a message
// (controller/DamagedLoopFile.h). The write replaces the file atomically (temporary file in the
// same folder, flushed, renamed): a failed write leaves the previous file
// whole.
SavedModelMap ReadSavedModelsFile(const wxString& path);
// Each write gives the system's reason of a failure in `error` when one is
// passed (core/AtomicFile.h WriteFailureText turns it into the user's words).
bool WriteSavedModelsFile(const wxString& path, int loop, const wxString& description, const SavedModelMap& models,
                          std::error_code* error = nullptr);
// Read, change and write under one hold of the file's lock. `change` returns
// false to leave the file as it is; the result is then false as well.
template <typename Change>
bool UpdateSavedModelsFile(const wxString& path, int loop, const wxString& description, Change change,
                           std::error_code* error = nullptr);

// The lock of one saved-models file (by path), for UpdateSavedModelsFile.
class SavedModelsFileLock
{
public:
    explicit SavedModelsFileLock(const wxString& path);
    ~SavedModelsFileLock();
    SavedModelsFileLock(const SavedModelsFileLock&) = delete;
    SavedModelsFileLock& operator=(const SavedModelsFileLock&) = delete;

private:
    void* mutex_;
};

// Replaces the file at `path` by a document with `root`, which it takes
// over, in one atomic step; false when it could not be written (nothing is
// logged). The loop's files kept under the lock above are written this way.
bool WriteLoopXmlFile(wxXmlNode* root, const wxString& path, std::error_code* error = nullptr);

// Unlocked forms, for a caller that holds the SavedModelsFileLock.
SavedModelMap ReadSavedModelsFileLocked(const wxString& path);
bool WriteSavedModelsFileLocked(const wxString& path, int loop, const wxString& description,
                                const SavedModelMap& models, std::error_code* error = nullptr);

template <typename Change>
bool UpdateSavedModelsFile(const wxString& path, int loop, const wxString& description, Change change,
                           std::error_code* error)
{
    SavedModelsFileLock lock(path);
    SavedModelMap models = ReadSavedModelsFileLocked(path);
    if (!change(models))
        return false;
    return WriteSavedModelsFileLocked(path, loop, description, models, error);
}
