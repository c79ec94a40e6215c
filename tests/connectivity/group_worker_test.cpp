// Group workers on their own threads, paced by a manual clock: the wait
// after each cycle, the reset at start, reads into the value store, writes,
// and a server that cannot be reached.
#include "connectivity/GroupWorkers.h"

#include "ClientHome.h"
#include "DaFixture.h"
#include "GroupWorkerFixture.h"
#include "TestPeer.h"
#include "connectivity/GroupName.h"
#include "connectivity/opcua/OpcUaClient.h"
#include "connectivity/opcua/UaText.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Each test describes a server in a ServerData record, builds input or output groups with the
// fixture, starts a worker for each group and then drives the workers by moving the manual clock.
// WaitUntilParked comes after Start and before the first Advance, so that time moves only once the
// expected number of workers is waiting. Results are then read from the tags through StateOf, from
// the reports gathered in sink_, and in some tests from the server or simulator itself. Values
// travel the other way through StoreOutput, which leaves a tag marked as changed until a write
// succeeds.
const ServerData SimulatorRecord(SERVER_SIM, "Simulator", "");

} // namespace

TEST_F(GroupWorkerTest, EachWaitIsTheScanRateLessTheLastCycle)
{
    InstalledSimulator& simulator = UseSimulator();
    TestGroup& inputs = Group("LP1_In", true, 1000);
    inputs.Add("PV_In", "Loop1.PV");
    // How long each cycle takes, the report included.
    std::vector<std::chrono::milliseconds> durations{300ms, 1500ms, 0ms, 999ms};
    // The index moves on with each report and is not checked against the end of the list, so
    // durations needs one entry for every cycle that reports. Four cycles run here.
    std::size_t cycle = 0;
    sink_.onReport = [&] { clock_.Advance(durations[cycle++]); };
    {
        // The worker reads the loop from its own thread, so pv is touched only under signalLock.
        std::lock_guard lock(simulator.Loop(1).signalLock);
        simulator.Loop(1).pv = 1.0;
    }

    Start(SimulatorRecord, inputs);
    cycles_.WaitUntilParked(1);
    for (int n = 0; n < 4; ++n)
    {
        {
            std::lock_guard lock(simulator.Loop(1).signalLock);
            simulator.Loop(1).pv += 1.0; // every read is a change
        }
        // Advancing by exactly the latest wait lets one cycle run, however long that wait was.
        // Four steps therefore give four reads but five waits, as the first wait comes before any
        // cycle.
        cycles_.Advance(cycles_.Waits().back());
    }
    // At a scan rate of 1000 ms the first wait is the full 1000. A cycle of 300 then leaves 700,
    // one of 1500 has overrun and gets the 5 ms minimum, one of 0 leaves 1000, and one of 999
    // would leave 1 and is raised to 5.
    const std::vector<std::chrono::milliseconds> expected{1000ms, 700ms, 5ms, 1000ms, 5ms};
    EXPECT_EQ(cycles_.Waits(), expected);
    EXPECT_EQ(sink_.Reads(inputs.group.get()), 4u);
}

TEST_F(GroupWorkerTest, ScanRateZeroWaitsFiveMs)
{
    UseSimulator();
    TestGroup& outputs = Group("LP1_Out", false, 0);
    outputs.Add("CV_Out", "Loop1.QVLCVMAX");
    Start(SimulatorRecord, outputs);
    cycles_.WaitUntilParked(1);
    // Twenty milliseconds hold four cycles, at 5, 10, 15 and 20 ms. Each is followed by a new
    // wait, which with the one before the first cycle makes five.
    cycles_.Advance(20ms);
    const std::vector<std::chrono::milliseconds> expected(5, 5ms);
    EXPECT_EQ(cycles_.Waits(), expected);
    EXPECT_EQ(sink_.Writes(), 0u) << "nothing to write, nothing reported";
}

