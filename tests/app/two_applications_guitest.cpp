// Two applications of one project, each with a loop 1, through the real main
// frame: the lines about a loop name its application, activating the other
// application's loop asks before the connected plant of the active one is
// cut off, and a deleted application keeps no trend log.
#include "FrameRoutingFixture.h"

#include "PlantVariables.h"
#include "UaPlant.h"

#include "app/ui/DemoSignals.h"
#include "connectivity/SignalTree.h"
#include "connectivity/ui/OPCPanel.h"
#include "core/FolderRegistry.h"
#include "plant/ui/PlantPanel.h"
#include "trending/ui/TrendingBook.h"

#include <wx/dataview.h>
#include <wx/notebook.h>

#include <algorithm>

using TwoApplications = FrameRoutingFixture;

namespace
{
// The signal tree of an application on the plant: the demo's groups and
// tags, each tag at the plant's variable of its role.
void PutOnPlant(OPCPanel& panel, const UaPlant& plant)
{
    AddDemoSignals(panel, 1);
    panel.ApplyServer(plant.Record());
    for (const SignalGroupRef& group : panel.GetTree().ListGroups())
        for (const SignalTagRef& tag : group.tags)
        {
            const std::string role = tag.tag->GetConfiguration().utf8_string();
            tag.tag->address = wxString::Format("ns=%u;s=%s", unsigned(plant.Namespace()), plant.NodeName(role));
            tag.tag->datatype = UaTypeIndexOf(role);
        }
}
} // namespace

// Each loop 1 starts in its own application: the action log's rows and the
// program log's lines say which.
TEST_F(TwoApplications, LinesAboutALoopNameItsApplication)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    frame->NewApplicationWithLoop();
    Settle();

    wxNotebook* notebook = frame->GetMessagesNotebook();
    wxDataViewListCtrl* actions = nullptr;
    for (size_t i = 0; i < notebook->GetPageCount(); ++i)
        if (notebook->GetPageText(i) == "Action Log")
        {
            actions = dynamic_cast<wxDataViewListCtrl*>(notebook->GetPage(i));
            notebook->SetSelection(i);
        }
    ASSERT_NE(actions, nullptr);
    std::vector<wxString> started;
    for (int row = 0; row < actions->GetItemCount(); ++row)
        if (actions->GetTextValue(row, 2).Contains("StartUp"))
            started.push_back(actions->GetTextValue(row, 2));
    EXPECT_EQ(started, (std::vector<wxString>{"[New application] LoopID[1]: StartUp 'Initialization' - OK!",
                                              "[New application 2] LoopID[1]: StartUp 'Initialization' - OK!"}));

    const std::string log = ProgramLogText();
    EXPECT_NE(log.find("[New application] QVL-LoopID[1]: StartUp : 'Initialization' - Done!"), std::string::npos);
    EXPECT_NE(log.find("[New application 2] QVL-LoopID[1]: StartUp : 'Initialization' - Done!"), std::string::npos);
    Shot("two_applications_action_log.png");
}

