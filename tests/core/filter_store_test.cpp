#include "core/Filter.h"
#include "core/TagData.h"

#include "ManualClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace
{
double AsDouble(const wxAny& value)
{
    double number = NAN;
    value.GetAs(&number);
    return number;
}

// The store on a clock the test moves, so every sample happens at a known
// point: advance by a sample interval, then make the due sample run.
class FilterStore : public testing::Test
{
protected:
    TagData* MakeTag(const wxString& role, bool filterOn = false, int kind = TagData::MovingAverageFilter)
    {
        return tags
            .emplace_back(std::make_unique<TagData>(role, "ns=2;s=" + role, "description of " + role, 5, 1,
                                                    0.0, 100.0, 0.0, 100.0, filterOn, kind, 4, 0.25, 0.25,
                                                    "degC"))
            .get();
    }

    // A value arriving from the server, then the read-done hand-over.
    void Deliver(TagData& tag, const wxAny& value, int loop = 1)
    {
        {
            std::lock_guard lock(tag.mutex);
            tag.value = value;
        }
        store.Register(loop, &tag);
    }

    void NextSample(std::chrono::milliseconds step = 250ms)
    {
        clock.Advance(step);
        store.RunFilterPass();
    }

    wxAny Filtered(const TagData& tag, int loop = 1) const
    {
        return store.GetValue(loop, tag.GetConfiguration(), true);
    }

    ManualClock clock;
    // Registered tags outlive the store's entries, as in the signal tree.
    std::vector<std::unique_ptr<TagData>> tags;
    Filter store{clock};
};
}

TEST(FilterKey, IsLoopColonRole)
{
    EXPECT_EQ(Filter::MakeKey(3, "PV_In"), "3:PV_In");
    EXPECT_EQ(Filter::MakeKey(12, "Ext1_In"), "12:Ext1_In");
}

TEST_F(FilterStore, UnfilteredTagReadsBackRawAndFiltered)
{
    TagData* tag = MakeTag("PV_In");
    Deliver(*tag, 12.5);
    EXPECT_EQ(AsDouble(store.GetValue(1, "PV_In", false)), 12.5);
    EXPECT_EQ(AsDouble(Filtered(*tag)), 12.5);
    NextSample();
    EXPECT_EQ(AsDouble(Filtered(*tag)), 12.5);
    EXPECT_EQ(AsDouble(tag->value), 12.5);
}

TEST_F(FilterStore, MovingAverageOverRegisteredSamples)
{
    TagData* tag = MakeTag("PV_In", true, TagData::MovingAverageFilter);
    const double raw[] = {1, 2, 3, 4, 5};
    const double expected[] = {1, 1.5, 2, 2.5, 3.5};
    for (int i = 0; i < 5; ++i)
    {
        Deliver(*tag, raw[i]);
        NextSample();
        EXPECT_DOUBLE_EQ(AsDouble(Filtered(*tag)), expected[i]) << "sample " << i;
        EXPECT_EQ(AsDouble(store.GetValue(1, "PV_In", false)), raw[i]);
    }
}

TEST_F(FilterStore, FirstOrderLagStepsOncePerSample)
{
    TagData* tag = MakeTag("PV_In", true, TagData::FirstOrderLagFilter);
    Deliver(*tag, 0.0);
    NextSample();
    EXPECT_EQ(AsDouble(Filtered(*tag)), 0.0);
    Deliver(*tag, 1.0);
    NextSample();
    EXPECT_NEAR(AsDouble(Filtered(*tag)), 1.0 - std::exp(-1.0), 1e-15);
}

TEST_F(FilterStore, RejectedLagParametersKeepThePreviousOnes)
{
    // tau 0.1 s is shorter than the 0.25 s sample: the lag keeps dt 1 s, tau 1 s.
    TagData* tag = MakeTag("PV_In", true, TagData::FirstOrderLagFilter);
    tag->tau = 0.1;
    Deliver(*tag, 0.0);
    NextSample();
    Deliver(*tag, 1.0);
    NextSample();
    EXPECT_NEAR(AsDouble(Filtered(*tag)), 1.0 - std::exp(-1.0), 1e-15);
}

