#pragma once

#include <wx/string.h>

#include <array>
#include <vector>

class ControllerMPC;
struct ProcessCase;

// The advice that the process-case viewer's "Generate" writes: the loop's
// active tuning judged against the models of one process case. Plain text,
// no styles.

struct LoopSetupInputs
{
    // One process model of the case.
    struct Model
    {
        bool enabled = false; // read for Ext1..Ext5 only
        double deadTime = 0.0; // seconds
        double tau = 0.0;      // seconds
        double gain = 0.0;
    };

    // From the loop's active tuning.
    double updateInterval = 1.0; // seconds
    double laguerrePole = 0.25;
    double controlRate = 1.0;
    double normRate = 10.0;
    int processType = 0; // 0 self-regulating, otherwise integrating
    int predictionHorizon = 30;
    bool distEnabled = false;
    bool learningEnabled = false;
    bool useLearningModel = false;

    // From the case.
    Model main;
    std::array<Model, 5> ext{};

    // The loop's values through its published copy (never its tick lock) and
    // the models of `shownCase`, a copy the caller took of the case it shows.
    static LoopSetupInputs FromLoop(const ControllerMPC& loop, const ProcessCase& shownCase);
};

// The advice in its eleven groups, written out in this order: pole, too-fast
// update interval, horizon, control rate, scaling rate, update interval
// against the main model with the gains, then Ext1..Ext5 dynamics.
constexpr std::size_t loopSetupGroupCount = 11;
using LoopSetupMessages = std::array<std::vector<wxString>, loopSetupGroupCount>;

LoopSetupMessages AnalyseLoopSetup(const LoopSetupInputs& inputs);

// The whole text of the viewer's box: a heading, a rule and every non-empty
// group, one message a line.
wxString FormatLoopSetupAnalysis(const LoopSetupMessages& messages);
wxString LoopSetupAnalysisText(const LoopSetupInputs& inputs);
