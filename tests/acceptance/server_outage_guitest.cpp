// The loop's output does not reach the plant for a while: the plant's OPC UA
// server goes away while a loop controls the plant and comes back later with
// its own restart values, or the loop runs in QVL without an output group
// until the user makes one. What the operator sees, what the plant gets, and
// how the data flows again by itself.
#include "OpcUaSteps.h"
#include "OperatorSteps.h"
#include "UaPlant.h"
#include "UaPlantProject.h"

#include "ShellGuiSupport.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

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

// The first output the plant applies that differs from `from`, with the
// plant's PV at that moment, sampled on a thread of its own from the moment
// it is made.
class FirstChange
{
public:
    FirstChange(const UaPlant& plant, double from)
        : sampler_([this, &plant, from, stop = stop_.get_future()] {
              while (stop.wait_for(2ms) != std::future_status::ready)
              {
                  const double pv = plant.Pv();
                  const double cv = plant.AppliedCv();
                  if (cv != from)
                  {
                      std::lock_guard lock(mutex_);
                      first_ = cv;
                      pv_ = pv;
                      return;
                  }
              }
          })
    {
    }
    double Pv() const
    {
        std::lock_guard lock(mutex_);
        return pv_;
    }
    ~FirstChange()
    {
        stop_.set_value();
        sampler_.join();
    }
    std::optional<double> Seen() const
    {
        std::lock_guard lock(mutex_);
        return first_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<double> first_;
    double pv_ = 0.0;
    std::promise<void> stop_;
    std::thread sampler_;
};

// The loop's item in the project tree, as "<image>\t<label colour>".
class LoopItem
{
public:
    explicit LoopItem(RunningProgram& program) : program_(program)
    {
        for (const wxString& path : HookFields(program_.Value("tree\tpane:Tree")))
            if (path.Contains("/"))
            {
                path_ = path;
                break;
            }
    }
    wxString Look() { return program_.Value("look\tpane:Tree\t" + path_); }
    wxString Image() { return HookFields(Look()).empty() ? wxString() : HookFields(Look())[0]; }
    bool WaitForImage(const wxString& image, std::chrono::seconds limit)
    {
        return program_.WaitFor(
            "look\tpane:Tree\t" + path_,
            [&](const wxString& look) { return !HookFields(look).empty() && HookFields(look)[0] == image; }, limit);
    }

private:
    RunningProgram& program_;
    wxString path_;
};

// The CV_Out row of the output group shows `cv` (to a thousandth).
bool OutputRowShows(RunningProgram& program, double cv)
{
    return program.WaitFor("item\t" + wxString(signalTree) + "\t" + SignalTreePath(program, "LP1_Out") + "/CV_Out",
                           [&](const wxString& texts) {
                               const std::vector<wxString> fields = HookFields(texts);
                               double value = 0.0;
                               return fields.size() > valueColumn && fields[valueColumn].ToDouble(&value)
                                      && std::fabs(value - cv) < 1e-3;
                           });
}

// In MAN the loop's output follows the plant's: its row shows the plant's
// CV, and so does the plant's server once the output group has written it
// (at the group's own pace, after the row): the plant handed to QVL starts
// from it, as a plant whose loop is turned on does.
bool OutputFollowsThePlant(RunningProgram& program, const UaPlant& plant, double cv)
{
    return OutputRowShows(program, cv) && PlantReaches([&] { return std::fabs(plant.LastCvOut() - cv) < 1e-3; });
}

// The SHA-256 thumbprint of a certificate as certificate tools show it:
// "AB:01:...".
wxString Thumbprint(const std::vector<std::uint8_t>& der)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(der.data(), der.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        ADD_FAILURE() << "no SHA-256 digest";
    wxString thumbprint;
    for (unsigned int i = 0; i < length; ++i)
        thumbprint += wxString::Format(i == 0 ? "%02X" : ":%02X", digest[i]);
    return thumbprint;
}

// The project tree's images: the dark lamp, and the green one of a loop in QVL.
constexpr const char* darkLamp = "2";
constexpr const char* qvlLamp = "4";

} // namespace

