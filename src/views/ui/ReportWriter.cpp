// The common look of the report lines in the report window.
#include "views/ui/ReportWriter.h"

#include <wx/dcclient.h>
#include <wx/regex.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/settings.h>

#include <algorithm>

namespace
{
// Room between the widest label and the values, and around the text for the
// control's margins and its scroll bar.
constexpr int columnGap = 12;
constexpr int textMargins = 40;

// Turns "Gain:\t\t\t" into "Gain:\t"; a label without tabs comes back unchanged. The expression is
// compiled once and kept for later calls.
wxString OneTab(const wxString& label)
{
    static const wxRegEx tabs("\t+");
    wxString collapsed = label;
    tabs.ReplaceAll(&collapsed, "\t");
    return collapsed;
}

// Both are in pixels and may come from different lines.
struct Widths
{
    int label = 0;
    int value = 0;
};

// Measures each part in the weight WriteReportLines gives it, normal for labels and bold for
// values, as bold text is usually wider. Tabs are left out because their width depends on the tab
// stop. No lines give zero for both.
Widths Measure(wxRichTextCtrl& text, const ReportLines& lines)
{
    wxClientDC dc(&text);
    const wxFont normal = text.GetFont();
    wxFont bold = normal;
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    Widths widths;
    for (const ReportLine& line : lines)
    {
        wxString label = line.label;
        label.Replace("\t", "");
        dc.SetFont(normal);
        widths.label = std::max(widths.label, dc.GetTextExtent(label).x);
        dc.SetFont(bold);
        widths.value = std::max(widths.value, dc.GetTextExtent(line.value).x);
    }
    return widths;
}
} // namespace

wxColour ReportValueColour()
{
    return wxColour(255, 0, 0);
}

wxColour ReportLabelColour()
{
    return wxSystemSettings::GetAppearance().IsDark() ? wxColour(255, 255, 255) : wxColour(0, 0, 0);
}

void WriteReportLines(wxRichTextCtrl& text, const ReportLines& lines)
{
    bool first = true;
    for (const ReportLine& line : lines)
    {
        if (!first)
            text.Newline();
        first = false;
        text.BeginTextColour(ReportLabelColour());
        text.WriteText(OneTab(line.label));
        text.EndTextColour();
        text.BeginTextColour(ReportValueColour());
        text.BeginBold();
        text.WriteText(line.value);
        text.EndBold();
        text.EndTextColour();
    }
}

void AlignReportValues(wxRichTextCtrl& text, const ReportLines& lines, long start, int leftIndent)
{
    // Tab stops are in tenths of a millimetre.
    wxClientDC dc(&text);
    // The lower limit of 1 keeps the division below from dividing by zero.
    const int ppi = std::max(1, dc.GetPPI().x);
    // An inch is 254 tenths of a millimetre. At 96 pixels per inch, an indent of 20 and a widest
    // label of 100 give (20 + 100 + 12) * 254 / 96 = 349. Multiplying first keeps the precision
    // that integer division would lose.
    const int column = (leftIndent + Measure(text, lines).label + columnGap) * 254 / ppi;
    wxArrayInt stops;
    stops.Add(column);
    wxRichTextAttr tabs;
    tabs.SetTabs(stops);
    // The lines must already be written, as the range ends at the last position. Only paragraph
    // attributes are set, so the colours and bold stay.
    text.SetStyleEx(wxRichTextRange(start, text.GetLastPosition()), tabs, wxRICHTEXT_SETSTYLE_PARAGRAPHS_ONLY);
}

// Adds the widest label to the widest value even if they stand on different lines, because the
// values share one column.
int ReportLinesWidth(wxRichTextCtrl& text, const ReportLines& lines, int leftIndent)
{
    const Widths widths = Measure(text, lines);
    return leftIndent + widths.label + columnGap + widths.value + textMargins;
}
