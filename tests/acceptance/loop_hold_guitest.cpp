// The plant runs its loop in QVL, but the loop's moves do not reach it: an
// input the move relies on reads bad, the signal tree is disconnected, the
// application is no longer the active one, the output group is gone, the
// server refuses the output. Each time the operator sees the loop as not
// controlling (grey label, steady yellow lamp) with its reason, long before
// the loop's watchdog could say anything, and the plant gets no move. Against
// the in-process open62541 plant, running in real time.
#include "OpcUaSteps.h"
#include "OperatorSteps.h"
#include "UaPlant.h"
#include "UaPlantProject.h"

#include "ShellGuiSupport.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <cmath>

namespace
{
using namespace std::chrono_literals;

constexpr const char* actionLog = "page:Action Log";
constexpr const char* signalTree = "page:OPC Configuration";
constexpr const char* holdLine = "ID_HOLDTEXT";
constexpr const char* usageText = "ID_TEXTCTRL1";
constexpr const char* pvReading = "ID_STATICTEXT10";
constexpr const char* secondApplication = "Second application";

// Label colours of a loop item: in QVL control, and not ready.
constexpr const char* inControl = "#00FF00";
constexpr const char* notReady = "#808080";

// Well within the loops' watchdog (20 checks of 3 s): what shows a hold
// here was not the watchdog.
constexpr auto shownWithin = 10s;

// A copy of the project's first application under another name, pointed at
// the same plant: the project then has two, of which only the one first in
// the tree starts active and connected.
bool AddSecondApplication(const std::filesystem::path& project)
{
    wxXmlDocument document;
    if (!document.Load(project.string()))
        return false;
    for (wxXmlNode* group = document.GetRoot()->GetChildren(); group; group = group->GetNext())
        for (wxXmlNode* application = group->GetName() == "Applications" ? group->GetChildren() : nullptr; application;
             application = application->GetNext())
            if (application->GetName() == "Application")
            {
                auto* copy = new wxXmlNode(*application);
                copy->DeleteAttribute("name");
                copy->AddAttribute("name", secondApplication);
                group->InsertChildAfter(copy, application);
                return document.Save(project.string());
            }
    return false;
}

// Every CV_Out tag of the project addressed to a variable of the plant's
// server that takes no writes.
bool PointOutputAtReadOnlyVariable(const std::filesystem::path& project, const UaPlant& plant)
{
    wxXmlDocument document;
    if (!document.Load(project.string()))
        return false;
    const wxString readOnly = wxString::Format("ns=%u;s=Other.ReadOnly", unsigned(plant.Namespace()));
    int pointed = 0;
    std::function<void(wxXmlNode*)> visit = [&](wxXmlNode* node) {
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            if (child->GetAttribute("configuration") == "CV_Out" && child->HasAttribute("address"))
            {
                child->DeleteAttribute("address");
                child->AddAttribute("address", readOnly);
                ++pointed;
            }
            visit(child);
        }
    };
    visit(document.GetRoot());
    return pointed > 0 && document.Save(project.string());
}

// How many rows of the action log hold `text` now.
int LogRows(RunningProgram& program, const wxString& text)
{
    unsigned long rows = 0;
    program.Value(wxString("rows\t") + actionLog).ToULong(&rows);
    int holding = 0;
    for (unsigned long row = 0; row < rows; ++row)
        if (program.Value(wxString::Format("row\t%s\t%lu", actionLog, row)).Contains(text))
            ++holding;
    return holding;
}

// The item of loop 1 of the project's first application, as the project
// tree shows it. Its label changes (the selected loop's carries a check
// mark), so it is looked up anew each time.
class LoopItem
{
public:
    explicit LoopItem(RunningProgram& program) : program_(program)
    {
        for (const wxString& path : HookFields(program_.Value("tree\tpane:Tree")))
            if (path.AfterLast('/').Contains("QVL1") && !path.Contains(secondApplication))
            {
                application_ = path.BeforeLast('/');
                break;
            }
        EXPECT_FALSE(application_.empty()) << "no loop item";
    }
    // The path of the loop's application item.
    const wxString& Application() const { return application_; }
    bool WaitForColour(const wxString& colour, std::chrono::seconds limit)
    {
        return PumpUntil([&] { return Colour() == colour; }, limit);
    }

private:
    wxString Colour()
    {
        for (const wxString& path : HookFields(program_.Value("tree\tpane:Tree")))
            if (path.StartsWith(application_ + "/") && path.AfterLast('/').Contains("QVL1"))
            {
                const std::vector<wxString> fields = HookFields(program_.Value("look\tpane:Tree\t" + path));
                return fields.size() > 1 ? fields[1] : wxString();
            }
        return wxString();
    }

