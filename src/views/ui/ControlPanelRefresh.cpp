// The control panel's once-a-second refresh from the loop it shows: mode,
// entries, readouts, LED and step responses. Every value comes from the
// loop's published copy or the value store, so nothing here waits for a
// control step.
#include "views/ui/ControlPanel.h"

#include "controller/ControllerMPC.h"
#include "controller/LoopHost.h"
#include "core/AppContext.h"
#include "core/Filter.h"
#include "core/MessageList.h"
#include "plot/plotAxis.h"
#include "plot/plotLayerXY.h"
#include "plot/plotStaticWindow.h"
#include "views/ControlPanelHost.h"
#include "views/ScriptValues.h"
#include "views/StatusRules.h"
#include "views/ValueFormats.h"
#include "views/ui/ExtendedSpinCtrlDouble.h"
#include "views/ui/LoopTreeStatus.h"
#include "views/ui/TraceSetupFrame.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>
#include <wx/wupdlock.h>

namespace {

void SetTextIfChanged(wxTextCtrl* control, const wxString& text)
{
    if (control->GetValue() != text)
        control->ChangeValue(text);
}

} // namespace

void ControlPanel::RefreshFromLoop()
{
    SetController(host_.GetSelectedLoop());
}

void ControlPanel::SetController(ControllerMPC* loop)
{
    if (loop != controller)
    {
        controller = loop;
        caseButton_->Enable(loop != nullptr);
        controlResponse.clear();
        for (plotLayerXY* layer : {controlLayer, learningLayer, estimateLayer, horizonLayer})
            layer->SetVisible(false);
        plot_->Refresh();
    }
    if (loop == nullptr)
    {
        ClearLoop();
        return;
    }

    // Without a server the loop reads nothing: its mode flags are only its
    // starting values, and there is no plant to hand a value to.
    const bool hasServer = host_.HasServer(*loop);
    const int loopMode = hasServer ? static_cast<int>(loop->GetControlMode()) : noMode;
    if (loopMode != mode)
    {
        mode = loopMode;
        UpdateModeButtons();
        ResetEntries();
        ShowValues();
        ActivateEntries();
    }
    UpdateModelChoice();
    modelKind = ModelKindOfSelection(modelChoice_->GetSelection(), modelChoice_->GetStringSelection());
    saveButton_->Enable(loop->IsModelLearning(modelKind));
    const bool saved = loop->SavedModelExists(modelKind);
    loadButton_->Enable(saved);
    eraseButton_->Enable(saved);
    ShowReadouts();
    ShowValues();
    ShowPlantValuesAfterReconnection(*loop);
    SetLed(led.Next(loop->IsLearningRunning()));
    const wxString hold = LoopHoldTextOf(*loop, hasServer);
    ShowHold(hold.empty() ? LoopOscillationText(loop->GetOscillatingS() > 0) : hold);
    ShowScriptValues();
    UpdatePlot();
}

void ControlPanel::ClearLoop()
{
    // Without a loop the entries, Apply and the mode buttons have nothing to
    // act on: they are disabled until a loop is shown again.
    if (mode != noMode)
    {
        mode = noMode;
        UpdateModeButtons();
        ResetEntries();
        ActivateEntries();
    }
    for (wxTextCtrl* readout :
         {learnGain_, controlGain_, learnUpdates_, controlUpdates_, learnAccuracy_, controlAccuracy_})
        SetTextIfChanged(readout, wxString());
    SetLed("ART_LED_OFF");
    ShowHold(wxString());
    // Nothing of a loop no longer shown stays on the page.
    if (!pvText_->GetLabel().empty())
        pvText_->SetLabel(wxString());
    for (ExtendedSpinCtrlDouble* entry : {spEntry_, cvEntry_, extEntries_[0], extEntries_[1], extEntries_[2]})
        if (!entry->GetTextValue().empty())
            entry->SetValue(wxString());
    ShowScriptValues();
    if (modelChoice_->GetCount() > 1)
    {
        wxWindowUpdateLocker frozen(modelChoice_);
        modelChoice_->SetSelection(0);
        while (modelChoice_->GetCount() > 1)
            modelChoice_->Delete(modelChoice_->GetCount() - 1);
    }
    for (wxButton* button : {saveButton_, loadButton_, eraseButton_})
        button->Disable();
}

