// Actions through the real main frame reach their own loop, application and
// project: two applications with a loop 1 each, two projects of one
// application name, a simulator that lost its first loop, the modified mark,
// an export of a loop that is not the selected one, a failed automatic save
// and a project file with two loops of one number.
#include "FrameRoutingFixture.h"
#include "ScriptedDialogs.h"

#include "../connectivity/ValueText.h"
#include "app/ShellLayout.h"
#include "app/ui/DemoSignals.h"
#include "connectivity/ui/OPCPanel.h"
#include "core/SettingsKeys.h"
#include "plant/ui/DraggablePanel.h"
#include "simulator/Simulator.h"
#include "trending/ui/TrendingBook.h"
#include "views/ui/BitmapStatusBar.h"
#include "views/ui/ControlPanel.h"

#include <wx/bmpbuttn.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <fstream>

using FrameRouting = FrameRoutingFixture;

namespace
{
const std::string check = "\xE2\x9C\x93 ";

double ActiveCvDeadTime(ControllerMPC& loop)
{
    return loop.LoadCaseCopy(0)->models[0].deadtime;
}

bool HoldsLine(const std::vector<wxString>& lines, const wxString& start)
{
    return std::any_of(lines.begin(), lines.end(), [&](const wxString& line) { return line.StartsWith(start); });
}

std::vector<std::string> FileNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
}

// Activating the loop of the application that is not active makes its
// application active: the mode request goes into that application's output
// group, and Deploy hands the edit to that application's loop.
TEST_F(FrameRouting, ALoopOfTheOtherApplicationIsWrittenAndDeployedThroughItsOwnApplication)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    frame->NewApplicationWithLoop();
    Application* first = ApplicationAt(0);
    Application* second = ApplicationAt(1);
    AddDemoSignals(*first->GetBook()->GetOpcPage(), 1);
    AddDemoSignals(*second->GetBook()->GetOpcPage(), 1);
    ASSERT_EQ(frame->GetActiveApplication(), second);

    Activate(LoopItem(0, 0));
    EXPECT_EQ(frame->GetActiveApplication(), first) << "the loop's own application became active";
    ControllerMPC* loop = first->GetBook()->GetPlantPanel()->GetLoopController(1);
    ASSERT_EQ(frame->GetSelectedController(), loop);
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"New application *", "  " + check + "QVL1: New loop *",
                                                     "New application 2", "  QVL1: New loop"}));

    // The operator's mode request, from the control page.
    frame->UpdateStatus();
    wxWindow* man = frame->GetControlPanel()->FindWindow("ID_BBMAN");
    ASSERT_NE(man, nullptr);
    wxCommandEvent pressed(wxEVT_BUTTON, man->GetId());
    pressed.SetEventObject(man);
    {
        ScriptedDialogs noBox;
        man->GetEventHandler()->ProcessEvent(pressed);
    }
    EXPECT_EQ(ValueText(first->GetBook()->GetOpcPage()->GetTagValue("LP1_Out", "MAN_Req")), "true");
    EXPECT_NE(ValueText(second->GetBook()->GetOpcPage()->GetTagValue("LP1_Out", "MAN_Req")), "true")
        << "the other application's loop 1 got nothing";

    // Deploy: the edit reaches the selected loop, not the other loop 1.
    const double before = ActiveCvDeadTime(*loop);
    Commit(Grid(0), "controllerdescription", wxString("Feed pump"));
    Commit(Grid(0), "modelcv.deadtime", before + 4.0);
    PressOnPanel(PropertyPanel::ID_DEPLOY); // the project has no file: the save dialog is cancelled
    EXPECT_FALSE(Grid(0)->IsAnyModified());
    CommandTick();
    EXPECT_EQ(loop->GetDescription(), "Feed pump");
    EXPECT_DOUBLE_EQ(ActiveCvDeadTime(*loop), before + 4.0);
    ControllerMPC* other = second->GetBook()->GetPlantPanel()->GetLoopController(1);
    EXPECT_EQ(other->GetDescription(), "New loop");
    EXPECT_DOUBLE_EQ(ActiveCvDeadTime(*other), before);
    EXPECT_EQ(TreeLines()[1], "  " + check + "QVL1: Feed pump *") << "the selected loop keeps its check";
    EXPECT_EQ(TreeLines()[3], "  QVL1: New loop");
    Shot("routing_other_application_loop.png");
}

