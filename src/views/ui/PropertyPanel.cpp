/*
 * Builds a notebook of property pages, each with its own grid and buttons, and enables a page's
 * apply button according to the changes made in its grid. A grid edit bubbles up to OnGridChanged,
 * which records it in applyStates_, and MirrorApplyStates then copies those states to the buttons.
 * ClearModified takes the same path in the other direction. Grids, buttons and states are all
 * addressed by page index, so the pages have to be added in the order of the index constants.
 */
#include "views/ui/PropertyPanel.h"

#include "core/ui/PropertyGridUtils.h"
#include "views/ui/PropertyPage.h"
#include "widgets/PowerTabArt.h"

#include <wx/artprov.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

const wxWindowID PropertyPanel::ID_DEPLOY = wxNewId();
const wxWindowID PropertyPanel::ID_RESET = wxNewId();
const wxWindowID PropertyPanel::ID_HOLD = wxNewId();
const wxWindowID PropertyPanel::ID_ANALYSIS = wxNewId();
const wxWindowID PropertyPanel::ID_TRENDING_APPLY = wxNewId();
const wxWindowID PropertyPanel::ID_SIM_APPLY = wxNewId();
const wxWindowID PropertyPanel::ID_SIM_RESET = wxNewId();
const wxWindowID PropertyPanel::ID_SIM_ANALYSIS = wxNewId();
const wxWindowID PropertyPanel::ID_CONTROLLER_GRID = wxNewId();
const wxWindowID PropertyPanel::ID_TRENDING_GRID = wxNewId();
const wxWindowID PropertyPanel::ID_SIMULATOR_GRID = wxNewId();

namespace
{
// Listed in page index order, because the constructor passes the page index as the image index.
constexpr const char* pageIcons[PROPERTY_PAGE_COUNT] = {"ART_GEAR", "ART_PLOT", "ART_SIMULATOR"};

// Plain function around the member FindProperty, in the form that SetPropertyPanelLookup is given
// in the constructor.
wxPGProperty* LookUp(PropertyPanel* panel, const wxString& name)
{
    return panel->FindProperty(name);
}
}

PropertyPanel::PropertyPanel(wxWindow* parent, wxWindowID id, bool withSimulatorPage, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel")
{
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);

    // All three icons go in even without the simulator page, so that a page's
    // index is also its icon's.
    const wxSize iconSize = wxArtProvider::GetSizeHint(wxART_OTHER, this);
    auto* images = new wxImageList(iconSize.x, iconSize.y);
    for (const char* icon : pageIcons)
        images->Add(wxArtProvider::GetBitmap(icon, wxART_OTHER, iconSize));

    notebook_ = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_NB_TOP);
    // The notebook takes ownership of the image list here, and of the art provider below, so
    // neither is deleted by the panel.
    notebook_->AssignImageList(images);
    auto* art = new PowerTabArt;
    art->SetActiveCaptionColour(wxColour(255, 0, 0));
    notebook_->SetArtProvider(art);

    // The product's name is not translated.
    notebook_->AddPage(BuildControllerPage(), "Quorvel", true, PROPERTY_PAGE_CONTROLLER);
    // The simulator page comes last, so leaving it out does not shift the indexes of the other
    // two.
    notebook_->AddPage(BuildTrendingPage(), _("Trending"), false, PROPERTY_PAGE_TRENDING);
    if (withSimulatorPage)
        notebook_->AddPage(BuildSimulatorPage(), _("Simulator"), false, PROPERTY_PAGE_SIMULATOR);

    mainSizer->Add(notebook_, 1, wxEXPAND);
    SetSizer(mainSizer);

    // Property grid events are command events and travel up from the grids to their parents, so
    // this one binding serves every page; the handler tells the grids apart by their ids.
    Bind(wxEVT_PG_CHANGED, &PropertyPanel::OnGridChanged, this);
    SetPropertyPanelLookup(&LookUp);
}

PropertyPanel::~PropertyPanel() = default;

wxButton* PropertyPanel::MakeButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxString& tooltip)
{
    // Fitted to their labels, so that the whole row stays visible in a
    // narrow pane.
    auto* button = new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    if (!tooltip.empty())
        button->SetToolTip(tooltip);
    return button;
}

PropertyPage* PropertyPanel::BuildControllerPage()
{
    auto* page = new PropertyPage(notebook_, wxID_ANY);
    deploy_ = MakeButton(page, ID_DEPLOY, _("Deploy"), _("Deploy changes to the controller"));
    // Nothing has been edited yet. From here on MirrorApplyStates decides the state of this
    // button, which is why EnableLoopActions leaves it out.
    deploy_->Disable();
    reset_ = MakeButton(page, ID_RESET, _("Reset"), _("Reset controller"));
    hold_ = MakeButton(page, ID_HOLD, _("Hold"),
                       _("This action will suspend controller's calculations. Make sure to enable it again"));
    analysis_ = MakeButton(page, ID_ANALYSIS, _("QVL Analysis"), _("Analyze QVL"));
    // Until a loop is selected.
    for (wxButton* button : {reset_, hold_, analysis_})
        button->Disable();
    page->AddButton(deploy_, 0);
    page->AddButton(reset_, 0);
    page->AddButton(hold_, 0);
    page->AddStretchSpacer();
    page->AddButton(analysis_, 0);
    page->CreateGrid(ID_CONTROLLER_GRID);
    return page;
}

