// The wire half of a control cycle: a loop's input and output groups in the
// signal tree, their workers against the plant behind the in-process OPC UA
// server, and the value store the input readings are handed to. An output a
// loop stores in the tree reaches the plant; the plant's answer comes back
// into the store. Then the faults: the server goes and comes back, and a
// signal starts reading bad quality.
#include "WiredPlant.h"

using PlantOverTheWire = WiredPlant;

TEST_F(PlantOverTheWire, OutputStoredInTheTreeReachesThePlantAndItsAnswerTheStore)
{
    Scan();
    EXPECT_DOUBLE_EQ(Stored("PV_In"), plant_.Pv());
    EXPECT_EQ(store_.GetQuality(loopNumber, "PV_In"), 100);

    // What a loop does: request QVL, then write its output, through the tree.
    ASSERT_TRUE(tree_.SetTagValue(wxAny(true), loopNumber, "QVL_Req"));
    ASSERT_TRUE(tree_.SetTagValue(wxAny(65.0), loopNumber, "CV_Out"));
    Scan(); // written this scan, taken by the plant at its next step
    for (int i = 0; i < 30; ++i)
        Scan();
    EXPECT_EQ(plant_.CurrentMode(), UaPlant::Mode::Qvl);
    EXPECT_DOUBLE_EQ(plant_.AppliedCv(), 65.0);
    EXPECT_DOUBLE_EQ(Stored("CV_In"), 65.0);
    EXPECT_DOUBLE_EQ(Stored("PV_In"), plant_.Pv());
    EXPECT_GT(Stored("PV_In"), plant_.Process().SteadyPv(40.0, 0.0)) << "the plant answered the new output";
    EXPECT_DOUBLE_EQ(Stored("WD_In"), plant_.Watchdog()) << "the heartbeat moves with every scan";
    EXPECT_TRUE(sink_.Messages().empty());
}

TEST_F(PlantOverTheWire, ServerGoesReadingsTurnBadAndNewWorkersPickUpWhereThePlantIs)
{
    Scan();
    const double watchdogBefore = Stored("WD_In");

    plant_.StopServer();
    ASSERT_TRUE(tree_.SetTagValue(wxAny(70.0), loopNumber, "CV_Out")); // a loop still writing
    // One scan: with the server gone each read of a tag takes the client
    // about a second, so a group's cycle takes seconds.
    Scan();
    EXPECT_EQ(store_.GetQuality(loopNumber, "PV_In"), 0) << "a stale value must not stay good";
    EXPECT_DOUBLE_EQ(Stored("WD_In"), watchdogBefore) << "the heartbeat the loop sees stands still";
    EXPECT_FALSE(sink_.Messages().empty()) << "the failed write is reported";

    // A connection is never mended in place: its owner starts the workers
    // again once the server is back.
    plant_.StartServer();
    StopWorkers();
    StartWorkers();
    Scan();
    EXPECT_EQ(store_.GetQuality(loopNumber, "PV_In"), 100);
    EXPECT_DOUBLE_EQ(Stored("PV_In"), plant_.Pv());
    EXPECT_GT(Stored("WD_In"), watchdogBefore);
}

TEST_F(PlantOverTheWire, SignalReadingBadQualityReachesTheStoreAsBad)
{
    Scan();
    plant_.SetStatus("PV_In", UA_STATUSCODE_BADSENSORFAILURE);
    Scan();
    EXPECT_EQ(store_.GetQuality(loopNumber, "PV_In"), 0);
    EXPECT_EQ(store_.GetQuality(loopNumber, "SP_In"), 100) << "only that signal";

    plant_.SetStatus("PV_In", UA_STATUSCODE_GOOD);
    Scan();
    EXPECT_EQ(store_.GetQuality(loopNumber, "PV_In"), 100);
    EXPECT_DOUBLE_EQ(Stored("PV_In"), plant_.Pv());
}