TEST(ServerOutage, TheGroupsReconnectByThemselvesAndTheLoopTakesOverFromThePlantsRestartValue)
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
    // mode buttons only in simulation): its operator raises the setpoint and
    // hands the loop to QVL, and the loop moves the plant's output. Its first
    // move, for the control error it met, is what a loop turned on makes.
    const double startCv = plant.AppliedCv();
    const double setpoint = plant.Pv() + 6.0;
    plant.SetSetpoint(setpoint);
    StaysFor(3s, [] { return true; }); // the loop reads the new setpoint first
    std::optional<double> turnOnMove;
    double turnOnError = 0.0;
    {
        FirstChange turnOn(plant, startCv);
        turnOnError = setpoint - plant.Pv();
        plant.SetMode(UaPlant::Mode::Qvl);
        ASSERT_TRUE(PlantReaches([&] { return turnOn.Seen().has_value(); }, 60s)) << "the loop controls the plant";
        turnOnMove = *turnOn.Seen() - startCv;
    }
    ASSERT_TRUE(PlantReaches([&] { return std::fabs(plant.AppliedCv() - startCv) > 1.0; }, 60s));
    LoopItem loopItem(program);
    EXPECT_TRUE(loopItem.WaitForImage(qvlLamp, 10s)) << loopItem.Look();
    const wxString inControl = loopItem.Look();
    ASSERT_TRUE(program.Ask("select\tpage:Control") == "ok");
    program.Shot("qvl-control");
    const int heartbeat = plant.LastWatchdogOut();
    ASSERT_TRUE(PlantReaches([&] { return plant.LastWatchdogOut() != heartbeat; })) << "the loop writes";

    // The server goes, and its plant falls back to its own output of 10 below
    // the loop's. The rows turn bad at once, the groups say they retry, and
    // the loop's item shows the loss long before the loop's watchdog could.
    const double heldCv = plant.AppliedCv();
    const double restartCv = heldCv - 10.0;
    plant.StopServer();
    plant.SetManualCv(restartCv);
    ASSERT_TRUE(program.Ask(wxString("select\t") + signalTree) == "ok");
    EXPECT_TRUE(rows.WaitForColumn("LP1_In/PV_In", qualityColumn, "0", 10s));
    EXPECT_TRUE(rows.WaitForColumn("LP1_In", valueColumn, "Connection lost, retrying", 5s));
    EXPECT_EQ(rows.Column("LP1_In/PV_In", valueColumn), "") << "a failed read shows no value";
    EXPECT_TRUE(loopItem.WaitForImage(darkLamp, 5s)) << loopItem.Look();
    EXPECT_NE(loopItem.Look(), inControl);
    EXPECT_FALSE(LogHolds(program, "LoopID[1] - Communication lost")) << "the item did not wait for the watchdog";
    program.Shot("signals-during-outage", signalTree);
    program.Shot("tree-during-outage", "pane:Tree");
    EXPECT_TRUE(program.WaitForRow(actionLog, "for group LP1_In lost (", 5s));
    EXPECT_TRUE(LogHolds(program, "; it is tried again until the server answers"));
    EXPECT_FALSE(LogHolds(program, "Disconnect from server")) << "nothing for the user to do";

    // Away for a few seconds, nothing reaches the plant.
    EXPECT_TRUE(StaysFor(5s, [&] { return plant.AppliedCv() == restartCv; }));

    // The server comes back with the plant at its restart output: the groups
    // connect by themselves within their retry wait, and the loop takes over
    // from the output the plant has now, not from the one it held.
    FirstChange firstWrite(plant, restartCv);
    plant.StartServer();
    EXPECT_TRUE(rows.WaitForColumn("LP1_In", valueColumn, "Connected", 40s));
    EXPECT_TRUE(rows.WaitForColumn("LP1_In/PV_In", qualityColumn, "100"));
    EXPECT_TRUE(program.WaitForRow(actionLog, "for group LP1_In is working again"));
    EXPECT_TRUE(program.WaitForRow(actionLog, "for group LP1_Out is working again"));
    EXPECT_TRUE(loopItem.WaitForImage(qvlLamp, 10s)) << loopItem.Look();
    program.Shot("signals-after-outage", signalTree);
    program.Shot("tree-after-outage", "pane:Tree");
    ASSERT_TRUE(PlantReaches([&] { return firstWrite.Seen().has_value(); }, 60s)) << "the loop writes again";
    // The move of a loop turned on at the plant's present state: the turn-on
    // move, for the control error met now.
    const double first = *firstWrite.Seen();
    const double expected = restartCv + *turnOnMove * (setpoint - firstWrite.Pv()) / turnOnError;
    EXPECT_LT(std::fabs(first - expected), 1.0 + 0.2 * std::fabs(expected - restartCv))
        << "the first write after the outage, " << first << ", moves on from the plant's " << restartCv
        << " as a loop turned on now would (" << expected << "), not from the held " << heldCv;
    EXPECT_TRUE(LampAlternates(program));
    EXPECT_EQ(plant.CurrentMode(), UaPlant::Mode::Qvl);
    ASSERT_TRUE(program.Ask(wxString("select\t") + actionLog) == "ok");
    program.Shot("after-outage-log");
    EXPECT_EQ(program.Close(), 0);
}

