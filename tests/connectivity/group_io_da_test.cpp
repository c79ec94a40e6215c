// One group's reads and write steps against the stand-in OPC DA server, run
// on the test thread: qualities, failed reads, single writes of the latest
// value, no call without a change, and failed writes kept for a retry.
#include "connectivity/GroupIo.h"

#include "DaFixture.h"
#include "GroupTestSupport.h"
#include "connectivity/ServerConnection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Each test gets its own server with five items, and builds its groups, connection and GroupIo
// itself, so that it can prepare the server before the group is set up.
class GroupIoDa : public testing::Test
{
protected:
    GroupIoDa() : options_(TestServerOptions(L"Test.GroupIo")), server_(options_)
    {
        server_.AddItem(L"Loop1.PV", Variant::R8(42.5));
        server_.AddItem(L"Loop1.SP", Variant::R8(40.0));
        server_.AddItem(L"Loop1.MAN", Variant::Bool(true));
        server_.AddItem(L"Loop1.CVOUT", Variant::R8(0.0));
        server_.AddItem(L"Loop1.WDOUT", Variant::I4(0));
    }
    // The class id comes from the options the server was built with, which is what leads the
    // connection to this fixture's server.
    ServerData Record() const
    {
        ServerData record(SERVER_DA, "Test.GroupIo", "");
        record.classid = options_.classId;
        return record;
    }

    // Declared before server_, which is constructed from it: members are initialised in the order
    // of their declaration.
    DaTestServerOptions options_;
    DaTestServer server_;
    RecordingSink sink_;
};

} // namespace

TEST_F(GroupIoDa, ReadsMapTheQualityWordAndMarkFailedReadingsBad)
{
    // The log has to exist before the GroupIo, because the row checked below is already there once
    // the group is set up.
    RecordedActionLog log;
    TestGroup inputs("LP1_In", true, 1000);
    TagData& pv = inputs.Add("PV_In", "Loop1.PV");
    TagData& sp = inputs.Add("SP_In", "Loop1.SP");
    // The empty address is not offered to the server and so is no refused item: the "1 items" in
    // the log is Loop1.Missing alone.
    TagData& local = inputs.Add("Ext1_In", "");
    inputs.Add("Ext2_In", "Loop1.Missing");
    ServerConnection connection(Record());
    ASSERT_TRUE(connection.IsConnected()) << connection.GetError();
    GroupIo io(connection, *inputs.group, inputs.Tags(), sink_);

    const auto rows = log.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].category, "Error");
    EXPECT_EQ(rows[0].text, "1 items were not added to group LP1_In");

    const struct
    {
        WORD word;
        int quality;
    } words[] = {{0xC0, 100}, {0xD8, 100}, {0x40, 50}, {0x58, 50}, {0x00, 0}, {0x80, 0}};
    // A new value each round, 1.0 to 6.0, so that a reading left over from the round before cannot
    // pass for the current one.
    double reading = 1.0;
    for (const auto& w : words)
    {
        server_.SetValue(L"Loop1.PV", Variant::R8(reading), w.word);
        EXPECT_TRUE(io.Read());
        const TagState state = StateOf(pv);
        EXPECT_EQ(state.Number(), reading) << "a bad reading keeps its value";
        EXPECT_EQ(state.quality, w.quality) << std::hex << w.word;
        EXPECT_TRUE(state.stamped);
        reading += 1.0;
    }
    // One count for each of the six reads, those of bad quality included: the item did deliver a
    // value.
    EXPECT_EQ(StateOf(pv).count, 6);
    EXPECT_EQ(StateOf(sp).quality, 100);
    EXPECT_EQ(StateOf(local).count, 0) << "a tag without address is never read";

    // One item failing: its tag turns bad and keeps its last value.
    server_.SetReadError(L"Loop1.SP", E_FAIL);
    // The neighbour gets a new value in the same read, to show that one failing item does not hold
    // back the others.
    server_.SetValue(L"Loop1.PV", Variant::R8(7.0));
    EXPECT_TRUE(io.Read());
    EXPECT_EQ(StateOf(sp).quality, 0);
    EXPECT_EQ(StateOf(sp).Number(), 40.0);
    EXPECT_EQ(StateOf(pv).quality, 100);
    server_.SetReadError(L"Loop1.SP", S_OK);

    // The whole read failing: one message per failed cycle; the qualities go
    // bad once, which is a change worth reporting, and no value changes.
    server_.FailReads(E_FAIL);
    // The first failed read takes PV from 100 to 0 and returns true; the second finds the
    // qualities at 0 already and returns false, though it still adds its message.
    EXPECT_TRUE(io.Read());
    EXPECT_FALSE(io.Read());
    EXPECT_EQ(StateOf(pv).quality, 0);
    EXPECT_EQ(StateOf(pv).Number(), 7.0);
    const auto messages = sink_.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].first, 2);
    EXPECT_EQ(messages[0].second, "ReadSync() failed for group LP1_In (error 0x80004005)");

    server_.FailReads(S_OK);
    EXPECT_TRUE(io.Read());
    EXPECT_EQ(StateOf(pv).quality, 100);
    // Six reads in the loop, one with the failing item, two that failed as a whole and one after
    // recovery. Failed calls count too, and setting up the group makes none.
    EXPECT_EQ(server_.CountCalls("SyncRead"), 10u);
}

