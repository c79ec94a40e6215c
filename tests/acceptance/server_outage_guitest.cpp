// The plant's OPC UA server goes away while a loop controls the plant and
// comes back later: what the operator sees, what the plant gets, and how the
// data flows again.
#include "OperatorSteps.h"
#include "UaPlant.h"
#include "UaPlantProject.h"

#include "ShellGuiSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace
{
using namespace std::chrono_literals;

constexpr const char* signalTree = "page:OPC Configuration";
constexpr const char* actionLog = "page:Action Log";

// The loop's watchdog checks the plant's heartbeat this often: communication
// counts as lost after 20 unchanged checks, 15 s instead of a minute.
constexpr auto watchdogRate = 750ms;

// The signal tree's columns as the hook gives an item's texts.
constexpr size_t valueColumn = 1;
constexpr size_t qualityColumn = 2;

// A signal-tree row as the operator reads it, by the end of its path
// ("LP1_In/PV_In"; the group's label starts with its direction's arrow).
class SignalRows
{
public:
    explicit SignalRows(RunningProgram& program) : program_(program) {}

    wxString Column(const wxString& tail, size_t column)
    {
        const std::vector<wxString> texts = HookFields(program_.Value("item\t" + Path(tail)));
        return column < texts.size() ? texts[column] : wxString();
    }

    bool WaitForColumn(const wxString& tail, size_t column, const wxString& expected,
                       std::chrono::seconds limit = 30s)
    {
        return program_.WaitFor(
            "item\t" + Path(tail),
            [&](const wxString& texts) {
                const std::vector<wxString> fields = HookFields(texts);
                return (column < fields.size() ? fields[column] : wxString()) == expected;
            },
            limit);
    }

    // Selects the row as a click does, opening its group.
    bool Pick(const wxString& tail) { return program_.Ask("pick\t" + Path(tail)) == "ok"; }

private:
    wxString Path(const wxString& tail)
    {
        const auto known = paths_.find(tail);
        if (known != paths_.end())
            return known->second;
        for (const wxString& path : HookFields(program_.Value(wxString("items\t") + signalTree)))
            if (path.EndsWith("/" + tail) || path.EndsWith(" " + tail))
                return paths_[tail] = wxString(signalTree) + "\t" + path;
        ADD_FAILURE() << "no signal-tree item " << tail;
        return wxString(signalTree) + "\t" + tail;
    }

    RunningProgram& program_;
    std::map<wxString, wxString> paths_;
};

// Whether some row of the action log holds `text` now.
bool LogHolds(RunningProgram& program, const wxString& text)
{
    unsigned long rows = 0;
    program.Value(wxString("rows\t") + actionLog).ToULong(&rows);
    for (unsigned long row = 0; row < rows; ++row)
        if (program.Value(wxString::Format("row\t%s\t%lu", actionLog, row)).Contains(text))
            return true;
    return false;
}

// Waits, bounded, for a state of the plant (it lives in this process).
bool PlantReaches(const std::function<bool()>& state, std::chrono::seconds limit = 30s)
{
    return PumpUntil(state, limit);
}

// True when `same` holds on every look for the whole `span`: what must not
// change while the connection stays lost.
bool StaysFor(std::chrono::milliseconds span, const std::function<bool()>& same)
{
    const auto end = std::chrono::steady_clock::now() + span;
    bool held = true;
    PumpUntil([&] {
        held = held && same();
        return !held || std::chrono::steady_clock::now() >= end;
    });
    return held;
}

// The loop's heartbeat towards the plant moves: its lamp shows both colours.
bool LampAlternates(RunningProgram& program)
{
    std::set<wxString> seen;
    return program.WaitFor(
        "lamp",
        [&](const wxString& lamp) {
            seen.insert(lamp);
            return seen.count("ART_LED_GREEN") > 0 && seen.count("ART_LED_RED") > 0;
        },
        20s);
}

// The lowest and highest output the plant applies while it lives, sampled
// on a thread of its own.
class CvRange
{
public:
    explicit CvRange(const UaPlant& plant)
        : lowest_(plant.AppliedCv()), highest_(lowest_),
          sampler_([this, &plant, stop = stop_.get_future()] {
              while (stop.wait_for(5ms) != std::future_status::ready)
              {
                  const double cv = plant.AppliedCv();
                  std::lock_guard lock(mutex_);
                  lowest_ = std::min(lowest_, cv);
                  highest_ = std::max(highest_, cv);
              }
          })
    {
    }
    ~CvRange()
    {
        stop_.set_value();
        sampler_.join();
    }
    std::pair<double, double> Seen() const
    {
        std::lock_guard lock(mutex_);
        return {lowest_, highest_};
    }

private:
    mutable std::mutex mutex_;
    double lowest_;
    double highest_;
    std::promise<void> stop_;
    std::thread sampler_;
};
} // namespace

