#pragma once

#include <wx/statbmp.h>
#include <wx/statusbr.h>

#include <map>

// The main frame's status bar: a status bar that can also show an icon of
// the program's art providers centred in a field (the status lamp).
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
    wxStaticBitmap* GetStatusBitmap(int field) const;

private:
    void OnSize(wxSizeEvent& event);
    void Centre(int field, wxStaticBitmap* control);

    std::map<int, wxStaticBitmap*> bitmaps_;
};