    RunningProgram& program_;
    wxString application_;
};

// The selected loop shows as not controlling, with `reason` on its control
// page, within the bound.
bool ShownHeld(RunningProgram& program, LoopItem& item, const wxString& reason)
{
    const bool line = program.WaitForValue(wxString("value\t") + holdLine, reason, shownWithin);
    const bool lamp = program.WaitForValue("lamp", "ART_LED_YELLOW", shownWithin);
    const bool label = item.WaitForColour(notReady, shownWithin);
    EXPECT_EQ(program.Value(wxString("shown\t") + holdLine), "1");
    return line && lamp && label;
}

// The loop moves the plant's output again and shows so.
bool ControlsAgain(RunningProgram& program, UaPlant& plant, LoopItem& item)
{
    const double held = plant.AppliedCv();
    plant.SetSetpoint(plant.Pv() + (plant.Pv() > 50.0 ? -4.0 : 4.0));
    return PumpUntil([&] { return std::fabs(plant.AppliedCv() - held) > 0.5; }, 60s)
           && item.WaitForColour(inControl, shownWithin)
           && program.WaitForValue(wxString("shown\t") + holdLine, "0", shownWithin);
}

// The loop is handed to QVL by the plant and moves its output.
bool TakesControl(RunningProgram& program, UaPlant& plant, LoopItem& item)
{
    plant.SetMode(UaPlant::Mode::Qvl);
    return ControlsAgain(program, plant, item);
}

bool NoMoveFor(UaPlant& plant, std::chrono::milliseconds span)
{
    const double held = plant.AppliedCv();
    return StaysFor(span, [&] { return plant.AppliedCv() == held; });
}
} // namespace

