// Page labels, trace tags and the offered tag choices.
#include "trending/TraceNames.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

// Fixes, by example, the text rules that lead from a page label to a loop number, from a trace
// source to its tag and file name, and from a tag to its signal.
TEST(TraceNames, LabelsNameTheirLoopAndNothingElse)
{
    EXPECT_EQ(LoopPageLabel(3), "QVL3");
    EXPECT_EQ(LoopNumberFromLabel("QVL3"), 3);
    EXPECT_EQ(LoopNumberFromLabel("QVL64"), 64);
    // Refused are a missing number, zero, a leading zero, lower case, trailing text, a sign,
    // another prefix and a number beyond 32 bits.
    for (const char* label : {"", "QVL", "QVL0", "QVL03", "qvl3", "QVL3a", "QVL-1", "LP3", "QVL99999999999"})
        EXPECT_FALSE(LoopNumberFromLabel(label).has_value()) << label;
}

TEST(TraceNames, TheTagIsTheSourceAfterItsFirstDot)
{
    EXPECT_EQ(TraceTagOf("PV_In"), "PV_In");
    EXPECT_EQ(TraceTagOf("Loop.PV_In"), "PV_In");
    EXPECT_EQ(TraceTagOf("A.B.C"), "B.C");
    EXPECT_EQ(TraceFileName("PV_In"), "PV_In.csv");
    // The file name keeps the whole source, its dot turned into a dash, so it differs from the one
    // of a bare PV_In.
    EXPECT_EQ(TraceFileName("Loop.PV_In"), "Loop-PV_In.csv");
}

TEST(TraceNames, SignalsComeFromTheLoopOnlyForOutputAndPredictions)
{
    EXPECT_EQ(SignalOfTag("Pred_Ctrl"), TraceSignal::ControlPrediction);
    EXPECT_EQ(SignalOfTag("Pred_Learn"), TraceSignal::LearningPrediction);
    EXPECT_EQ(SignalOfTag("CV_Out"), TraceSignal::ControllerOutput);
    EXPECT_EQ(SignalOfTag("CV_In"), TraceSignal::Store);
    for (const char* tag : {"Pred_Ctrl", "Pred_Learn", "QVL_Ctrl", "MAN_Ctrl", "PID_Ctrl"})
        EXPECT_FALSE(TagTakesStoreRange(tag)) << tag;
    EXPECT_TRUE(TagTakesStoreRange("SP_In"));
}

TEST(TraceNames, TheChoicesAreTheTrendableRolesThenThePredictions)
{
    wxStringInputStream empty("");
    wxFileConfig settings(empty);
    const wxArrayString choices = TrendTagChoices(settings, false);
    wxString joined;
    for (const wxString& choice : choices)
        joined << choice << " ";
    // One joined string checks the order and the number of the choices together.
    EXPECT_EQ(joined, "PV_In SP_In CV_In QVL_Ctrl QVL_CV_Max QVL_CV_Min Case_ID Ext1_In Ext2_In Ext3_In Ext4_In "
                      "Ext5_In CV_Out Pred_Ctrl Pred_Learn ");
}
