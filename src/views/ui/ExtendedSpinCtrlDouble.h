#pragma once

#include <wx/spinctrl.h>

// A spin control for doubles that remembers whether the operator changed it:
// an operator's change marks it and shows it bold until the mark is cleared.
// Values the program puts in send no event and leave the mark alone, so a
// bold entry is one the operator changed since the mark was last cleared.
class ExtendedSpinCtrlDouble : public wxSpinCtrlDouble
{
public:
    ExtendedSpinCtrlDouble(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                           const wxSize& size, long style, double min, double max, double initial, double inc,
                           const wxString& name);

    bool IsModified() const { return modified; }
    // Clears the mark and gives the control its normal font again.
    void ClearModified();

protected:
    // Wide enough for the bold look as well: a layout made before the mark
    // still gives the toolkit the width it needs to draw the marked control.
    wxSize DoGetBestSize() const override;

private:
    void OnValueChanged(wxSpinDoubleEvent& event);
    int BoldRoom() const;

    bool modified = false;
};