void ControlPanel::ShowReadouts()
{
    SetTextIfChanged(learnGain_, FormatFixed(controller->GetLearningModelGain(modelKind), 3));
    SetTextIfChanged(learnUpdates_, wxString::Format("%u", controller->GetLearningModelUpdates(modelKind)));
    SetTextIfChanged(learnAccuracy_, FormatFixed(controller->GetLearningModelQuality(), 1));
    SetTextIfChanged(controlGain_, FormatFixed(controller->GetControlModelGain(modelKind), 3));
    SetTextIfChanged(controlUpdates_, wxString::Format("%u", controller->GetControlModelUpdates(modelKind)));
    SetTextIfChanged(controlAccuracy_, FormatFixed(controller->GetControlModelQuality(), 1));
}

void ControlPanel::SetLed(const wxString& art)
{
    if (art == ledArt)
        return;
    ledArt = art;
    ledBitmap_->SetBitmap(wxArtProvider::GetBitmap(art, wxART_BUTTON));
}

// The loop may show QVL on its mode button while it does not control: the
// line says so, and which input holds it, for as long as it lasts.
void ControlPanel::ShowHold(const wxString& text)
{
    if (text == GetHoldText())
        return;
    ShowBannerLine(holdText_, text);
}

wxString ControlPanel::GetHoldText() const
{
    return holdText_->IsShown() ? holdText_->GetLabel() : wxString();
}

void ControlPanel::ShowScriptValues()
{
    const wxString text =
        ScriptValuesText([this](const wxString& role) { return GetScriptValue(role); });
    if (text == GetScriptText())
        return;
    ShowBannerLine(scriptText_, text);
}

wxString ControlPanel::GetScriptText() const
{
    return scriptText_->IsShown() ? scriptText_->GetLabel() : wxString();
}

wxColour ControlPanel::ScriptValueColour()
{
    return wxColour(128, 0, 160);
}

void ControlPanel::MarkScriptValue(wxWindow* window, bool scripted)
{
    if (IsScriptValueMarked(window) == scripted)
        return;
    window->SetForegroundColour(scripted ? ScriptValueColour() : wxNullColour);
    if (scripted)
        window->SetToolTip(ScriptValueTip());
    else
        window->UnsetToolTip();
    window->Refresh();
}

bool ControlPanel::IsScriptValueMarked(const wxWindow* window)
{
    return window->GetToolTip() != nullptr && window->GetToolTipText() == ScriptValueTip();
}

std::optional<double> ControlPanel::GetScriptValue(const wxString& role) const
{
    return controller != nullptr ? controller->GetScriptValue(role) : std::nullopt;
}

void ControlPanel::UpdateZoomButtons()
{
    zoomOutX_->Enable(zoom.CanZoomOutX());
    zoomInX_->Enable(zoom.CanZoomInX());
    zoomOutY_->Enable(zoom.CanZoomOutY());
    zoomInY_->Enable(zoom.CanZoomInY());
    zoomReset_->Enable(zoom.CanReset());
}

void ControlPanel::UpdateModeButtons()
{
    for (std::size_t i = 0; i < modeButtons_.size(); ++i)
    {
        const bool on = mode == static_cast<int>(i);
        const wxBitmap& bitmap = modeBitmaps[2 * i + (on ? 1 : 0)];
        modeButtons_[i]->SetBitmap(bitmap);
        // A disabled button draws its disabled bitmap, which would hide the
        // mode outside simulation mode.
        modeButtons_[i]->SetBitmapDisabled(bitmap);
        modeButtons_[i]->Enable(ModeButtonsEnabled(mode, simulation));
    }
}

void ControlPanel::UpdateModelChoice()
{
    std::array<bool, 5> extEnabled{};
    for (int ext = 1; ext <= 5; ++ext)
        extEnabled[static_cast<std::size_t>(ext - 1)] = controller->IsExtSignalEnabled(3 + ext);
    const std::vector<wxString> items = ModelChoiceItems(modelChoice_->GetString(0), extEnabled);
    bool same = items.size() == modelChoice_->GetCount();
    for (std::size_t i = 0; same && i < items.size(); ++i)
        same = items[i] == modelChoice_->GetString(static_cast<unsigned>(i));
    if (same)
        return;
    const wxString selected = modelChoice_->GetStringSelection();
    wxWindowUpdateLocker frozen(modelChoice_);
    modelChoice_->Clear();
    for (const wxString& item : items)
        modelChoice_->Append(item);
    const int index = modelChoice_->FindString(selected, true);
    modelChoice_->SetSelection(index == wxNOT_FOUND ? 0 : index);
}

std::optional<double> ControlPanel::GetSignalValue(const wxString& role, wxString& units) const
{
    units.clear();
    if (controller == nullptr || controller->GetFilter() == nullptr)
        return std::nullopt;
    return SignalNumber(controller->GetFilter()->GetValue(controller->GetIndex(), role, false, &units));
}

