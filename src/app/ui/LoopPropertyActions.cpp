// The property panel's loop and simulator actions and its grid handlers.
#include "app/ui/LoopPropertyActions.h"

#include "app/ui/LoopPropertyHost.h"
#include "controller/ControllerMPC.h"
#include "controller/LoopTypes.h"
#include "controller/TuningDeploy.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "plant/ui/PlantPanel.h"
#include "simulator/Simulator.h"
#include "views/LoopPageRules.h"
#include "views/ui/PropertyPanel.h"
#include "views/ui/SimPropertyGrid.h"
#include "widgets/CompositeProperties.h"

#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

namespace
{
// Why the page keeps an output limit's old value, or empty: the other
// limit is read from the same grid.
wxString OutputLimitRefusalOf(const wxPGProperty& property, const wxVariant& value)
{
    const wxString name = property.GetName();
    const wxString other = name == "cvopmax" ? "cvopmin" : (name == "cvopmin" ? "cvopmax" : wxString());
    const wxPropertyGrid* grid = property.GetGrid();
    const wxPGProperty* otherRow = other.empty() || grid == nullptr ? nullptr : grid->GetPropertyByName(other);
    double edited = 0.0;
    if (otherRow == nullptr || !value.Convert(&edited))
        return {};
    return OutputLimitRefusal(name, edited, otherRow->GetValue().GetDouble());
}

bool HoldsLoop(const PlantPanel& diagram, const ControllerMPC* loop)
{
    std::vector<Controller*> loops;
    diagram.ListControllers(loops, "QVL");
    return loop != nullptr && std::find(loops.begin(), loops.end(), loop) != loops.end();
}
}

LoopPropertyActions::LoopPropertyActions(PropertyPanel& panel, LoopPropertyHost& host) : panel_(panel), host_(host)
{
    panel_.Bind(wxEVT_BUTTON, &LoopPropertyActions::ApplyLoopProperties, this, PropertyPanel::ID_DEPLOY);
    panel_.Bind(wxEVT_BUTTON, &LoopPropertyActions::ApplyLoopProperties, this, PropertyPanel::ID_SIM_APPLY);
    panel_.Bind(wxEVT_BUTTON, &LoopPropertyActions::ApplyLoopProperties, this, PropertyPanel::ID_TRENDING_APPLY);
    panel_.Bind(wxEVT_BUTTON, &LoopPropertyActions::OnResetLoop, this, PropertyPanel::ID_RESET);
    panel_.Bind(wxEVT_BUTTON, &LoopPropertyActions::OnHoldLoop, this, PropertyPanel::ID_HOLD);
    panel_.Bind(wxEVT_BUTTON, &LoopPropertyActions::OnResetSimLoop, this, PropertyPanel::ID_SIM_RESET);
    panel_.Bind(wxEVT_PG_CHANGED, &LoopPropertyActions::OnPropertyGridChanged, this);
    panel_.Bind(wxEVT_PG_CHANGING, &LoopPropertyActions::OnPropertyGridChanging, this);
}

LoopPropertyActions::~LoopPropertyActions()
{
    panel_.Unbind(wxEVT_BUTTON, &LoopPropertyActions::ApplyLoopProperties, this, PropertyPanel::ID_DEPLOY);
    panel_.Unbind(wxEVT_BUTTON, &LoopPropertyActions::ApplyLoopProperties, this, PropertyPanel::ID_SIM_APPLY);
    panel_.Unbind(wxEVT_BUTTON, &LoopPropertyActions::ApplyLoopProperties, this, PropertyPanel::ID_TRENDING_APPLY);
    panel_.Unbind(wxEVT_BUTTON, &LoopPropertyActions::OnResetLoop, this, PropertyPanel::ID_RESET);
    panel_.Unbind(wxEVT_BUTTON, &LoopPropertyActions::OnHoldLoop, this, PropertyPanel::ID_HOLD);
    panel_.Unbind(wxEVT_BUTTON, &LoopPropertyActions::OnResetSimLoop, this, PropertyPanel::ID_SIM_RESET);
    panel_.Unbind(wxEVT_PG_CHANGED, &LoopPropertyActions::OnPropertyGridChanged, this);
    panel_.Unbind(wxEVT_PG_CHANGING, &LoopPropertyActions::OnPropertyGridChanging, this);
}

bool LoopPropertyActions::PropertyHasChanged(const wxPropertyGrid* grid, const wxString& name)
{
    const wxPGProperty* property = grid->GetPropertyByName(name);
    wxCHECK_MSG(property != nullptr, false, "Property " + name + " was not found");
    return property->HasFlag(wxPG_PROP_MODIFIED);
}

