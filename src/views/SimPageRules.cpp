// Which simulator-page rows make which change flag, and the page's loop name.
#include "views/SimPageRules.h"

#include "simulator/SimLoopConfig.h"

#include <wx/translation.h>

#include <algorithm>

// Names the simulator page's rows whose edits matter and reduces their modified marks to two
// flags, one for the simulated process and one for its PID controller. SetSimChangeFlags walks the
// two name lists, so a row missing from both raises neither flag. Each list is built on first use
// and then shared by reference.
const std::vector<wxString>& SimSetupRowNames()
{
    static const std::vector<wxString> rows = [] {
        std::vector<wxString> names{"description", "updaterate", "processtype", "noise", "QVLCVMIN", "QVLCVMAX",
                                    "caseid",      "gain",       "deadtime",    "timeconstant", "naturalfrequency",
                                    "dampingfactor"};
        // Twelve main names plus five channels of six make 42 rows, running from "ext1.enabled" to
        // "ext5.dampingfactor".
        for (int channel = 1; channel <= 5; ++channel)
            for (const char* child : {"enabled", "gain", "deadtime", "timeconstant", "naturalfrequency",
                                      "dampingfactor"})
                names.push_back(wxString::Format("ext%d.%s", channel, child));
        return names;
    }();
    return rows;
}

const std::vector<wxString>& SimPidRowNames()
{
    static const std::vector<wxString> rows{"pidupdaterate", "proportional", "integral", "derivative"};
    return rows;
}

void SetSimChangeFlags(SimLoopSettings& settings, const std::function<bool(const wxString& row)>& modified)
{
    // Both flags are overwritten, so a flag left true earlier is cleared when no row is modified.
    // The search stops at the first modified row, so `modified` may not be asked about the rest.
    settings.setupChanged = std::any_of(SimSetupRowNames().begin(), SimSetupRowNames().end(), modified);
    settings.pidChanged = std::any_of(SimPidRowNames().begin(), SimPidRowNames().end(), modified);
}

wxString SimBranchText(int loopNumber, bool simulated)
{
    if (simulated)
        return wxString::Format("Loop%d", loopNumber);
    return wxString::Format(_("no simulated loop for loop %d"), loopNumber);
}