TEST_F(GroupWorkerTest, SimulatorReadingsReachTheValueStoreAndOutputsTheSimulator)
{
    InstalledSimulator& simulator = UseSimulator();
    TestGroup& inputs = Group("LP2_In", true, 1000);
    TagData& pv = inputs.Add("PV_In", "Loop2.PV");
    TagData& man = inputs.Add("MAN_Ctrl", "Loop2.MANCTRL", 11);
    TagData& wrong = inputs.Add("Ext1_In", "Loop9.PV");
    TestGroup& outputs = Group("LP2_Out", false, 500);
    TagData& limit = outputs.Add("QVL_CV_Max", "Loop2.QVLCVMAX");
    // What the tags showed before belongs to an earlier connection.
    for (TagData* tag : inputs.Tags())
    {
        std::lock_guard lock(tag->mutex);
        tag->quality = 100;
        tag->count = 9;
        tag->timestamp = wxDateTime::UNow();
    }
    {
        std::lock_guard lock(simulator.Loop(2).signalLock);
        simulator.Loop(2).pv = 33.5;
    }

    Start(SimulatorRecord, inputs);
    Start(SimulatorRecord, outputs);
    // Both workers are in their first wait and no cycle has run yet, so the zeros checked below
    // come from starting the group and not from a failed read.
    cycles_.WaitUntilParked(2);
    for (TagData* tag : inputs.Tags())
    {
        const TagState state = StateOf(*tag);
        EXPECT_EQ(state.quality, 0);
        EXPECT_EQ(state.count, 0);
        EXPECT_FALSE(state.stamped);
    }

    StoreOutput(limit, 75.0);
    // In this second the output group runs at 500 and 1000 ms and the input group once, at 1000
    // ms. The first output cycle writes 75.0 and clears the changed mark, so the second finds
    // nothing to do.
    cycles_.Advance(1000ms);
    EXPECT_EQ(sink_.Reads(inputs.group.get()), 1u);
    EXPECT_EQ(sink_.Writes(outputs.group.get()), 1u) << "one write at 500 ms, none at 1000 ms";
    EXPECT_EQ(StateOf(pv).Number(), 33.5);
    EXPECT_EQ(StateOf(pv).quality, 100);
    EXPECT_EQ(StateOf(pv).count, 1);
    EXPECT_TRUE(StateOf(man).value.As<bool>());
    EXPECT_EQ(StateOf(wrong).quality, 0) << "an item the simulator does not have";
    EXPECT_EQ(StateOf(wrong).count, 0);
    // The value is read back from the simulator, because the tag's own state would not show what
    // arrived there.
    Variant written;
    ASSERT_TRUE(simulator->ReadItem("Loop2.QVLCVMAX", written));
    EXPECT_EQ(written, Variant::R8(75.0));
    EXPECT_FALSE(StateOf(limit).changed);

    // The read-done hand-over, as the panel makes it on the GUI thread.
    workers_.RegisterReading(*inputs.group, 2, inputs.Tags());
    workers_.RegisterReading(*outputs.group, 2, outputs.Tags());
    EXPECT_EQ(filter_.GetValue(2, "PV_In", false).As<double>(), 33.5);
    EXPECT_EQ(filter_.GetQuality(2, "PV_In"), 100);
    EXPECT_EQ(filter_.GetQuality(2, "Ext1_In"), 0);
    EXPECT_EQ(filter_.FindTag(2, "QVL_CV_Max"), nullptr) << "outputs are never registered";

    // Stopping a group leaves the loop's readings alone; a loop whose groups
    // are all stopped, or tags that go, lose theirs.
    workers_.Stop(*outputs.group);
    EXPECT_EQ(filter_.GetQuality(2, "PV_In"), 100);
    EXPECT_EQ(outputs.group->worker, nullptr);
    // ForgetTags drops just the tags it is given, so Ext1_In of the same group stays until
    // ForgetLoop clears the loop.
    workers_.ForgetTags({&pv});
    EXPECT_EQ(filter_.FindTag(2, "PV_In"), nullptr);
    EXPECT_NE(filter_.FindTag(2, "Ext1_In"), nullptr);
    workers_.ForgetLoop(2);
    EXPECT_EQ(filter_.FindTag(2, "Ext1_In"), nullptr);
}

