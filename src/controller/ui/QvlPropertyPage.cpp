// The property page of a "QVL" loop: a view of its edited tuning. Edits stay
// in the grid, marked modified, until "Deploy" hands them to the loop.
#include "controller/ControllerMPC.h"
#include "controller/TuningRanges.h"
#include "controller/ui/LoopPropertyPage.h"
#include "core/AppContext.h"
#include "core/ui/PropertyGridUtils.h"
#include "widgets/CompositeProperties.h"

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/translation.h>

#include <algorithm>

namespace {

// The position is the model's index: 0 for CV, 1 to 5 for the external channels. AppendModelRows
// relies on this to pair each key with its estimate.
const char* const modelRowKeys[] = {"modelcv", "modelext1", "modelext2", "modelext3", "modelext4", "modelext5"};

// A row is appended to the grid, then configured; the help text needs the
// row in the grid.
class PageBuilder
{
public:
    // The grid is borrowed and must outlive the builder. Rows handed to Append belong to the grid,
    // so nothing here deletes them.
    explicit PageBuilder(wxPropertyGrid* grid) : grid_(grid) {}

    void Category(const wxString& label) { grid_->Append(new wxPropertyCategory(label)); }

    // The nested calls run from the inside out: append the row, set its limits, decimals and step,
    // then attach the help. Each step passes the row on, so the caller can configure it further.
    wxPGProperty* Number(const wxString& label, const wxString& key, double value, double minimum, double maximum,
                         int decimals, double step, const wxString& help = wxString())
    {
        return Help(SetPropertyRange(grid_->Append(new wxFloatProperty(label, key, value)), minimum, maximum,
                                     decimals, step),
                    help);
    }
    // A row whose limits are the parameter's one range, which the loop's
    // validation enforces too.
    wxPGProperty* Ranged(const wxString& label, const char* key, double value, int decimals, double step,
                         const wxString& help)
    {
        // The key has to be listed in pageRowRanges. Otherwise the lookup asserts and returns 0 to
        // 0, which would leave the row with no usable span.
        const TuningRange range = PageRowRangeOf(key);
        return Number(label, key, value, range.minimum, range.maximum, decimals, step, help);
    }
    wxPGProperty* Whole(const wxString& label, const wxString& key, int value, int minimum, int maximum, int step,
                        const wxString& help = wxString())
    {
        return Help(SetPropertyRange(grid_->Append(new wxIntProperty(label, key, value)), minimum, maximum, step), help);
    }
    wxPGProperty* Check(const wxString& label, const wxString& key, bool value, const wxString& help = wxString())
    {
        return Help(SetPropertyCheckbox(grid_->Append(new wxBoolProperty(label, key, value))), help);
    }
    // The value selects an entry by the number stored with it, not by its place in the list, which
    // matters for lists that leave entries out.
    wxPGProperty* Choice(const wxString& label, const wxString& key, wxPGChoices& choices, int value,
                         const wxString& help = wxString())
    {
        return Help(grid_->Append(new wxEnumProperty(label, key, choices, value)), help);
    }
    wxPGProperty* Help(wxPGProperty* row, const wxString& help)
    {
        if (!help.empty())
            grid_->SetPropertyHelpString(row, help);
        return row;
    }

private:
    wxPropertyGrid* grid_;
};

wxString ExtEnabledHelp(int ext)
{
    if (ext == 1)
        return _("Enable/Disable External 1 Signal (and press'Deploy').\nWhen enabled, process estimates should be "
                 "entered.\nModel is loaded based on estimates and used in control.");
    return wxString::Format(_("Enable/Disable External %d Signal (and press'Deploy').\nWhen enabled, Process estimates "
                              "should be entered.\nModel is loaded based on estimates and used in control."),
                            ext);
}

// The PV change rows of every model follow a newly bound PV range. A PV
// change is a difference, so its limits are minus to plus the range, as when
// the page is filled: limits of the PV's own minimum and maximum would refuse
// the negative change of a reverse-acting process whenever the PV starts at 0.
void ApplyPvRange(wxPropertyGrid* grid, double minimum, double maximum)
{
    // A PV range of 0 to 150 gives limits of -150 and 150, two decimals and a step of 1.5. A span
    // below 1, such as 0.5, gets three decimals so that its step of 0.005 remains visible.
    const double range = maximum - minimum;
    for (const char* key : modelRowKeys)
    {
        wxPGProperty* row = grid->GetPropertyByName(wxString(key) + ".deltapv");
        // This is registered as a callback and may meet a grid without the model rows, for
        // instance one filled with the basic page; such rows are passed over.
        if (row == nullptr)
            continue;
        grid->SetPropertyAttribute(row, wxPG_ATTR_MIN, -range);
        grid->SetPropertyAttribute(row, wxPG_ATTR_MAX, range);
        grid->SetPropertyAttribute(row, wxPG_FLOAT_PRECISION, range < 1 ? 3 : 2);
        grid->SetPropertyAttribute(row, wxPG_ATTR_SPINCTRL_STEP, range / 100);
    }
}

// The estimates' own ranges; the changes' limits follow the signals.
void LimitEstimates(wxPropertyGrid* grid, const wxString& modelKey)
{
    for (const char* key : {"deadtime", "timeconstant", "slopeduration"})
    {
        const TuningRange range = PageRowRangeOf(key);
        // The sub-rows are reached through their parent's key, as in "modelcv.deadtime", so the
        // model's row must already be in the grid when this is called.
        wxPGProperty* row = grid->GetPropertyByName(modelKey + "." + key);
        grid->SetPropertyAttribute(row, wxPG_ATTR_MIN, range.minimum);
        grid->SetPropertyAttribute(row, wxPG_ATTR_MAX, range.maximum);
    }
}

void AppendBaseRows(PageBuilder& page, wxPropertyGrid* grid, const MPCParameters& t, int caseId)
{
    page.Ranged(_("Update Rate (s)"), "updateinterval", t.updateinterval, 2, 0.1,
                _("'Update Rate' defines how often Quorvel calculates new output (CV) in seconds. Typical values are "
                  "response time (DT+Tau) divided by 10-30.\nAbsolute range 0.1-1000s."));
    wxPGChoices processTypes;
    // The numbers are the values stored in typeofprocess. The activation treats 1 as integrating,
    // and AppendModelRows switches the slope rows off for 0.
    processTypes.Add(_("Self - Regulating"), 0);
    processTypes.Add(_("Integrating"), 1);
    page.Choice(_("Process Type"), "typeofprocess", processTypes, t.typeofprocess,
                _("Select process type. Check the manual if further clarification is required."));
    // FromPropertyGrid builds the same "ext1enabled" to "ext5enabled" keys to recognise these
    // rows, so both places have to change together.
    for (int ext = 1; ext <= 5; ++ext)
        page.Check(wxString::Format(_("Enable External %d"), ext), wxString::Format("ext%denabled", ext),
                   t.extenabled[static_cast<std::size_t>(ext - 1)], ExtEnabledHelp(ext));
    wxPGProperty* caseRow = page.Help(grid->Append(new wxIntProperty(_("CaseID"), "caseid", caseId)),
                                      _("Currently selected CaseID (for control of non-linear processes).\nThis value "
                                        "is set by external logic or entered in the Simulator."));
    // The case is shown but can't be edited here; RefreshPropertyGrid updates it when it changes.
    caseRow->Enable(false);
}

void AppendAdvancedTuning(PageBuilder& page, const MPCParameters& t)
{
    page.Category(_("Advanced Tuning"));
    wxPGProperty* pole = page.Ranged(_("Laguerre Pole (experts)"), "laguerrepole", t.laguerrepole, 2, 0.05,
                                     _("Do not change Laguerre Pole. Pole could be explored\nONLY by experts in "
                                       "simulation mode (range: 0.1-1.0)\nNew Pole will require building new models."));
    // Outside simulation mode the pole remains visible with its value but can't be edited.
    pole->Enable(AppContext::Get()->IsSimulationMode());
    // The loop takes no horizon that ends within the CV model's dead time.
    const int shortestHorizon = std::max(static_cast<int>(PageRowRangeOf("predictionhorizon").minimum),
                                         MinimumPredictionHorizon(t.model[MPCParameters::cvModel].deadtime,
                                                                  t.updateinterval));
    // The lower limit is worked out once, from the stored dead time and interval: 20 s at 1 s is
    // 20 updates, so the row starts at 23. Editing the dead time in the grid does not move it; the
    // next fill of the page does.
    page.Whole(_("Prediction Horizon"), "predictionhorizon", t.predictionhorizon, shortestHorizon,
               static_cast<int>(PageRowRangeOf("predictionhorizon").maximum), 1,
               _("PH is designed to increase (can't decrease) controllers aggressivity in a predictive way.\nLower PH "
                 "values make control more aggressive.\nUse model graph for a reference (range: 5-100)\nand check "
                 "where PH is pointing to the model"));
    page.Ranged(_("Control Rate"), "controlrate", t.controlrate, 2, 0.05,
                _("Control Rate below 1.0 will make control less aggressive (range: 0.5-1.5)"));
    page.Ranged(_("Scaling Rate"), "normrate", t.normrate, 1, 1,
                _("This parameter defines speed of model learning\nLarger values will make learning faster (range: "
                  "1-20)\nNote:change in this parameter will clear State Vectors"));
}

void AppendOutputLimits(PageBuilder& page, const MPCParameters& t, const ControllerMPC::PageValues& v)
{
    page.Category(_("Output Limits"));
    page.Check(_("Use External CV Limits"), "useopccvlimits", t.useopccvlimits,
               _("Enabled-CV limits will be set externally (via OPC)\nDisabled-CV limits are set locally.."));
    const SignalRecord& cvOut = v.signals[CV_Out];
    const double step = v.signals[CV_In].range / 100;
    // The entry limits are the CV output signal's own minimum and maximum, read when the page is
    // filled, which is why these rows use Number and have no entry in pageRowRanges.
    page.Number(_("CV Max Internal"), "cvopmax", t.intcvopmaxnew, cvOut.minimum, cvOut.maximum, 1, step,
                _("Maximum CV limit (enter proper value if local limits are used)."));
    page.Number(_("CV Min Internal"), "cvopmin", t.intcvopminnew, cvOut.minimum, cvOut.maximum, 1, step,
                _("Minimum CV limit (enter proper value if local limits are used)."));
}

void AppendModelRows(PageBuilder& page, wxPropertyGrid* grid, const MPCParameters& t,
                     const ControllerMPC::PageValues& v)
{
    page.Category(_("Process Estimates (Models)"));
    const double pvRange = v.signals[PV_In].range;
    for (int model = 0; model < 6; ++model)
    {
        const MPCParameters::ModelEstimate& m = t.model[static_cast<std::size_t>(model)];
        // The step of the CV model is limited by the CV output's range, that of an external model
        // by its own signal: model 3 reads Ext1_In + 2. The external inputs therefore have to stay
        // consecutive in the signal numbering.
        const double changeLimit = model == 0 ? v.signals[CV_Out].range : v.signals[Ext1_In + model - 1].range;
        wxPGProperty* row = grid->Append(new ModelProperty(ModelKindName(model), modelRowKeys[model], m.delta,
                                                           m.deltapv, m.deadtime, m.timeconstant, m.slopeduration,
                                                           changeLimit, pvRange));
        // Has to follow the Append above, because it looks the sub-rows up in the grid by name.
        LimitEstimates(grid, modelRowKeys[model]);
        page.Help(row, model == 0 ? _("Process estimates for CV-PV model.")
                                  : wxString::Format(_("Process estimates for Ext%d-PV model."), model));
        // Rows of a disabled channel are created and then hidden with their sub-rows, so enabling
        // the channel only has to show "modelextN" again. The estimates count from 1 and the
        // enables from 0, hence the - 1.
        if (model > 0 && !t.extenabled[static_cast<std::size_t>(model - 1)])
            grid->HideProperty(row, true, wxPG_RECURSE);
    }
    // The slope duration is an estimate of integrating processes only.
    if (t.typeofprocess == 0)
    {
        // Covers hidden models too, so a row shown later already has its slope duration switched
        // off. The stored process type decides, not an edit still waiting in the grid.
        for (const char* key : modelRowKeys)
            grid->EnableProperty(wxString(key) + ".slopeduration", false);
    }
}

void AppendDisturbance(PageBuilder& page, const MPCParameters& t)
{
    page.Category(_("Unmeasured Disturbance"));
    // The row can be ticked while the learning model is in use; the conflict is found only when
    // FromPropertyGrid receives the value, which then sets the switch back and adds a message.
    page.Check(_("Dist Enabled"), "distenabled", t.distenabled,
               _("Use of Unmeasured Disturbance model. It improves control especially for integrating processes."));
    page.Ranged(_("Dist Gain Factor"), "distgainfactor", t.distgainfactor, 2, 0.5,
                _("Unmeasured Dist. model gain factor (SR:0.1-1.0; Int:1.0-3.0). \nHigher gain makes the Dist. model "
                  "more aggressive."));
    page.Ranged(_("Dist Dead Time (s)"), "udistdt", t.udistdt, 1, 0.1,
                _("Unmeasured Dist. model Dead Time. Usually set to 0"));
    page.Ranged(_("Dist Tau (s)"), "udisttau", t.udisttau, 1, 0.1,
                _("Unmeasured Dist. model Time Constant (Tau). Usually set smaller amounts (2 to 10 updates)"));
}

void AppendLearning(PageBuilder& page, const MPCParameters& t, const ControllerMPC::PageValues& v)
{
    page.Category(_("Learning"));
    page.Check(_("Enable Master Learning"), "enablelearning", t.enablelearning,
               _("Master switch to disable/enable model learning."));

    // Only the enabled channels are offered; a stored choice that is not
    // offered shows "PV" and is marked, so that the next "Deploy" stores it.
    wxPGChoices models;
    // PV is offered whatever the channels are, so the list is never empty and 0 is a valid
    // fallback.
    models.Add(_("PV"), 0);
    for (int ext = 1; ext <= 5; ++ext)
    {
        // Each entry carries the model number, not its list position. With only channel 3 enabled
        // the list holds PV as 0 and channel 3 as 3; a stored 3 is found, while a stored 2 is not
        // and the row shows PV.
        if (t.extenabled[static_cast<std::size_t>(ext - 1)])
            models.Add(ModelKindName(ext), ext);
    }
    const bool offered = models.Index(t.modelnumberforlearning) != wxNOT_FOUND;
    wxPGProperty* learning =
        page.Choice(_("Model for Learning"), "learningmodel", models, offered ? t.modelnumberforlearning : 0);
    learning->SetModifiedStatus(!offered);

    page.Check(_("Use learning model"), "uselearningmodel", t.uselearningmodel,
               _("When enabled, learning model will be used for control (not recommended)!"));
    page.Check(_("Use saved model"), "usesavedmodel", t.usesavedmodel,
               _("When enabled, saved model (if exists) will be used in control.\nModel estimates will be ignored for "
                 "loading model."));
    const double spRange = v.signals[SP_In].range;
    const double cvRange = v.signals[CV_In].range;
    // Thresholds are entered in engineering units from 0 to the signal's full span, with a step of
    // one hundredth of it: a span of 200 gives steps of 2. The activation turns them into
    // fractions of a span for the loop.
    page.Number(_("SP threshold (AUTO)"), "spthreshold", t.spthreshold, 0, spRange, 10, spRange / 100,
                _("SP threshold in eng. units for main model learning.\nSP change in auto mode needs to be bigger to "
                  "start learning."));
    page.Number(_("CV threshold (MAN)"), "cvthreshold", t.cvthreshold, 0, cvRange, 10, cvRange / 100,
                _("CV threshold in eng. units for main model learning.\nCV change in manual mode needs to be bigger to "
                  "start learning."));
    // This threshold is a percentage, so a fixed range fits it whatever the signal's scale, unlike
    // the two rows above.
    page.Ranged(_("Ext. signal threshold"), "extthreshold", t.extthreshold, 0, 1,
                _("External Signal threshold in percentage of signal range for model learning.\nExt signal change "
                  "needs to be bigger to start learning."));
}

void AppendUnclassified(PageBuilder& page, const MPCParameters& t)
{
    page.Category(_("Unclassified"));
    page.Ranged(_("PV Internal Filter"), "pvintfilter", t.pvintfilter, 2, 0.1,
                _("Filtered PV values are only visible to the controller; \nValid values (0-0.9);\nApplied to PV, "
                  "ModelPred_Control, ModelPred_Learning;\n0-no filtering; 0.9-high filtering;"));
    page.Ranged(_("SP Internal Filter"), "spintfilter", t.spintfilter, 2, 0.1,
                _("Filtered SP values are only visible to the controller; (0-0.99);\n0-no filtering; 0.99-high "
                  "filtering;"));
    page.Ranged(_("CV Internal Filter"), "cvintfilter", t.cvintfilter, 2, 0.1,
                _("Filtered CV values are only visible to the controller; (0-0.9);\n0-no filtering; 0.9-high "
                  "filtering;"));
    page.Ranged(_("Model Error Filter"), "modelerrorfilter", t.modelerrorfilter, 2, 0.1,
                _("Internal Model Error filtering (0-0.9);\nApplied to ModelError_Control, ModelError_Learning;\n0-no "
                  "filtering; 0.9-high filtering;"));
    page.Ranged(_("Integral Factor"), "integralfactor", t.integralfactor, 1, 0.1,
                _("Integral factor used for integrating process control (range:0-1.0);\nBigger values make control "
                  "more aggressive."));
    for (int ext = 1; ext <= 3; ++ext)
    {
        const wxString key = wxString::Format("ext%dsignaldelay", ext);
        // The converted key is a temporary that lasts until the end of this statement. That is
        // enough, as the range is returned by value and keeps no pointer to it.
        const TuningRange range = PageRowRangeOf(key.utf8_str());
        // Following the formula in the help, a main dead time of 30 s, a signal dead time of 10 s
        // and an update rate of 2 s give a delay of 10. The delay is a whole number, so the
        // range's ends are cast and Whole is used instead of Ranged.
        page.Whole(wxString::Format(_("Ext%d delay (in updates)"), ext), key,
                   t.extsignaldelay[static_cast<std::size_t>(ext - 1)], static_cast<int>(range.minimum),
                   static_cast<int>(range.maximum), 1,
                   wxString::Format(_("Delay for Ext%d in updates (range: 0-100);\nUsed when ext signal has longer "
                                      "dead time than main model;\nThe value: (MainModel_DT - Ext%d signal DT) / "
                                      "UpdateRate;"),
                                    ext, ext));
    }
}

} // namespace

