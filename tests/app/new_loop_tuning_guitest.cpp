#include "ProjectFrameFixture.h"

#include "views/TuningAnalysis.h"
#include "views/ui/PropertyPanel.h"

#include <wx/propgrid/propgrid.h>

#include <functional>

// A loop made with a new project runs, before any Deploy, on exactly the
// tuning its property page shows: what the page offers to edit is what the
// loop's control thread and its QVL analysis use.
using NewLoopTuning = ProjectFrameFixture;

namespace
{
// One row of the page and the active value the loop's accessors report for it.
struct ShownAndActive
{
    const char* row;
    std::function<wxVariant(const TuningAnalysisInputs&)> active;
};

wxVariant Real(double value) { return wxVariant(value); }
wxVariant Whole(long value) { return wxVariant(value); }
wxVariant Flag(bool value) { return wxVariant(value); }

// The same number, flag or whole number, whatever variant type carries it.
bool SameValue(const wxVariant& shown, const wxVariant& active)
{
    if (active.GetType() == "bool")
        return shown.GetType() == "bool" && shown.GetBool() == active.GetBool();
    double a = 0.0;
    double b = 0.0;
    return shown.Convert(&a) && active.Convert(&b) && a == b;
}


// Every row of the selected loop's page against the value the loop runs on.
void ExpectPageShowsRunningTuning(QuorvelFrame& frame)
{
    ControllerMPC* loop = frame.GetSelectedController();
    ASSERT_NE(loop, nullptr);
    wxPropertyGrid* page = frame.GetPropertyPanel()->GetGrid(0);
    ASSERT_NE(page, nullptr);

    const TuningAnalysisInputs running = TuningAnalysisInputs::FromLoop(*loop);
    const ShownAndActive rows[] = {
        {"updateinterval", [](const auto& in) { return Real(in.updateInterval); }},
        {"typeofprocess", [](const auto& in) { return Whole(in.processType); }},
        {"laguerrepole", [](const auto& in) { return Real(in.laguerrePole); }},
        {"predictionhorizon", [](const auto& in) { return Whole(in.predictionHorizon); }},
        {"controlrate", [](const auto& in) { return Real(in.controlRate); }},
        {"normrate", [](const auto& in) { return Real(in.normRate); }},
        {"useopccvlimits", [](const auto& in) { return Flag(in.useExternalCvLimits); }},
        {"modelcv.deadtime", [](const auto& in) { return Real(in.main.deadTime); }},
        {"modelcv.timeconstant", [](const auto& in) { return Real(in.main.tau); }},
        {"distenabled", [](const auto& in) { return Flag(in.distEnabled); }},
        {"distgainfactor", [](const auto& in) { return Real(in.distGainFactor); }},
        {"udistdt", [](const auto& in) { return Real(in.distDeadTime); }},
        {"udisttau", [](const auto& in) { return Real(in.distTau); }},
        {"enablelearning", [](const auto& in) { return Flag(in.learningEnabled); }},
        {"uselearningmodel", [](const auto& in) { return Flag(in.useLearningModel); }},
        {"usesavedmodel", [](const auto& in) { return Flag(in.useSavedModel); }},
        {"spthreshold", [](const auto& in) { return Real(in.spThreshold); }},
        {"cvthreshold", [](const auto& in) { return Real(in.cvThreshold); }},
        {"extthreshold", [](const auto& in) { return Real(in.extThreshold); }},
        {"pvintfilter", [](const auto& in) { return Real(in.pvFilter); }},
        {"spintfilter", [](const auto& in) { return Real(in.spFilter); }},
        {"cvintfilter", [](const auto& in) { return Real(in.cvFilter); }},
        {"modelerrorfilter", [](const auto& in) { return Real(in.modelErrorFilter); }},
        {"integralfactor", [](const auto& in) { return Real(in.integralFactor); }},
        {"ext1enabled", [](const auto& in) { return Flag(in.extEnabled[0]); }},
        {"ext2enabled", [](const auto& in) { return Flag(in.extEnabled[1]); }},
        {"ext3enabled", [](const auto& in) { return Flag(in.extEnabled[2]); }},
        {"ext4enabled", [](const auto& in) { return Flag(in.extEnabled[3]); }},
        {"ext5enabled", [](const auto& in) { return Flag(in.extEnabled[4]); }},
    };
    for (const ShownAndActive& entry : rows)
    {
        wxPGProperty* row = page->GetPropertyByName(entry.row);
        ASSERT_NE(row, nullptr) << entry.row;
        const wxVariant shown = row->GetValue();
        const wxVariant active = entry.active(running);
        EXPECT_TRUE(SameValue(shown, active)) << loop->GetTitle(false) << " " << entry.row << ": the page shows "
                                              << shown.GetString() << ", the loop runs on " << active.GetString();
    }

    // The values a new loop's page shows, and the loop runs on them.
    EXPECT_EQ(loop->GetUpdateInterval(), 0.5);
    EXPECT_EQ(loop->GetMainDeadTime(), 8.0);
    EXPECT_EQ(loop->GetMainTau(), 8.0);
    EXPECT_EQ(loop->GetNormRate(), 5.0);
    EXPECT_FALSE(loop->UseSavedModel());
    EXPECT_FALSE(loop->UseLearningModel());
}
} // namespace

TEST_F(NewLoopTuning, NewProjectLoopAndAnAddedLoopRunOnWhatTheirPageShowsBeforeAnyDeploy)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    ExpectPageShowsRunningTuning(*frame);
    frame->UpdateStatus();
    Settle();
    EXPECT_TRUE(CaptureWholeWindow(frame).SaveFile(ShotPath("new_loop_tuning.png").string(), wxBITMAP_TYPE_PNG));
    // The page's rows further down: the CV model's estimates and the learning.
    wxPropertyGrid* page = frame->GetPropertyPanel()->GetGrid(0);
    for (const char* row : {"modelcv.slopeduration", "extthreshold"})
    {
        page->EnsureVisible(row);
        SaveShot(frame->GetPropertyPanel(), std::string("new_loop_tuning_") + row + ".png");
    }

    // A second loop, added as the tree's "Add New Loop" adds it.
    Application* application = ApplicationAt(0);
    frame->AddLoop(application, "Added");
    ASSERT_TRUE(frame->SelectController(application->GetBook()->GetPlantPanel()->GetLoopController(2)));
    Settle();
    ExpectPageShowsRunningTuning(*frame);
}