// The plant's server is restarted with a new certificate. The program
// refuses it, as it must with a server it has not trusted, and says so: the
// groups show that the certificate is not trusted, not a server that stays
// away, and the action log names the new certificate's thumbprint and how to
// review and trust it. Nothing connects meanwhile.
TEST(ServerOutage, AServerRestartedWithANewCertificateIsShownAsNotTrustedWithItsThumbprint)
{
    UaPlant plant;
    plant.StartStepping(SteadyClock());
    RunningProgram program("new-certificate");
    PlantLoopSetup setup;
    setup.secureEndpoint = true;
    InstallOnThePlant(program, plant, watchdogRate, setup);
    ASSERT_FALSE(HasFatalFailure());

    // Connected over the encrypted endpoint, to the server certificate kept
    // in the project.
    ASSERT_TRUE(program.Start());
    SignalRows rows(program);
    ASSERT_TRUE(program.Ask(wxString("select\t") + signalTree) == "ok");
    ASSERT_TRUE(rows.WaitForColumn("LP1_In/PV_In", qualityColumn, "100"));
    ASSERT_TRUE(rows.WaitForColumn("LP1_Out", valueColumn, "Connected"));
    const wxString trusted = Thumbprint(plant.CertificateDer());

    // Killed, and started again with a certificate of its own making.
    plant.StopServer();
    EXPECT_TRUE(rows.WaitForColumn("LP1_In", valueColumn, "Connection lost, retrying", 10s));
    plant.StartServerWithNewCertificate();
    const wxString renewed = Thumbprint(plant.CertificateDer());
    ASSERT_NE(renewed, trusted);

    for (const char* group : {"LP1_In", "LP1_Out"})
    {
        EXPECT_TRUE(rows.WaitForColumn(group, valueColumn, "Certificate not trusted", 40s))
            << group << " shows " << rows.Column(group, valueColumn);
        EXPECT_TRUE(program.WaitForRow(actionLog, wxString("(SHA-256 thumbprint ") + renewed + "), so group " +
                                                      group + " cannot connect; it is tried again.",
                                       5s))
            << group;
    }
    EXPECT_TRUE(LogHolds(program, "Server Plant offers a certificate that is not the one trusted for it"));
    EXPECT_TRUE(LogHolds(program, "To review the new certificate and trust it: disconnect, choose \"Browse this "
                                  "computer\" on the server, pick the server, press \"Discover...\" and compare "
                                  "the thumbprint with the one the server's administrator gives you."));
    // It stays so while the program keeps trying: not a lost server, and no
    // data from the server it does not trust.
    EXPECT_TRUE(StaysFor(5s, [&] {
        return rows.Column("LP1_In", valueColumn) == "Certificate not trusted"
               && rows.Column("LP1_In/PV_In", qualityColumn) == "0";
    }));
    EXPECT_FALSE(LogHolds(program, "is working again"));
    EXPECT_TRUE(rows.Pick("LP1_In/PV_In")) << "the input group opened";
    program.Shot("signals-new-certificate", signalTree);
    ASSERT_TRUE(program.Ask(wxString("select\t") + actionLog) == "ok");
    program.Shot("log-new-certificate");
    EXPECT_EQ(program.Close(), 0);
}

