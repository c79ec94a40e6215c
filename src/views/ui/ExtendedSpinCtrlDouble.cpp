// The control panel's entries: spin controls that mark the operator's edits.
#include "views/ui/ExtendedSpinCtrlDouble.h"

ExtendedSpinCtrlDouble::ExtendedSpinCtrlDouble(wxWindow* parent, wxWindowID id, const wxString& value,
                                               const wxPoint& pos, const wxSize& size, long style, double min,
                                               double max, double initial, double inc, const wxString& name)
    : wxSpinCtrlDouble(parent, id, value, pos, size, style, min, max, initial, inc, name)
{
    SetDigits(3);
    // The digits widen the entry: the size measured at creation is stale,
    // and a control laid out at it would be squeezed below the toolkit's
    // own minimum.
    InvalidateBestSize();
    Bind(wxEVT_SPINCTRLDOUBLE, &ExtendedSpinCtrlDouble::OnValueChanged, this);
}

void ExtendedSpinCtrlDouble::ClearModified()
{
    if (!modified)
        return;
    modified = false;
    wxFont font = GetFont();
    font.SetStyle(wxFONTSTYLE_NORMAL);
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    font.SetUnderlined(false);
    font.SetStrikethrough(false);
    SetFont(font);
}

void ExtendedSpinCtrlDouble::OnValueChanged(wxSpinDoubleEvent& event)
{
    modified = true;
    SetFont(GetFont().Bold());
    event.Skip();
}