// Each project's trend logs carry its name: two projects with the same
// application and loop keep two logs, and an open reads its own.
TEST_F(FrameRouting, TwoProjectsOfOneApplicationNameKeepAndReadTheirOwnTrendLogs)
{
    const std::filesystem::path logs = home / "DataLog";
    std::filesystem::create_directories(logs);
    OpenWithoutProject();
    for (const char* name : {"Boilers.xml", "Dryers.xml"})
    {
        Command(wxID_NEW);
        chosenFiles = {PathOf(temp / name)};
        Command(wxID_SAVE);
        ASSERT_TRUE(frame->CloseProject(false));
    }
    EXPECT_EQ(FileNames(logs), (std::vector<std::string>{"Boilers.New application.QVL1_AutoLog.csv",
                                                        "Dryers.New application.QVL1_AutoLog.csv"}))
        << "no log without the project's name";

    const size_t before = OutputLines().size();
    ASSERT_TRUE(frame->LoadProject(PathOf(temp / "Boilers.xml"), true));
    Settle();
    const std::vector<wxString> lines = OutputLines();
    const std::vector<wxString> opened(lines.begin() + static_cast<long>(before), lines.end());
    EXPECT_TRUE(HoldsLine(opened, "Found 1 saved traces in ")) << "the open read the project's own log";

    // A project never saved keeps no log: none could be read back.
    ASSERT_TRUE(frame->CloseProject(false));
    Command(wxID_NEW);
    frame->SetModified(false);
    ASSERT_TRUE(frame->CloseProject(false));
    EXPECT_EQ(FileNames(logs).size(), 2u);
    Shot("routing_trend_logs.png");
}

// The simulator lost its loop 1 (the file could neither be read nor made):
// the "Simulator" page shows no simulated loop for loop 1, and its Apply
// changes no other loop; loop 2 is shown as itself.
TEST_F(FrameRouting, TheSimulatorPageFindsItsLoopByNumberAfterTheFirstLoopFileFailed)
{
    const std::filesystem::path folder = home / "Simulation";
    std::filesystem::create_directories(folder / "SIM_ID_01.xml");
    std::filesystem::create_directories(folder / "SIM_ID_01.xml.invalid" / "occupied");
    OpenWithoutProject();
    Simulator* simulator = AppContext::Get()->GetSimulator(false);
    ASSERT_NE(simulator, nullptr);
    ASSERT_EQ(simulator->IndexOfLoop(1), std::nullopt);
    EXPECT_EQ(Grid(2)->GetPropertyValueAsString("branch"), "no simulated loop for loop 1")
        << "the page is filled at start-up";

    Command(wxID_NEW);
    EXPECT_EQ(Grid(2)->GetPropertyValueAsString("branch"), "no simulated loop for loop 1");
    EXPECT_FALSE(Grid(2)->IsPropertyEnabled("gain"));
    SimLoopSettings loop2;
    ASSERT_TRUE(simulator->GetLoopSettings(*simulator->IndexOfLoop(2), loop2));
    Grid(2)->SetPropertyValue("gain", loop2.main.gain + 3.0);
    Grid(2)->SetPropertyValue("description", wxString("Not loop 2"));
    PressOnPanel(PropertyPanel::ID_SIM_APPLY);
    SimLoopSettings after;
    ASSERT_TRUE(simulator->GetLoopSettings(*simulator->IndexOfLoop(2), after));
    EXPECT_DOUBLE_EQ(after.main.gain, loop2.main.gain) << "loop 2 is not loop 1's simulated loop";
    EXPECT_EQ(after.description, loop2.description);
    frame->GetPropertyPanel()->SelectPage(2);
    Shot("routing_simulator_without_loop_1.png");

    frame->AddLoop(ApplicationAt(0), "Second");
    Activate(LoopItem(0, 1));
    EXPECT_EQ(Grid(2)->GetPropertyValueAsString("branch"), "Loop2");
    EXPECT_DOUBLE_EQ(Grid(2)->GetPropertyValueAsDouble("gain"), loop2.main.gain);
    Commit(Grid(2), "gain", 2.5);
    PressOnPanel(PropertyPanel::ID_SIM_APPLY);
    ASSERT_TRUE(simulator->GetLoopSettings(*simulator->IndexOfLoop(2), after));
    EXPECT_DOUBLE_EQ(after.main.gain, 2.5);
}