// Fills the page from one snapshot of the loop's values, so every row shows the same moment even
// if the loop goes on running. The sections appear in the order of the calls below. The grid must
// be empty beforehand, as rows are only appended.
void FillPropertyGrid(ControllerMPC& loop, wxPropertyGrid* grid)
{
    // Hands the loop a plain function for later PV range changes, so the controller code can
    // update the limits without depending on the grid's rows.
    ControllerMPC::SetPvRangeToPage(&ApplyPvRange);
    // Read under the loop's lock first; no window is touched while it is held.
    const ControllerMPC::PageValues values = loop.GetPageValues();
    // Refers into the local snapshot, which lives until the function ends; the rows get its
    // values, not references to the loop's tuning.
    const MPCParameters& tuning = values.tuning;

    // Holds back repainting while the rows are added. Each Freeze needs its Thaw, so an early
    // return between the two would leave the grid frozen.
    grid->Freeze();
    FillBasicPropertyGrid(loop, grid);
    PageBuilder page(grid);
    AppendBaseRows(page, grid, tuning, values.caseId);
    AppendAdvancedTuning(page, tuning);
    AppendOutputLimits(page, tuning, values);
    AppendModelRows(page, grid, tuning, values);
    AppendDisturbance(page, tuning);
    AppendLearning(page, tuning, values);
    AppendUnclassified(page, tuning);
    // Comes after the last row so that the column widths take every label into account.
    grid->FitColumns();
    grid->Thaw();
}

void RefreshPropertyGrid(ControllerMPC& loop, wxPropertyGrid* grid)
{
    int caseId = 0;
    std::array<bool, 5> extEnabled{};
    // Without a case change nothing is written, so a user's pending edits of the enable rows are
    // not overwritten on each call.
    if (!loop.TakeCaseRefresh(caseId, extEnabled))
        return;
    // The keys exist only on the QVL page, so the grid has to be showing this loop's page when the
    // refresh runs.
    grid->SetPropertyValue("caseid", caseId);
    for (int ext = 1; ext <= 5; ++ext)
        grid->SetPropertyValue(wxString::Format("ext%denabled", ext), extEnabled[static_cast<std::size_t>(ext - 1)]);
}
