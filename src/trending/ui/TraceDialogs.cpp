// The desktop dialogs of a trending page.
#include "trending/ui/TraceDialogs.h"

#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"
#include "widgets/WindowGeometry.h"

#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/menu.h>

wxString TraceDialogs::ChooseSaveFile(wxWindow* parent, const wxString& title, const wxString& folder,
                                      const wxString& name, const wxString& filter)
{
    wxFileDialog dialog(parent, title, folder, name, filter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    KeepWithinWorkArea(dialog);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

wxString TraceDialogs::ChooseImportFile(wxWindow* parent, const wxString& folder, bool& append)
{
    wxFileDialog dialog(parent, _("Import data file"), folder, wxString(),
                        _("CSV file (*.csv)|*.csv|JSON file (*.json)|*.json|XML file (*.xml)|*.xml|All files (*.*)|*.*"),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
    KeepWithinWorkArea(dialog);
    // Declared here because the dialog keeps only a pointer to the hook, which must stay valid
    // until ShowModal returns.
    AppendHook hook;
    dialog.SetCustomizeHook(hook);
    // On cancel `append` keeps the value the caller passed in.
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    append = hook.append;
    return dialog.GetPath();
}

wxColour TraceDialogs::ChooseColour(wxWindow* parent, const wxColour& initial)
{
    return ChooseTraceColour(parent, initial);
}

void TraceDialogs::ShowMenu(wxWindow* parent, wxMenu& menu)
{
    // PopupMenu returns only when the menu is closed, so the caller may keep the menu on its
    // stack.
    parent->PopupMenu(&menu);
}

void AppendHook::AddCustomControls(wxFileDialogCustomize& customizer)
{
    // The dialog owns the check box; this pointer serves only while the dialog is open.
    checkBox_ = customizer.AddCheckBox(_("Append to existing data"));
    checkBox_->SetValue(true);
}

void AppendHook::TransferDataFromCustomControls()
{
    // Copies the state while the control still exists, so that ChooseImportFile can read it after
    // the dialog has closed. Without a check box the answer is false.
    append = checkBox_ != nullptr && checkBox_->GetValue();
}

wxColour ChooseTraceColour(wxWindow* parent, const wxColour& initial)
{
    ConfigManager* config = AppContext::Get()->GetConfig();
    wxColourData data;
    data.SetColour(initial);
    // Fills the custom slots before the dialog is made, because it takes its starting colours from
    // `data` at construction.
    for (int i = 0; i < SettingsKey::customColourCount; ++i)
        data.SetCustomColour(i, wxColour(ReadSetting(*config, SettingsKey::CustomColour(i))));
    wxColourDialog dialog(parent, &data);
    // Cancelling also drops any custom colours edited in the dialog, since nothing has been stored
    // yet.
    if (dialog.ShowModal() != wxID_OK)
        return initial;
    // The answer is read from the dialog's own colour data; the local `data` still holds the
    // starting colours.
    const wxColourData& chosen = dialog.GetColourData();
    for (int i = 0; i < SettingsKey::customColourCount; ++i) {
        const wxColour custom = chosen.GetCustomColour(i);
        // Packs red into the low byte, green 8 bits up and blue 16 bits up, the order in which
        // wxColour unpacks a number: 255, 128, 0 gives 255 + 32768 = 33023. An unset slot is
        // stored as 0xFFFFFF, which is white.
        const long packed = custom.IsOk() ? long(custom.Red() | custom.Green() << 8 | custom.Blue() << 16) : 0xFFFFFFL;
        config->Write(SettingsKey::CustomColour(i).name, packed);
    }
    return chosen.GetColour();
}