// The status field says "Modified" exactly while the flag is set: after
// opening a project with a picture, after an import the loop refused, and
// "Open project..." remembers its folder only once the file is opened.
TEST_F(FrameRouting, TheModifiedFieldTheFlagAndTheOpenFolderAgree)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    wxImage image(40, 30);
    image.SetRGB(wxRect(0, 0, 40, 30), 200, 220, 240);
    ApplicationAt(0)->GetBook()->GetPlantPanel()->SetBackgroundBitmap(wxBitmap(image), true);
    const auto path = temp / "pictured" / "plant.xml";
    std::filesystem::create_directories(path.parent_path());
    chosenFiles = {PathOf(path)};
    Command(wxID_SAVE);
    ASSERT_TRUE(frame->CloseProject(false));
    EXPECT_EQ(frame->GetBitmapStatusBar()->GetStatusText(STATUS_MODIFIED), "");

    ASSERT_TRUE(frame->LoadProject(PathOf(path), true));
    EXPECT_FALSE(frame->GetProjectState().IsModified());
    EXPECT_EQ(frame->GetBitmapStatusBar()->GetStatusText(STATUS_MODIFIED), "") << "a loaded picture changes nothing";

    // A file that is no parameter file changes neither the loop nor the project.
    const auto refused = temp / "refused.cfg";
    std::ofstream(refused) << "not parameters";
    frame->SetContextItem(LoopItem(0, 0));
    chosenFiles = {PathOf(refused)};
    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_OK);
        frame->ImportLoopConfig();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].Contains("Nothing was changed")) << boxes.shown[0];
    }
    EXPECT_FALSE(frame->GetProjectState().IsModified());
    EXPECT_EQ(frame->GetBitmapStatusBar()->GetStatusText(STATUS_MODIFIED), "");

    frame->SetModified(true);
    EXPECT_EQ(frame->GetBitmapStatusBar()->GetStatusText(STATUS_MODIFIED), "Modified");
    // "Open project..." answered with Cancel at the save question: the folder stays.
    Config().Write(SettingsKey::PRJPath.name, PathOf(temp.Path()));
    const auto other = temp / "elsewhere" / "plant.xml";
    std::filesystem::create_directories(other.parent_path());
    std::filesystem::copy_file(path, other);
    chosenFiles = {PathOf(other)};
    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_CANCEL);
        Command(wxID_OPEN);
    }
    EXPECT_EQ(ReadSetting(Config(), SettingsKey::PRJPath), PathOf(temp.Path()));
    EXPECT_EQ(frame->GetBitmapStatusBar()->GetStatusText(STATUS_MODIFIED), "Modified");
    frame->SetModified(false);
    chosenFiles = {PathOf(other)};
    Command(wxID_OPEN);
    EXPECT_EQ(ReadSetting(Config(), SettingsKey::PRJPath), PathOf(other.parent_path()));

    ASSERT_TRUE(frame->CloseProject(false));
    EXPECT_EQ(frame->GetBitmapStatusBar()->GetStatusText(STATUS_MODIFIED), "");
    Shot("routing_modified_field.png");
}

// Exporting a loop that is not the selected one leaves the property page
// with the selected loop, which the refresh and Deploy act on.
TEST_F(FrameRouting, ExportingAnotherLoopLeavesThePageWithTheSelectedLoop)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    frame->AddLoop(ApplicationAt(0), "Second");
    ASSERT_EQ(frame->GetSelectedController()->GetIndex(), 1);
    frame->SetContextItem(LoopItem(0, 1));
    const auto exported = temp / "Quorvel_ID_02.cfg";
    chosenFiles = {PathOf(exported)};
    frame->ExportLoopConfig();
    EXPECT_TRUE(std::filesystem::exists(exported));
    EXPECT_EQ(Grid(0)->GetPropertyValueAsInt("controllerindex"), 1);
    EXPECT_EQ(Grid(0)->GetPropertyValueAsString("controllerdescription"), "New loop");
    Shot("routing_export_other_loop.png");
}

