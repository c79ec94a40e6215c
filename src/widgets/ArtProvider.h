#pragma once

#include <wx/artprov.h>

#include <map>
#include <string_view>

// The program's own icons, served by text identifiers ("ART_GEAR") through
// the toolkit's art providers. Start-up pushes one on top of the toolkit's
// providers; identifiers it does not hold (the toolkit's own "wxART_...")
// find nothing here and go on to the next provider. Every icon is an SVG
// drawn at the size asked for. GUI thread only.
class ArtProvider : public wxArtProvider
{
public:
    ArtProvider();
    ~ArtProvider() override = default;

    struct Entry
    {
        std::string_view svg;
        wxSize defaultSize; // wxDefaultSize when the icon has none
    };
    const std::map<wxString, Entry>& GetEntries() const { return entries_; }

protected:
    wxBitmap CreateBitmap(const wxArtID& id, const wxArtClient& client, const wxSize& size) override;
    wxBitmapBundle CreateBitmapBundle(const wxArtID& id, const wxArtClient& client, const wxSize& size) override;

private:
    std::map<wxString, Entry> entries_;
};
