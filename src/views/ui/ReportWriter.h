#pragma once

#include "views/ReportContent.h"

#include <wx/colour.h>

class wxRichTextCtrl;

// How the reports set labels and values apart in the report window.

// Values stand out in red; labels take the normal text colour, white on a
// dark system appearance and black otherwise.
wxColour ReportValueColour();
wxColour ReportLabelColour();

// Writes each line as a paragraph of its own: the label in the normal colour
// and weight, then the value in bold red. No paragraph break before the
// first line and none after the last. A label's run of tabs is written as one
// tab: the values are lined up by the tab column of AlignReportValues, not by
// counting tabs.
void WriteReportLines(wxRichTextCtrl& text, const ReportLines& lines);

// Gives the paragraphs from `start` to the end one tab column just past the
// widest label, so that the values line up in one column. `leftIndent` is
// the paragraphs' indent in pixels.
void AlignReportValues(wxRichTextCtrl& text, const ReportLines& lines, long start, int leftIndent);

// The width in pixels that shows every line unwrapped, with its indent.
int ReportLinesWidth(wxRichTextCtrl& text, const ReportLines& lines, int leftIndent);