// The plant runs in QVL while the loop has only its input group: the loop's
// moves reach nothing for a good while, and the first one that reaches the
// plant once the user makes the output group is the move of a loop turned on
// at that moment, not an output wound up meanwhile.
TEST(ServerOutage, AnOutputGroupMadeWhileThePlantRunsInQvlGetsTheTurnOnMoveFirst)
{
    FopdtSettings process;
    process.gain = 1.0;
    constexpr double plantCv = 10.0; // PV settles at 20
    constexpr double setpoint = 30.0;
    constexpr double outputRange = 100.0;
    UaPlant plant(process, 1, plantCv);
    plant.StartStepping(SteadyClock());
    const double settledPv = plant.Pv();
    RunningProgram program("output-group-made");
    InstallOnThePlant(program, plant, 3000ms);
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(program.Start());
    SignalRows rows(program);
    ASSERT_TRUE(program.Ask(wxString("select\t") + signalTree) == "ok");
    ASSERT_TRUE(rows.WaitForColumn("LP1_In/PV_In", qualityColumn, "100"));
    ASSERT_TRUE(LoopBecomesReady(program));

    // The user deletes the loop's output group: only its input group is left.
    const wxString outputGroup = SignalTreePath(program, "LP1_Out");
    ASSERT_FALSE(outputGroup.empty());
    ASSERT_EQ(program.Ask("answer\tyes"), "ok");
    ASSERT_EQ(program.Ask(wxString("popup\t") + signalTree + "\t" + outputGroup + "\tDelete group"), "ok");
    ASSERT_TRUE(program.WaitFor(wxString("items\t") + signalTree,
                                [&](const wxString&) { return SignalTreePath(program, "LP1_Out").empty(); }));

    // The plant's operator raises the setpoint and hands the plant to QVL:
    // for twenty seconds the loop's moves reach nothing, and the plant keeps
    // its output.
    plant.SetSetpoint(setpoint);
    plant.SetMode(UaPlant::Mode::Qvl);
    EXPECT_TRUE(program.WaitForRow(actionLog, "CV_Out does not reach the plant: the loop has no output group"));
    EXPECT_TRUE(StaysFor(20s, [&] { return plant.AppliedCv() == plantCv; }));
    EXPECT_TRUE(rows.Pick("LP1_In/PV_In")) << "the input group opened";
    program.Shot("qvl-without-output-group", signalTree);

    // The user makes the output group and binds its output roles to the
    // plant's variables; the group connects by itself.
    std::optional<double> first;
    double pvAtFirst = 0.0;
    {
        FirstChange firstWrite(plant, plantCv);
        ASSERT_TRUE(AddGroupWithTags(program, false, "Out", {"CV_Out", "WD_Out"}));
        ASSERT_TRUE(PlantReaches([&] { return firstWrite.Seen().has_value(); }, 30s)) << "the loop writes";
        first = firstWrite.Seen();
        pvAtFirst = firstWrite.Pv();
    }
    // At once back to MAN at the plant's output, within the process's dead
    // time: PV hardly moves.
    plant.SetMode(UaPlant::Mode::Man);
    plant.SetManualCv(plantCv);
    EXPECT_TRUE(program.WaitForRow(actionLog, "LoopID[1] - CV_Out can reach the plant again", 10s));
    EXPECT_TRUE(LoopHasMoved(program, 2));
    program.Shot("output-group-made", signalTree);

    // What a loop turned on at that moment writes first: the same loop
    // turned on again once the plant is back where it was, its output
    // following the plant's in MAN.
    ASSERT_TRUE(PlantReaches([&] { return std::fabs(plant.Pv() - settledPv) < 0.05; }, 40s));
    ASSERT_TRUE(program.Ask(wxString("select\t") + signalTree) == "ok");
    ASSERT_TRUE(OutputFollowsThePlant(program, plant, plantCv));
    const double turnOnError = setpoint - plant.Pv();
    FirstChange turnOn(plant, plantCv);
    plant.SetMode(UaPlant::Mode::Qvl);
    ASSERT_TRUE(PlantReaches([&] { return turnOn.Seen().has_value(); }, 30s)) << "the loop turned on writes";
    const double turnOnMove = *turnOn.Seen() - plantCv;
    ASSERT_GT(turnOnMove, 0.0) << "PV below SP moves the output up";
    const double expected = plantCv + turnOnMove * (setpoint - pvAtFirst) / turnOnError;
    EXPECT_LT(std::fabs(*first - expected), 0.01 * outputRange)
        << "the first write to the new output group, " << *first << ", is what a loop turned on at the plant's CV "
        << plantCv << " writes first (" << expected << "), not an output wound up without the group";
    // The end state: the loop controls, and its page shows the plant's new output.
    ASSERT_TRUE(program.Ask("select\tpage:Control") == "ok");
    EXPECT_TRUE(program.WaitFor("value\tID_SPINCTRLDOUBLE3", [&](const wxString& cv) {
        double value = 0.0;
        return cv.ToDouble(&value) && value > plantCv + 1.0;
    }));
    program.Shot("in-control");
    ASSERT_EQ(program.Ask("menu\tFile\tSave project"), "ok"); // the new group kept: no question on close
    EXPECT_EQ(program.Close(), 0);
}

