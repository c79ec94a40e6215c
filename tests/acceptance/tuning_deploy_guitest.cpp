// A loop that controls a plant gets new tuning through its property page:
// a value at the page's limit is taken and kept in the project, a set the
// loop would refuse is refused where the user is and keeps its marks, and a
// loop that computes no moves never looks in control. Then the values the
// program shows once the plant's signals are gone, and a new project without
// a server. Against the in-process open62541 plant, running in real time.
#include "OperatorSteps.h"
#include "UaPlant.h"
#include "UaPlantProject.h"

#include "ShellGuiSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace
{
using namespace std::chrono_literals;

constexpr const char* propertyPane = "pane:Properties";
constexpr const char* actionLog = "page:Action Log";
constexpr const char* holdLine = "ID_HOLDTEXT";
constexpr const char* pvReading = "ID_STATICTEXT10";

// A row of the loop page as the user sees it.
struct PageRow
{
    wxString text;
    bool marked = false; // drawn bold: edited, not deployed
    wxString minimum;
    wxString maximum;
};

PageRow Row(RunningProgram& program, const wxString& name)
{
    const std::vector<wxString> fields =
        HookFields(program.Value(wxString("property\t") + propertyPane + "\t" + name));
    PageRow row;
    if (fields.size() >= 4)
        row = {fields[0], fields[1] == "1", fields[2], fields[3]};
    return row;
}

// Types a value into a row and commits it; true once the row shows it marked.
bool Edit(RunningProgram& program, const wxString& name, const wxString& text)
{
    return program.Ask(wxString("setproperty\t") + propertyPane + "\t" + name + "\t" + text) == "ok"
           && program.WaitFor(wxString("property\t") + propertyPane + "\t" + name,
                              [](const wxString& row) { return HookFields(row).size() > 1 && HookFields(row)[1] == "1"; });
}

std::string FileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The loop moves the plant's output on a setpoint change of the plant's.
bool LoopControls(UaPlant& plant, double change)
{
    const double startCv = plant.AppliedCv();
    plant.SetSetpoint(plant.Pv() + change);
    return PumpUntil([&] { return std::fabs(plant.AppliedCv() - startCv) > 1.0; }, 60s);
}
} // namespace

