/*
 * Tracks whether a project is open, changed and stored under a path, and answers the two questions
 * of a close: whether to prompt first and whether the answer lets it go on.
 */
#include "app/ProjectState.h"

#include <wx/intl.h>

void ProjectState::Begin()
{
    open_ = true;
    modified_ = false;
    path_.Clear();
}

void ProjectState::Close()
{
    open_ = false;
    modified_ = false;
    path_.Clear();
}

bool ProjectState::SetModified(bool modified)
{
    if (modified == modified_)
        return false;
    modified_ = modified;
    return true;
}

wxString ProjectState::ModifiedText() const
{
    return modified_ ? _("Modified") : wxString();
}

wxString ProjectState::PathText() const
{
    // A path without a file name, as after Begin or Close, counts as no file.
    return path_.HasName() ? path_.GetFullPath() : wxString();
}

bool NeedsSavePrompt(const ProjectState& state)
{
    return state.IsOpen() && state.IsModified();
}

bool CloseGoesOn(SaveAnswer answer, SaveResult saveResult)
{
    switch (answer)
    {
    case SaveAnswer::No:
        return true;
    case SaveAnswer::Yes:
        return saveResult == SaveResult::Saved;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}