TEST_F(FilterStore, SamplesOnlyWhenTheIntervalHasPassed)
{
    // The period is the sample interval less 15 ms: 235 ms for 0.25 s.
    TagData* tag = MakeTag("PV_In");
    Deliver(*tag, 1.0);
    Deliver(*tag, 2.0);
    NextSample(234ms);
    EXPECT_EQ(AsDouble(Filtered(*tag)), 1.0) << "not yet due";
    NextSample(1ms);
    EXPECT_EQ(AsDouble(Filtered(*tag)), 2.0);
}

TEST_F(FilterStore, SampleIntervalChangeTakesEffectAtTheNextSample)
{
    TagData* tag = MakeTag("PV_In", true, TagData::MovingAverageFilter);
    Deliver(*tag, 4.0);
    NextSample();
    EXPECT_EQ(AsDouble(Filtered(*tag)), 4.0);

    {
        std::lock_guard lock(tag->mutex); // the filtering thread reads it
        tag->sampleinterval = 1.0;
    }
    Deliver(*tag, 8.0);
    // The sample already due on the old period still comes, and from it on
    // the entry runs on the new period with its filter state kept.
    NextSample();
    EXPECT_EQ(AsDouble(Filtered(*tag)), 6.0) << "the average of 4 and 8: not a fresh entry";

    Deliver(*tag, 12.0);
    NextSample(250ms);
    NextSample(250ms);
    NextSample(250ms);
    NextSample(234ms);
    EXPECT_EQ(AsDouble(Filtered(*tag)), 6.0) << "984 ms after the change nothing is due";
    NextSample(1ms);
    EXPECT_EQ(AsDouble(Filtered(*tag)), 8.0);
}

TEST_F(FilterStore, PublishesFilteredValuesIntoTheTag)
{
    TagData* tag = MakeTag("PV_In", true, TagData::MovingAverageFilter);
    Deliver(*tag, 2.0);
    NextSample();
    EXPECT_FALSE(tag->changed) << "the filtered value equals the tag's";

    Deliver(*tag, 4.0);
    NextSample();
    EXPECT_EQ(AsDouble(tag->value), 3.0);
    EXPECT_TRUE(tag->changed);
}

// The worker stores a reading without waiting for the store; the store hears
// of it later, on the GUI thread. A sample due in between must not put the
// older registered value back into the tag: the registration would then take
// it for the new reading, and after a reconnection a loop would start from a
// value of the plant from before the connection was lost.
TEST_F(FilterStore, AReadingStoredSinceTheLastRegistrationIsNeverReplacedByAnOlderOne)
{
    for (const bool filterOn : {false, true})
    {
        const int loop = filterOn ? 2 : 1;
        TagData* tag = MakeTag("CV_In", filterOn, TagData::FirstOrderLagFilter);
        const auto store = [&](double value, unsigned connection) {
            std::lock_guard lock(tag->mutex);
            if (connection != tag->connection)
                tag->count = 0; // the worker's reset at a new connection
            tag->connection = connection;
            tag->value = value;
            tag->quality = 100;
            ++tag->count;
        };
        for (int sample = 0; sample < 8; ++sample)
        {
            store(15.0, 1);
            this->store.Register(loop, tag);
            NextSample();
        }

        store(16.0, 1);
        NextSample();
        EXPECT_EQ(AsDouble(tag->value), 16.0) << "a reading of the same connection, filter " << filterOn;

        store(40.0, 2);
        NextSample();
        EXPECT_EQ(AsDouble(tag->value), 40.0) << "the first reading of a new connection, filter " << filterOn;
        this->store.Register(loop, tag);
        EXPECT_EQ(this->store.GetQuality(loop, "CV_In"), 100);
        EXPECT_EQ(AsDouble(Filtered(*tag, loop)), 40.0) << "what a loop resuming now starts from, filter " << filterOn;
    }
}

