// The plant of the end-to-end tests, seen over the wire through the program's
// own OPC UA client: it must behave as the process it claims to be, or the
// loop tests built on it would prove nothing.
#include "UaPlant.h"

#include "ClientHome.h"
#include "ManualClock.h"
#include "connectivity/opcua/OpcUaClient.h"
#include "connectivity/opcua/UaText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
constexpr int booleanType = UA_TYPES_BOOLEAN;
constexpr int int32Type = UA_TYPES_INT32;
constexpr int doubleType = UA_TYPES_DOUBLE;

// A plant and a client connected to it, fresh for each test. The plant is stepped by the test
// itself, except where a test starts the stepping thread, so values read between two steps belong
// to the same instant.
class UaPlantTest : public testing::Test
{
protected:
    UaPlantTest() : client_(plant_.Record())
    {
        // EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor; the test body still runs after a failed connect.
        EXPECT_TRUE(client_.Connect()) << UaStatusText(client_.GetStatus());
    }

    UA_StatusCode Read(const std::string& role, wxAny& value, int type)
    {
        return client_.ReadValue(plant_.Namespace(), plant_.NodeName(role), value, type);
    }

    double ReadDouble(const std::string& role)
    {
        wxAny value;
        EXPECT_EQ(Read(role, value, doubleType), UA_STATUSCODE_GOOD) << role;
        // A failed read that leaves the value null becomes NaN, so the caller's comparison fails
        // too instead of converting an empty value.
        return value.IsNull() ? NAN : value.As<double>();
    }

    void Write(const std::string& role, const wxAny& value, int type)
    {
        EXPECT_EQ(client_.WriteValue(plant_.Namespace(), plant_.NodeName(role), value, type), UA_STATUSCODE_GOOD)
            << role;
    }

    ClientHome home_;
    // Declared before client_, whose initializer needs the plant's record; on destruction the
    // client goes first, while the plant still exists.
    UaPlant plant_;
    OpcUaClient client_;
};
} // namespace

TEST_F(UaPlantTest, OutputStepOverTheWireGivesTheFirstOrderPlusDeadTimeResponse)
{
    const FopdtSettings& settings = plant_.Process().Settings();
    const double pv0 = ReadDouble("PV_In");
    EXPECT_DOUBLE_EQ(pv0, plant_.Process().SteadyPv(40.0, 0.0));

    // In MAN mode the plant ignores the loop's output.
    Write("CV_Out", 60.0, doubleType);
    // Long enough for an output wrongly taken in MAN mode to be noticed in CV_In, which must still
    // show 40.
    plant_.StepFor(2.0);
    EXPECT_DOUBLE_EQ(ReadDouble("PV_In"), pv0);
    EXPECT_DOUBLE_EQ(ReadDouble("CV_In"), 40.0);

    // The 60 written above is still in CV_Out, so taking this request makes the output step from
    // 40 to 60: the 20 in the expected response.
    Write("QVL_Req", true, booleanType);
    // Rounded, since the quotient of two decimal fractions may fall just below a whole number.
    // With a step of 0.1 s, a dead time of 1 s would give 10.
    const long deadSteps = std::lround(settings.deadTime / settings.step);
    for (long n = 1; n <= 100; ++n)
    {
        plant_.Step();
        const double seconds = static_cast<double>(n - deadSteps) * settings.step;
        // At n == deadSteps the exponent is zero and both branches give pv0, so the curve has no
        // jump. One time constant later PV has covered about 63 % of gain * 20.
        const double expected =
            n < deadSteps ? pv0 : pv0 + settings.gain * 20.0 * (1.0 - std::exp(-seconds / settings.timeConstant));
        ASSERT_NEAR(ReadDouble("PV_In"), expected, 1e-9) << "step " << n;
    }
    EXPECT_DOUBLE_EQ(ReadDouble("CV_In"), 60.0);
    wxAny value;
    ASSERT_EQ(Read("QVL_Ctrl", value, booleanType), UA_STATUSCODE_GOOD);
    EXPECT_TRUE(value.As<bool>());
    ASSERT_EQ(Read("MAN_Ctrl", value, booleanType), UA_STATUSCODE_GOOD);
    EXPECT_FALSE(value.As<bool>());
    ASSERT_EQ(Read("QVL_Req", value, booleanType), UA_STATUSCODE_GOOD);
    EXPECT_FALSE(value.As<bool>()) << "a request taken is cleared";

    // Outputs beyond the plant's range are clamped; a new setpoint and a
    // disturbance reach the inputs.
    Write("CV_Out", 150.0, doubleType);
    Write("SP_Req", 75.0, doubleType);
    plant_.SetExt1(10.0);
    plant_.Step();
    EXPECT_DOUBLE_EQ(ReadDouble("CV_In"), 100.0);
    EXPECT_DOUBLE_EQ(ReadDouble("SP_In"), 75.0);
    EXPECT_DOUBLE_EQ(ReadDouble("Ext1_In"), 10.0);
    // Lets the exponential die out, so that PV can be compared with the steady value for the
    // clamped output of 100, not the 150 requested.
    plant_.StepFor(100.0);
    EXPECT_NEAR(ReadDouble("PV_In"), plant_.Process().SteadyPv(100.0, 10.0), 1e-9);
}

