// What a sampling pass reads for each kind of trace, from a real value store
// and a real loop.
#include "trending/TraceReading.h"

#include "TrendingProbe.h"

#include <gtest/gtest.h>
#include <wx/uilocale.h>

namespace {

// Sets up ReadTrace with both places it can read from: Feed fills the value store, and the probe's
// setters change the loop. The tests do not move the simulated time, so the parked loop thread
// changes nothing between setting a value and reading it. The members' order matters: the ticks
// are built first and destroyed last, because the host and the loop both refer to them.
struct TraceReadingTest : testing::Test
{
    SteppedTicks ticks;
    FakeLoopHost host{ticks};
    TrendingProbe loop{4, &host, "Loop under test", ticks};
    Filter& store = *host.GetFilter();

    // A loop must be started before it goes; its thread then waits on simulated time.
    TraceReadingTest()
    {
        loop.Start();
        ticks.WaitUntilParked(1);
    }
};

} // namespace

TEST_F(TraceReadingTest, StoreSignalsAreFilteredValuesWithUnitsAndFlagsAreOneOrZero)
{
    host.Feed(4, "PV_In", wxAny(12.345), "degC");
    host.Feed(4, "QVL_Ctrl", wxAny(true));
    host.Feed(4, "Case_ID", wxAny(long(3)));
    host.Feed(4, "Ext1_In", wxAny(wxString("not a number")));

    const TraceReading pv = ReadTrace("PV_In", loop, store);
    EXPECT_EQ(pv.value, FormatTraceValue(12.345));
    EXPECT_EQ(pv.units, "degC");
    // Ends the test if the sample is absent, as the next line dereferences it.
    ASSERT_TRUE(pv.sample);
    EXPECT_DOUBLE_EQ(*pv.sample, 12.345);

    const TraceReading flag = ReadTrace("QVL_Ctrl", loop, store);
    EXPECT_EQ(flag.value, "1");
    EXPECT_EQ(flag.units, "");
    EXPECT_EQ(flag.sample, 1.0);

    EXPECT_EQ(ReadTrace("Case_ID", loop, store).sample, 3.0);
    // A text that is not a number plots as 0, as the value store cannot filter it.
    EXPECT_EQ(ReadTrace("Ext1_In", loop, store).sample, 0.0);

    // SP_In was not fed, so there is no sample at all, unlike the text above, which counts as 0.
    const TraceReading unknown = ReadTrace("SP_In", loop, store);
    EXPECT_EQ(unknown.value, "");
    EXPECT_EQ(unknown.units, "");
    EXPECT_FALSE(unknown.sample);
}

TEST_F(TraceReadingTest, OutputAndPredictionsComeFromTheLoopNotTheStore)
{
    // The store's 99 % is a decoy: a reading of 41.5 without units shows that neither came from
    // there.
    host.Feed(4, "CV_Out", wxAny(99.0), "%");
    loop.SetOutput(41.5);
    loop.SetPredictions(12.0, 13.25);

    const TraceReading output = ReadTrace("CV_Out", loop, store);
    EXPECT_EQ(output.sample, 41.5);
    EXPECT_EQ(output.units, "");
    EXPECT_EQ(output.value, FormatTraceValue(41.5));

    const TraceReading control = ReadTrace("Pred_Ctrl", loop, store);
    EXPECT_EQ(control.sample, 12.0);
    EXPECT_EQ(control.units, "%");
    EXPECT_EQ(control.description, "Control Model Prediction");
    EXPECT_EQ(ReadTrace("Pred_Learn", loop, store).sample, 13.25);
    EXPECT_EQ(ReadTrace("Pred_Learn", loop, store).description, "Learning Model Prediction");
}

TEST_F(TraceReadingTest, ASignalOrLimitTheScriptSetsIsTheScriptsValueMarked)
{
    host.Feed(4, "SP_In", wxAny(50.0), "degC");
    host.Feed(4, "QVL_CV_Max", wxAny(95.0));
    loop.SetScriptSignalValue(SP_In, 55.0);
    loop.SetScriptCvMax(80.0);

    const TraceReading sp = ReadTrace("SP_In", loop, store);
    // Only the text carries the mark; the units still come from the store.
    EXPECT_EQ(sp.value, FormatTraceValue(55.0) + " (script)");
    EXPECT_EQ(sp.units, "degC");
    EXPECT_EQ(sp.sample, 55.0) << "the trend draws what the loop uses";
    EXPECT_EQ(ReadTrace("QVL_CV_Max", loop, store).sample, 80.0);

    // The store kept its own 50 and 95 beneath the script's values, so clearing the overrides
    // brings them back.
    loop.ClearScriptOverrides();
    EXPECT_EQ(ReadTrace("SP_In", loop, store).value, FormatTraceValue(50.0));
    EXPECT_EQ(ReadTrace("QVL_CV_Max", loop, store).sample, 95.0);
}

TEST(TraceValueText, TwoDecimalsWithoutThousandsSeparators)
{
    // Comparing lengths leaves the locale's decimal sign open: both texts have 10 characters, and
    // thousands separators would add more.
    EXPECT_EQ(FormatTraceValue(1234567.891).Length(), wxString("1234567.89").Length());
    EXPECT_EQ(FormatTraceValue(0.5).Right(2), "50");
    EXPECT_EQ(FormatTraceValue(-2.0).Left(1), "-");
}
