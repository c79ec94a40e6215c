#pragma once

#include <wx/filename.h>
#include <wx/string.h>

// What the main frame knows of its project apart from the project's content:
// whether one is open, whether it has unsaved changes, and its file. The
// commands' enablement follows from it, applied by the frame after each change.
class ProjectState
{
public:
    bool IsOpen() const { return open_; }
    bool IsModified() const { return modified_; }
    const wxFileName& GetPath() const { return path_; }

    // A project begins: open, no file yet, unmodified.
    void Begin();
    // The project is gone: nothing open, no file, unmodified.
    void Close();
    void SetPath(const wxFileName& path) { path_ = path; }
    // True when the mark changed (so the status field needs writing).
    bool SetModified(bool modified);

    // "Save project", "Save project as..." and "Close project".
    bool CanSave() const { return open_; }
    bool CanSaveAs() const { return open_; }
    bool CanCloseProject() const { return open_; }

    // Status field 1: "Modified" while there are unsaved changes.
    wxString ModifiedText() const;
    // Status field 2: the project file's full path, "" without one.
    wxString PathText() const;

private:
    bool open_ = false;
    bool modified_ = false;
    wxFileName path_;
};

// The answers of the save prompt shown before a modified project is closed.
enum class SaveAnswer
{
    Yes,
    No,
    Cancel,
};

// The outcome of the save that "Yes" asked for: 0 saved, 1 the file dialog
// was cancelled, 2 writing failed.
enum class SaveResult
{
    Saved = 0,
    DialogCancelled = 1,
    WriteFailed = 2,
};

// Whether closing must ask first: only a modified open project is asked about.
bool NeedsSavePrompt(const ProjectState& state);

// Whether the close goes on after the prompt's answer and, for "Yes", the
// save's result. Cancel, a cancelled dialog and a failed save stop it.
bool CloseGoesOn(SaveAnswer answer, SaveResult saveResult = SaveResult::Saved);
