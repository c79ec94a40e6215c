#pragma once

#include <wx/string.h>

#include <vector>

// One line of a rule-based report: a label and its value. The report window
// sets the value apart from the label (bold red), so that the verdicts stand
// out when the engineer scans the list.
struct ReportLine
{
    wxString label;
    wxString value;

    bool operator==(const ReportLine&) const = default;
};

using ReportLines = std::vector<ReportLine>;

// What one report window shows: its title and either the lines or, when
// there is nothing to judge (no loop selected), a plain message instead.
struct ReportContent
{
    wxString title;
    ReportLines lines;
    wxString message;
};