TEST_F(FilterStore, ValueWithoutTextIsNotPublished)
{
    TagData* tag = MakeTag("PV_In");
    Deliver(*tag, wxAny());
    NextSample();
    EXPECT_TRUE(tag->value.IsNull());
    EXPECT_FALSE(tag->changed);
}

TEST_F(FilterStore, FiltersNumbersOfAnyTypeAndPassesTheRest)
{
    const struct
    {
        const char* name;
        wxAny first;
        wxAny second;
        wxString filtered; // text of the filtered value after the second sample
    } cases[] = {
        {"integers", wxAny(1), wxAny(2), "1.50000000000000"},
        {"booleans", wxAny(false), wxAny(true), "0.50000000000000"},
        {"numeric text", wxAny(wxString("1")), wxAny(wxString("4")), "2.50000000000000"},
        {"words pass unfiltered", wxAny(wxString("OPEN")), wxAny(wxString("SHUT")), "SHUT"},
    };
    int loop = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TagData* tag = MakeTag("PV_In", true, TagData::MovingAverageFilter);
        Deliver(*tag, c.first, loop);
        NextSample();
        Deliver(*tag, c.second, loop);
        NextSample();
        wxString text;
        store.GetValue(loop, "PV_In", true).GetAs(&text);
        EXPECT_EQ(text, c.filtered);
        tag->value.GetAs(&text);
        EXPECT_EQ(text, c.filtered);
        store.RemoveLoop(loop++);
    }
}

TEST_F(FilterStore, NegativeWindowPassesSamplesThrough)
{
    TagData* tag = MakeTag("PV_In", true, TagData::MovingAverageFilter);
    tag->window = -2;
    Deliver(*tag, 1.0);
    NextSample();
    Deliver(*tag, 9.0);
    NextSample();
    EXPECT_EQ(AsDouble(Filtered(*tag)), 9.0);
}

TEST_F(FilterStore, WindowChangeKeepsTheNewestSamples)
{
    TagData* tag = MakeTag("PV_In", true, TagData::MovingAverageFilter);
    for (double x : {1.0, 2.0, 3.0, 4.0})
    {
        Deliver(*tag, x);
        NextSample();
    }
    {
        std::lock_guard lock(tag->mutex);
        tag->window = 2;
    }
    Deliver(*tag, 5.0);
    NextSample();
    EXPECT_EQ(AsDouble(Filtered(*tag)), 4.5);
}

TEST_F(FilterStore, RemoveLoopTakesOnlyThatLoop)
{
    TagData* tag = MakeTag("PV_In");
    for (int loop : {3, 13, 31})
        Deliver(*tag, 1.0, loop);
    store.RemoveLoop(3);
    EXPECT_EQ(store.FindTag(3, "PV_In"), nullptr);
    EXPECT_EQ(store.FindTag(13, "PV_In"), tag);
    EXPECT_EQ(store.FindTag(31, "PV_In"), tag);

    store.RemoveLoop(0);
    EXPECT_EQ(store.FindTag(13, "PV_In"), nullptr);
    EXPECT_EQ(store.FindTag(31, "PV_In"), nullptr);
}

TEST_F(FilterStore, RegistrationAfterRemovalStartsAFreshEntry)
{
    TagData* tag = MakeTag("PV_In", true, TagData::MovingAverageFilter);
    Deliver(*tag, 2.0);
    NextSample();
    store.RemoveLoop(1);
    Deliver(*tag, 10.0);
    EXPECT_EQ(AsDouble(Filtered(*tag)), 10.0);
    NextSample();
    EXPECT_EQ(AsDouble(Filtered(*tag)), 10.0) << "no sample of the old entry is averaged in";
}

