/*
 * Tests the property panel in a real frame: its pages and buttons, how grid edits enable each
 * page's Apply, and how rows are looked up across the grids. Edits are committed through the grid
 * so that its change event reaches the panel, and button states are then read back by window id.
 * The fixture makes the art provider available first, and each test builds the panel with or
 * without the simulator page.
 */
#include "../widgets/WindowShots.h"
#include "core/AppContext.h"
#include "core/ui/PropertyGridUtils.h"
#include "views/ui/PropertyPanel.h"
#include "widgets/ArtProvider.h"

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

namespace
{
struct PropertyPanelTest : WindowFixture
{
    // Runs before each test body, so the art provider is there when the panel is built; the static
    // keeps it from being pushed again for every test.
    PropertyPanelTest()
    {
        static const bool pushed = [] {
            wxArtProvider::Push(new ArtProvider);
            return true;
        }();
        (void)pushed;
    }

    // The frame is the panel's parent and owns it, so tests never delete the pointer. Layout
    // follows the resize so that positions and sizes are real when a test reads them.
    PropertyPanel* Build(bool withSimulator)
    {
        auto* panel = new PropertyPanel(frame, wxID_ANY, withSimulator);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(360, 420);
        frame->Show();
        frame->Layout();
        Settle();
        return panel;
    }

    // A change committed in a grid, as the grid reports it.
    static void Commit(wxPropertyGrid* grid, const wxString& name, const wxVariant& value)
    {
        // ChangePropertyValue acts like a user's edit: it validates and sends the change event.
        // SetPropertyValue would send none, and no Apply button would react.
        wxPGProperty* property = grid->GetPropertyByName(name);
        grid->ChangePropertyValue(property, value);
    }

    // Null if the id is absent or is not a button, which a test below uses to show that a page was
    // not built.
    static wxButton* Button(wxWindow* panel, wxWindowID id) { return dynamic_cast<wxButton*>(panel->FindWindow(id)); }
};
}

TEST_F(PropertyPanelTest, PagesButtonsAndIdsAreBuiltForTheMode)
{
    PropertyPanel* panel = Build(true);
    // Relies on the notebook being the panel's first child.
    auto* notebook = dynamic_cast<wxAuiNotebook*>(panel->GetChildren()[0]);
    ASSERT_NE(notebook, nullptr);
    ASSERT_EQ(notebook->GetPageCount(), 3u);
    EXPECT_EQ(notebook->GetPageText(0), "Quorvel");
    EXPECT_EQ(notebook->GetPageText(1), "Trending");
    EXPECT_EQ(notebook->GetPageText(2), "Simulator");
    EXPECT_EQ(panel->GetSelection(), 0);
    EXPECT_EQ(panel->GetGrid(0)->GetId(), PropertyPanel::ID_CONTROLLER_GRID);
    EXPECT_EQ(panel->GetGrid(2)->GetId(), PropertyPanel::ID_SIMULATOR_GRID);

    // The state right after construction, before any loop is selected or any row edited. Labels
    // repeat between pages, so the buttons are told apart by id.
    const struct
    {
        wxWindowID id;
        const char* label;
        bool enabled;
        bool shown;
        const char* tooltip;
    } buttons[] = {
        {PropertyPanel::ID_DEPLOY, "Deploy", false, true, "Deploy changes to the controller"},
        // The loop actions wait for a selected loop.
        {PropertyPanel::ID_RESET, "Reset", false, true, "Reset controller"},
        {PropertyPanel::ID_HOLD, "Hold", false, true,
         "This action will suspend controller's calculations. Make sure to enable it again"},
        {PropertyPanel::ID_ANALYSIS, "QVL Analysis", false, true, "Analyze QVL"},
        {PropertyPanel::ID_TRENDING_APPLY, "Apply", false, false, ""},
        {PropertyPanel::ID_SIM_APPLY, "Apply", false, true, ""},
        {PropertyPanel::ID_SIM_RESET, "Reset", true, true, ""},
        {PropertyPanel::ID_SIM_ANALYSIS, "SIM Analysis", true, true, "Analyze SIM"},
    };
    for (const auto& b : buttons)
    {
        wxButton* button = Button(panel, b.id);
        ASSERT_NE(button, nullptr) << b.label;
        EXPECT_EQ(button->GetLabel(), b.label);
        EXPECT_EQ(button->IsEnabled(), b.enabled) << b.label;
        EXPECT_EQ(button->IsShown(), b.shown) << b.label;
        EXPECT_EQ(button->GetToolTipText(), b.tooltip) << b.label;
    }

    panel->EnableLoopActions(true);
    // Deploy is left out: it waits for an edited row, not for a selected loop.
    for (wxWindowID id : {PropertyPanel::ID_RESET, PropertyPanel::ID_HOLD, PropertyPanel::ID_ANALYSIS})
        EXPECT_TRUE(Button(panel, id)->IsEnabled());

    // Every page's button row has the same height, the trending one's
    // hidden button included; the analysis button stands at the right end.
    EXPECT_EQ(panel->GetGrid(0)->GetPosition().y, panel->GetGrid(1)->GetPosition().y);
    // A rough test for right alignment: the button starts beyond half the grid's width.
    EXPECT_GT(Button(panel, PropertyPanel::ID_ANALYSIS)->GetPosition().x, panel->GetGrid(0)->GetSize().x / 2);

    panel->GetGrid(0)->Append(new wxFloatProperty("Gain", "gain", 1.5));
    panel->GetGrid(0)->Append(new wxIntProperty("Update rate", "updaterate", 1));
    Commit(panel->GetGrid(0), "gain", 2.0); // drawn bold until deployed
    panel->GetGrid(0)->Refresh();
    panel->GetGrid(0)->Update();
    Settle();
    EXPECT_TRUE(CaptureClient(frame).SaveFile(ShotPath("property_panel.png").string(), wxBITMAP_TYPE_PNG));
}