// The active application reads and writes a plant; showing the loop of the
// other application would disconnect it. The user is asked, told what goes,
// and Cancel leaves everything as it was.
TEST_F(TwoApplications, ALoopOfAnotherApplicationAsksBeforeTheConnectedPlantIsCutOff)
{
    UaPlant plant;
    plant.SetMode(UaPlant::Mode::Qvl);
    plant.Step();
    OpenWithoutProject();
    Command(wxID_NEW);
    Application* first = ApplicationAt(0);
    frame->NewApplicationWithLoop();
    Application* second = ApplicationAt(1);
    OPCPanel& plantSignals = *second->GetBook()->GetOpcPage();
    PutOnPlant(plantSignals, plant);
    plantSignals.Connect();
    ASSERT_TRUE(PumpUntil([&] { return plantSignals.GetStatusText() == "Connected"; }, std::chrono::seconds(30)));
    ControllerMPC* onPlant = second->GetBook()->GetPlantPanel()->GetLoopController(1);
    // The loop reads the plant's QVL mode at its next control step.
    ASSERT_TRUE(PumpUntil(
        [&] {
            ticks.AdvanceBy(SteppedTicks::Ms(1000));
            return onPlant->IsQvlControlActive();
        },
        std::chrono::seconds(30)));
    const std::vector<std::string> before = TreeLines();
    ASSERT_EQ(frame->GetActiveApplication(), second);

    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_CANCEL);
        Activate(LoopItem(0, 0));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0], "The loop 'QVL1: New loop' belongs to the application 'New application'. "
                                  "Showing it makes 'New application' the active application and disconnects "
                                  "'New application 2':\n\n- its 2 connected groups stop reading and writing;\n"
                                  "- its 1 loop in QVL mode no longer reaches the plant.\n\n"
                                  "Disconnect it and show the loop?");
        EXPECT_EQ(boxes.titles[0], "Change of active application");
        EXPECT_EQ(boxes.styles[0] & (wxOK | wxCANCEL | wxCANCEL_DEFAULT), wxOK | wxCANCEL | wxCANCEL_DEFAULT);
    }
    EXPECT_EQ(frame->GetActiveApplication(), second) << "Cancel changes nothing";
    EXPECT_EQ(frame->GetSelectedController(), onPlant);
    EXPECT_EQ(TreeLines(), before);
    EXPECT_TRUE(plantSignals.IsConnected());
    EXPECT_EQ(plantSignals.CountConnectedGroups(), 2u);
    EXPECT_EQ(plantSignals.GetStatusText(), "Connected");
    Shot("switch_cancelled.png");

    // A loop of the active application is shown without a question.
    {
        ScriptedDialogs none;
        Activate(LoopItem(1, 0));
    }
    EXPECT_EQ(frame->GetActiveApplication(), second);

    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_OK);
        Activate(LoopItem(0, 0));
    }
    EXPECT_EQ(frame->GetActiveApplication(), first);
    EXPECT_EQ(frame->GetSelectedController(), first->GetBook()->GetPlantPanel()->GetLoopController(1));
    EXPECT_FALSE(plantSignals.IsConnected());
    Shot("switch_confirmed.png");

    // Nothing connected now: back to the other application's loop at once.
    {
        ScriptedDialogs none;
        Activate(LoopItem(1, 0));
    }
    EXPECT_EQ(frame->GetActiveApplication(), second);
}

// Two new applications keep two trend logs; a deleted one deletes its log
// and writes none as it goes.
TEST_F(TwoApplications, ADeletedApplicationLeavesNoTrendLog)
{
    const std::filesystem::path logs = home / "DataLog";
    std::filesystem::create_directories(logs);
    OpenWithoutProject();
    Command(wxID_NEW);
    frame->NewApplicationWithLoop();
    chosenFiles = {PathOf(temp / "Plant.xml")};
    Command(wxID_SAVE);
    ASSERT_TRUE(frame->CloseProject(false));
    const std::filesystem::path kept = logs / "Plant.New application.QVL1_AutoLog.csv";
    const std::filesystem::path deleted = logs / "Plant.New application 2.QVL1_AutoLog.csv";
    EXPECT_TRUE(std::filesystem::exists(kept));
    ASSERT_TRUE(std::filesystem::exists(deleted)) << "each application has a log of its own";

    ASSERT_TRUE(frame->LoadProject(PathOf(temp / "Plant.xml"), true));
    frame->DeleteApplication(ApplicationAt(1)->GetItemId());
    EXPECT_FALSE(std::filesystem::exists(deleted)) << "deleted with its application";
    frame->SetModified(false);
    ASSERT_TRUE(frame->CloseProject(false));
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_FALSE(std::filesystem::exists(deleted)) << "none written as the application went";
}