void ControlPanel::ShowEntryValue(ExtendedSpinCtrlDouble* entry, const wxString& role, int rangeIndex,
                                  bool openForMode)
{
    // Only a new range or number of decimals can need a wider entry.
    bool reshaped = false;
    if (rangeIndex >= 0 && controller != nullptr)
    {
        double minimum = 0.0;
        double maximum = 100.0;
        controller->GetSignalRange(rangeIndex, minimum, maximum);
        if (entry->GetMin() != minimum || entry->GetMax() != maximum)
        {
            entry->SetRange(minimum, maximum);
            entry->SetIncrement(EntryIncrement(minimum, maximum));
            reshaped = true;
        }
    }
    wxString units;
    const std::optional<double> plant = GetSignalValue(role, units);
    // The loop uses its script's value where the script sets one: that is
    // the value shown, marked, while the plant's still opens and closes the entry.
    const std::optional<double> scripted = GetScriptValue(role);
    const std::optional<double> value = scripted ? scripted : plant;
    // SP and CV are the plant's; the disturbance entries feed the simulator.
    const bool plantValue = rangeIndex >= 0;
    const EntryRefresh action = FollowLoopValue(
        RefreshEntry(plant.has_value(), entry->IsEnabled(), entry->IsModified(), openForMode, plantValue),
        entry->IsModified(), scripted.has_value() || IsScriptValueMarked(entry), value.has_value());
    MarkScriptValue(entry, scripted.has_value());
    if (value)
    {
        const auto digits = static_cast<unsigned>(DecimalsFor(*value));
        if (entry->GetDigits() != digits)
        {
            entry->SetDigits(digits);
            reshaped = true;
        }
    }
    if (reshaped && entry->WidenToFit())
    {
        FitInside();
        Layout();
    }
    switch (action)
    {
    case EntryRefresh::keep: break;
    case EntryRefresh::show: entry->SetValue(*value); break;
    case EntryRefresh::showAndOpen:
        entry->SetValue(*value);
        entry->Enable();
        break;
    case EntryRefresh::clearAndClose: entry->Disable(); [[fallthrough]];
    case EntryRefresh::clear:
        if (!entry->GetTextValue().empty())
            entry->SetValue(wxString());
        break;
    }
}

void ControlPanel::ShowValues()
{
    wxString units;
    const std::optional<double> scriptedPv = GetScriptValue("PV_In");
    const std::optional<double> pv = GetSignalValue("PV_In", units);
    const wxString text = FormatSignalText(scriptedPv ? scriptedPv : pv, units);
    if (pvText_->GetLabel() != text)
        pvText_->SetLabel(text);
    MarkScriptValue(pvText_, scriptedPv.has_value());
    ShowEntryValue(spEntry_, "SP_In", SP_In, modeEntries.sp);
    ShowEntryValue(cvEntry_, "CV_In", CV_In, modeEntries.cv);
    const char* extRoles[3] = {"Ext1_In", "Ext2_In", "Ext3_In"};
    for (std::size_t i = 0; i < extEntries_.size(); ++i)
        ShowEntryValue(extEntries_[i], extRoles[i], -1, modeEntries.ext);
}

void ControlPanel::ShowPlantValuesAfterReconnection(ControllerMPC& loop)
{
    LoopHost* owner = loop.GetOwner();
    reconnection_.Connections(owner != nullptr ? owner->GetConnectionCount(loop.GetIndex()) : 0);
    const Filter* filter = loop.GetFilter();
    const std::pair<ExtendedSpinCtrlDouble*, const char*> entries[] = {{spEntry_, "SP_In"}, {cvEntry_, "CV_In"}};
    for (int i = 0; i < 2; ++i)
    {
        const auto [entry, role] = entries[i];
        // The store gives a reading of an earlier connection no quality.
        const bool newReading = filter != nullptr && filter->GetQuality(loop.GetIndex(), role) != 0;
        if (!reconnection_.ShowAnew(i, entry->IsModified(), newReading))
            continue;
        wxString units;
        if (const std::optional<double> value = GetSignalValue(role, units))
            entry->SetValue(*value);
    }
}

void ControlPanel::ResetEntries()
{
    for (ExtendedSpinCtrlDouble* entry : {spEntry_, cvEntry_, extEntries_[0], extEntries_[1], extEntries_[2]})
    {
        entry->ClearModified();
        entry->Disable();
    }
    applyButton_->Disable();
    modeEntries = EntryStates{};
}