TEST(LoopHold, EveryReasonALoopInQvlMovesNothingIsShownWithTheReason)
{
    UaPlant plant;
    plant.StartStepping(SteadyClock());
    RunningProgram program("loop-hold");
    InstallOnThePlant(program, plant, 3000ms);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(AddSecondApplication(program.Install() / "Config" / "default.xml"));

    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(LoopBecomesReady(program));
    ASSERT_EQ(program.Ask("select\tpage:Control"), "ok");
    LoopItem loop(program);
    ASSERT_TRUE(TakesControl(program, plant, loop)) << "the loop controls the plant";
    program.Shot("in-control");

    // Only the PV reads bad (the input group's session still answers): no
    // move on the frozen value, and the page names the input.
    plant.SetStatus("PV_In", UA_STATUSCODE_BADCOMMUNICATIONERROR);
    EXPECT_TRUE(ShownHeld(program, loop, "PV_In reads bad quality: output held"));
    EXPECT_TRUE(NoMoveFor(plant, 5s)) << "no move while the PV reads bad";
    EXPECT_EQ(plant.CurrentMode(), UaPlant::Mode::Qvl);
    program.Shot("pv-reads-bad");
    plant.SetStatus("PV_In", UA_STATUSCODE_GOOD);
    EXPECT_TRUE(program.WaitForRow(actionLog, "LoopID[1] - 'PV_In' reads good again: control starts from the present"));
    EXPECT_TRUE(ControlsAgain(program, plant, loop)) << "control resumes once the PV reads good";

    // "Disconnect from server": nothing the loop computes reaches the plant.
    ASSERT_EQ(program.Ask(wxString("tool\t") + signalTree + "\tDisconnect from server"), "ok");
    ASSERT_EQ(program.Ask("select\tpage:Control"), "ok");
    EXPECT_TRUE(ShownHeld(program, loop, "Output group not connected: no move reaches the plant"));
    program.Shot("disconnected");
    ASSERT_EQ(program.Ask("select\tpage:Process HMI"), "ok");
    program.Shot("disconnected-diagram");
    ASSERT_EQ(program.Ask(wxString("tool\t") + signalTree + "\tConnect to server"), "ok");
    ASSERT_EQ(program.Ask("select\tpage:Control"), "ok");
    EXPECT_TRUE(ControlsAgain(program, plant, loop)) << "control resumes once connected";

    // Another application made the active one: the first one's groups are
    // disconnected, and its loop, still in QVL, shows that it controls
    // nothing.
    const wxString secondItem = [&] {
        for (const wxString& path : HookFields(program.Value("tree\tpane:Tree")))
            if (path.EndsWith(secondApplication))
                return path;
        return wxString();
    }();
    ASSERT_FALSE(secondItem.empty());
    const wxString notConnected = "LoopID[1] - CV_Out does not reach the plant: its output group has no connection";
    const int toldBefore = LogRows(program, notConnected);
    ASSERT_EQ(program.Ask("activate\tpane:Tree\t" + secondItem), "ok");
    EXPECT_TRUE(loop.WaitForColour(notReady, shownWithin));
    EXPECT_TRUE(PumpUntil([&] { return LogRows(program, notConnected) > toldBefore; }, shownWithin))
        << "the reason is told";
    program.Shot("inactive-application", "pane:Tree");
    ASSERT_EQ(program.Ask("activate\tpane:Tree\t" + loop.Application()), "ok");
    EXPECT_TRUE(ControlsAgain(program, plant, loop)) << "the first application active again, its loop controls";

    // The output group deleted.
    ASSERT_EQ(program.Ask(wxString("select\t") + signalTree), "ok");
    const wxString outputGroup = SignalTreePath(program, "LP1_Out");
    ASSERT_FALSE(outputGroup.empty());
    ASSERT_EQ(program.Ask("answer\tyes"), "ok");
    ASSERT_EQ(program.Ask(wxString("popup\t") + signalTree + "\t" + outputGroup + "\tDelete group"), "ok");
    ASSERT_EQ(program.Ask("select\tpage:Control"), "ok");
    EXPECT_TRUE(ShownHeld(program, loop, "No output group with a CV_Out tag: no move reaches the plant"));
    EXPECT_TRUE(NoMoveFor(plant, 3s));
    program.Shot("no-output-group");

    EXPECT_EQ(LogRows(program, "Communication lost"), 0) << "no hold waited for the watchdog";
    ASSERT_EQ(program.Ask("select\tpage:Action Log"), "ok");
    program.Shot("action-log");
    ASSERT_EQ(program.Ask("answer\tno"), "ok"); // the changed project is not kept
    EXPECT_EQ(program.Close(), 0);
}

TEST(LoopHold, ALoopWhoseWritesTheServerRefusesIsNotShownAsControlling)
{
    UaPlant plant;
    plant.StartStepping(SteadyClock());
    RunningProgram program("refused-writes");
    InstallOnThePlant(program, plant, 3000ms);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(PointOutputAtReadOnlyVariable(program.Install() / "Config" / "default.xml", plant));

    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(LoopBecomesReady(program));
    ASSERT_EQ(program.Ask("select\tpage:Control"), "ok");
    LoopItem loop(program);
    const double startCv = plant.AppliedCv();
    plant.SetSetpoint(plant.Pv() + 6.0);
    plant.SetMode(UaPlant::Mode::Qvl);
    EXPECT_TRUE(ShownHeld(program, loop, "The server refuses CV_Out: no move reaches the plant"));
    EXPECT_TRUE(program.WaitForRow(actionLog, "LoopID[1] - CV_Out does not reach the plant: the server refuses its "
                                              "writes"));
    EXPECT_TRUE(StaysFor(5s, [&] { return plant.AppliedCv() == startCv; }));
    program.Shot("writes-refused");

    // No time in control was counted.
    ASSERT_EQ(program.Ask("select\tpage:Statistics"), "ok");
    const wxString usage = program.Value(wxString("value\t") + usageText);
    EXPECT_TRUE(usage.StartsWith("0")) << usage;
    program.Shot("writes-refused-statistics");

    // The project closed: the control page keeps nothing of the loop.
    ASSERT_EQ(program.Ask("answer\tno"), "ok");
    ASSERT_EQ(program.Ask("menu\tFile\tClose project"), "ok");
    ASSERT_EQ(program.Ask("select\tpage:Control"), "ok");
    EXPECT_TRUE(program.WaitForValue(wxString("value\t") + pvReading, ""));
    EXPECT_EQ(program.Value("value\tID_SPINCTRLDOUBLE3"), "");
    program.Shot("project-closed");
    EXPECT_EQ(program.Close(), 0);
}