// Deploy's automatic save fails: one box, with the reason, shown once the
// loop has its requests; the loop takes the tuning.
TEST_F(FrameRouting, AFailedAutomaticSaveAfterDeployShowsOneTrueBox)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    const auto folder = temp / "gone";
    std::filesystem::create_directories(folder);
    chosenFiles = {PathOf(folder / "plant.xml")};
    Command(wxID_SAVE);
    std::filesystem::remove_all(folder);

    ControllerMPC* loop = frame->GetSelectedController();
    ASSERT_NE(loop, nullptr);
    const double before = ActiveCvDeadTime(*loop);
    Commit(Grid(0), "modelcv.deadtime", before + 2.0);
    ScriptedDialogs boxes;
    boxes.Press(wxID_OK);
    PressOnPanel(PropertyPanel::ID_DEPLOY);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].StartsWith("The changes were handed to the loop, but the project could not be saved"))
        << boxes.shown[0];
    EXPECT_TRUE(boxes.shown[0].Contains("plant.xml")) << "the reason names the file: " << boxes.shown[0];
    EXPECT_TRUE(frame->GetProjectState().IsModified());
    CommandTick();
    EXPECT_DOUBLE_EQ(ActiveCvDeadTime(*loop), before + 2.0);
    Shot("routing_failed_automatic_save.png");
}

// A project file with three loops of number 1: the first runs, the others
// are held back, each with an item marked as not started; one is given a
// free number (it starts, with a page of its own), the other is deleted (the
// running loop's page stays).
TEST_F(FrameRouting, LoopsHeldBackForATakenNumberHaveItemsAndAreRenumberedOrDeleted)
{
    const auto path = temp / "twice.xml";
    std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?>
<Project name="" version="1"><Applications><Application name="Kiln">
  <Plant><Buttons>
    <Button type="QVL" index="1" description="first" left="8" top="8"/>
    <Button type="QVL" index="1" description="second" left="32" top="56"/>
    <Button type="QVL" index="1" description="third" left="56" top="104"/>
  </Buttons></Plant>
  <TrendingBook><Trendings><Trending label="QVL1"/></Trendings></TrendingBook>
</Application></Applications></Project>
)";
    OpenWithoutProject();
    ASSERT_TRUE(frame->LoadProject(PathOf(path), true));
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"Kiln *", "  " + check + "QVL1: first *",
                                                     "  QVL1: second (not started)", "  QVL1: third (not started)"}));
    ApplicationBook* book = ApplicationAt(0)->GetBook();
    TrendingBook* pages = book->GetTrendingPage();
    ASSERT_EQ(pages->GetPageCount(), 1u);

    // Selected, the held-back loop offers its number for editing.
    Activate(LoopItem(0, 1));
    EXPECT_EQ(TreeLines()[2], "  " + check + "QVL1: second (not started) *");
    EXPECT_TRUE(Grid(0)->IsPropertyEnabled("controllerindex"));
    Shot("routing_held_back_loop_selected.png");
    Commit(Grid(0), "controllerindex", 2L);
    PressOnPanel(PropertyPanel::ID_DEPLOY);
    EXPECT_EQ(TreeLines()[2], "  " + check + "QVL2: second *") << "the selected loop keeps its check";
    ASSERT_NE(pages->FindPageByLabel("QVL2"), nullptr) << "started, with a page of its own";
    EXPECT_NE(pages->FindPageByLabel("QVL1"), nullptr) << "the running loop keeps its page";

    // Deleting the other held-back loop's block leaves the running loop's page.
    PlantPanel* diagram = book->GetPlantPanel();
    for (wxWindow* child : diagram->GetChildren())
        if (auto* block = dynamic_cast<DraggablePanel*>(child);
            block && block->GetController()->GetDescription() == "third")
        {
            diagram->DeleteBlock(block);
            break;
        }
    Settle();
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"Kiln *", "  QVL1: first", "  " + check + "QVL2: second *"}));
    EXPECT_EQ(pages->GetPageCount(), 2u);
    EXPECT_NE(pages->FindPageByLabel("QVL1"), nullptr);
    Shot("routing_held_back_loops.png");
}

// Typed into a row's text editor key by key, as far as the editor takes
// them, and committed.
bool Type(wxPropertyGrid* grid, const wxString& name, const wxString& text)
{
    grid->SetFocus();
    grid->SelectProperty(name, true);
    Settle();
    auto* field = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
    if (field == nullptr)
    {
        ADD_FAILURE() << "no text editor for " << name;
        return false;
    }
    field->Clear();
    for (const wxUniChar c : text)
        field->WriteText(wxString(c));
    return grid->CommitChangesFromEditor();
}