void LoopPropertyActions::ApplyLoopProperties(wxCommandEvent& event)
{
    if (event.GetId() == PropertyPanel::ID_DEPLOY)
        Deploy();
    else if (event.GetId() == PropertyPanel::ID_SIM_APPLY)
        ApplySimulator();
    // The trending page's changes apply as they are committed; its button is hidden.
}

void LoopPropertyActions::Deploy()
{
    wxString saveFailure;
    bool saveFailed = false;
    if (PlantPanel* diagram = host_.GetActiveDiagram())
    {
        // The grid marks a changed child and every composite row above it,
        // so a composite comes before its children, each under its full name.
        wxPropertyGrid* grid = panel_.GetGrid(PROPERTY_PAGE_CONTROLLER);
        std::vector<wxPGProperty*> modified;
        for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
            if ((*it)->HasFlag(wxPG_PROP_MODIFIED))
                modified.push_back(*it);
        if (!modified.empty())
        {
            // The diagram hands the edits to its block of the selected loop: a
            // loop it does not hold would lose them all while the marks went.
            if (!HoldsLoop(*diagram, host_.GetSelectedLoop()))
            {
                wxMessageBox(_("The changes were not deployed: the loop shown is not on the diagram of the active "
                               "application. Nothing was changed; the changes are still marked."),
                             _("Deploy"), wxOK | wxICON_WARNING, &panel_);
                return;
            }
            // The loop's number and description act at once (the diagram
            // renames the loop's trend page and tree item, and may start a
            // held-back loop), so they follow only once the tuning is taken.
            const auto isIdentity = [](const wxPGProperty* property) {
                return property->GetName() == "controllerindex" || property->GetName() == "controllerdescription";
            };
            // A row the loop does not take (a composite row, whose children
            // carry the values) is passed over; the loop shows its own
            // messages for values it refuses.
            TuningDeploy deploy(host_.GetSelectedLoop());
            for (wxPGProperty* property : modified)
                if (!isIdentity(property))
                    diagram->SetLoopProperty(property->GetName(), property->GetValue());
            // A set the loop's NewTuning would refuse is not taken at all:
            // the page keeps its marks, nothing is saved or sent.
            if (!deploy.Accepted())
            {
                wxMessageBox(deploy.RefusalText(), TuningDeploy::RefusalCaption(), wxOK | wxICON_WARNING, &panel_);
                return;
            }
            for (wxPGProperty* property : modified)
                if (isIdentity(property))
                    diagram->SetLoopProperty(property->GetName(), property->GetValue());
            diagram->Update();
            host_.SetModified(true);
            bool autoSave = true;
            AppContext::Get()->GetConfig()->Read("AutoSave", &autoSave, true);
            saveFailed = autoSave && host_.SaveProject(saveFailure) == SaveResult::WriteFailed;
        }
        panel_.ClearModified(PROPERTY_PAGE_CONTROLLER);
    }
    if (ControllerMPC* loop = host_.GetSelectedLoop())
    {
        loop->Command(CommandDeploy, 0);
        loop->Command(CommandNewTuning, 0);
    }
    // One box, once the loop has its requests: the changes went to the loop,
    // the file did not take them.
    if (saveFailed)
        wxMessageBox(_("The changes were handed to the loop, but the project could not be saved, so the project file "
                       "does not hold them yet.") +
                         "\n\n" + saveFailure,
                     _("Deploy"), wxOK | wxICON_WARNING, &panel_);
}

std::optional<std::size_t> LoopPropertyActions::SelectedSimIndex(const Simulator& simulator)
{
    // The loop whose page is shown, by its number in use: an edit of the
    // loop number that was not deployed yet names no simulated loop.
    const ControllerMPC* loop = host_.GetSelectedLoop();
    return loop == nullptr ? std::nullopt : simulator.IndexOfLoop(loop->GetIndex());
}

void LoopPropertyActions::ApplySimulator()
{
    wxPropertyGrid* grid = panel_.GetGrid(PROPERTY_PAGE_SIMULATOR);
    if (grid == nullptr)
        return;
    const SimLoopSettings settings = ReadSimLoopSettings(grid);
    panel_.ClearModified(PROPERTY_PAGE_SIMULATOR);
    Simulator* simulator = AppContext::Get()->GetSimulator(false);
    if (simulator == nullptr)
        return;
    if (const std::optional<std::size_t> index = SelectedSimIndex(*simulator))
        simulator->SetLoopSettings(*index, settings);
}