TEST_F(FilterStore, UnknownNameGivesEmptyValueAndEmptiesTheTexts)
{
    wxString units = "old units";
    wxString description = "old description";
    EXPECT_TRUE(store.GetValue(1, "PV_In", true, &units, &description).IsNull());
    EXPECT_TRUE(units.empty());
    EXPECT_TRUE(description.empty());
    EXPECT_EQ(store.FindTag(1, "PV_In"), nullptr);
}

TEST_F(FilterStore, ReadsUnitsAndDescriptionOfARegisteredTag)
{
    TagData* tag = MakeTag("SP_In");
    Deliver(*tag, 3.0, 2);
    wxString units;
    wxString description;
    EXPECT_EQ(AsDouble(store.GetValue(2, "SP_In", false, &units, nullptr)), 3.0);
    EXPECT_EQ(units, "degC");
    store.GetValue(2, "SP_In", false, nullptr, &description);
    EXPECT_EQ(description, "description of SP_In");
    EXPECT_TRUE(store.GetValue(2, "sp_in", false).IsNull()) << "names are case-sensitive";
}

// A bad reading keeps its value in the store, but a loop can tell it is bad.
TEST_F(FilterStore, QualityOfTheLastReadingTravelsWithTheValue)
{
    TagData* tag = MakeTag("PV_In");
    EXPECT_EQ(store.GetQuality(1, "PV_In"), 0);
    for (int quality : {100, 0, 50, 100})
    {
        {
            std::lock_guard lock(tag->mutex);
            tag->quality = quality;
        }
        Deliver(*tag, 20.0);
        EXPECT_EQ(store.GetQuality(1, "PV_In"), quality);
        EXPECT_EQ(AsDouble(store.GetValue(1, "PV_In", false)), 20.0);
    }
    store.RemoveLoop(1);
    EXPECT_EQ(store.GetQuality(1, "PV_In"), 0);
}

// The group connects anew (the plant may have restarted with other values):
// until the first reading of the new connection the store holds no good
// reading, and that reading starts the filter afresh, whatever the filter,
// so nothing read before weighs in the value a loop starts from.
TEST_F(FilterStore, TheFirstReadingOfANewConnectionStartsTheFilterAfresh)
{
    for (const int kind : {TagData::MovingAverageFilter, TagData::FirstOrderLagFilter})
    {
        TagData* tag = MakeTag("CV_In", true, kind);
        const auto read = [&](double value, unsigned connection) {
            {
                std::lock_guard lock(tag->mutex);
                tag->quality = 100;
                tag->connection = connection;
                ++tag->count;
            }
            Deliver(*tag, value, kind + 1);
        };
        for (int sample = 0; sample < 8; ++sample)
        {
            read(15.0, 1);
            NextSample();
        }
        ASSERT_DOUBLE_EQ(AsDouble(Filtered(*tag, kind + 1)), 15.0);

        // The worker connects again: the tag is reset, nothing read yet.
        {
            std::lock_guard lock(tag->mutex);
            tag->quality = 0;
            tag->count = 0;
            tag->connection = 2;
        }
        EXPECT_EQ(store.GetQuality(kind + 1, "CV_In"), 0) << "a reading of the old connection is none now";
        Deliver(*tag, 15.0, kind + 1); // a report of the old connection, handled late
        EXPECT_EQ(store.GetQuality(kind + 1, "CV_In"), 0);

        read(40.0, 2);
        EXPECT_EQ(store.GetQuality(kind + 1, "CV_In"), 100);
        EXPECT_EQ(AsDouble(Filtered(*tag, kind + 1)), 40.0) << "at once, before the next sample";
        NextSample();
        EXPECT_EQ(AsDouble(Filtered(*tag, kind + 1)), 40.0) << "no sample from before in the filter";
        read(42.0, 2);
        NextSample();
        EXPECT_GT(AsDouble(Filtered(*tag, kind + 1)), 40.0) << "it filters on";
        EXPECT_LT(AsDouble(Filtered(*tag, kind + 1)), 42.0);
    }
}
