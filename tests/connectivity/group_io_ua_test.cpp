// Output writes against the in-process OPC UA server, run on the test
// thread: the tag's mutex is free while the server handles the write, a
// value stored during the write is not lost, and a value without a finite
// form is never written.
#include "connectivity/GroupIo.h"

#include "ClientHome.h"
#include "GroupTestSupport.h"
#include "UaTestServer.h"
#include "connectivity/ServerConnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>

namespace {

// What the server's write callback sees of the tag being written.
struct DuringWrite
{
    TagData* tag = nullptr;
    std::atomic<int> writes{0};
    std::atomic<int> mutexHeld{0};
    std::atomic<bool> storeAgain{false};
};
DuringWrite during;

// Runs on the server's thread while the client waits for the write's answer.
void OnWrite(UA_Server*, const UA_NodeId*, void*, const UA_NodeId*, void*, const UA_NumericRange*,
             const UA_DataValue*)
{
    ++during.writes;
    std::unique_lock lock(during.tag->mutex, std::try_to_lock);
    if (!lock.owns_lock())
    {
        ++during.mutexHeld;
        return;
    }
    if (during.storeAgain.exchange(false))
        during.tag->StoreOutput(99.0); // a loop thread's next output
}

double ServerDouble(UaTestServer& server, const char* name)
{
    UA_Variant stored;
    UA_NodeId node = UA_NODEID_STRING(server.Namespace(), const_cast<char*>(name));
    EXPECT_EQ(UA_Server_readValue(server.Server(), node, &stored), UA_STATUSCODE_GOOD);
    const double value = UA_Variant_hasScalarType(&stored, &UA_TYPES[UA_TYPES_DOUBLE])
                             ? *static_cast<UA_Double*>(stored.data)
                             : -1.0;
    UA_Variant_clear(&stored);
    return value;
}

} // namespace

TEST(GroupIoUa, ValueStoredDuringTheServerWriteIsWrittenNextCycle)
{
    ClientHome home;
    UaTestServer server;
    UA_ValueCallback callback{nullptr, OnWrite};
    UA_NodeId node = UA_NODEID_STRING(server.Namespace(), const_cast<char*>("Plant.Pressure"));
    ASSERT_EQ(UA_Server_setVariableNode_valueCallback(server.Server(), node, callback), UA_STATUSCODE_GOOD);

    ServerData record(SERVER_UA, "Plant", server.Url());
    record.servercertificate = ToBase64(server.Certificate().der);
    TestGroup outputs("LP1_Out", false, 100);
    TagData& cv = outputs.Add("CV_Out", wxString::Format("ns=%u;s=Plant.Pressure", unsigned(server.Namespace())),
                              UA_TYPES_DOUBLE);
    during.tag = &cv;
    during.writes = 0; // the counts are the process's, the test may run again
    during.mutexHeld = 0;
    RecordingSink sink;
    ServerConnection connection(record);
    ASSERT_TRUE(connection.IsConnected()) << connection.GetError();
    GroupIo io(connection, *outputs.group, outputs.Tags(), sink);

    StoreOutput(cv, 10.0);
    during.storeAgain = true;
    EXPECT_TRUE(io.Write());
    EXPECT_EQ(during.writes, 1);
    EXPECT_EQ(during.mutexHeld, 0) << "the server call ran with the tag's mutex held";
    EXPECT_EQ(ServerDouble(server, "Plant.Pressure"), 10.0);
    TagState state = StateOf(cv);
    EXPECT_TRUE(state.changed) << "the newer value must not be dropped";
    EXPECT_EQ(state.Number(), 99.0);
    EXPECT_EQ(state.quality, 100);

    EXPECT_TRUE(io.Write());
    EXPECT_EQ(ServerDouble(server, "Plant.Pressure"), 99.0);
    EXPECT_FALSE(StateOf(cv).changed);
    EXPECT_FALSE(io.Write());
    EXPECT_EQ(during.writes, 2);
    EXPECT_TRUE(sink.Messages().empty());
    during.tag = nullptr;
}

// NaN, the infinities and a Float beyond its range are no output a plant
// should act on: nothing is written, the tag stays marked and turns bad, and
// the failure is reported as any failed write is.
TEST(GroupIoUa, ValuesWithoutAFiniteFormAreNeverWritten)
{
    ClientHome home;
    UaTestServer server;
    ServerData record(SERVER_UA, "Plant", server.Url());
    record.servercertificate = ToBase64(server.Certificate().der);
    const auto node = [&server](const char* name) {
        return wxString::Format("ns=%u;s=%s", unsigned(server.Namespace()), name);
    };
    const struct
    {
        const char* node;
        int type;
        double value;
    } cases[] = {
        {"Plant.Pressure", UA_TYPES_DOUBLE, std::nan("")},
        {"Plant.Pressure", UA_TYPES_DOUBLE, std::numeric_limits<double>::infinity()},
        {"Types.Float", UA_TYPES_FLOAT, -std::numeric_limits<double>::infinity()},
        {"Types.Float", UA_TYPES_FLOAT, 1e300},
    };
    for (const auto& c : cases)
    {
        TestGroup outputs("LP1_Out", false, 100);
        TagData& tag = outputs.Add("CV_Out", node(c.node), c.type);
        RecordingSink sink;
        ServerConnection connection(record);
        ASSERT_TRUE(connection.IsConnected()) << connection.GetError();
        GroupIo io(connection, *outputs.group, outputs.Tags(), sink);
        {
            std::lock_guard lock(tag.mutex);
            tag.quality = 100; // its last write went well
        }
        StoreOutput(tag, c.value);
        EXPECT_TRUE(io.Write()) << "the quality turned bad";
        const TagState state = StateOf(tag);
        EXPECT_TRUE(state.changed) << c.value;
        EXPECT_EQ(state.quality, 0);
        ASSERT_EQ(sink.Messages().size(), 1u) << c.value;
        EXPECT_TRUE(sink.Messages()[0].second.Contains("BadTypeMismatch")) << sink.Messages()[0].second;
    }
    EXPECT_EQ(ServerDouble(server, "Plant.Pressure"), 1.2) << "nothing was written";
}
