#pragma once

#include <wx/statusbr.h>

#include <map>

class wxGenericStaticBitmap;

// The main frame's status bar: a status bar that can also show an icon of
// the program's art providers centred in a field (the status lamp). The icon
// is the toolkit's generic bitmap control, which paints itself: the native
// one, inside the bar, is not redrawn when its image changes. GUI thread only.
class BitmapStatusBar : public wxStatusBar
{
public:
    BitmapStatusBar(wxWindow* parent, wxWindowID id = wxID_ANY, long style = wxSTB_DEFAULT_STYLE,
                    const wxString& name = wxStatusBarNameStr);
    ~BitmapStatusBar() override;

    // Shows the icon of `art` (client "wxART_OTHER_C", default size) centred
    // in the field. False, and nothing changed, when there is no such field
    // or no such icon. The first call for a field makes its bitmap control;
    // later calls only replace the image.
    bool SetStatusBitmap(int field, const wxString& art);
    // The bitmap control of a field; null before the field's first icon.
    wxGenericStaticBitmap* GetStatusBitmap(int field) const;

private:
    void OnSize(wxSizeEvent& event);
    void Centre(int field, wxGenericStaticBitmap* control);

    std::map<int, wxGenericStaticBitmap*> bitmaps_;
};