// A held-back loop whose own output limits were stored crossed (CV Max 10,
// CV Min 20): the page refuses to cross them again, and Deploy refuses the
// set with the reason and changes nothing, not even the loop's number and
// description, which would rename its item and start it. With the limits in
// order the same Deploy is taken. A description typed past 30 characters
// stops at 30.
TEST_F(FrameRouting, ARefusedDeployChangesNothingAndTheLoopsOwnOutputLimitsCannotCross)
{
    const auto path = temp / "crossed.xml";
    std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?>
<Project name="" version="1"><Applications><Application name="Kiln">
  <Plant><Buttons>
    <Button type="QVL" index="1" description="first" left="8" top="8"/>
    <Button type="QVL" index="1" description="second" left="32" top="56" intcvopmaxnew="10" intcvopminnew="20"/>
  </Buttons></Plant>
  <TrendingBook><Trendings><Trending label="QVL1"/></Trendings></TrendingBook>
</Application></Applications></Project>
)";
    OpenWithoutProject();
    ASSERT_TRUE(frame->LoadProject(PathOf(path), true));
    TrendingBook* pages = ApplicationAt(0)->GetBook()->GetTrendingPage();
    Activate(LoopItem(0, 1));
    const std::vector<std::string> tree = TreeLines();
    ASSERT_EQ(tree[2], "  " + check + "QVL1: second (not started) *");
    wxPropertyGrid* grid = Grid(0);
    ASSERT_EQ(grid->GetPropertyValueAsDouble("cvopmax"), 10.0);

    // The page keeps the maximum at or below the minimum out.
    for (const auto& [row, value] : {std::pair<const char*, double>{"cvopmax", 15.0}, {"cvopmin", 10.0}})
    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_OK);
        Commit(grid, row, value);
        ASSERT_EQ(boxes.shown.size(), 1u) << row;
        EXPECT_NE(boxes.shown[0].Find("must be"), wxNOT_FOUND) << boxes.shown[0];
        EXPECT_FALSE(grid->GetPropertyByName(row)->HasFlag(wxPG_PROP_MODIFIED)) << row;
    }
    EXPECT_EQ(grid->GetPropertyValueAsDouble("cvopmax"), 10.0);
    EXPECT_EQ(grid->GetPropertyValueAsDouble("cvopmin"), 20.0);

    // A new number and description beside the crossed limits: refused whole.
    Commit(grid, "controllerindex", 2L);
    Commit(grid, "controllerdescription", wxString("renamed"));
    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_OK);
        PressOnPanel(PropertyPanel::ID_DEPLOY);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].Find("Invalid internal CV limits"), wxNOT_FOUND) << boxes.shown[0];
    }
    Shot("routing_deploy_refused_crossed_limits.png");
    EXPECT_EQ(TreeLines(), tree) << "nothing renamed, nothing started";
    EXPECT_EQ(pages->FindPageByLabel("QVL2"), nullptr);
    EXPECT_TRUE(grid->GetPropertyByName("controllerindex")->HasFlag(wxPG_PROP_MODIFIED)) << "the edits stay marked";
    EXPECT_TRUE(grid->GetPropertyByName("controllerdescription")->HasFlag(wxPG_PROP_MODIFIED));

    // The limits in order: the same Deploy is taken.
    Commit(grid, "cvopmin", 5.0);
    {
        ScriptedDialogs noBox; // the loop starts on the limits deployed
        PressOnPanel(PropertyPanel::ID_DEPLOY);
        Settle();
    }
    EXPECT_EQ(TreeLines()[2], "  " + check + "QVL2: renamed *") << "the selected loop keeps its mark";
    EXPECT_NE(pages->FindPageByLabel("QVL2"), nullptr);

    // A description longer than 30 characters cannot be typed.
    Activate(LoopItem(0, 1));
    grid = Grid(0);
    EXPECT_TRUE(Type(grid, "controllerdescription", "A description far longer than thirty characters"));
    EXPECT_EQ(grid->GetPropertyValueAsString("controllerdescription"), "A description far longer than ");
    Shot("routing_description_typed_past_30.png");
}

// The close takes the "Control" and "Statistics" pages out of the notebook:
// no refresh reaches them while the window goes.
TEST_F(FrameRouting, TheCloseDetachesTheLoopPages)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    frame->SetModified(false);
    ASSERT_EQ(frame->GetMessagesNotebook()->GetPageCount(), 4u);
    ASSERT_TRUE(frame->Close(false));
    EXPECT_EQ(frame->GetControlPanel(), nullptr);
    EXPECT_EQ(frame->GetModelsPanel(), nullptr);
    EXPECT_EQ(frame->GetMessagesNotebook()->GetPageCount(), 2u);
    frame->UpdateStatus(); // a late refresh finds no page
    frame = nullptr;
    Settle();
}