void ControlPanel::ActivateEntries()
{
    const EntryStates states = EntriesForMode(mode, simulation);
    modeEntries = states;
    if (!simulation)
        return;
    // Entering a mode hands the live values over to the plant: the current
    // CV to "CV_Out" in MAN, the current SP to "SP_Req" in PID and QVL, the
    // disturbances back to their signals, so the mode change is bumpless.
    // A lost "CV_Out" or "SP_Req" means the plant did not get the value the
    // new mode starts from: the operator is told in the output list (the
    // refresh runs every second, so no message box). The disturbance
    // signals are inputs that an output group seldom carries: their
    // hand-over is best effort.
    // A loop that has not read its plant yet (the program just started or
    // loaded the project) holds zeros, not the plant's values: handing those
    // over would drive a running plant's output to zero. Its first read
    // inputs need no hand-over: they are the plant's own.
    // The same holds for a plant value the store does not have (never read,
    // or its group stopped): its entry stays closed until it comes, and
    // nothing is handed over.
    const bool readPlant = controller != nullptr && controller->HasReadPlant();
    const auto handOver = [this, readPlant](ExtendedSpinCtrlDouble* entry, const char* read, const char* role,
                                            bool report)
    {
        wxString units;
        const std::optional<double> plant = read != nullptr ? GetSignalValue(read, units) : std::nullopt;
        if (read != nullptr && !plant)
            return;
        entry->Enable();
        // An entry that shows the script's value hands over the plant's own
        // value, or nothing: the script's value is the loop's, never a
        // request of the operator's, and never goes to the plant.
        const bool scripted = IsScriptValueMarked(entry);
        if (scripted && !plant)
            return;
        const double handed = scripted ? *plant : entry->GetValue();
        if (readPlant && !WriteSignal(wxAny(handed), role) && report)
            AddOutputLine(AppContext::Get()->GetMessageList(), WriteFailureText(controller->GetIndex(), role), 1);
    };
    if (states.cv)
        handOver(cvEntry_, "CV_In", "CV_Out", true);
    if (states.sp)
        handOver(spEntry_, "SP_In", "SP_Req", true);
    const char* extRoles[3] = {"Ext1_In", "Ext2_In", "Ext3_In"};
    if (states.ext)
        for (std::size_t i = 0; i < extEntries_.size(); ++i)
            handOver(extEntries_[i], nullptr, extRoles[i], false);
    applyButton_->Enable(states.ext);
}

void ControlPanel::ShowCurve(plotLayerXY* layer, const std::vector<double>& response, bool shown)
{
    if (shown)
        layer->SetDataSpaced(response, 0.0, 1.0);
    layer->SetVisible(shown);
}

void ControlPanel::UpdatePlot()
{
    SetAxisRange(0, 0.0, zoom.HorizontalSpan());
    SetAxisRange(1, -zoom.LeftLimit(), zoom.LeftLimit());
    SetAxisRange(2, -zoom.RightLimit(), zoom.RightLimit());
    if (controller == nullptr)
    {
        plot_->Refresh();
        lastPlotted = nullptr;
        return;
    }
    bool hasData = !controlResponse.empty();
    const int horizon = controller->GetPredictionHorizon();
    modelChanged = controller->HasModelChanges();
    bool anyShown = false;
    for (int trace = 0; trace < TraceSetupFrame::traceCount; ++trace)
        anyShown = anyShown || traceWindow->IsTraceChecked(trace);
    if (anyShown)
    {
        bool changed = controller != lastPlotted;
        if (horizon != lastHorizon)
        {
            lastHorizon = horizon;
            changed = true;
        }
        bool fetch = changed || modelChanged;
        if (modelKind != lastKind)
        {
            lastKind = modelKind;
            fetch = true;
        }
        if (fetch)
            hasData = controller->GetStepResponses(modelKind, controlResponse, learningResponse, estimateResponse);
    }
    ShowCurve(controlLayer, controlResponse, hasData && traceWindow->IsTraceChecked(0));
    ShowCurve(learningLayer, learningResponse, hasData && traceWindow->IsTraceChecked(1));
    ShowCurve(estimateLayer, estimateResponse, hasData && traceWindow->IsTraceChecked(2));
    const std::optional<Polyline> marker =
        hasData && traceWindow->IsTraceChecked(3)
            ? HorizonMarker(controlResponse, horizon, plot_->GetAxis(1)->GetRangeMin())
            : std::nullopt;
    if (marker)
        horizonLayer->SetData(marker->x, marker->y);
    horizonLayer->SetVisible(marker.has_value());
    plot_->Refresh();
    lastPlotted = controller;
}
