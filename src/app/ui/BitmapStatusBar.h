#pragma once

#include <wx/statusbr.h>

#include <map>

class wxStaticBitmap;

// The main frame's status bar, which can show an icon centred in a field
// (the status lamp). GUI thread only.
class BitmapStatusBar : public wxStatusBar
{
public:
    BitmapStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name);
    ~BitmapStatusBar() override;

    // Shows the icon of an art identifier in the field; false, changing
    // nothing, when there is no such field or no such icon.
    bool SetStatusBitmap(int field, const wxString& artId);
    // The icon control of a field, null before the first icon.
    wxStaticBitmap* GetStatusBitmap(int field) const;

    // Keeps every icon centred in its field.
    void OnSize(wxSizeEvent& event);

private:
    void Centre(int field, wxStaticBitmap* bitmap);

    std::map<int, wxStaticBitmap*> bitmaps_;
};
