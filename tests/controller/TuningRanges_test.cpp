// Every limit of the loop's property page against the loop's own checks:
// a value the page lets through at either end is one the loop's validation
// takes, and where the loop checks a bound, a value just beyond it is
// refused. Each value goes in as "Deploy" hands it over.
#include "controller/MPCParameters.h"
#include "controller/TuningRanges.h"

#include "ProgramLog.h"

#include <gtest/gtest.h>
#include <wx/variant.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Whatever else a value needs to be valid: the loop checks some of them
// against the update interval and the dead time.
using Companion = std::function<void(MPCParameters&, double value)>;

struct PageRow
{
    const char* name;     // the deployed row's name
    const char* rangeKey; // its entry in pageRowRanges
    bool whole;           // a whole-number row
    double beyond;        // how far past a bound the next value lies
    bool loopChecksMinimum;
    bool loopChecksMaximum;
    Companion companion;
};

void Nothing(MPCParameters&, double) {}

// Estimates that suit any interval from 0.1 to 1000 s.
void EstimatesForInterval(MPCParameters& set, double interval)
{
    set.model[MPCParameters::cvModel].deadtime = 0.0;
    set.model[MPCParameters::cvModel].timeconstant = std::max(1.0, 3.0 * interval);
}

// An interval at which a time constant gives 10 updates (within 0.1..1000).
void IntervalForTau(MPCParameters& set, double tau)
{
    set.updateinterval = std::clamp(tau / 10.0, 0.1, 1000.0);
    set.model[MPCParameters::cvModel].deadtime = 0.0;
}

// The longest interval, with the shortest time constant it allows.
void LongestInterval(MPCParameters& set, double)
{
    set.updateinterval = 1000.0;
    set.model[MPCParameters::cvModel].timeconstant = 3000.0;
    set.predictionhorizon = 100;
}

void NoDeadTime(MPCParameters& set, double)
{
    set.model[MPCParameters::cvModel].deadtime = 0.0;
}

const PageRow pageRows[] = {
    {"updateinterval", "updateinterval", false, 0.01, true, true, EstimatesForInterval},
    {"laguerrepole", "laguerrepole", false, 0.01, true, true, Nothing},
    // The horizon's lower end follows the dead time: see below.
    {"predictionhorizon", "predictionhorizon", true, 1, false, true, NoDeadTime},
    {"controlrate", "controlrate", false, 0.01, true, true, Nothing},
    {"normrate", "normrate", false, 0.1, true, true, Nothing},
    {"modelcv.deadtime", "deadtime", false, 500, true, true, LongestInterval},
    {"modelcv.timeconstant", "timeconstant", false, 500, true, true,
     [](MPCParameters& set, double tau) { IntervalForTau(set, tau); }},
    // The loop wants a slope above 0; the page starts at 0.1.
    {"modelcv.slopeduration", "slopeduration", false, 0.01, false, false, Nothing},
    {"distgainfactor", "distgainfactor", false, 0.01, true, true, Nothing},
    // Limits of the page alone: the loop does not check these.
    {"udistdt", "udistdt", false, 1, false, false, Nothing},
    {"udisttau", "udisttau", false, 1, false, false, Nothing},
    {"extthreshold", "extthreshold", false, 1, false, false, Nothing},
    {"pvintfilter", "pvintfilter", false, 0.001, true, true, Nothing},
    {"spintfilter", "spintfilter", false, 0.001, true, true, Nothing},
    {"cvintfilter", "cvintfilter", false, 0.001, true, true, Nothing},
    {"modelerrorfilter", "modelerrorfilter", false, 0.001, true, true, Nothing},
    {"integralfactor", "integralfactor", false, 0.001, true, true, Nothing},
    {"ext1signaldelay", "ext1signaldelay", true, 1, true, true, Nothing},
    {"ext2signaldelay", "ext2signaldelay", true, 1, true, true, Nothing},
    {"ext3signaldelay", "ext3signaldelay", true, 1, true, true, Nothing},
};

wxVariant RowValue(const PageRow& row, double value)
{
    return row.whole ? wxVariant(static_cast<long>(value)) : wxVariant(value);
}

// The loop's verdict on a default set with the row deployed at `value`.
bool LoopTakes(const PageRow& row, double value)
{
    MPCParameters set(1);
    row.companion(set, value);
    MPCParameters::PropertyFollowUp followUp;
    EXPECT_TRUE(set.FromPropertyGrid(row.name, RowValue(row, value), followUp)) << row.name;
    return set.Validate(false);
}

} // namespace

TEST(TuningRanges, EveryPageLimitIsOneTheLoopTakes)
{
    ProgramLog log;
    for (const PageRow& row : pageRows)
    {
        const TuningRange range = PageRowRangeOf(row.rangeKey);
        EXPECT_TRUE(LoopTakes(row, range.minimum)) << row.name << " at the page's minimum " << range.minimum;
        EXPECT_TRUE(LoopTakes(row, range.maximum)) << row.name << " at the page's maximum " << range.maximum;
        if (row.loopChecksMinimum)
        {
            EXPECT_FALSE(LoopTakes(row, range.minimum - row.beyond)) << row.name << " below the page's minimum";
        }
        if (row.loopChecksMaximum)
        {
            EXPECT_FALSE(LoopTakes(row, range.maximum + row.beyond)) << row.name << " above the page's maximum";
        }
    }
}

TEST(TuningRanges, EveryRangeOfThePageIsInTheTable)
{
    for (const PageRowRange& entry : pageRowRanges)
    {
        const auto row = std::find_if(std::begin(pageRows), std::end(pageRows),
                                      [&](const PageRow& r) { return std::string(r.rangeKey) == entry.key; });
        EXPECT_NE(row, std::end(pageRows)) << entry.key << " is not checked against the loop";
    }
}

TEST(TuningRanges, ControlRateEndsWhereTheLoopsCheckEnds)
{
    // The page once went to 2.0 while the loop refused anything above 1.5.
    EXPECT_EQ(PageRowRangeOf("controlrate").maximum, 1.5);
}

TEST(TuningRanges, ShortestHorizonIsTheShortestTheLoopTakes)
{
    ProgramLog log;
    const struct
    {
        double deadTime;
        double interval;
        int shortest;
    } cases[] = {{8.0, 0.5, 19}, {0.0, 0.5, 5}, {20.0, 0.5, 43}, {1.0, 0.5, 5}, {57000.0, 1000.0, 60}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(MinimumPredictionHorizon(c.deadTime, c.interval), c.shortest) << c.deadTime << " s";
        MPCParameters set(1);
        set.updateinterval = c.interval;
        set.model[MPCParameters::cvModel].deadtime = c.deadTime;
        set.model[MPCParameters::cvModel].timeconstant = 3.0 * c.interval;
        set.predictionhorizon = c.shortest;
        EXPECT_TRUE(set.Validate(false)) << c.deadTime << " s at " << c.interval << " s";
        // Below the fixed minimum the page refuses by itself.
        set.predictionhorizon = c.shortest - 1;
        if (c.shortest > 5)
        {
            EXPECT_FALSE(set.Validate(false)) << c.deadTime << " s at " << c.interval << " s";
        }
    }
    EXPECT_EQ(MinimumPredictionHorizon(8.0, 0.0), 0) << "no interval, no horizon";
}
