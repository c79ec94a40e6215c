#pragma once

class Controller;
class ControllerMPC;
class RichTextDialog;
class Simulator;
class wxWindow;
struct ReportContent;

// The two rule-based reports in the report window. The main frame calls the
// Show functions from the property panel's "QVL Analysis" and "SIM Analysis"
// buttons with its selected loop (null when the tree's selection is not a
// loop); each returns when the user closes the window. They only read the
// loop and the simulator.

// The tuning analysis of a loop's active tuning.
void ShowTuningAnalysis(wxWindow* parent, const ControllerMPC* loop);
// The setup summary of the loop's simulated process; `simulator` is the
// application context's, never created for this (`GetSimulator(false)`,
// null outside simulation mode).
void ShowSimulatorSummary(wxWindow* parent, const Simulator* simulator, const Controller* loop);

// What the Show functions write into their window.
void FillTuningAnalysis(RichTextDialog& dialog, const ReportContent& report);
void FillSimulatorSummary(RichTextDialog& dialog, const ReportContent& report);
