// The main frame's commands that open other windows (Preferences, the user
// manual, the update check, About, the tuning and simulator reports) and its
// part in the property panel's loop actions.
#include "app/ui/QuorvelFrame.h"

#include "app/ui/About.h"
#include "app/ui/Application.h"
#include "app/ui/ApplicationBook.h"
#include "app/ui/CheckForUpdates.h"
#include "app/ui/LoopPropertyActions.h"
#include "app/ui/OpenUserManual.h"
#include "controller/ControllerMPC.h"
#include "core/AppContext.h"
#include "dialogs/ui/Preferences.h"
#include "trending/ui/TrendingBook.h"
#include "views/ui/PropertyPanel.h"
#include "views/ui/TuningReports.h"

void QuorvelFrame::BindWindowCommands()
{
    // The free functions are qualified: members of the frame share some names.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ::ShowPreferences(this); }, wxID_PREFERENCES);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ::OpenUserManual(this); }, wxID_HELP);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ::CheckForUpdates(this); }, ID_SEARCH_UPDATES);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ::ShowAbout(this); }, wxID_ABOUT);
    features_.preferences = true;
    features_.userManual = true;
    features_.updateCheck = true;
    features_.about = true;

    // The reports read the loop's published state and never wait for it.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowTuningAnalysis(this, GetSelectedLoop()); },
         PropertyPanel::ID_ANALYSIS);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) { ShowSimulatorSummary(this, AppContext::Get()->GetSimulator(false), GetSelectedLoop()); },
        PropertyPanel::ID_SIM_ANALYSIS);

    loopActions_ = std::make_unique<LoopPropertyActions>(*propertyPanel_, *this);
}

PlantPanel* QuorvelFrame::GetActiveDiagram()
{
    if (!activeApplication_ || !activeApplication_->GetBook())
        return nullptr;
    return activeApplication_->GetBook()->GetPlantPanel();
}

bool QuorvelFrame::SetTrendingPageProperty(const wxString& name, const wxVariant& value)
{
    if (!activeApplication_ || !activeApplication_->GetBook())
        return false;
    TrendingBook* book = activeApplication_->GetBook()->GetTrendingPage();
    return book != nullptr && book->SetPageProperty(name, value);
}

SaveResult QuorvelFrame::SaveProject(wxString& failure)
{
    return static_cast<SaveResult>(SaveProject(project_.GetPath(), &failure));
}