TEST(ServerOutage, TheLoopStopsWhileTheServerIsAwayAndTheUserReconnectsWhenItIsBack)
{
    UaPlant plant;
    plant.StartStepping(SteadyClock());
    RunningProgram program("server-outage");
    InstallOnThePlant(program, plant, watchdogRate);
    ASSERT_FALSE(HasFatalFailure());

    // The loop connects to the plant, its heartbeat runs and it takes control.
    ASSERT_TRUE(program.Start());
    SignalRows rows(program);
    ASSERT_TRUE(program.Ask(wxString("select\t") + signalTree) == "ok");
    ASSERT_TRUE(rows.WaitForColumn("LP1_In/PV_In", qualityColumn, "100"));
    EXPECT_TRUE(rows.Pick("LP1_Out/WD_Out") && rows.Pick("LP1_In/PV_In")) << "both groups opened";
    program.Shot("signals-good", signalTree);
    ASSERT_TRUE(LoopBecomesReady(program));
    // On a plant the mode is the plant's to choose (the program offers its
    // mode buttons only in simulation): its operator hands the loop to QVL
    // and raises the setpoint, and the loop moves the plant's output.
    const double startCv = plant.AppliedCv();
    plant.SetMode(UaPlant::Mode::Qvl);
    plant.SetSetpoint(plant.Pv() + 6.0);
    ASSERT_TRUE(PlantReaches([&] { return std::fabs(plant.AppliedCv() - startCv) > 1.0; }, 60s))
        << "the loop controls the plant";
    ASSERT_TRUE(program.Ask("select\tpage:Control") == "ok");
    program.Shot("qvl-control");
    const int heartbeat = plant.LastWatchdogOut();
    ASSERT_TRUE(PlantReaches([&] { return plant.LastWatchdogOut() != heartbeat; })) << "the loop writes";

    // The server goes: the rows of the loop's tags turn bad at once, and the
    // user is told that the connection is lost and what brings it back.
    plant.StopServer();
    ASSERT_TRUE(program.Ask(wxString("select\t") + signalTree) == "ok");
    // At once: the next read of the group, long before the loop's watchdog
    // could notice anything (bounded generously for a loaded machine).
    EXPECT_TRUE(rows.WaitForColumn("LP1_In/PV_In", qualityColumn, "0", 10s));
    EXPECT_TRUE(rows.WaitForColumn("LP1_In", valueColumn, "Connection lost", 5s));
    EXPECT_EQ(rows.Column("LP1_In/WD_In", qualityColumn), "0");
    program.Shot("signals-bad", signalTree);
    EXPECT_TRUE(program.WaitForRow(actionLog, "for group LP1_In lost (", 5s));
    EXPECT_TRUE(program.WaitForRow(actionLog, "for group LP1_Out lost (", 10s)) << "at the loop's next write";
    EXPECT_TRUE(program.WaitForRow(actionLog, "once the server is back, choose \"Disconnect from server\" and then "
                                              "\"Connect to server\" in the signal tree",
                                   5s));

    // The heartbeat stands still: after its 20 checks the loop declares the
    // communication lost and writes nothing more; the lamp stops blinking.
    EXPECT_TRUE(program.WaitForRow(actionLog, "LoopID[1] - Communication lost", 40s));
    ASSERT_TRUE(program.Ask(wxString("select\t") + actionLog) == "ok");
    program.Shot("communication-lost");
    const wxString lamp = program.Value("lamp");
    const wxString lastOut = rows.Column("LP1_Out/WD_Out", valueColumn);
    EXPECT_TRUE(StaysFor(4 * watchdogRate, [&] {
        return program.Value("lamp") == lamp && rows.Column("LP1_Out/WD_Out", valueColumn) == lastOut;
    })) << "no heartbeat goes out";

    // The server comes back on the same address. The lost connection is not
    // mended behind the user's back: nothing reaches the plant, the rows
    // stay bad, until the user connects again.
    const int heartbeatWhileAway = plant.LastWatchdogOut();
    const double cvWhileAway = plant.AppliedCv();
    plant.StartServer();
    EXPECT_TRUE(StaysFor(3s, [&] {
        return rows.Column("LP1_In/PV_In", qualityColumn) == "0" &&
               rows.Column("LP1_In", valueColumn) == "Connection lost" &&
               plant.LastWatchdogOut() == heartbeatWhileAway && plant.AppliedCv() == cvWhileAway;
    })) << "no silent reconnection";
    ASSERT_TRUE(program.Ask(wxString("select\t") + signalTree) == "ok");
    program.Shot("server-back-still-lost", signalTree);

    // The output the plant applies from here on: a reconnection must not bump it.
    CvRange applied(plant);

    // The user reconnects through the signal tree. Disconnected for a few
    // watchdog checks, the loop's signals are gone from the program: that is
    // no sign of life, and nothing reads good meanwhile.
    ASSERT_EQ(program.Ask(wxString("tool\t") + signalTree + "\tDisconnect from server"), "ok");
    EXPECT_TRUE(rows.WaitForColumn("LP1_In", valueColumn, "", 10s)) << "a stopped group shows no connection";
    program.Shot("disconnected", signalTree);
    EXPECT_TRUE(StaysFor(4 * watchdogRate, [&] {
        return !LogHolds(program, "Communication resumed") && !LogHolds(program, "reads good quality again");
    })) << "nothing is resumed by a disconnection";
    ASSERT_EQ(program.Ask(wxString("tool\t") + signalTree + "\tConnect to server"), "ok");

    // Connected again: the rows turn good, the connection is reported
    // working again and the heartbeat runs again.
    EXPECT_TRUE(rows.WaitForColumn("LP1_In/PV_In", qualityColumn, "100"));
    EXPECT_TRUE(rows.WaitForColumn("LP1_In", valueColumn, "Connected"));
    program.Shot("reconnected", signalTree);
    EXPECT_TRUE(program.WaitForRow(actionLog, "for group LP1_In is working again"));
    EXPECT_TRUE(program.WaitForRow(actionLog, "for group LP1_Out is working again"));
    EXPECT_TRUE(program.WaitForRow(actionLog, "LoopID[1] - Communication resumed"));
    EXPECT_TRUE(LampAlternates(program));
    EXPECT_TRUE(PlantReaches([&] { return plant.LastWatchdogOut() != heartbeatWhileAway; })) << "the loop writes again";
    EXPECT_EQ(plant.CurrentMode(), UaPlant::Mode::Qvl);
    ASSERT_TRUE(program.Ask(wxString("select\t") + actionLog) == "ok");
    program.Shot("communication-resumed");
    // The loop goes on towards its setpoint from where the output stood.
    EXPECT_GT(applied.Seen().first, cvWhileAway - 10.0) << "the output the plant applies is not thrown away";
    EXPECT_EQ(program.Close(), 0);
}