TEST_F(GroupIoDa, OutputsAreWrittenOnceWithTheirLatestValueAndNeverWithoutAChange)
{
    TestGroup outputs("LP1_Out", false, 1000);
    TagData& cv = outputs.Add("CV_Out", "Loop1.CVOUT");
    TagData& wd = outputs.Add("WD_Out", "Loop1.WDOUT", 3);
    TagData& local = outputs.Add("SP_Req", "");
    ServerConnection connection(Record());
    ASSERT_TRUE(connection.IsConnected()) << connection.GetError();
    GroupIo io(connection, *outputs.group, outputs.Tags(), sink_);
    // Starts the counts from here, so that calls made while connecting and adding the group do not
    // matter.
    server_.ClearCalls();

    EXPECT_FALSE(io.Write());
    EXPECT_EQ(server_.CountCalls("SyncWrite"), 0u) << "nothing changed, nothing sent";

    // Three stores lead to two calls, one per changed tag: the 10.0 is overwritten before the
    // write step and never reaches the server, and the tag's count goes up by one only.
    StoreOutput(cv, 10.0);
    StoreOutput(cv, 20.0);
    StoreOutput(wd, 1L);
    EXPECT_TRUE(io.Write());
    EXPECT_EQ(server_.CountCalls("SyncWrite"), 2u);
    EXPECT_EQ(server_.Value(L"Loop1.CVOUT"), Variant::R8(20.0));
    EXPECT_EQ(server_.Value(L"Loop1.WDOUT"), Variant::I4(1));
    const TagState state = StateOf(cv);
    EXPECT_EQ(state.quality, 100);
    EXPECT_EQ(state.count, 1);
    EXPECT_FALSE(state.changed);
    EXPECT_TRUE(state.stamped);

    // The successful write cleared both marks, so this step has nothing to send.
    EXPECT_FALSE(io.Write());
    EXPECT_EQ(server_.CountCalls("SyncWrite"), 2u);

    // A tag kept in the program alone counts as written without a call.
    StoreOutput(local, 5.0);
    EXPECT_TRUE(io.Write());
    EXPECT_EQ(server_.CountCalls("SyncWrite"), 2u);
    EXPECT_EQ(StateOf(local).quality, 100);
    EXPECT_FALSE(StateOf(local).changed);
    EXPECT_TRUE(sink_.Messages().empty());
}

