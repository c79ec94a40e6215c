#pragma once

#include <wx/artprov.h>
#include <wx/menu.h>

// Appends a context-menu entry with its art-provider picture.
inline wxMenuItem* AppendEntry(wxMenu& menu, int id, const wxString& label, const wxArtID& art)
{
    auto* item = new wxMenuItem(&menu, id, label);
    item->SetBitmap(wxArtProvider::GetBitmapBundle(art, wxART_MENU));
    return menu.Append(item);
}
