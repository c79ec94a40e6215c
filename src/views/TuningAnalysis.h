#pragma once

#include "views/ReportContent.h"

#include <array>

class ControllerMPC;

// The "QVL Analysis" report: the selected loop's active tuning, one line per
// item, judged items carrying a short verdict ("OK", "bit slow", "ERROR").

struct TuningAnalysisInputs
{
    struct Model
    {
        double deadTime = 0.0; // seconds
        double tau = 0.0;      // seconds
        double gain = 0.0;     // engineering units
    };

    int loopNumber = 0;
    wxString description;

    double updateInterval = 1.0; // seconds
    int processType = 0;         // 0 self-regulating, 1 integrating
    std::array<bool, 5> extEnabled{};
    int caseId = 0;
    double laguerrePole = 0.25;
    int predictionHorizon = 30;
    double controlRate = 1.0;
    double normRate = 10.0;
    bool useExternalCvLimits = false;
    double cvMax = 100.0;
    double cvMin = 0.0;
    Model main;
    std::array<Model, 5> ext{};
    bool distEnabled = false;
    double distDeadTime = 0.0;
    double distTau = 0.0;
    double distGainFactor = 0.0;
    bool learningEnabled = false;
    bool pvOutsideLearningRange = false;
    std::array<bool, 5> extOutsideLearningRange{};
    bool useLearningModel = false;
    bool useSavedModel = false;
    double spThreshold = 0.0;
    double cvThreshold = 0.0;
    double extThreshold = 0.0;
    double pvFilter = 0.0;
    double spFilter = 0.0;
    double cvFilter = 0.0;
    double modelErrorFilter = 0.0;
    double integralFactor = 0.0;
    std::array<double, 3> extSignalDelay{}; // Ext1..Ext3, whole updates

    // Everything the report shows, read once through the loop's published
    // copy; only the CV limits take the loop's input lock, briefly.
    static TuningAnalysisInputs FromLoop(const ControllerMPC& loop);
};

ReportLines TuningAnalysisLines(const TuningAnalysisInputs& inputs);

// Title and lines for a loop, or the "No controller" message when there is
// none (nothing selected, or the selection is not a loop).
ReportContent TuningAnalysisReport(const ControllerMPC* loop);
ReportContent TuningAnalysisReport(const TuningAnalysisInputs& inputs);
