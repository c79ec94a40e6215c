#pragma once

#include "views/ReportContent.h"

#include <ostream>

// Report lines in failure messages, tabs made visible.
inline void PrintTo(const ReportLine& line, std::ostream* out)
{
    wxString label = line.label;
    label.Replace("\t", "\\t");
    *out << "{\"" << label.utf8_string() << "\", \"" << line.value.utf8_string() << "\"}";
}

// The value of the first line with that label, or "(absent)".
inline std::string ValueOf(const ReportLines& lines, const wxString& label)
{
    for (const ReportLine& line : lines)
    {
        if (line.label == label)
            return line.value.utf8_string();
    }
    return "(absent)";
}