PropertyPage* PropertyPanel::BuildTrendingPage()
{
    auto* page = new PropertyPage(notebook_, wxID_ANY);
    // Trending edits apply at once; the button is kept, hidden, so that every
    // page's button row has the same height.
    trendingApply_ = MakeButton(page, ID_TRENDING_APPLY, _("Apply"), "");
    trendingApply_->Disable();
    trendingApply_->Hide();
    // Without this flag the sizer would give a hidden button no room and the row would collapse.
    // MirrorApplyStates still switches the button, with no visible effect.
    page->AddButton(trendingApply_, 0, wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    page->CreateGrid(ID_TRENDING_GRID);
    return page;
}

PropertyPage* PropertyPanel::BuildSimulatorPage()
{
    auto* page = new PropertyPage(notebook_, wxID_ANY);
    // This pointer also serves as the mark that the page exists: HasSimulatorPage tests it, and it
    // stays null when the page is not built.
    simulatorApply_ = MakeButton(page, ID_SIM_APPLY, _("Apply"), "");
    simulatorApply_->Disable();
    simulatorReset_ = MakeButton(page, ID_SIM_RESET, _("Reset"), "");
    simulatorAnalysis_ = MakeButton(page, ID_SIM_ANALYSIS, _("SIM Analysis"), _("Analyze SIM"));
    page->AddButton(simulatorApply_, 0);
    page->AddButton(simulatorReset_, 0);
    page->AddStretchSpacer();
    page->AddButton(simulatorAnalysis_, 0);
    page->CreateGrid(ID_SIMULATOR_GRID);
    return page;
}

// Buttons already in the wanted state are left alone, so repeated calls with the same value do no
// work.
void PropertyPanel::EnableLoopActions(bool enable)
{
    for (wxButton* button : {reset_, hold_, analysis_})
        if (button->IsEnabled() != enable)
            button->Enable(enable);
}

// The label on the button is the only record of the state shown. A call that would not change it
// returns early, so the layout is not redone each time.
void PropertyPanel::ShowHeld(bool held)
{
    const wxString label = held ? _("Resume") : _("Hold");
    if (hold_->GetLabel() == label)
        return;
    hold_->SetLabel(label);
    hold_->SetToolTip(held ? _("The controller's calculations are suspended: this action enables them again")
                           : _("This action will suspend controller's calculations. Make sure to enable it again"));
    // The buttons are fitted to their labels, so going from "Hold" to "Resume" changes the width
    // needed and the row has to be laid out again.
    hold_->GetParent()->Layout();
}

// The page must exist in the notebook, since the result of GetPage is used unchecked. The cast
// relies on each notebook page being a PropertyPage, as the three Build methods ensure.
wxPropertyGrid* PropertyPanel::GetGrid(int page) const
{
    return static_cast<PropertyPage*>(notebook_->GetPage(page))->GetGrid();
}

// The search stops at the first match, so a row on an earlier page hides one of the same name on a
// later page. The loop runs over the pages actually present, which keeps GetGrid within its
// precondition.
wxPGProperty* PropertyPanel::FindProperty(const wxString& name) const
{
    for (size_t page = 0; page < notebook_->GetPageCount(); ++page)
        if (wxPGProperty* property = GetGrid(static_cast<int>(page))->GetPropertyByName(name))
            return property;
    return nullptr;
}

int PropertyPanel::GetSelection() const
{
    return notebook_->GetSelection();
}

void PropertyPanel::SelectPage(int page)
{
    notebook_->ChangeSelection(page);
}

// Marks and button state are cleared together; if only the marks went, the apply button would stay
// enabled with no modified row to apply.
void PropertyPanel::ClearModified(int page)
{
    wxPropertyGrid* grid = GetGrid(page);
    grid->ClearModifiedStatus();
    grid->Refresh();
    applyStates_.OnModifiedCleared(static_cast<PropertyPageIndex>(page));
    MirrorApplyStates();
}

// Gives null for an unknown index and for the simulator page when it was not built, so callers
// have to check the result.
wxButton* PropertyPanel::GetApplyButton(int page) const
{
    switch (page)
    {
    case PROPERTY_PAGE_CONTROLLER:
        return deploy_;
    case PROPERTY_PAGE_TRENDING:
        return trendingApply_;
    case PROPERTY_PAGE_SIMULATOR:
        return simulatorApply_;
    default:
        return nullptr;
    }
}

// An event from a grid with another id records nothing but is still passed on. The buttons are
// updated before Skip lets the event travel further, so a later handler already sees the new state
// and may clear it again through ClearModified.
void PropertyPanel::OnGridChanged(wxPropertyGridEvent& event)
{
    const int id = event.GetId();
    if (id == ID_CONTROLLER_GRID)
        applyStates_.OnGridChanged(PROPERTY_PAGE_CONTROLLER);
    else if (id == ID_TRENDING_GRID)
        applyStates_.OnGridChanged(PROPERTY_PAGE_TRENDING);
    else if (id == ID_SIMULATOR_GRID)
        applyStates_.OnGridChanged(PROPERTY_PAGE_SIMULATOR);
    MirrorApplyStates();
    // The main frame's own handler runs after this one.
    event.Skip();
}

void PropertyPanel::MirrorApplyStates()
{
    // Runs over all possible pages, not just those in the notebook; a missing simulator page
    // yields a null button and is passed over.
    for (int page = 0; page < PROPERTY_PAGE_COUNT; ++page)
        if (wxButton* button = GetApplyButton(page))
            button->Enable(applyStates_.IsEnabled(static_cast<PropertyPageIndex>(page)));
}
