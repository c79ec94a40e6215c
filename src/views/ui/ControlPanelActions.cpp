// The control panel's actions: mode requests, Apply, the saved-model
// commands, zoom, grid, model choice and the trace window. What a handler
// shows lasts until the next refresh derives it from the loop again.
#include "views/ui/ControlPanel.h"

#include "controller/ControllerMPC.h"
#include "core/AppContext.h"
#include "core/ModifiedEvent.h"
#include "plot/plotLayerXY.h"
#include "plot/plotStaticWindow.h"
#include "simulator/Simulator.h"
#include "views/ControlPanelHost.h"
#include "views/ui/CaseIDViewer.h"
#include "views/ui/ExtendedSpinCtrlDouble.h"
#include "views/ui/TraceSetupFrame.h"
#include "widgets/WindowGeometry.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>

bool ControlPanel::WriteSignal(const wxAny& value, const wxString& role)
{
    return controller != nullptr && host_.WriteLoopSignal(*controller, value, role);
}

void ControlPanel::ReportFailures(const std::vector<wxString>& failures)
{
    if (failures.empty())
        return;
    wxArrayString lines;
    for (const wxString& failure : failures)
        lines.Add(failure);
    wxMessageBox(wxJoin(lines, '\n', '\0'), _("Control panel"), wxOK | wxICON_WARNING, this);
}

void ControlPanel::OnModeButton(wxCommandEvent& event)
{
    const wxObject* pressed = event.GetEventObject();
    for (std::size_t i = 0; i < modeButtons_.size(); ++i)
        if (modeButtons_[i] == pressed)
            WriteModeRequest(static_cast<int>(i));
}

void ControlPanel::WriteModeRequest(int requested)
{
    if (controller == nullptr)
    {
        ReportFailures({NothingWrittenText()});
        return;
    }
    // The buttons follow the loop's mode indications at the next refresh,
    // not the request: the plant decides whether the mode changes.
    std::vector<wxString> failures;
    for (const ModeRequestWrite& write : ModeRequestWrites(requested))
        if (!WriteSignal(wxAny(write.value), write.role))
            failures.push_back(WriteFailureText(controller->GetIndex(), write.role));
    ReportFailures(failures);
}

void ControlPanel::OnApply(wxCommandEvent&)
{
    // A value that could not be written keeps its entry's mark, so the
    // operator sees which typed values did not reach the plant.
    const bool anyMarked = spEntry_->IsModified() || cvEntry_->IsModified() || extEntries_[0]->IsModified()
                           || extEntries_[1]->IsModified() || extEntries_[2]->IsModified();
    if (!anyMarked)
        return;
    if (controller == nullptr)
    {
        ReportFailures({NothingWrittenText()});
        return;
    }
    std::vector<wxString> failures;
    const auto apply = [&](ExtendedSpinCtrlDouble* entry, const char* role)
    {
        if (!entry->IsModified())
            return;
        if (WriteSignal(wxAny(entry->GetValue()), role))
            entry->ClearModified();
        else
            failures.push_back(WriteFailureText(controller->GetIndex(), role));
    };
    apply(spEntry_, "SP_Req");
    apply(cvEntry_, "CV_Out");

    SimLoopValues values;
    int mask = 0;
    for (std::size_t i = 0; i < extEntries_.size(); ++i)
        if (extEntries_[i]->IsModified())
        {
            values.ext[i] = extEntries_[i]->GetValue();
            mask |= 1 << i;
        }
    if (mask != 0)
    {
        // The simulated loop of this number (found by it: the loops behind a
        // file that failed to load sit one place lower) clamps each value to
        // its channel's range.
        Simulator* simulator = AppContext::Get()->GetSimulator(false);
        const std::optional<std::size_t> index =
            simulator != nullptr ? simulator->IndexOfLoop(controller->GetIndex()) : std::nullopt;
        const bool applied = index && simulator->SetDisturbances(*index, values, mask);
        if (applied)
        {
            for (std::size_t i = 0; i < extEntries_.size(); ++i)
                if ((mask & (1 << i)) != 0)
                    extEntries_[i]->ClearModified();
        }
        else
            failures.push_back(wxString::Format(
                _("Loop %d: the disturbances were not applied: the simulator has no such loop."),
                controller->GetIndex()));
    }
    ReportFailures(failures);
}