TEST_F(GroupIoDa, FailedWriteKeepsTheMarkTurnsBadAndIsReportedOncePerEpisode)
{
    TestGroup outputs("LP1_Out", false, 1000);
    TagData& cv = outputs.Add("CV_Out", "Loop1.CVOUT");
    ServerConnection connection(Record());
    ASSERT_TRUE(connection.IsConnected()) << connection.GetError();
    GroupIo io(connection, *outputs.group, outputs.Tags(), sink_);
    // A good write first, which leaves the quality at 100 and the count at 1. The failure below
    // then shows as a change of quality, and an unchanged count proves that it was not counted.
    StoreOutput(cv, 1.0);
    ASSERT_TRUE(io.Write());

    server_.FailWrites(E_FAIL);
    StoreOutput(cv, 2.0);
    EXPECT_TRUE(io.Write()) << "the quality went bad";
    TagState state = StateOf(cv);
    EXPECT_EQ(state.quality, 0);
    EXPECT_EQ(state.count, 1) << "not counted as written";
    EXPECT_TRUE(state.changed) << "kept for the next cycle";
    // The mark makes this step try again, but the quality is already 0, so nothing changed. The
    // message list still holds one entry after both failures.
    EXPECT_FALSE(io.Write());
    EXPECT_TRUE(StateOf(cv).changed);
    EXPECT_EQ(server_.Value(L"Loop1.CVOUT"), Variant::R8(1.0));
    auto messages = sink_.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, 2);
    EXPECT_TRUE(messages[0].second.StartsWith("Writing to the server failed for group LP1_Out (CV_Out: "))
        << messages[0].second;

    server_.FailWrites(S_OK);
    // Nothing is stored in between: the kept mark alone brings the 2.0 to the server.
    EXPECT_TRUE(io.Write());
    state = StateOf(cv);
    EXPECT_EQ(state.quality, 100);
    EXPECT_EQ(state.count, 2);
    EXPECT_FALSE(state.changed);
    EXPECT_EQ(server_.Value(L"Loop1.CVOUT"), Variant::R8(2.0));

    // A value without a finite form never reaches the item: a failed write.
    for (double value : {std::nan(""), std::numeric_limits<double>::infinity()})
    {
        StoreOutput(cv, value);
        // The result is left unchecked because it differs by round: NaN turns the quality from 100
        // to 0, while infinity finds it at 0.
        io.Write();
        EXPECT_TRUE(StateOf(cv).changed);
        EXPECT_EQ(StateOf(cv).quality, 0);
    }
    EXPECT_EQ(server_.Value(L"Loop1.CVOUT"), Variant::R8(2.0));
    // One message from the first outage and one for NaN and infinity together, which form a single
    // episode.
    EXPECT_EQ(sink_.Messages().size(), 2u);
    // A finite value replaces the infinity, and its successful write ends the episode. Without it
    // the next failure would belong to the old one and add no third message.
    StoreOutput(cv, 2.5);
    EXPECT_TRUE(io.Write());

    // This time the error belongs to the one item, not to the whole write call; it is reported in
    // the same way.
    server_.SetWriteError(L"Loop1.CVOUT", E_FAIL);
    StoreOutput(cv, 3.0);
    EXPECT_TRUE(io.Write());
    EXPECT_EQ(sink_.Messages().size(), 3u) << "a new episode is reported again";
}

TEST_F(GroupIoDa, RefusedItemIsAFailedWriteAndTheRevisedRateIsThePeriod)
{
    // Set before the GroupIo exists, since the rate is settled when the group is added: 1000 ms is
    // asked for, 2000 ms is granted.
    server_.ReviseRate(2000);
    TestGroup outputs("LP1_Out", false, 1000);
    TagData& missing = outputs.Add("CV_Out", "Loop1.Missing");
    ServerConnection connection(Record());
    ASSERT_TRUE(connection.IsConnected()) << connection.GetError();
    GroupIo io(connection, *outputs.group, outputs.Tags(), sink_);
    EXPECT_EQ(io.BasePeriod(), 2000);

    {
        // Sets the quality to 100 as if an earlier write had succeeded, so that the fall to 0 is a
        // change that Write() returns as true. The tag's mutex guards the field.
        std::lock_guard lock(missing.mutex);
        missing.quality = 100;
    }
    StoreOutput(missing, 1.0);
    // The server never accepted this item, yet the tag is treated like any failed write: it keeps
    // its mark for the next cycle and gives one message.
    EXPECT_TRUE(io.Write());
    EXPECT_EQ(StateOf(missing).quality, 0);
    EXPECT_TRUE(StateOf(missing).changed);
    EXPECT_EQ(sink_.Messages().size(), 1u);
}
