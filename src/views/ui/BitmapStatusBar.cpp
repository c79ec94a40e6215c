// A status bar with icons centred in its fields.
#include "views/ui/BitmapStatusBar.h"

#include <wx/artprov.h>
#include <wx/generic/statbmpg.h>
#include <wx/log.h>

// Keeps at most one icon control for each status field, in a map keyed by field index. Setting an
// icon either makes and centres the field's control or swaps the image of the one already there.
// The size handler centres them all again, because a status bar does not lay out its child
// windows. The controls are children of the bar, which destroys them, so the map's pointers are
// never deleted here.
BitmapStatusBar::BitmapStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name)
{
    Bind(wxEVT_SIZE, &BitmapStatusBar::OnSize, this);
}

BitmapStatusBar::~BitmapStatusBar()
{
    wxLogDebug("Destructor BitmapStatusBar");
}

bool BitmapStatusBar::SetStatusBitmap(int field, const wxString& art)
{
    wxRect rect;
    if (field < 0 || field >= GetFieldsCount() || !GetFieldRect(field, rect))
        return false;
    const wxBitmap bitmap = wxArtProvider::GetBitmap(art, wxART_OTHER);
    if (!bitmap.IsOk())
        return false;
    const auto found = bitmaps_.find(field);
    if (found != bitmaps_.end())
    {
        found->second->SetBitmap(bitmap);
        // The bar draws its children with its own fields: repaint the field.
        RefreshRect(rect);
        return true;
    }
    auto* control = new wxGenericStaticBitmap(this, wxID_ANY, bitmap, wxDefaultPosition, wxDefaultSize, 0,
                                              "staticBitmap");
    bitmaps_[field] = control;
    Centre(field, control);
    return true;
}

wxGenericStaticBitmap* BitmapStatusBar::GetStatusBitmap(int field) const
{
    const auto found = bitmaps_.find(field);
    return found == bitmaps_.end() ? nullptr : found->second;
}

void BitmapStatusBar::OnSize(wxSizeEvent& event)
{
    for (const auto& [field, control] : bitmaps_)
        Centre(field, control);
    // Skip lets the base status bar handle the resize as well.
    event.Skip();
}

void BitmapStatusBar::Centre(int field, wxGenericStaticBitmap* control)
{
    wxRect rect;
    if (!GetFieldRect(field, rect))
        return;
    const wxSize size = control->GetSize();
    // A field at x 100, 40 wide, with a 16 wide icon puts it at 100 + 24 / 2 = 112.
    control->Move(rect.x + (rect.width - size.x) / 2, rect.y + (rect.height - size.y) / 2);
}
