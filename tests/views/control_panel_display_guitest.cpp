// The control panel's display controls without a loop: zoom, grid, the
// trace window, and the settings they keep.
#include "ViewsGuiSupport.h"

#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "plot/plotAxis.h"
#include "plot/plotLayerXY.h"
#include "plot/plotStaticWindow.h"
#include "views/ControlPanelHost.h"
#include "views/ui/ControlPanel.h"
#include "views/ui/TraceSetupFrame.h"
#include "widgets/ArtProvider.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/sizer.h>

namespace {

// No loop is selected; nothing can be written.
class NoLoopHost : public ControlPanelHost
{
public:
    ControllerMPC* GetSelectedLoop() override { return nullptr; }
    bool WriteLoopSignal(ControllerMPC&, const wxAny&, const wxString&) override { return false; }
    bool IsSimulationMode() const override { return true; }
};

class ControlPanelDisplay : public testing::Test
{
protected:
    ControlPanelDisplay()
    {
        wxArtProvider::Push(new ArtProvider);
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        MakePanel();
        frame->Show();
        Settle();
    }
    ~ControlPanelDisplay() override
    {
        frame->Destroy();
        Settle();
        wxArtProvider::Pop();
    }

    void MakePanel()
    {
        panel = new ControlPanel(frame, wxID_ANY, host);
        frame->GetSizer()->Add(panel, 1, wxEXPAND);
        frame->Layout();
    }
    // The panel goes as the program ends; its settings stay.
    void ReplacePanel()
    {
        panel->Destroy();
        Settle();
        MakePanel();
    }

    std::vector<bool> ZoomButtonsEnabled()
    {
        std::vector<bool> enabled;
        for (const char* name : {"ID_BUTTONMINUSX", "ID_BUTTONPLUSX", "ID_BUTTONMINUSY", "ID_BUTTONPLUSY",
                                 "ID_BITMAPBUTTON1"})
            enabled.push_back(Named(panel, name)->IsEnabled());
        return enabled;
    }
    void ExpectRanges(double right, double top)
    {
        plotStaticWindow* plot = panel->GetPlot();
        EXPECT_EQ(plot->GetAxis(0)->GetRangeMin(), 0.0);
        EXPECT_EQ(plot->GetAxis(0)->GetRangeMax(), right);
        EXPECT_DOUBLE_EQ(plot->GetAxis(1)->GetRangeMin(), -top);
        EXPECT_DOUBLE_EQ(plot->GetAxis(1)->GetRangeMax(), top);
    }

    NoLoopHost host;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Control", wxPoint(10, 10), wxSize(1180, 330));
    ControlPanel* panel = nullptr;
};

} // namespace

TEST_F(ControlPanelDisplay, ZoomButtonsKeepTheFactorsWithinOneToFive)
{
    using Enabled = std::vector<bool>; // out x, in x, out y, in y, reset
    EXPECT_EQ(panel->GetZoom().X(), 2) << "the default";
    EXPECT_EQ(ZoomButtonsEnabled(), (Enabled{true, true, true, true, false}));
    ExpectRanges(100.0, 1.5);

    Click(Named(panel, "ID_BUTTONMINUSX"));
    Click(Named(panel, "ID_BUTTONMINUSY"));
    EXPECT_EQ(ZoomButtonsEnabled(), (Enabled{false, true, false, true, true}));
    ExpectRanges(200.0, 3.0);

    for (int i = 0; i < 4; ++i)
    {
        Click(Named(panel, "ID_BUTTONPLUSX"));
        Click(Named(panel, "ID_BUTTONPLUSY"));
    }
    EXPECT_EQ(ZoomButtonsEnabled(), (Enabled{true, false, true, false, true}));
    ExpectRanges(40.0, 0.6);

    // Reset: the view the display started with, and nothing more to reset.
    Click(Named(panel, "ID_BITMAPBUTTON1"));
    EXPECT_EQ(panel->GetZoom().X(), 2);
    EXPECT_EQ(panel->GetZoom().Y(), 2);
    EXPECT_EQ(ZoomButtonsEnabled(), (Enabled{true, true, true, true, false}));
    ExpectRanges(100.0, 1.5);
    Click(Named(panel, "ID_BUTTONPLUSX"));
    Click(Named(panel, "ID_BUTTONPLUSY"));
    ExpectRanges(66.0, 1.0);

    // Grid on: ticks with grid lines on both axes.
    auto* grid = Named<wxCheckBox>(panel, "ID_CHECKBOX7");
    grid->SetValue(true);
    wxCommandEvent checked(wxEVT_CHECKBOX, grid->GetId());
    checked.SetEventObject(grid);
    checked.SetInt(1);
    grid->GetEventHandler()->ProcessEvent(checked);
    EXPECT_EQ(panel->GetPlot()->GetAxis(0)->GetTickMode(), 3);
    EXPECT_EQ(panel->GetPlot()->GetAxis(1)->GetTickMode(), 3);

    // The next start finds factors and grid as they were left.
    ReplacePanel();
    EXPECT_EQ(panel->GetZoom().X(), 3);
    EXPECT_EQ(panel->GetZoom().Y(), 3);
    EXPECT_TRUE(Named<wxCheckBox>(panel, "ID_CHECKBOX7")->GetValue());
    EXPECT_EQ(panel->GetPlot()->GetAxis(1)->GetTickMode(), 3);
    ExpectRanges(66.0, 1.0);

    // A hand-edited settings file cannot take the factors out of range.
    panel->Destroy();
    Settle();
    AppContext::Get()->GetConfig()->Write("ControlPanelZoomX", 9L);
    AppContext::Get()->GetConfig()->Write("ControlPanelZoomY", 0L);
    MakePanel();
    EXPECT_EQ(panel->GetZoom().X(), 5);
    EXPECT_EQ(panel->GetZoom().Y(), 1);
    ExpectRanges(40.0, 3.0);
}