TEST_F(UaPlantTest, HeartbeatCountsEveryStepAndTheLoopsWatchdogIsRecorded)
{
    wxAny value;
    ASSERT_EQ(Read("WD_In", value, int32Type), UA_STATUSCODE_GOOD);
    const int start = value.As<int>();
    Write("WD_Out", 7, int32Type);
    plant_.StepFor(1.0);
    ASSERT_EQ(Read("WD_In", value, int32Type), UA_STATUSCODE_GOOD);
    // One second is ten steps of 0.1 s, and each step adds one to the count.
    EXPECT_EQ(value.As<int>(), start + 10);
    EXPECT_EQ(plant_.LastWatchdogOut(), 7);

    plant_.StepFor(100.0); // 1000 steps: the count wraps after 1000
    // The count runs through 1001 values, 0 to 1000, so 1000 steps end one short of a full round.
    // From 10, 990 steps lead to 1000, the next to 0 and the last nine to 9.
    EXPECT_EQ(plant_.Watchdog(), start + 10 - 1);
}

TEST_F(UaPlantTest, ServerGoesAndComesBackOnTheSameAddressWhileTheProcessRuns)
{
    Write("QVL_Req", true, booleanType);
    Write("CV_Out", 70.0, doubleType);
    // The step makes the plant take both the request and the output; without it, 70 would not yet
    // be applied when the server stops.
    plant_.Step();
    const wxString url = plant_.Url();

    plant_.StopServer();
    EXPECT_FALSE(plant_.ServerRunning());
    wxAny value;
    EXPECT_NE(Read("PV_In", value, doubleType), UA_STATUSCODE_GOOD);
    plant_.StepFor(5.0); // the plant goes on with the output it last had
    EXPECT_DOUBLE_EQ(plant_.AppliedCv(), 70.0);

    plant_.StartServer();
    EXPECT_EQ(plant_.Url(), url);
    // A new client with a record taken after the restart; the fixture's client belonged to the
    // connection that went down with the server.
    OpcUaClient again(plant_.Record());
    ASSERT_TRUE(again.Connect()) << UaStatusText(again.GetStatus());
    ASSERT_EQ(again.ReadValue(plant_.Namespace(), plant_.NodeName("PV_In"), value, doubleType), UA_STATUSCODE_GOOD);
    EXPECT_DOUBLE_EQ(value.As<double>(), plant_.Pv());
    ASSERT_EQ(again.ReadValue(plant_.Namespace(), plant_.NodeName("CV_Out"), value, doubleType), UA_STATUSCODE_GOOD);
    EXPECT_DOUBLE_EQ(value.As<double>(), 70.0) << "the output the plant applies, not a default";
}

TEST_F(UaPlantTest, TagReadsWithBadQualityUntilItIsGoodAgain)
{
    plant_.SetStatus("PV_In", UA_STATUSCODE_BADSENSORFAILURE);
    // Stepping after the status is set shows that a fresh PV does not turn the tag good again.
    plant_.Step();
    wxAny value;
    EXPECT_EQ(Read("PV_In", value, doubleType), UA_STATUSCODE_BADSENSORFAILURE);
    EXPECT_EQ(Read("SP_In", value, doubleType), UA_STATUSCODE_GOOD) << "only that tag";

    plant_.SetStatus("PV_In", UA_STATUSCODE_GOOD);
    // Read without a step in between: the good status takes effect at once.
    EXPECT_EQ(Read("PV_In", value, doubleType), UA_STATUSCODE_GOOD);
}

TEST_F(UaPlantTest, SteppingThreadFollowsTheInjectedClock)
{
    ManualClock clock;
    plant_.StartStepping(clock);
    // Ten periods of 100 ms and half of the next: the eleventh step would be due at 1100 ms, so
    // the expected count does not hang on an exact boundary.
    clock.Advance(std::chrono::milliseconds(1050));
    // Bounded: the thread looks at the clock every millisecond.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (plant_.Steps() < 10 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Must come before the test returns, since the thread reads the local clock.
    plant_.StopStepping();
    EXPECT_EQ(plant_.Steps(), 10) << "one step per 100 ms of the clock, none ahead of it";
}