TEST_F(GroupWorkerTest, UnreachableServerGivesOneErrorPerGroupAndIdles)
{
    // The log has to be in place before the groups start, or the rows about connecting, compared
    // at the end, would be missed.
    RecordedActionLog log;
    ServerData server(SERVER_DA, "Nowhere.Server", "");
    server.classid = TestClassId(); // registered nowhere
    TestGroup& inputs = Group("LP1_In", true, 100);
    inputs.Add("PV_In", "Loop1.PV");
    TestGroup& outputs = Group("LP1_Out", false, 100);
    TagData& cv = outputs.Add("CV_Out", "Loop1.CVOUT");
    StoreOutput(cv, 5.0);

    Start(server, inputs);
    Start(server, outputs);
    cycles_.WaitUntilParked(2);
    // Ten scan periods pass after the failed connection, and there is still one message per group:
    // the failure is not reported again with every cycle.
    cycles_.Advance(1000ms);
    const auto messages = sink_.Messages();
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& [level, text] : messages)
    {
        EXPECT_EQ(level, 2);
        // The compared text ends before "In" or "Out", so it fits both groups and the check does
        // not depend on which worker reports first.
        EXPECT_TRUE(text.StartsWith("Connection to server Nowhere.Server for group LP1_")) << text;
    }
    EXPECT_EQ(sink_.Reads() + sink_.Writes(), 0u);
    EXPECT_TRUE(StateOf(cv).changed) << "kept for the next connection";
    EXPECT_EQ(StateOf(inputs[0]).count, 0);

    workers_.Stop(*inputs.group);
    workers_.Stop(*outputs.group);
    std::vector<wxString> texts;
    // Rows of other categories are left out, so that the comparison covers the connecting and
    // disconnecting steps alone, in the order of the Start and Stop calls above.
    for (const ActionLogRow& row : log.Rows())
        if (row.category == "OPC-Info")
            texts.push_back(row.text);
    const std::vector<wxString> expected{"Connecting group LP1_In", "Connecting group LP1_Out",
                                         "Disconnecting group LP1_In", "Disconnecting group LP1_Out"};
    EXPECT_EQ(texts, expected);
}

// An input group of 15 tags at 100 ms and an output group, against the
// stand-in OPC DA server; each worker enters COM on its own thread.
TEST_F(GroupWorkerTest, DaServerIsReadAndWrittenByTheWorkers)
{
    DaTestServerOptions options = TestServerOptions(L"Test.Workers");
    DaTestServer server(options);
    ServerData record(SERVER_DA, "Test.Workers", "");
    record.classid = options.classId;
    TestGroup& inputs = Group("LP1_In", true, 100);
    for (int i = 1; i <= 15; ++i)
    {
        const wxString item = wxString::Format("Loop1.T%d", i);
        server.AddItem(item.ToStdWstring(), Variant::R8(i));
        inputs.Add(wxString::Format("T%d", i), item);
    }
    // Both outputs begin at zero, so the 55.5 and 3 found later must have been written by the
    // output group's worker.
    server.AddItem(L"Loop1.CVOUT", Variant::R8(0.0));
    server.AddItem(L"Loop1.WDOUT", Variant::I4(0));
    TestGroup& outputs = Group("LP1_Out", false, 100);
    TagData& cv = outputs.Add("CV_Out", "Loop1.CVOUT");
    TagData& wd = outputs.Add("WD_Out", "Loop1.WDOUT", 3);

    Start(record, inputs);
    Start(record, outputs);
    cycles_.WaitUntilParked(2);
    EXPECT_TRUE(sink_.Messages().empty());
    StoreOutput(cv, 55.5);
    StoreOutput(wd, 3L);
    // Calls made while the groups connected are dropped here, so the counts below belong to the
    // cycles that follow.
    server.ClearCalls();
    cycles_.Advance(100ms);

    // The search runs on a local copy of the calls, which keeps the iterator valid while the
    // server's own list may go on growing.
    const std::vector<DaCall> calls = server.Calls();
    const auto read = std::find_if(calls.begin(), calls.end(), [](const DaCall& c) { return c.method == "SyncRead"; });
    ASSERT_NE(read, calls.end());
    EXPECT_EQ(read->itemIds.size(), 15u) << "one read covers the group";
    EXPECT_EQ(read->source, DWORD(OPC_DS_DEVICE));
    EXPECT_EQ(server.CountCalls("SyncRead"), 1u);
    for (int i = 1; i <= 15; ++i)
    {
        const TagState state = StateOf(inputs[i - 1]);
        EXPECT_EQ(state.Number(), i);
        EXPECT_EQ(state.quality, 100);
        EXPECT_EQ(state.count, 1);
    }
    EXPECT_EQ(server.Value(L"Loop1.CVOUT"), Variant::R8(55.5));
    EXPECT_EQ(server.Value(L"Loop1.WDOUT"), Variant::I4(3));
    // Each changed tag gets a SyncWrite call of its own, two here, while the sink counts a single
    // write report for the whole cycle.
    EXPECT_EQ(server.CountCalls("SyncWrite"), 2u);

    // Tags are indexed from zero, so T7 is inputs[6]. Its uncertain quality is shown as 50, where
    // a good reading gives 100.
    server.SetValue(L"Loop1.T7", Variant::R8(70.0), OPC_QUALITY_UNCERTAIN);
    cycles_.Advance(100ms);
    EXPECT_EQ(StateOf(inputs[6]).Number(), 70.0);
    EXPECT_EQ(StateOf(inputs[6]).quality, 50);
    EXPECT_EQ(server.CountCalls("SyncWrite"), 2u) << "no change, no write";
    EXPECT_EQ(sink_.Writes(outputs.group.get()), 1u);
    EXPECT_EQ(sink_.Reads(inputs.group.get()), 2u);
    // The workers must be stopped before the group count is taken, and also before the local
    // server goes out of scope.
    StopAll();
    EXPECT_EQ(server.GroupCount(), 0u) << "the workers remove their groups";
}