TEST_F(PropertyPanelTest, AChangeEnablesItsPagesApplyUntilTheMarksAreCleared)
{
    PropertyPanel* panel = Build(true);
    wxPropertyGrid* loop = panel->GetGrid(0);
    loop->Append(new wxFloatProperty("Gain", "gain", 1.5));
    wxButton* deploy = Button(panel, PropertyPanel::ID_DEPLOY);

    Commit(loop, "gain", 2.0);
    EXPECT_TRUE(deploy->IsEnabled());
    EXPECT_FALSE(Button(panel, PropertyPanel::ID_SIM_APPLY)->IsEnabled()) << "only the changed page's";
    // A second edit must not toggle the button back off.
    Commit(loop, "gain", 2.5);
    EXPECT_TRUE(deploy->IsEnabled());

    // Showing another loop refills the grid: the pending deploy stays possible.
    loop->Clear();
    // Clearing the grid removes the edited row, so the enabled state cannot be derived from the
    // rows present; it is kept apart from them.
    loop->Append(new wxFloatProperty("Gain", "gain", 0.5));
    EXPECT_TRUE(deploy->IsEnabled());

    Commit(loop, "gain", 0.7);
    // Makes sure there is a mark to remove, or the check after the clearing would prove nothing.
    ASSERT_TRUE(loop->GetPropertyByName("gain")->HasFlag(wxPG_PROP_MODIFIED));
    panel->ClearModified(0);
    EXPECT_FALSE(deploy->IsEnabled());
    EXPECT_FALSE(loop->GetPropertyByName("gain")->HasFlag(wxPG_PROP_MODIFIED));

    // The trending page's Apply is enabled but stays hidden.
    panel->GetGrid(1)->Append(new wxIntProperty("Period", "period", 1000));
    // Visibility and enabled state are independent: the edit is tracked as on the other pages
    // although the button never appears.
    Commit(panel->GetGrid(1), "period", 500);
    wxButton* trending = Button(panel, PropertyPanel::ID_TRENDING_APPLY);
    EXPECT_TRUE(trending->IsEnabled());
    EXPECT_FALSE(trending->IsShown());

    panel->GetGrid(2)->Append(new wxFloatProperty("Noise", "noise", 0.0));
    Commit(panel->GetGrid(2), "noise", 1.0);
    EXPECT_TRUE(Button(panel, PropertyPanel::ID_SIM_APPLY)->IsEnabled());
    panel->ClearModified(2);
    EXPECT_FALSE(Button(panel, PropertyPanel::ID_SIM_APPLY)->IsEnabled());
}

TEST_F(PropertyPanelTest, RowsAreFoundOnTheLowestPageThatHoldsThem)
{
    PropertyPanel* panel = Build(false);
    EXPECT_FALSE(panel->HasSimulatorPage());
    EXPECT_EQ(Button(panel, PropertyPanel::ID_SIM_APPLY), nullptr);
    EXPECT_EQ(panel->FindProperty("gain"), nullptr);

    // The same name goes on both pages, so the lookup has to choose; the loop page comes first and
    // wins. A row found only on the second page is still reached.
    wxPGProperty* onLoop = panel->GetGrid(0)->Append(new wxFloatProperty("Gain", "gain", 1.0));
    panel->GetGrid(1)->Append(new wxFloatProperty("Gain", "gain", 2.0));
    wxPGProperty* period = panel->GetGrid(1)->Append(new wxIntProperty("Period", "period", 1000));
    EXPECT_EQ(panel->FindProperty("gain"), onLoop);
    EXPECT_EQ(panel->FindProperty("period"), period);

    // The rows other subsystems hide or show by name go through this panel.
    AppContext::Get()->SetPropertyPanel(panel);
    // Takes no panel argument: it finds the row through the one registered in the application
    // context.
    ShowGridProperty("period", false);
    EXPECT_FALSE(period->IsVisible());
    // The context outlives this test's panel, so the pointer is withdrawn before the panel goes
    // away.
    AppContext::Get()->SetPropertyPanel(nullptr);

    bool changedPage = false;
    // Bound before the switch, to show that selecting a page from code changes the selection
    // without sending the page-changed event a user's click would.
    panel->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [&](wxAuiNotebookEvent&) { changedPage = true; });
    panel->SelectPage(1);
    EXPECT_EQ(panel->GetSelection(), 1);
    EXPECT_FALSE(changedPage);
}