TEST_F(ControlPanelDisplay, EditTracesTogglesTheTraceWindowBesideTheButton)
{
    wxWindow* button = Named(panel, "ID_BUTTON5");
    TraceSetupFrame* traces = panel->GetTraceWindow();
    ASSERT_FALSE(traces->IsShown());
    Click(button);
    Settle();
    ASSERT_TRUE(traces->IsShown());
    const wxRect placed = traces->GetScreenRect();
    const wxPoint at = button->GetScreenPosition();
    EXPECT_EQ(placed.GetRight() + 1, at.x - panel->FromDIP(10)) << "its right edge 10 DIP left of the button";
    EXPECT_EQ(placed.GetBottom() + 1, at.y - panel->FromDIP(10)) << "its bottom edge 10 DIP above the button";
    SaveShot(traces, "trace_setup.png");

    Click(button);
    EXPECT_FALSE(traces->IsShown());

    // Moved by the operator and closed with its close box, it comes back
    // where it was left.
    Click(button);
    traces->Move(40, 50);
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, traces->GetId());
    close.SetEventObject(traces);
    traces->GetEventHandler()->ProcessEvent(close);
    EXPECT_FALSE(traces->IsShown());
    EXPECT_EQ(panel->GetTraceWindow(), traces) << "closing only hides it";
    Click(button);
    EXPECT_EQ(traces->GetPosition(), wxPoint(40, 50));

    // Another page of the notebook is selected: the panel hides, and so
    // does the trace window.
    panel->Hide();
    EXPECT_FALSE(traces->IsShown());
}

TEST_F(ControlPanelDisplay, TraceColourEventRecoloursItsCurveAndKeepsItsStyle)
{
    auto* marker = dynamic_cast<plotLayerXY*>(panel->GetPlot()->GetDataLayer(3));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(Rgb(marker->GetPen().GetColour()), Rgb(wxColour(255, 255, 0)));
    EXPECT_EQ(marker->GetPen().GetStyle(), wxPENSTYLE_DOT);

    // The curve carries some other colour; the trace window announces the
    // colour of trace 3.
    marker->SetPenColour(*wxRED);
    const auto announce = [this](int trace)
    {
        wxCommandEvent changed(TraceColourEventType, panel->GetTraceWindow()->GetSwatchButton(3)->GetId());
        changed.SetEventObject(panel->GetTraceWindow()->GetSwatchButton(3));
        changed.SetInt(trace);
        panel->GetEventHandler()->ProcessEvent(changed);
    };
    announce(3);
    EXPECT_EQ(Rgb(marker->GetPen().GetColour()), Rgb(panel->GetTraceWindow()->GetColour(3)));
    EXPECT_EQ(marker->GetPen().GetStyle(), wxPENSTYLE_DOT) << "the horizon marker stays dotted";
    announce(7); // no such curve: nothing happens
    announce(-1);
}
