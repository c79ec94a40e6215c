#pragma once

#include <wx/statusbr.h>

#include <map>

class wxGenericStaticBitmap;

// The main frame's status bar, which can show an icon centred in a field
// (the status lamp). The icon is the toolkit's generic bitmap control, which
// paints itself: the native one, inside the bar, is not redrawn when its
// image changes. GUI thread only.
class BitmapStatusBar : public wxStatusBar
{
public:
    BitmapStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name);
    ~BitmapStatusBar() override;

    // Shows the icon of an art identifier in the field; false, changing
    // nothing, when there is no such field or no such icon.
    bool SetStatusBitmap(int field, const wxString& artId);
    // The icon control of a field, null before the first icon.
    wxGenericStaticBitmap* GetStatusBitmap(int field) const;

    // Keeps every icon centred in its field.
    void OnSize(wxSizeEvent& event);

private:
    void Centre(int field, wxGenericStaticBitmap* bitmap);

    std::map<int, wxGenericStaticBitmap*> bitmaps_;
};
