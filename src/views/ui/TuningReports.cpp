// The tuning analysis and the simulator setup summary, shown in the report
// window. The rules that fill them are headless (views/TuningAnalysis.h,
// views/SimulatorSummary.h); this file only lays out their answers.
#include "views/ui/TuningReports.h"

#include "views/SimulatorSummary.h"
#include "views/TuningAnalysis.h"
#include "views/ui/ReportWriter.h"
#include "views/ui/RichTextDialog.h"

#include <wx/display.h>
#include <wx/intl.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>

#include <algorithm>

namespace
{
// Text proportions of the two reports: the longer analysis gets the larger
// share of any extra height.
constexpr int tuningAnalysisProportion = 15;
constexpr int setupSummaryProportion = 10;

void WriteMessage(wxRichTextCtrl& text, const wxString& message)
{
    text.WriteText(message);
    text.Newline();
}

// Wide enough that no verdict wraps, within the screen; never narrower than
// the window was built.
void WidenToLines(RichTextDialog& dialog, const ReportLines& lines, int leftIndent)
{
    wxRichTextCtrl& text = *dialog.GetRichTextCtrl();
    const int screen = wxDisplay(&dialog).GetClientArea().GetWidth() * 9 / 10;
    const int wanted = std::min(ReportLinesWidth(text, lines, leftIndent), screen);
    if (wanted <= text.GetMinSize().x)
        return;
    text.SetMinSize(wxSize(wanted, -1));
    dialog.GetSizer()->SetSizeHints(&dialog);
    dialog.CentreOnParent(wxBOTH);
}

void ShowReport(RichTextDialog& dialog)
{
    dialog.GetRichTextCtrl()->SetInsertionPoint(0);
    dialog.ShowModal();
}
} // namespace

void FillTuningAnalysis(RichTextDialog& dialog, const ReportContent& report)
{
    wxRichTextCtrl& text = *dialog.GetRichTextCtrl();
    text.BeginUnderline();
    text.BeginBold();
    text.WriteText(_("QVL Tuning Summary"));
    text.EndBold();
    text.EndUnderline();
    text.Newline();
    text.Newline();

    dialog.SetTitle(report.title);
    if (report.lines.empty())
    {
        WriteMessage(text, report.message);
        return;
    }
    // Indents are in tenths of a millimetre; the value follows the screen's
    // scale as the rest of the window does.
    const int indent = dialog.GetParent() != nullptr ? dialog.GetParent()->FromDIP(20) : dialog.FromDIP(20);
    const long start = text.GetInsertionPoint();
    text.BeginStandardBullet("bullet", indent, indent, wxTEXT_ATTR_BULLET_STYLE_STANDARD);
    WriteReportLines(text, report.lines);
    // A paragraph takes its style when it ends: the last line ends here,
    // still bulleted.
    text.BeginTextColour(ReportLabelColour());
    text.Newline();
    text.EndTextColour();
    text.EndStandardBullet();
    // The indent is in tenths of a millimetre for the text, in pixels here.
    const int indentPixels = indent * dialog.FromDIP(wxSize(96, 96)).x / 254;
    AlignReportValues(text, report.lines, start, indentPixels * 2);
    WidenToLines(dialog, report.lines, indentPixels * 2);
}

void FillSimulatorSummary(RichTextDialog& dialog, const ReportContent& report)
{
    wxRichTextCtrl& text = *dialog.GetRichTextCtrl();
    dialog.SetTitle(report.title);
    if (report.lines.empty())
    {
        WriteMessage(text, report.message);
        return;
    }
    const long start = text.GetInsertionPoint();
    WriteReportLines(text, report.lines);
    text.Newline();
    AlignReportValues(text, report.lines, start, 0);
    WidenToLines(dialog, report.lines, 0);
}

void ShowTuningAnalysis(wxWindow* parent, const ControllerMPC* loop)
{
    RichTextDialog dialog(parent, wxID_ANY);
    dialog.SetTextProportion(tuningAnalysisProportion);
    dialog.CentreOnParent(wxBOTH);
    FillTuningAnalysis(dialog, TuningAnalysisReport(loop));
    ShowReport(dialog);
}

void ShowSimulatorSummary(wxWindow* parent, const Simulator* simulator, const Controller* loop)
{
    RichTextDialog dialog(parent, wxID_ANY);
    dialog.SetTextProportion(setupSummaryProportion);
    dialog.CentreOnParent(wxBOTH);
    FillSimulatorSummary(dialog, SimulatorSummaryReport(simulator, loop));
    ShowReport(dialog);
}
