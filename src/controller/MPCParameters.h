#pragma once

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <vector>

class Prompter;
class wxVariant;

// One loop's complete set of tuning parameters. A loop keeps its edited set
// in one of these; the property page, the project file, the parameter export
// file and the process cases read and write it. The set keeps whatever values
// it is given: Validate reports what is out of range and the caller decides.
//
// Field names are the attribute names of the loop's project element; the
// fields that only the export file holds carry its key names.
struct MPCParameters
{
    // Estimates of one input model: the CV model or one of Ext1..Ext5.
    struct ModelEstimate
    {
        double deadtime = 8.0;      // seconds
        double timeconstant = 8.0;  // seconds
        double slopeduration = 1.0; // seconds; integrating processes only
        double delta = 10.0;        // an input step, engineering units
        double deltapv = 10.0;      // the PV change it causes
    };

    static constexpr int maxLoopNumber = 64;
    static constexpr int maxPredictionHorizon = 100;
    static constexpr int maxSignalDelay = 100;
    static constexpr int cvModel = 0; // index into `model`; 1..5 are Ext1..Ext5

    explicit MPCParameters(int loop);

    // Every field but the loop number to its default.
    void SetDefaults();

    // Checks one model's estimates against an update interval; logs one line
    // per error and returns the number of errors.
    int CheckModel(int modelIndex, double interval, double deadtime, double timeconstant,
                   double slopeduration) const;
    // True when the set has no error. With modelsOnly only the CV model and
    // the enabled Ext models are checked. Logs every error and a summary.
    bool Validate(bool modelsOnly) const;
    // Shows the range of update intervals that suits every checked model;
    // false, with another message, when there is none. GUI thread only.
    bool CheckUpdateRate(Prompter& prompter) const;
    // Takes a property-grid value of type "double" into the estimate named
    // "delta", "deltapv", "deadtime", "timeconstant" or "slopeduration".
    static void ApplyModelProperty(const wxString& name, const wxVariant& value, ModelEstimate& estimate);

    // The name that log lines give a model: "CV-PV Model", "Ext1 Model" ..
    static wxString ModelName(int modelIndex);

    // What taking one property-page row asks of the page and of the user.
    // The row is stored under the loop's tick lock, and no message box may
    // be shown while it is held: the caller shows these afterwards.
    struct PropertyFollowUp
    {
        struct Message
        {
            wxString caption;
            wxString text;
        };
        std::vector<Message> messages;     // warning boxes, in order
        bool checkUpdateRate = false;      // then CheckUpdateRate on the set
        wxString rowToShow;                // a model row to show or hide
        bool showRow = false;
    };
    // Stores one deployed row of the loop's property page (row name, value)
    // with its checks. True when the row was taken; false for an unknown name
    // or a value refused by a cross-check. A value of the wrong type under a
    // known name is not stored, and the row still counts as taken.
    bool FromPropertyGrid(const wxString& name, const wxVariant& value, PropertyFollowUp& followUp);

    std::int32_t loop;
    wxString loopdesc;
    double updateinterval;  // seconds
    std::int32_t typeofprocess; // 0 self-regulating, 1 integrating
    std::int32_t predictionhorizon; // updates
    double rlsdeadband;
    double integralfactor;
    double pvintfilter;
    double cvintfilter;
    double spintfilter;
    double modelerrorfilter;
    double laguerrepole;
    bool useopccvlimits;
    std::int32_t modelnumberforlearning; // a ModelKind
    double intcvopmaxnew;
    double intcvopminnew;
    double normrate;
    double controlrate;
    double distgainfactor;
    double udistdt;  // seconds
    double udisttau; // seconds
    double spthreshold;
    double cvthreshold;
    double extthreshold; // percent of the signal range
    bool enablelearning;
    std::uint8_t LearningStopOption;
    double Learning_EndFactor;
    std::int32_t LearningCounterMax; // updates
    // CV, Ext1..Ext5, Dist.
    std::array<bool, 7> ModelAutoSave;
    bool usesavedmodel;
    bool uselearningmodel;
    // CV, Ext1..Ext5.
    std::array<ModelEstimate, 6> model;
    bool distenabled;
    // Ext1..Ext5.
    std::array<bool, 5> extenabled;
    std::array<std::int32_t, 5> extsignaldelay; // updates
    std::int32_t pulseouttype;
    std::uint8_t sendcvoutwhenoffline;
};
