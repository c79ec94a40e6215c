// The statistics page on a real loop that the simulator drives into QVL.
#include "PanelFixture.h"
#include "ViewsGuiSupport.h"

#include "views/StatisticsFigures.h"
#include "views/ui/ModelsPanel.h"
#include "widgets/ColourGauge.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

// Puts a statistics panel alone in the frame, with no loop set, so that each test starts from the
// empty page and chooses when to call SetController.
class StatisticsPage : public PanelOnTheSimulator
{
protected:
    StatisticsPage()
    {
        page = new ModelsPanel(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetSize(wxSize(760, 230));
        frame->Show();
        frame->Layout();
        Settle();
    }

    wxString Text(const char* name) { return Named<wxTextCtrl>(page, name)->GetValue(); }
    // The two gauges in page order: usage, score.
    std::vector<int> Gauges()
    {
        std::vector<int> values;
        std::vector<wxWindow*> pending{page};
        // Breadth first: children join the end of the queue and are taken from the front, so
        // gauges on the same level come out in the order they were created. The tests rely on that
        // to tell usage from score.
        while (!pending.empty())
        {
            wxWindow* window = pending.front();
            pending.erase(pending.begin());
            if (auto* gauge = dynamic_cast<ColourGauge*>(window))
                values.push_back(gauge->GetValue());
            for (wxWindow* child : window->GetChildren())
                pending.push_back(child);
        }
        return values;
    }
    void ExpectNoLoopShown()
    {
        EXPECT_TRUE(Text("ID_TEXTCTRL2").empty()) << "start date";
        EXPECT_TRUE(Text("ID_TEXTCTRL1").empty()) << "usage";
        EXPECT_TRUE(Text("ID_TEXTCTRL4").empty()) << "deviation";
        EXPECT_FALSE(Named(page, "ID_BUTTON1")->IsEnabled());
        EXPECT_FALSE(Named(page, "ID_BUTTON2")->IsEnabled());
        // Without a loop the gauges hold -1, which keeps "nothing to show" apart from a real usage
        // of 0.
        EXPECT_EQ(Gauges(), (std::vector<int>{-1, -1}));
    }

    ModelsPanel* page = nullptr;
};

} // namespace

TEST_F(StatisticsPage, ShowsTheLoopsUsageAndScoredDeviation)
{
    ExpectNoLoopShown();
    // SetController also refreshes the page; the later calls with the same loop are made for that
    // alone.
    page->SetController(loop_.get());
    EXPECT_EQ(Text("ID_TEXTCTRL2"), loop_->GetStartDateText());
    EXPECT_EQ(Text("ID_TEXTCTRL1"), UsageText(0.0)) << "no cycle in QVL yet";
    EXPECT_EQ(Gauges().front(), 0) << "the usage line at the red end";
    EXPECT_TRUE(Named(page, "ID_BUTTON1")->IsEnabled());
    EXPECT_TRUE(Named(page, "ID_BUTTON2")->IsEnabled());

    // The plant switches the loop to QVL; a setpoint step gives the control
    // error a spread.
    ASSERT_TRUE(tree_.SetTagValue(wxAny(true), loopNumber, "QVL_Req"));
    Run(20.0);
    ASSERT_TRUE(tree_.SetTagValue(wxAny(PlantPv() + 6.0), loopNumber, "SP_Req"));
    Run(20.0);
    page->SetController(loop_.get());
    // Read straight after the refresh with no run in between, so the loop still holds the figures
    // the page has just shown.
    const double usage = loop_->GetUsage();
    const double deviation = loop_->GetStandardDeviation();
    // With zeros the comparisons below could pass on a page that had not changed since the start.
    ASSERT_GT(usage, 0.0);
    ASSERT_GT(deviation, 0.0);
    EXPECT_EQ(Text("ID_TEXTCTRL1"), UsageText(usage));
    EXPECT_EQ(Text("ID_TEXTCTRL4"), DeviationText(deviation));
    EXPECT_EQ(Gauges(), (std::vector<int>{UsageGauge(usage), ScoreGauge(deviation, 1.0)}));
    SaveShot(frame, "statistics_page.png");

    // A new target rescores at the next refresh, not before.
    auto* target = Named<wxSpinCtrlDouble>(page, "ID_SPINCTRLDOUBLE2");
    // Setting the value from code sends no spin event. Twice the deviation makes the ratio 0.5, so
    // the score should move to about 75 once the page refreshes.
    target->SetValue(deviation * 2.0);
    EXPECT_EQ(Gauges().back(), ScoreGauge(deviation, 1.0));
    page->SetController(loop_.get());
    // The target is read back from the control, which may have rounded or limited the value it was
    // given.
    EXPECT_EQ(Gauges().back(), ScoreGauge(loop_->GetStandardDeviation(), target->GetValue()));

    // The resets go to the loop.
    Click(Named(page, "ID_BUTTON1"));
    EXPECT_EQ(loop_->GetUsage(), 0.0);
    EXPECT_EQ(Text("ID_TEXTCTRL2"), loop_->GetStartDateText());
    Click(Named(page, "ID_BUTTON2"));
    // Asked of the loop itself, as a button that merely cleared the page's text would leave the
    // loop's figure standing.
    EXPECT_EQ(loop_->GetStandardDeviation(), 0.0);

    page->SetController(nullptr);
    ExpectNoLoopShown();
}
