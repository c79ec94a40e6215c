/*
 * Checks how a simulated loop's settings travel to the property grid and back. FillLoopProperties
 * writes one loop into the rows, UpdateSimPropertyRows switches rows on or off by process type,
 * and ReadSimLoopSettings turns the rows into settings with their change flags. The page counts
 * loops from 1 while the simulator's settings calls count from 0, so index 2 is loop 3.
 */
#include "SimPageFixture.h"

#include "views/SimPageRules.h"

TEST_F(SimPageFixture, ShowsTheSelectedSimulatedLoopWithTheRowsItsProcessUses)
{
    SimLoopSettings third;
    // Read first and changed in place, so that the fields not set here keep their values when the
    // whole structure is written back.
    ASSERT_TRUE(simulator->GetLoopSettings(2, third));
    third.description = "Feed tank";
    third.processType = 1;
    third.main.naturalFreq = 0.3;
    third.ext[0].enabled = true;
    third.ext[1].enabled = false;
    third.caseId = 4;
    ASSERT_TRUE(simulator->SetLoopSettings(2, third));

    ASSERT_TRUE(FillLoopProperties(grid, simulator.get(), 3));
    EXPECT_EQ(grid->GetPropertyValueAsString("branch"), "Loop3");
    EXPECT_EQ(grid->GetPropertyValueAsString("description"), "Feed tank");
    EXPECT_EQ(grid->GetPropertyValueAsInt("processtype"), 1);
    EXPECT_EQ(grid->GetPropertyValueAsInt("caseid"), 4);
    EXPECT_DOUBLE_EQ(grid->GetPropertyValueAsDouble("naturalfrequency"), 0.3);
    // The branch row names the loop and stays disabled even while a loop is shown.
    EXPECT_FALSE(Enabled("branch"));

    // Second order: no time constant, natural frequency and damping instead,
    // for the main model and each channel that is on.
    EXPECT_FALSE(Enabled("timeconstant"));
    EXPECT_TRUE(Enabled("naturalfrequency"));
    EXPECT_FALSE(Enabled("ext1.timeconstant"));
    EXPECT_TRUE(Enabled("ext1.dampingfactor"));
    EXPECT_FALSE(Enabled("ext2.gain")); // switched off
    EXPECT_TRUE(Enabled("ext2.enabled"));

    // An integrating process uses the first-order rows; a channel that is off keeps its rows.
    UpdateSimPropertyRows(grid, 2);
    EXPECT_TRUE(Enabled("timeconstant"));
    EXPECT_FALSE(Enabled("dampingfactor"));
    EXPECT_TRUE(Enabled("ext1.timeconstant"));
    EXPECT_FALSE(Enabled("ext2.timeconstant"));
    // Back to the process type loop 3 really has, so the picture shows rows that match its
    // settings.
    UpdateSimPropertyRows(grid, 1);

    frame->Refresh();
    frame->Update();
    Settle();
    EXPECT_TRUE(CaptureClient(panel).SaveFile(ShotPath("simulator_page.png").string(), wxBITMAP_TYPE_PNG));
}

TEST_F(SimPageFixture, ALoopNumberWithoutASimulatedLoopClearsAndDisablesThePage)
{
    ASSERT_TRUE(FillLoopProperties(grid, simulator.get(), 1));
    // Differs from the 1.0 of a cleared page, so a value left over from loop 1 would show up
    // below.
    Commit("gain", 7.5);
    EXPECT_FALSE(FillLoopProperties(grid, simulator.get(), 6));
    EXPECT_EQ(grid->GetPropertyValueAsString("branch"), SimBranchText(6, false));
    EXPECT_EQ(grid->GetPropertyValueAsString("branch"), "no simulated loop for loop 6");
    EXPECT_DOUBLE_EQ(grid->GetPropertyValueAsDouble("gain"), 1.0); // nothing of the loop shown before
    EXPECT_FALSE(Enabled("gain"));
    EXPECT_FALSE(Enabled("ext3.enabled"));

    // A loop that exists brings the rows back.
    ASSERT_TRUE(FillLoopProperties(grid, simulator.get(), 2));
    EXPECT_EQ(grid->GetPropertyValueAsString("branch"), "Loop2");
    EXPECT_TRUE(Enabled("gain"));
    EXPECT_FALSE(Enabled("branch"));

    // Without a simulator the page is left as it is.
    EXPECT_FALSE(FillLoopProperties(grid, nullptr, 1));
    EXPECT_EQ(grid->GetPropertyValueAsString("branch"), "Loop2");
}

TEST_F(SimPageFixture, ReadingThePageSetsTheChangeFlagsFromTheEditedRows)
{
    ASSERT_TRUE(FillLoopProperties(grid, simulator.get(), 1));
    const bool tracking = grid->GetPropertyValueAsBool("sptracking");
    // Inverted instead of set to a fixed value, so that the edit is a real change whatever loop 1
    // starts with.
    Commit("sptracking", !tracking);
    SimLoopSettings read = ReadSimLoopSettings(grid);
    EXPECT_EQ(read.spTracking, !tracking);
    EXPECT_FALSE(read.setupChanged);
    EXPECT_FALSE(read.pidChanged);

    // One row of each kind: the dead time raises the setup flag, the integral the PID flag. Row
    // names count channels from 1, so ext4 is read back as ext[3].
    Commit("ext4.deadtime", 6.0);
    Commit("integral", 0.2);
    read = ReadSimLoopSettings(grid);
    EXPECT_TRUE(read.setupChanged);
    EXPECT_TRUE(read.pidChanged);
    EXPECT_DOUBLE_EQ(read.ext[3].deadTime, 6.0);
    EXPECT_DOUBLE_EQ(read.pidI, 0.2);

    Commit("caseid", 7L);
    EXPECT_EQ(ReadSimLoopSettings(grid).caseId, 7);
}
