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
    const auto messagesWith = [this](int level, const char* part) {
        int count = 0;
        for (const auto& [messageLevel, text] : sink_.Messages())
            count += messageLevel == level && text.Contains(part);
        return count;
    };

    plant_.StopServer();
    ASSERT_TRUE(tree_.SetTagValue(wxAny(70.0), loopNumber, "CV_Out")); // a loop still writing
    // One scan: each group's first request fails, its tags turn bad at once
    // and the user is told that the connection is lost.
    Scan();
    EXPECT_EQ(store_.GetQuality(loopNumber, "PV_In"), 0) << "a stale value must not stay good";
    EXPECT_DOUBLE_EQ(Stored("WD_In"), watchdogBefore) << "the heartbeat the loop sees stands still";
    EXPECT_EQ(messagesWith(2, " lost ("), 2) << "both groups";

    // The server is back, but a connection is never mended behind the
    // user's back: nothing flows until the owner starts the workers again.
    plant_.StartServer();
    Scan();
    EXPECT_EQ(store_.GetQuality(loopNumber, "PV_In"), 0);
    StopWorkers();
    StartWorkers();
    Scan();
    EXPECT_EQ(store_.GetQuality(loopNumber, "PV_In"), 100);
    EXPECT_DOUBLE_EQ(Stored("PV_In"), plant_.Pv());
    EXPECT_GT(Stored("WD_In"), watchdogBefore);
    EXPECT_EQ(messagesWith(0, "is working again"), 2);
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
