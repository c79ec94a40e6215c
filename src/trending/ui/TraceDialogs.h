#pragma once

#include <wx/colour.h>
#include <wx/event.h>
#include <wx/filedlgcustomize.h>
#include <wx/string.h>

class wxMenu;
class wxWindow;

// The desktop's choosers and pop-up menus a trending page opens. A person
// answers them and no program can fill them in, so the page reaches them
// through this class; tests install one whose answers they script.
class TraceDialogs
{
public:
    virtual ~TraceDialogs() = default;

    // The path chosen in a save dialog with overwrite prompt; empty when cancelled.
    virtual wxString ChooseSaveFile(wxWindow* parent, const wxString& title, const wxString& folder,
                                    const wxString& name, const wxString& filter);
    // The file chosen to import, with "Append to existing data" as left in
    // the dialog (checked at first); empty when cancelled.
    virtual wxString ChooseImportFile(wxWindow* parent, const wxString& folder, bool& append);
    // The colour picked for a trace; `initial` when cancelled.
    virtual wxColour ChooseColour(wxWindow* parent, const wxColour& initial);
    // Pops the menu up at the pointer; its commands go to `parent`.
    virtual void ShowMenu(wxWindow* parent, wxMenu& menu);
};

// The import dialog's "Append to existing data" check box.
class AppendHook : public wxFileDialogCustomizeHook
{
public:
    void AddCustomControls(wxFileDialogCustomize& customizer) override;
    void UpdateCustomControls() override {}
    void TransferDataFromCustomControls() override;

    bool append = false;

private:
    wxFileDialogCheckBox* checkBox_ = nullptr;
};

// The colour dialog preset with `initial` and the 16 custom colours of the
// settings ("CustomColour00".."CustomColour15"); on OK the custom colours
// are stored back and the chosen colour returned, otherwise `initial`.
wxColour ChooseTraceColour(wxWindow* parent, const wxColour& initial);
