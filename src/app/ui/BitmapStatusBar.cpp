/*
 * Shows pictures in the fields of a status bar, with one bitmap control per field kept in a map by
 * field number. The first picture for a field creates its control, and later ones replace the
 * image in it. The controls are children of the bar, which deletes them, and they are centred
 * again whenever the bar changes size.
 */
#include "app/ui/BitmapStatusBar.h"

#include <wx/artprov.h>
#include <wx/log.h>
#include <wx/generic/statbmpg.h>

BitmapStatusBar::BitmapStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name)
{
}

BitmapStatusBar::~BitmapStatusBar()
{
    wxLogDebug("Destructor BitmapStatusBar");
}

bool BitmapStatusBar::SetStatusBitmap(int field, const wxString& artId)
{
    wxRect rect;
    if (field < 0 || field >= GetFieldsCount() || !GetFieldRect(field, rect))
        return false;
    const wxBitmap image = wxArtProvider::GetBitmap(artId, wxART_OTHER);
    // Checked before the map is touched, so an unknown icon leaves the field's present picture in
    // place.
    if (!image.IsOk())
        return false;
    auto found = bitmaps_.find(field);
    if (found != bitmaps_.end())
    {
        found->second->SetBitmap(image);
        // The bar draws its children with its own fields: repaint the field.
        RefreshRect(rect);
        return true;
    }
    auto* bitmap = new wxGenericStaticBitmap(this, wxID_ANY, image, wxDefaultPosition, wxDefaultSize, 0, "staticBitmap");
    bitmaps_[field] = bitmap;
    Centre(field, bitmap);
    return true;
}

wxGenericStaticBitmap* BitmapStatusBar::GetStatusBitmap(int field) const
{
    auto found = bitmaps_.find(field);
    return found == bitmaps_.end() ? nullptr : found->second;
}

void BitmapStatusBar::OnSize(wxSizeEvent& event)
{
    for (const auto& [field, bitmap] : bitmaps_)
        Centre(field, bitmap);
    // The bar's own size handling must still run.
    event.Skip();
}

void BitmapStatusBar::Centre(int field, wxGenericStaticBitmap* bitmap)
{
    wxRect rect;
    if (!GetFieldRect(field, rect))
        return;
    const wxSize size = bitmap->GetSize();
    // A 16 pixel wide picture in a field at x 100, 40 wide, lands at 100 + (40 - 16) / 2 = 112. A
    // picture larger than its field gets a negative offset and sticks out on both sides.
    bitmap->Move(rect.x + (rect.width - size.x) / 2, rect.y + (rect.height - size.y) / 2);
}
