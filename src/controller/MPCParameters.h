#pragma once

#include "controller/TuningRanges.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <system_error>
#include <vector>

class Prompter;
class wxVariant;
class wxXmlDocument;
class wxXmlNode;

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
    static constexpr int maxPredictionHorizon = static_cast<int>(tuningRange::predictionHorizon.maximum);
    static constexpr int maxSignalDelay = static_cast<int>(tuningRange::signalDelay.maximum);
    static constexpr int cvModel = 0; // index into `model`; 1..5 are Ext1..Ext5

    explicit MPCParameters(int loop);

    // Every field but the loop number to its default.
    void SetDefaults();

    // Checks one model's estimates against an update interval; logs one line
    // per error and returns the number of errors. Each error's text is also
    // appended to `problems` when one is given.
    int CheckModel(int modelIndex, double interval, double deadtime, double timeconstant, double slopeduration,
                   std::vector<wxString>* problems = nullptr) const;
    // True when the set has no error. With modelsOnly only the CV model and
    // the enabled Ext models are checked. Logs every error and a summary;
    // the errors' texts also go to `problems` when one is given.
    bool Validate(bool modelsOnly, std::vector<wxString>* problems = nullptr) const;
    // The problems Validate gave, one a line, for a message box: without the
    // loop's prefix of the log, which the box says once itself.
    wxString ProblemLines(const std::vector<wxString>& problems) const;
    // Shows the range of update intervals that suits every checked model;
    // false, with another message, when there is none. GUI thread only.
    bool CheckUpdateRate(Prompter& prompter) const;
    // Takes a property-grid value of type "double" into the estimate named
    // "delta", "deltapv", "deadtime", "timeconstant" or "slopeduration".
    static void ApplyModelProperty(const wxString& name, const wxVariant& value, ModelEstimate& estimate);

    // The name that log lines give a model: "CV-PV Model", "Ext1 Model" ..
    static wxString ModelName(int modelIndex);

    // The set in the loop's element of the project file: one attribute per
    // field and one child element per input model ("CV", "Ext1".."Ext5").
    // The learning-stop settings and the auto-save flags are not held there.
    void SaveToXml(wxXmlNode* loopElement) const;
    // Defaults first, then whatever the element holds; a set with errors is
    // kept as read and logged.
    void SetFromXML(const wxXmlNode* loopElement);
    static void WriteModelElement(wxXmlNode* loopElement, const wxString& name, double delta, double deltapv,
                                  double deadtime, double timeconstant, double slopeduration);
    // Each target keeps its value when its attribute is missing or unreadable.
    static void ReadModelElement(const wxXmlNode* modelElement, double& delta, double& deltapv, double& deadtime,
                                 double& timeconstant, double& slopeduration);

    // The parameter export file: a key file with the root "MPCController"
    // behind the comment that marks it as one. The loop number is not in it.
    void ExportXml(wxXmlDocument& document) const;
    // Written atomically; false when the file could not be written.
    bool ExportToFile(const wxString& path, std::error_code* error = nullptr) const;
    // How a parameter export file was taken.
    enum class ImportResult
    {
        Refused, // not an export file (unreadable, other root, no marking comment): the set is unchanged
        Invalid, // read, but the values failed the validation; they stay in the set
        Valid,
    };
    ImportResult ReadExportFile(const wxString& path);
    // True when the file was an export file whose values passed the validation.
    bool LoadFromConfigFile(const wxString& path) { return ReadExportFile(path) == ImportResult::Valid; }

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
