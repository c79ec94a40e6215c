/*
 * Turns the numbers kept by a signal box into its names, its SignalIndex, its text and its tool
 * tip. A signal number is a position in the name list, so the list's order has to agree with the
 * switch in SignalIndexOfBox.
 */
#include "plant/SignalBoxes.h"

#include <wx/intl.h>
#include <wx/numformatter.h>

const std::vector<wxString>& SignalRoleNames()
{
    static const std::vector<wxString> names{"PV", "SP", "CV", "EXT1", "EXT2", "EXT3", "EXT4", "EXT5"};
    return names;
}

wxString SignalRoleName(int signalNumber)
{
    const auto& names = SignalRoleNames();
    if (signalNumber < 0 || signalNumber >= static_cast<int>(names.size()))
        return wxString::Format("?%i", signalNumber);
    return names[static_cast<std::size_t>(signalNumber)];
}

int SignalIndexOfBox(int signalNumber)
{
    // SignalIndex: 0 PV_In, 1 SP_In, 2 CV_In, 3 CV_Out, 4..8 Ext1_In..Ext5_In.
    switch (signalNumber)
    {
    case 0:
    case 1:
    case 2:
        return signalNumber;
    case 3:
    case 4:
    case 5:
    case 6:
        // Steps over 3, CV_Out: signal number 3 (EXT1) becomes 4, Ext1_In.
        return signalNumber + 1;
    default:
        // EXT5 (7) ends here, as does any number without a name.
        return 8;
    }
}

wxString SignalBoxText(double value, const wxString& units)
{
    wxString text = wxNumberFormatter::ToString(value, 2, wxNumberFormatter::Style_None);
    if (!units.empty())
        text << ' ' << units;
    return text;
}

wxString SignalBoxToolTip(int loop, int signalNumber)
{
    return wxString::Format(_("Loop: %i\nSignal: %s"), loop, SignalRoleName(signalNumber));
}
