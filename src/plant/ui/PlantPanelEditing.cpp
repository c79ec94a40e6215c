// The diagram's own context menu: signal boxes and texts added, the
// background picture loaded, saved or removed.
#include "plant/ui/PlantPanel.h"

#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"
#include "plant/ui/DraggableItems.h"
#include "plant/ui/MenuEntries.h"
#include "widgets/WindowGeometry.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/textdlg.h>

namespace
{

// The ids tie each menu entry to its handler in BindEditingCommands, so a new command needs an id,
// a Bind call and an entry in OnContextMenu.
const int idAddSignal = wxNewId();
const int idAddText = wxNewId();
const int idLoadImage = wxNewId();
const int idSaveImage = wxNewId();
const int idRemoveImage = wxNewId();

wxString ImageWildcard()
{
    return _("Known image formats") + " " + wxImage::GetImageExtWildcard();
}

} // namespace

void PlantPanel::BindEditingCommands()
{
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnAddSignal(); }, idAddSignal);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnAddText(); }, idAddText);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnLoadImage(); }, idLoadImage);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnSaveImage(); }, idSaveImage);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnRemoveImage(); }, idRemoveImage);
}

void PlantPanel::OnContextMenu(wxMouseEvent& event)
{
    // Kept before the menu opens, because OnAddSignal and OnAddText place their item there. It is
    // a window position, as child windows need, so no scroll offset is added.
    menuPoint_ = event.GetPosition();
    const bool hasPicture = background_.IsOk();
    wxMenu menu;
    AppendEntry(menu, idAddSignal, _("Add signal"), wxART_PLUS);
    AppendEntry(menu, idAddText, _("Add text"), wxART_PLUS);
    menu.AppendSeparator();
    AppendEntry(menu, idLoadImage, hasPicture ? _("Change image") : _("Add image"), wxART_FILE_OPEN);
    AppendEntry(menu, idSaveImage, _("Save image"), wxART_FILE_SAVE_AS)->Enable(hasPicture);
    menu.AppendSeparator();
    AppendEntry(menu, idRemoveImage, _("Remove image"), wxART_DELETE)->Enable(hasPicture);
    PresentMenu(*this, menu);
    event.Skip();
}

void PlantPanel::OnAddSignal()
{
    // The panel owns its child windows, so the pointer need not be kept. A new box starts on loop
    // 1 and signal index 0, and the user changes both from its own menu.
    new DraggableSignal(this, wxID_ANY, 1, 0, menuPoint_, FromDIP(wxSize(80, 20)));
    UpdateVirtualSize();
    NotifyModified();
}

void PlantPanel::OnAddText()
{
    wxTextEntryDialog dialog(this, _("Input new text"), _("Input Text"), _("New text"), wxOK | wxCANCEL | wxCENTRE);
    if (dialog.ShowModal() != wxID_OK)
        return;
    new DraggableText(this, wxID_ANY, dialog.GetValue(), menuPoint_);
    UpdateVirtualSize();
    NotifyModified();
}

// An empty path means cancelled, and callers must test for it. Being virtual, the chooser can be
// replaced without touching OnLoadImage.
wxString PlantPanel::ChooseImageToLoad()
{
    wxFileDialog dialog(this, _("Load image from file"), wxString(), wxString(), ImageWildcard(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_PREVIEW);
    KeepWithinWorkArea(dialog);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

wxString PlantPanel::ChooseImageToSave(const wxString& folder)
{
    wxFileDialog dialog(this, _("Save image to file"), folder, wxString(), ImageWildcard(),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    KeepWithinWorkArea(dialog);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

void PlantPanel::OnLoadImage()
{
    const wxString path = ChooseImageToLoad();
    if (path.empty())
        return;
    // The file is read into a local bitmap, so the panel's picture is replaced only after loading
    // has succeeded.
    wxBitmap picture;
    {
        // An unreadable file leaves the old picture; nothing to tell the user.
        wxLogNull quiet;
        if (!picture.LoadFile(path, wxBITMAP_TYPE_ANY) || !picture.IsOk())
            return;
    }
    SetBackgroundBitmap(picture, true);
}

void PlantPanel::OnSaveImage()
{
    // The menu entry is disabled without a picture, but this method is public and can be called
    // directly.
    if (!background_.IsOk())
        return;
    ConfigManager* config = AppContext::Get()->GetConfig();
    const wxString path = ChooseImageToSave(ReadSetting(*config, SettingsKey::ImgPath));
    if (path.empty())
        return;
    // Only the folder is remembered, as the next dialog's starting point: for /plans/tank.png that
    // is /plans. Cancelling leaves the setting as it was.
    config->Write(SettingsKey::ImgPath.name, wxFileName(path).GetPath());
    wxImage image = background_.ConvertToImage();
    // Transparency is dropped and the colour values are kept, so the saved file is fully opaque.
    if (image.HasAlpha())
        image.ClearAlpha();
    // The file format follows from the extension, so a name ending in .png is written as PNG.
    image.SaveFile(path);
}

void PlantPanel::OnRemoveImage()
{
    // An invalid bitmap also returns the fill colour to light grey and lets the scrollable area
    // shrink to the parent's size and the items.
    SetBackgroundBitmap(wxNullBitmap, true);
    UpdateVirtualSize();
    NotifyModified();
}
