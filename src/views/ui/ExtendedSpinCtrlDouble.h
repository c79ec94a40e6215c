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
    // A longer range or more decimals need a wider control: the toolkit draws
    // it no narrower than its longest number. Widens the minimum width to that
    // and never narrows it, so an entry does not jump as its values change.
    // Returns whether it widened: the window holding it needs a new layout.
    bool WidenToFit();

protected:
    // Wide enough for the bold look as well: a layout made before the mark
    // still gives the toolkit the width it needs to draw the marked control.
    wxSize DoGetBestSize() const override;

private:
    void OnValueChanged(wxSpinDoubleEvent& event);
    int BoldRoom() const;

    bool modified = false;
};