void LoopPropertyActions::OnResetLoop(wxCommandEvent&)
{
    if (ControllerMPC* loop = host_.GetSelectedLoop())
        loop->Command(CommandReset, 0);
}

void LoopPropertyActions::OnHoldLoop(wxCommandEvent&)
{
    if (ControllerMPC* loop = host_.GetSelectedLoop())
    {
        loop->Command(CommandSuspendToggle, 0);
        panel_.ShowHeld(loop->IsHoldRequested());
    }
    else
        wxBell();
}

void LoopPropertyActions::OnResetSimLoop(wxCommandEvent&)
{
    Simulator* simulator = AppContext::Get()->GetSimulator(false);
    if (simulator == nullptr)
        return;
    if (const std::optional<std::size_t> index = SelectedSimIndex(*simulator))
        simulator->ResetLoop(*index, 0);
}

void LoopPropertyActions::OnPropertyGridChanged(wxPropertyGridEvent& event)
{
    event.Skip();
    wxPGProperty* property = event.GetProperty();
    if (property == nullptr)
        return;
    const wxString name = property->GetName();
    const wxVariant value = event.GetValue();
    if (name == "processtype")
    {
        UpdateSimPropertyRows(panel_.GetGrid(PROPERTY_PAGE_SIMULATOR), static_cast<int>(value.GetLong()));
        return;
    }
    if (panel_.GetSelection() == PROPERTY_PAGE_TRENDING)
    {
        if (host_.SetTrendingPageProperty(name, value))
            property->SetFlagRecursively(wxPG_PROP_MODIFIED, false);
        host_.SetModified(true);
    }
    wxPropertyGrid* grid = property->GetGrid();
    if (name == "typeofprocess")
    {
        const bool integrating = value.GetLong() == 1;
        for (const char* model : {"modelcv", "modelext1", "modelext2", "modelext3", "modelext4", "modelext5"})
            grid->EnableProperty(wxString(model) + ".slopeduration", integrating);
        host_.SetModified(true);
    }
    else if (name.Matches("ext?.enabled"))
    {
        if (auto* channel = dynamic_cast<ExternalProperty*>(property->GetMainParent()))
            channel->EnableValues(value.GetBool());
    }
    else if (name.Matches("ext?enabled"))
    {
        RebuildLearningModels(grid);
    }
}

void LoopPropertyActions::RebuildLearningModels(wxPropertyGrid* grid)
{
    auto* learning = dynamic_cast<wxEnumProperty*>(grid->GetPropertyByName("learningmodel"));
    if (learning == nullptr)
        return;
    std::array<bool, 5> enabled{};
    for (std::size_t n = 0; n < enabled.size(); ++n)
    {
        const wxPGProperty* channel = grid->GetPropertyByName(wxString::Format("ext%zuenabled", n + 1));
        enabled[n] = channel != nullptr && channel->GetValue().GetBool();
    }
    const LearningModelList list = BuildLearningModelList(enabled, static_cast<int>(learning->GetValue().GetLong()));
    wxPGChoices choices;
    for (const auto& [label, kind] : list.entries)
        choices.Add(label, kind);
    const bool wasModified = learning->HasFlag(wxPG_PROP_MODIFIED);
    learning->SetChoices(choices);
    grid->SetPropertyValue(learning, static_cast<long>(list.selected));
    learning->SetFlagRecursively(wxPG_PROP_MODIFIED, list.selectionChanged || wasModified);
    grid->RefreshProperty(learning);
}

void LoopPropertyActions::OnPropertyGridChanging(wxPropertyGridEvent& event)
{
    PlantPanel* diagram = host_.GetActiveDiagram();
    wxPGProperty* property = event.GetProperty();
    if (property == nullptr)
        return;
    if (const wxString refusal = OutputLimitRefusalOf(*property, event.GetValue()); !refusal.empty())
    {
        event.Veto();
        event.SetValidationFailureMessage(refusal);
        event.SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY | wxPG_VFB_BEEP | wxPG_VFB_MARK_CELL |
                                           wxPG_VFB_SHOW_MESSAGEBOX);
        return;
    }
    if (diagram == nullptr)
        return;
    if (!diagram->ValidateLoopProperty(property->GetName(), event.GetValue()))
    {
        event.Veto();
        event.SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY | wxPG_VFB_BEEP | wxPG_VFB_MARK_CELL |
                                           wxPG_VFB_SHOW_MESSAGEBOX);
    }
}