namespace {

// A class of its own is needed because TEST_P takes its parameter through WithParamInterface,
// while the tests above use the plain fixture with TEST_F.
class GroupWorkerPeerTest : public GroupWorkerTest, public testing::WithParamInterface<PeerKind>
{
};

// GoogleTest appends this text to the test name and accepts only letters, digits and underscores,
// with a different name for each parameter.
std::string PeerTestName(const testing::TestParamInfo<PeerKind>& info)
{
    return PeerName(info.param);
}

// The order follows the UA_TYPES indexes of open62541, from Boolean at 0 to DateTime at 12. The
// test passes the position in this array as the datatype, so an entry moved or inserted would pair
// a node with the wrong type.
const char* const TypeNodes[] = {"Types.Boolean", "Types.SByte",  "Types.Byte",   "Types.Int16", "Types.UInt16",
                                 "Types.Int32",   "Types.UInt32", "Types.Int64",  "Types.UInt64", "Types.Float",
                                 "Types.Double",  "Types.String", "Types.DateTime"};

} // namespace

// The same against both OPC UA peers; the writes are checked with a client
// of the test's own.
TEST_P(GroupWorkerPeerTest, UaServerIsReadAndWrittenByTheWorkers)
{
    ClientHome home;
    std::unique_ptr<TestPeer> peer = StartPeer(GetParam());
    ServerData record(SERVER_UA, "Test peer", peer->Url());
    record.servercertificate = ToBase64(peer->Certificate().der);
    const unsigned ns = peer->Namespace();
    // The namespace index comes from the peer at run time, so the same node names serve both
    // peers.
    const auto node = [ns](const char* name) { return wxString::Format("ns=%u;s=%s", ns, name); };

    TestGroup& inputs = Group("LP1_In", true, 100);
    for (int index = 0; index <= 12; ++index)
        inputs.Add(TypeNodes[index], node(TypeNodes[index]), index);
    inputs.Add("PV_In", node("Plant.Temperature1"), UA_TYPES_DOUBLE);
    inputs.Add("SP_In", node("Plant.Temperature2"), UA_TYPES_DOUBLE);
    TagData& uncertain = inputs.Add("Ext1_In", node("Other.Uncertain"), UA_TYPES_DOUBLE);
    // Plant.Pressure holds a Double, as the output SP_Req below writes it, and is asked for here
    // as Int32 to provoke a type mismatch.
    TagData& mistyped = inputs.Add("Ext2_In", node("Plant.Pressure"), UA_TYPES_INT32);
    TestGroup& outputs = Group("LP1_Out", false, 100);
    TagData& cv = outputs.Add("CV_Out", node("Other.Int16"), UA_TYPES_INT16);
    TagData& sp = outputs.Add("SP_Req", node("Plant.Pressure"), UA_TYPES_DOUBLE);
    TagData& missing = outputs.Add("WD_Out", node("Plant.Missing"), UA_TYPES_INT32);

    // One connection at a time: the node-opcua peer refuses a secure channel
    // opened while another one's handshake is under way.
    Start(record, inputs);
    cycles_.WaitUntilParked(1);
    Start(record, outputs);
    cycles_.WaitUntilParked(2);
    // The node the server does not have is found when the group connects.
    ASSERT_EQ(sink_.Messages().size(), 1u);
    EXPECT_EQ(sink_.Messages()[0].first, 1);
    EXPECT_EQ(sink_.Messages()[0].second, "1 of the 3 tags of group LP1_Out have addresses that server Test peer "
                                          "does not know: their values cannot be read or written");
    // The outputs are stored only after the connection message has been checked, so the failed
    // write of WD_Out can only be the second message.
    StoreOutput(cv, 77L);
    StoreOutput(sp, 2.5);
    StoreOutput(missing, 1L);
    cycles_.Advance(100ms);

    // The first fifteen inputs are the thirteen type nodes at 0 to 12 and the two temperatures at
    // 13 and 14. The uncertain and mistyped tags follow them and are checked separately.
    for (int index = 0; index < 15; ++index)
    {
        const TagState state = StateOf(inputs[index]);
        EXPECT_EQ(state.quality, 100) << inputs[index].GetConfiguration();
        EXPECT_EQ(state.count, 1) << inputs[index].GetConfiguration();
    }
    EXPECT_EQ(StateOf(inputs[10]).Number(), 3.25);
    EXPECT_TRUE(StateOf(inputs[0]).value.As<bool>());
    EXPECT_EQ(StateOf(inputs[11]).value.As<wxString>(), "Tank level");
    EXPECT_EQ(StateOf(inputs[13]).Number(), 20.0);
    EXPECT_EQ(StateOf(uncertain).quality, 50);
    EXPECT_EQ(StateOf(uncertain).Number(), 1.5);
    EXPECT_EQ(StateOf(mistyped).quality, 0) << "a reading of the wrong type is a failed read";
    EXPECT_EQ(StateOf(mistyped).count, 0);

    EXPECT_EQ(StateOf(cv).quality, 100);
    EXPECT_FALSE(StateOf(cv).changed);
    EXPECT_FALSE(StateOf(sp).changed);
    EXPECT_EQ(StateOf(missing).quality, 0);
    EXPECT_TRUE(StateOf(missing).changed) << "a failed write is tried again";
    const auto messages = sink_.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[1].second.StartsWith("Writing to the server failed for group LP1_Out (WD_Out: "))
        << messages[1].second;
    StopAll();

    // With the workers stopped, a separate client asks the server for the values. That shows the
    // writes arrived, which the tags' changed marks alone do not prove.
    OpcUaClient check(record);
    ASSERT_TRUE(check.Connect()) << UaStatusText(check.GetStatus());
    wxAny value;
    ASSERT_EQ(check.ReadValue(UA_UInt16(ns), "Other.Int16", value, UA_TYPES_INT16), UA_STATUSCODE_GOOD);
    EXPECT_EQ(value.As<long>(), 77);
    ASSERT_EQ(check.ReadValue(UA_UInt16(ns), "Plant.Pressure", value, UA_TYPES_DOUBLE), UA_STATUSCODE_GOOD);
    EXPECT_EQ(value.As<double>(), 2.5);
}

INSTANTIATE_TEST_SUITE_P(Peers, GroupWorkerPeerTest, testing::Values(PeerKind::InProcess, PeerKind::Node),
                         PeerTestName);
