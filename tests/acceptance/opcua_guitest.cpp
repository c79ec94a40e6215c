// A new user puts the demo project's loop on a plant's OPC UA server: the
// server found and trusted through the server dialogs, the loop's tags picked
// in the tag browser, and the loop then controls the plant's process. Against
// the in-process open62541 plant and against the node-opcua peer; the plant
// runs in real time, as the program is a process of its own.
#include "NodePlant.h"
#include "OpcUaSteps.h"
#include "OperatorSteps.h"
#include "UaPlant.h"

#include "core/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace
{
// The in-process plant, stepped on the steady clock by its own thread.
class RealTimeUaPlant
{
public:
    RealTimeUaPlant() { plant_.StartStepping(SteadyClock()); }
    ~RealTimeUaPlant() { plant_.StopStepping(); }

    UaLogon Logon() const { return {plant_.Record().url, plant_.User(), plant_.Password()}; }
    double Pv() const { return plant_.Pv(); }

private:
    UaPlant plant_;
};

// The node-opcua plant, stepped every step of its process on a thread of
// ours; the plant itself is not shared between threads, so every use of it
// takes the lock.
class RealTimeNodePlant
{
public:
    RealTimeNodePlant()
    {
        const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(plant_.Process().Settings().step));
        stepper_ = std::thread([this, step] {
            auto due = std::chrono::steady_clock::now();
            std::unique_lock lock(mutex_);
            for (;;)
            {
                due += step;
                if (stopped_.wait_until(lock, due, [this] { return stop_; }))
                    return;
                plant_.Step();
            }
        });
    }
    ~RealTimeNodePlant()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        stopped_.notify_all();
        stepper_.join();
    }

    UaLogon Logon() const
    {
        std::lock_guard lock(mutex_);
        return {plant_.Record().url, plant_.User(), plant_.Password()};
    }
    double Pv() const
    {
        std::lock_guard lock(mutex_);
        return plant_.Pv();
    }

private:
    NodePlant plant_;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread stepper_;
};

template <class Plant>
class OpcUaNewUser : public testing::Test
{
protected:
    Plant plant_;
};

struct PlantName
{
    template <class Plant>
    static std::string GetName(int)
    {
        return std::is_same_v<Plant, RealTimeNodePlant> ? "NodeOpcua" : "Open62541";
    }
};

using Plants = testing::Types<RealTimeUaPlant, RealTimeNodePlant>;
TYPED_TEST_SUITE(OpcUaNewUser, Plants, PlantName);

bool FileHolds(const std::filesystem::path& file, const wxString& text)
{
    std::ifstream in(file, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return content.find(text.utf8_string()) != std::string::npos;
}

// The loop's signals as the demo project has them, now bound to the plant's
// variables of the same names.
const std::vector<wxString> inputRoles{"PV_In",      "SP_In",      "CV_In",   "MAN_Ctrl", "PID_Ctrl",
                                       "QVL_Ctrl",   "WD_In",      "QVL_CV_Max", "QVL_CV_Min", "Case_ID",
                                       "Ext1_In",    "Ext2_In",    "Ext3_In", "Ext4_In",  "Ext5_In"};
const std::vector<wxString> outputRoles{"CV_Out", "WD_Out", "SP_Req", "MAN_Req", "PID_Req", "QVL_Req"};
} // namespace

TYPED_TEST(OpcUaNewUser, PointsTheDemoLoopAtThePlantServerAndControlsItsProcess)
{
    RunningProgram program(std::is_same_v<TypeParam, RealTimeNodePlant> ? "opcua-node" : "opcua-open62541");
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitFor("tree\tpane:Tree", [](const wxString& items) { return !items.empty(); }))
        << "the main window opens on the demo project";
    program.Shot("demo-project");

    ASSERT_TRUE(PointAtUaServer(program, this->plant_.Logon()));
    ASSERT_TRUE(RemoveGroups(program));
    ASSERT_TRUE(AddGroupWithTags(program, true, "In", inputRoles));
    ASSERT_TRUE(AddGroupWithTags(program, false, "Out", outputRoles));
    ASSERT_TRUE(ConnectSignalTree(program));
    EXPECT_TRUE(program.WaitForRow("page:Action Log", "is a real server, and the simulator is not its plant"))
        << "the program still runs in simulation mode, and says the simulator is not this plant";

    ASSERT_TRUE(LoopBecomesReady(program));
    ASSERT_TRUE(SwitchToQvl(program));
    const double setpoint = 50.0;
    ASSERT_TRUE(ApplySetpoint(program, setpoint));
    ASSERT_TRUE(PvReaches(program, setpoint, 1.0));
    EXPECT_NEAR(this->plant_.Pv(), setpoint, 1.0) << "the plant's own process";

    // Kept as the project the next start opens; the password is in it only
    // enciphered.
    const std::filesystem::path saved = program.Install() / "Config" / "default.xml";
    ASSERT_TRUE(SaveProjectAs(program, saved));
    EXPECT_FALSE(FileHolds(saved, this->plant_.Logon().password)) << "the password in clear";
    const wxString signals = program.Value("items\tpage:OPC Configuration");
    ASSERT_EQ(program.Close(), 0);

    // Started again: the same server and tags, connected with the kept
    // logon, and the loop on the plant.
    ASSERT_TRUE(program.Start());
    EXPECT_TRUE(program.WaitForValue("items\tpage:OPC Configuration", signals));
    EXPECT_TRUE(PvReadsGood(program));
    EXPECT_TRUE(LoopBecomesReady(program));
    // The plant stayed in QVL mode: the loop and its control panel take it
    // over as it is, without a bump of its output.
    EXPECT_TRUE(LoopHasMoved(program, 4));
    EXPECT_NEAR(this->plant_.Pv(), setpoint, 1.0) << "the plant's own process";
    program.Shot("taken-over");
    EXPECT_EQ(program.Close(), 0);
}
