// The trend window's context menu: title, trace and colour edits, clear,
// pause and resume, and the picture saved as an image or SVG file.
#include "plot/plotDynamicWindow.h"

#include <wx/artprov.h>
#include <wx/colordlg.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <optional>

namespace {

// One identifier per menu entry, allocated once for the whole program.
const int idChangeTitle = wxNewId();
const int idChangeTitleFont = wxNewId();
const int idChangeTitleColour = wxNewId();
const int idChangeName = wxNewId();
const int idChangeTraceColour = wxNewId();
const int idToggleVisible = wxNewId();
const int idDeleteTrace = wxNewId();
const int idBackgroundColour = wxNewId();
const int idForegroundColour = wxNewId();
const int idAddTrace = wxNewId();
const int idClear = wxNewId();
const int idTogglePause = wxNewId();
const int idSaveImage = wxNewId();

// Shared by Art and the colour swatches, so that the icons of a menu have one size.
const wxSize menuIconSize(16, 16);

// Adds one entry, with an icon when the bitmap is valid. The bitmap is set before the item joins
// the menu, because some ports ignore one set afterwards. From then on the menu owns the item and
// deletes it.
void Append(wxMenu& menu, int id, const wxString& label, const wxBitmap& bitmap = wxNullBitmap)
{
    auto* item = new wxMenuItem(&menu, id, label);
    if (bitmap.IsOk())
        item->SetBitmap(bitmap);
    menu.Append(item);
}

// The toolkit's icons and the program's own ("ART_PAUSE", drawn from the SVG
// images it keeps; none before its art provider is installed).
wxBitmap Art(const wxArtID& id)
{
    return wxArtProvider::GetBitmap(id, wxART_MENU, menuIconSize);
}

// Two unset colours count as equal, a set and an unset one as different. The channels are read
// only when both are set, as an unset colour has none. Alpha counts too: the same red with alpha
// 255 and with 128 is a change.
bool SameColour(const wxColour& a, const wxColour& b)
{
    return a.IsOk() == b.IsOk()
        && (!a.IsOk()
            || (a.Red() == b.Red() && a.Green() == b.Green() && a.Blue() == b.Blue() && a.Alpha() == b.Alpha()));
}

// The text entered in a text entry dialog; none when it was cancelled.
std::optional<wxString> AskText(wxWindow* parent, const wxString& message, const wxString& caption,
                                const wxString& initial)
{
    wxTextEntryDialog dialog(parent, message, caption, initial, wxOK | wxCANCEL | wxCENTRE);
    // No value means cancelled, whereas OK on an empty field gives an empty string. Callers rely
    // on the difference: OnChangeTitle accepts the empty string, OnAddTrace turns it down.
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetValue();
}

} // namespace

// A popup menu sends its commands to the window that shows it, so the handlers are bound on this
// window. A new entry in BuildContextMenu needs its own identifier and a line here, or choosing it
// reaches no handler of this class.
void plotDynamicWindow::BindMenu()
{
    Bind(wxEVT_MENU, &plotDynamicWindow::OnChangeTitle, this, idChangeTitle);
    Bind(wxEVT_MENU, &plotDynamicWindow::OnChangeTitleFont, this, idChangeTitleFont);
    Bind(wxEVT_MENU, &plotDynamicWindow::OnChangeTitleColour, this, idChangeTitleColour);
    Bind(wxEVT_MENU, &plotDynamicWindow::OnChangeName, this, idChangeName);
    Bind(wxEVT_MENU, &plotDynamicWindow::OnChangeTraceColour, this, idChangeTraceColour);
    Bind(wxEVT_MENU, &plotDynamicWindow::OnToggleVisible, this, idToggleVisible);
    Bind(wxEVT_MENU, &plotDynamicWindow::OnDeleteTrace, this, idDeleteTrace);
    Bind(wxEVT_MENU, &plotDynamicWindow::OnBackgroundColour, this, idBackgroundColour);
    Bind(wxEVT_MENU, &plotDynamicWindow::OnForegroundColour, this, idForegroundColour);
    Bind(wxEVT_MENU, &plotDynamicWindow::OnAddTrace, this, idAddTrace);
    Bind(wxEVT_MENU, &plotDynamicWindow::OnClear, this, idClear);
    Bind(wxEVT_MENU, &plotDynamicWindow::OnTogglePause, this, idTogglePause);
    Bind(wxEVT_MENU, &plotDynamicWindow::OnSaveImage, this, idSaveImage);
}

// Picks the entries by testing the point against titleBox_ and the legend boxes, which the last
// render stored, so the point must be in the same pixel coordinates. The title has its own
// entries; elsewhere a hit on a legend name gives the entries of that trace, and a miss gives
// colours and Add trace. menuFlags_ switches whole groups off. As a side effect menuTrace_ is set
// for the trace handlers that run after the choice.
std::unique_ptr<wxMenu> plotDynamicWindow::BuildContextMenu(const wxPoint& at)
{
    auto menu = std::make_unique<wxMenu>();
    if (titleBox_.Contains(at)) {
        if (menuFlags_ & menuTitle) {
            Append(*menu, idChangeTitle, _("Change title..."), Art(wxART_EDIT));
            Append(*menu, idChangeTitleFont, _("Change font..."));
            Append(*menu, idChangeTitleColour, _("Change colour..."),
                   MakeColourBitmap(GetTitleColour(), menuIconSize.x, menuIconSize.y));
        }
    } else {
        // Forgets the trace of an earlier menu, so that a click beside the legend is not taken for
        // one on that trace.
        menuTrace_ = nullptr;
        if (menuFlags_ & menuTraces)
            for (const auto& trace : traces_)
                if (trace->legendBox.Contains(at)) {
                    // The first match wins. The pointer is borrowed from traces_, which keeps the
                    // ownership, so the handlers ask HasTrace before they use it.
                    menuTrace_ = trace.get();
                    break;
                }
        if (menuTrace_) {
            Append(*menu, idChangeName, _("Change name..."), Art(wxART_EDIT));
            Append(*menu, idChangeTraceColour, _("Change colour..."),
                   MakeColourBitmap(menuTrace_->colour, menuIconSize.x, menuIconSize.y));
            Append(*menu, idToggleVisible, menuTrace_->visible ? _("Make invisible") : _("Make visible"),
                   Art(wxART_TICK_MARK));
            menu->AppendSeparator();
            Append(*menu, idDeleteTrace, _("Delete trace"), Art(wxART_MINUS));
        } else {
            if (menuFlags_ & menuColours) {
                Append(*menu, idBackgroundColour, _("Change background colour..."),
                       MakeColourBitmap(GetBackgroundColour(), menuIconSize.x, menuIconSize.y));
                Append(*menu, idForegroundColour, _("Change foreground colour..."),
                       MakeColourBitmap(GetForegroundColour(), menuIconSize.x, menuIconSize.y));
            }
            if ((menuFlags_ & menuTraces) && (menuFlags_ & menuColours))
                menu->AppendSeparator();
            if (menuFlags_ & menuTraces)
                Append(*menu, idAddTrace, _("Add trace..."), Art(wxART_PLUS));
        }
        if (menuFlags_ & menuClear)
            Append(*menu, idClear, _("Clear"), Art(wxART_CUT));
        // Label and icon name what a click will do, not the present state: a paused window offers
        // Resume.
        if (menuFlags_ & menuPause)
            Append(*menu, idTogglePause, paused_ ? _("Resume") : _("Pause"),
                   Art(paused_ ? "ART_PLAY" : "ART_PAUSE"));
        Append(*menu, idSaveImage, _("Save image..."), Art(wxART_FILE_SAVE));
    }
    // Only a click on the title without the menuTitle flag gets here with an empty menu, since the
    // other branch always adds Save image.
    if (menu->GetMenuItemCount() == 0)
        return nullptr;
    return menu;
}

void plotDynamicWindow::PresentMenu(wxMenu& menu, const wxPoint& at)
{
    PopupMenu(&menu, at);
}

std::optional<wxColour> plotDynamicWindow::ChooseColour(const wxColour& current)
{
    wxColourData data;
    data.SetColour(current);
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetColourData().GetColour();
}

wxString plotDynamicWindow::ChooseImageFile()
{
    // The filter alternates descriptions and patterns, parted by bars. GetImageExtWildcard returns
    // its bracketed list, a bar and the patterns in one string, so only a space goes before it.
    const wxString filter = _("All known image formats") + " " + wxImage::GetImageExtWildcard() + "|"
        + _("Scalable Vector Graphics (*.svg)|*.svg") + "|" + _("All files (*.*)|*.*");
    wxFileDialog dialog(this, _("Save to file"), wxString(), wxString(), filter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

wxBitmap plotDynamicWindow::MakeColourBitmap(const wxColour& colour, int width, int height)
{
    wxBitmap bitmap(width, height);
    wxMemoryDC dc(bitmap);
    if (dc.IsOk()) {
        dc.SetBrush(wxBrush(colour.IsOk() ? colour : *wxWHITE));
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawRectangle(0, 0, width, height);
    }
    // The bitmap has to leave the DC before it is handed out, as one that is still selected can't
    // be selected into another DC or reliably drawn.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// Returns early when the dialog was cancelled or the text is the same, so that NotifyChanged
// reports real changes only. An empty title is accepted and leaves the picture without one.
void plotDynamicWindow::OnChangeTitle(wxCommandEvent&)
{
    const auto title = AskText(this, _("Enter the new title"), _("Change title"), GetTitle());
    if (!title || *title == GetTitle())
        return;
    SetTitle(*title);
    Refresh();
    NotifyChanged();
}

void plotDynamicWindow::OnChangeTitleFont(wxCommandEvent&)
{
    wxFontData data;
    data.SetInitialFont(GetTitleFont());
    wxFontDialog dialog(this, data);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxFont font = dialog.GetFontData().GetChosenFont();
    if (!font.IsOk() || font == GetTitleFont())
        return;
    SetTitleFont(font);
    Refresh();
    NotifyChanged();
}

void plotDynamicWindow::OnChangeTitleColour(wxCommandEvent&)
{
    const auto colour = ChooseColour(GetTitleColour());
    if (!colour || SameColour(*colour, GetTitleColour()))
        return;
    SetTitleColour(*colour);
    Refresh();
    NotifyChanged();
}

void plotDynamicWindow::OnChangeName(wxCommandEvent&)
{
    if (!HasTrace(menuTrace_))
        return;
    const auto name = AskText(this, _("Enter the new name"), _("Change name"), menuTrace_->name);
    // The trace may have gone while the dialog was open.
    if (!name || !HasTrace(menuTrace_) || *name == menuTrace_->name)
        return;
    menuTrace_->name = *name;
    Refresh();
    NotifyChanged();
}

void plotDynamicWindow::OnChangeTraceColour(wxCommandEvent&)
{
    if (!HasTrace(menuTrace_))
        return;
    const auto colour = ChooseColour(menuTrace_->colour);
    // HasTrace is asked again after the modal dialog and before the comparison, because the
    // comparison already reads through the pointer.
    if (!colour || !HasTrace(menuTrace_) || SameColour(*colour, menuTrace_->colour))
        return;
    menuTrace_->colour = *colour;
    Refresh();
    NotifyChanged();
}

// A hidden trace keeps its legend name, which DrawLegend strikes through, so the same menu can
// show it again.
void plotDynamicWindow::OnToggleVisible(wxCommandEvent&)
{
    if (!HasTrace(menuTrace_))
        return;
    menuTrace_->visible = !menuTrace_->visible;
    Refresh();
    NotifyChanged();
}

void plotDynamicWindow::OnDeleteTrace(wxCommandEvent&)
{
    if (HasTrace(menuTrace_))
        RemoveTrace(menuTrace_);
    Refresh();
    NotifyChanged();
}

// The setter's own result takes the place of the SameColour test in the title and trace handlers:
// false means no redraw and no notification.
void plotDynamicWindow::OnBackgroundColour(wxCommandEvent&)
{
    const auto colour = ChooseColour(GetBackgroundColour());
    if (!colour || !SetBackgroundColour(*colour))
        return;
    Refresh();
    NotifyChanged();
}

void plotDynamicWindow::OnForegroundColour(wxCommandEvent&)
{
    const auto colour = ChooseColour(GetForegroundColour());
    if (!colour || !SetForegroundColour(*colour))
        return;
    Refresh();
    NotifyChanged();
}

void plotDynamicWindow::OnAddTrace(wxCommandEvent&)
{
    const auto name = AskText(this, _("Enter the name of the new trace"), _("New trace"), _("New"));
    // A name without text would get a legend box of no width, which no click could hit to rename
    // or delete the trace.
    if (!name || name->empty())
        return;
    AddTrace(*name, wxString(), wxNullColour, true, -1.0, 1.0, wxString(), wxString());
    Refresh();
    NotifyChanged();
}

void plotDynamicWindow::OnClear(wxCommandEvent&)
{
    for (const auto& trace : traces_)
        trace->Clear();
    Fit();
}

void plotDynamicWindow::OnTogglePause(wxCommandEvent&)
{
    TogglePause();
}

void plotDynamicWindow::OnSaveImage(wxCommandEvent&)
{
    SaveImageDialog();
}

void plotDynamicWindow::SaveImageDialog()
{
    const wxString path = ChooseImageFile();
    if (path.empty())
        return;
    bool saved;
    // The ending of the path picks the writer: SVG goes to SaveSvg, anything else is made from the
    // window's bitmap.
    if (path.EndsWith("svg")) {
        saved = SaveSvg(path, -1, -1, 0.0);
    } else {
        wxLogNull quiet; // one message box below says it all
        wxImage image = GetBitmap().ConvertToImage();
        // Without its alpha channel the picture is written fully opaque.
        if (image.IsOk() && image.HasAlpha())
            image.ClearAlpha();
        // SaveFile takes the format from the file extension and fails when no handler is known for
        // it, which ends in the message below like any other failure.
        saved = image.IsOk() && image.SaveFile(path);
    }
    if (!saved)
        wxMessageBox(_("There was a problem saving the image"), _("Save error"), wxOK | wxICON_ERROR, this);
}