TEST(TuningDeploy, TheLoopTakesWhatThePageOffersRefusesVisiblyAndNeverLooksInControlWithoutMoves)
{
    UaPlant plant;
    plant.StartStepping(SteadyClock());
    RunningProgram program("tuning-deploy");
    InstallOnThePlant(program, plant, 3000ms);
    ASSERT_FALSE(HasFatalFailure());
    const std::filesystem::path project = program.Install() / "Config" / "default.xml";

    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(LoopBecomesReady(program));
    plant.SetMode(UaPlant::Mode::Qvl);
    ASSERT_TRUE(LoopControls(plant, 6.0)) << "the loop controls the plant";

    // "Control Rate" ends where the loop's own check ends; a value beyond
    // it is refused by the page itself.
    PageRow rate = Row(program, "controlrate");
    EXPECT_EQ(rate.maximum, "1.5");
    ASSERT_EQ(program.Ask("answer\tok"), "ok");
    ASSERT_EQ(program.Ask(wxString("setproperty\t") + propertyPane + "\tcontrolrate\t2"), "ok");
    EXPECT_TRUE(program.WaitFor("answered", [](const wxString& texts) { return !texts.empty(); }))
        << "the page says why it keeps its value";
    rate = Row(program, "controlrate");
    EXPECT_FALSE(rate.marked);
    EXPECT_NE(rate.text, "2");

    // The page's maximum, deployed: the loop takes it, the marks go and the
    // project keeps it.
    ASSERT_TRUE(Edit(program, "controlrate", rate.maximum));
    program.Shot("control-rate-edited", propertyPane);
    ASSERT_EQ(program.Ask("press\tDeploy"), "ok");
    EXPECT_TRUE(program.WaitForRow(actionLog, "LoopID[1] - 'NewTuning' command initialization - DONE."));
    EXPECT_FALSE(Row(program, "controlrate").marked);
    EXPECT_NE(FileText(project).find("controlrate=\"1.5\""), std::string::npos) << "saved with the deployed rate";
    EXPECT_TRUE(LoopControls(plant, -6.0)) << "the loop controls with the new rate";
    EXPECT_EQ(program.Value(wxString("value\t") + holdLine), "");
    program.Shot("control-rate-deployed");

    // Values the page lets through one by one that the loop refuses
    // together (a horizon within the new dead time): refused where the user
    // is, with the reason; the marks stay, nothing is saved or sent.
    ASSERT_TRUE(Edit(program, "modelcv.deadtime", "20"));
    ASSERT_TRUE(Edit(program, "predictionhorizon", "19"));
    program.Shot("refused-set-edited", propertyPane);
    ASSERT_EQ(program.Ask("answer\tok"), "ok");
    ASSERT_EQ(program.Ask("press\tDeploy"), "ok");
    EXPECT_TRUE(program.WaitFor("answered", [](const wxString& texts) {
        return texts.Contains("Loop 1 did not take the new tuning") && texts.Contains("Too short Prediction Horizon");
    }));
    EXPECT_TRUE(Row(program, "predictionhorizon").marked);
    EXPECT_TRUE(Row(program, "modelcv.deadtime").marked);
    const std::string saved = FileText(project);
    EXPECT_NE(saved.find("predictionhorizon=\"60\""), std::string::npos) << "the refused set is not saved";
    EXPECT_EQ(saved.find("deadtime=\"20\""), std::string::npos);
    EXPECT_TRUE(LoopControls(plant, 6.0)) << "the loop goes on with the tuning it has";
    EXPECT_NE(program.Value("lamp"), "ART_LED_YELLOW");
    program.Shot("deploy-refused-marks-kept", propertyPane);
    program.Shot("deploy-refused");

    // "Hold": the plant stays in QVL, but the loop computes no moves, and
    // nothing shows it as controlling.
    ASSERT_EQ(program.Ask("select\tpage:Control"), "ok");
    ASSERT_EQ(program.Ask("press\tHold"), "ok");
    EXPECT_TRUE(program.WaitForValue(wxString("value\t") + holdLine, "Calculation suspended (Hold): output held"));
    EXPECT_TRUE(program.WaitForValue("lamp", "ART_LED_YELLOW", 5s));
    EXPECT_EQ(plant.CurrentMode(), UaPlant::Mode::Qvl);
    program.Shot("held");
    ASSERT_EQ(program.Ask("press\tResume"), "ok") << "the held loop's button releases the hold";
    EXPECT_TRUE(program.WaitForValue(wxString("value\t") + holdLine, ""));

    // The signal tree disconnected: the store holds none of the plant's
    // values, and the control page shows none as 0.
    ASSERT_EQ(program.Ask("tool\tpage:OPC Configuration\tDisconnect from server"), "ok");
    ASSERT_EQ(program.Ask("select\tpage:Control"), "ok");
    EXPECT_TRUE(program.WaitForValue(wxString("value\t") + pvReading, "N/A"));
    program.Shot("disconnected");

    // A new project: its application has no server yet, and its loop says so.
    ASSERT_EQ(program.Ask("menu\tFile\tSave project"), "ok");
    ASSERT_EQ(program.Ask("menu\tFile\tNew project"), "ok");
    EXPECT_TRUE(program.WaitForValue(wxString("value\t") + holdLine, "No server configured: the loop reads nothing"));
    EXPECT_EQ(program.Value(wxString("value\t") + pvReading), "N/A");
    program.Shot("new-project-no-server");
    ASSERT_EQ(program.Ask("answer\tno"), "ok"); // the new project is not kept
    EXPECT_EQ(program.Close(), 0);
}