void ControlPanel::OnSave(wxCommandEvent&)
{
    if (controller != nullptr && controller->Command(CommandSaveModel, modelKind))
    {
        loadButton_->Enable();
        eraseButton_->Enable();
    }
}

void ControlPanel::OnErase(wxCommandEvent&)
{
    if (controller == nullptr)
        return;
    // Saved data goes for good: asked first, as deleting a loop is. The loop
    // deletes at its next command tick and says so in the action log.
    const ControllerMPC* asked = controller;
    const int kind = modelKind;
    const wxString question =
        wxString::Format(_("Do you really want to delete the saved %s model of loop %d from the disk?"),
                         modelChoice_->GetStringSelection(), controller->GetIndex());
    if (wxMessageBox(question, _("Confirm deletion"), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION | wxCENTRE, this)
        != wxYES)
        return;
    // The refresh runs while the question is open: only the model asked about goes.
    if (controller == asked && modelKind == kind && controller->Command(CommandDeleteSavedModel, kind))
    {
        loadButton_->Disable();
        eraseButton_->Disable();
    }
}

void ControlPanel::OnCase(wxCommandEvent&)
{
    if (controller == nullptr)
        return;
    CaseIDViewer viewer(this, wxID_ANY, *controller);
    viewer.ShowModal();
}

void ControlPanel::OnLoad(wxCommandEvent&)
{
    if (controller != nullptr)
        controller->Command(CommandLoadModel, modelKind);
    // The loaded model becomes part of the project, whatever the result.
    wxCommandEvent modified(ModifiedEventType, GetId());
    modified.SetEventObject(this);
    modified.ResumePropagation(wxEVENT_PROPAGATE_MAX);
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->ProcessEvent(modified);
}

void ControlPanel::OnZoom(wxCommandEvent& event)
{
    const wxObject* pressed = event.GetEventObject();
    if (pressed == zoomOutY_)
        zoom.ZoomOutY();
    else if (pressed == zoomInY_)
        zoom.ZoomInY();
    else if (pressed == zoomOutX_)
        zoom.ZoomOutX();
    else if (pressed == zoomInX_)
        zoom.ZoomInX();
    else
        zoom.Reset();
    UpdateZoomButtons();
    UpdatePlot();
}

void ControlPanel::OnShowGrid(wxCommandEvent&)
{
    ApplyGridStyle();
    plot_->Refresh();
}

void ControlPanel::OnModelChoice(wxCommandEvent&)
{
    SetController(controller);
}

void ControlPanel::OnEditTraces(wxCommandEvent&)
{
    if (traceWindow->IsShown())
    {
        traceWindow->Hide();
        return;
    }
    if (!tracesPlaced)
    {
        // Up and to the left of the button, 10 DIP clear of it.
        const wxPoint button = editTraces_->GetScreenPosition();
        const wxSize size = traceWindow->GetSize();
        const int gap = FromDIP(10);
        PlaceOnScreen(*traceWindow, wxRect(wxPoint(button.x - gap - size.x, button.y - gap - size.y), size));
        tracesPlaced = true;
    }
    traceWindow->Show();
}

void ControlPanel::OnShow(wxShowEvent& event)
{
    if (!event.IsShown() && traceWindow != nullptr)
        traceWindow->Hide();
    event.Skip();
}

void ControlPanel::OnTraceColour(wxCommandEvent& event)
{
    const int trace = event.GetInt();
    if (trace < 0)
        return;
    auto* layer = dynamic_cast<plotLayerXY*>(plot_->GetDataLayer(static_cast<std::size_t>(trace)));
    if (layer == nullptr)
        return;
    layer->SetPenColour(traceWindow->GetColour(trace));
    plot_->Refresh();
}
