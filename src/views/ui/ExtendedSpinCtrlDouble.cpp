// The control panel's entries: spin controls that mark the operator's edits.
#include "views/ui/ExtendedSpinCtrlDouble.h"

#include <algorithm>
#include <cmath>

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

wxSize ExtendedSpinCtrlDouble::DoGetBestSize() const
{
    wxSize best = wxSpinCtrlDouble::DoGetBestSize();
    best.x += BoldRoom();
    return best;
}

// The toolkit draws its spin control no narrower than room for as many
// characters as the longest number of the range has, each as wide as a digit
// of the control's font rounded up to whole pixels. Bold digits are wider. The
// toolkit takes in a new font only as it next lays the window out, too late
// to ask it, so the extra width is measured here from the two fonts.
int ExtendedSpinCtrlDouble::BoldRoom() const
{
    const wxFont normal = GetFont().GetBaseFont();
    const wxFont bold = normal.Bold();
    const wxString digits = "0123456789";
    int normalWidth = 0;
    int boldWidth = 0;
    GetTextExtent(digits, &normalWidth, nullptr, nullptr, nullptr, &normal);
    GetTextExtent(digits, &boldWidth, nullptr, nullptr, nullptr, &bold);
    // The measured widths are whole pixels: a tenth of one per digit may be
    // lost to their rounding.
    const int perCharacter = static_cast<int>(std::ceil((boldWidth - normalWidth) / 10.0 + 0.1));
    const auto length = [this](double bound) { return wxString::Format("%.*f", GetDigits(), bound).length(); };
    return static_cast<int>(std::max(length(GetMin()), length(GetMax()))) * std::max(perCharacter, 0);
}

bool ExtendedSpinCtrlDouble::WidenToFit()
{
    InvalidateBestSize();
    const int needed = GetBestSize().x;
    if (needed <= GetMinSize().x)
        return false;
    SetMinSize(wxSize(needed, -1));
    return true;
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