namespace
{
// A loop whose update interval is longer than the plant server's restart:
// its CV_In unfiltered, or filtered as a noisy output often is.
struct RestartCase
{
    const char* name;
    std::vector<std::string> filteredRoles;
};

class ServerRestart : public testing::TestWithParam<RestartCase>
{
};

} // namespace

// The plant's server is killed while the loop holds the plant at CV 15 and
// comes back at once, the plant at CV 40, settled there with its setpoint
// near its PV: all between two steps of a loop that steps every 5 s. Nothing from
// before the restart reaches the plant: the first output it applies is the
// one that the same loop turned on at that state writes first.
TEST_P(ServerRestart, AServerRestartedBetweenTwoStepsGetsTheTurnOnMoveFirst)
{
    // A process slow enough for a step of 5 s, and the loop's model of it.
    FopdtSettings process;
    process.timeConstant = 20.0;
    process.deadTime = 5.0;
    const PlantLoopModel model{process.gain, process.deadTime, process.timeConstant};
    constexpr double heldCv = 15.0;
    constexpr double restartCv = 40.0;
    constexpr double outputRange = 100.0;
    UaPlant plant(process, 1, heldCv);
    plant.StartStepping(SteadyClock());
    RunningProgram program(std::string("server-restart-") + GetParam().name);
    InstallOnThePlant(program, plant, 3000ms, PlantLoopSetup{5.0, GetParam().filteredRoles, model});
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(program.Start());
    SignalRows rows(program);
    ASSERT_TRUE(program.Ask(wxString("select\t") + signalTree) == "ok");
    ASSERT_TRUE(rows.WaitForColumn("LP1_In/PV_In", qualityColumn, "100"));
    ASSERT_TRUE(LoopBecomesReady(program));

    // The plant's operator hands the settled plant to QVL: the loop holds it.
    plant.SetMode(UaPlant::Mode::Qvl);
    LoopItem loopItem(program);
    ASSERT_TRUE(loopItem.WaitForImage(qvlLamp, 20s)) << loopItem.Look();
    StaysFor(11s, [] { return true; }); // two more steps
    ASSERT_NEAR(plant.AppliedCv(), heldCv, 0.5);

    // Killed and restarted at once, the plant at CV 40 and its setpoint a
    // little above the PV there: the move of a loop turned on at that state
    // raises CV a little from 40; one built on anything from before the
    // restart goes back towards 15.
    plant.StopServer();
    plant.SettleAt(restartCv);
    plant.SetSetpoint(plant.Pv() + 2.0);
    std::optional<double> first;
    {
        FirstChange firstWrite(plant, restartCv);
        plant.StartServer();
        ASSERT_TRUE(PlantReaches([&] { return firstWrite.Seen().has_value(); }, 60s)) << "the loop writes again";
        first = firstWrite.Seen();
    }
    EXPECT_TRUE(rows.WaitForColumn("LP1_Out", valueColumn, "Connected", 30s));
    program.Shot("signals-after-restart", signalTree);
    ASSERT_TRUE(program.Ask(wxString("select\t") + actionLog) == "ok");
    program.Shot("log-after-restart");

    // What the same loop turned on at that state writes first: the plant
    // back in MAN at CV 40, settled, the loop's output following it; then QVL.
    plant.SetMode(UaPlant::Mode::Man);
    plant.SettleAt(restartCv);
    ASSERT_TRUE(program.Ask(wxString("select\t") + signalTree) == "ok");
    ASSERT_TRUE(OutputFollowsThePlant(program, plant, restartCv));
    FirstChange turnOn(plant, restartCv);
    plant.SetMode(UaPlant::Mode::Qvl);
    ASSERT_TRUE(PlantReaches([&] { return turnOn.Seen().has_value(); }, 30s)) << "the loop turned on writes";
    EXPECT_LT(std::fabs(*first - *turnOn.Seen()), 0.01 * outputRange)
        << "the first output the restarted plant applied, " << *first << ", is what the loop turned on at CV "
        << restartCv << " writes first (" << *turnOn.Seen() << "), not one from before the restart (" << heldCv << ")";
    ASSERT_TRUE(program.Ask("select\tpage:Control") == "ok");
    program.Shot("in-control");
    EXPECT_EQ(program.Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(, ServerRestart,
                         testing::Values(RestartCase{"Unfiltered", {}}, RestartCase{"CvInFiltered", {"CV_In"}}),
                         [](const testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });
