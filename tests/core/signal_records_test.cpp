/*
 * Pins what a new TagData or GroupData holds before anything has been read from a server, both
 * with the creator's own settings and with the defaults. The last test covers the one piece of
 * behaviour here, a group stopping its worker thread when it is destroyed.
 */
#include "core/GroupData.h"
#include "core/TagData.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
// The settings a creator passes from minimum on, in the constructor's order.
auto RangeAndFilterSettings(const TagData& tag)
{
    // Packed into one tuple so that a single comparison covers all ten settings.
    return std::tuple(tag.minimum, tag.maximum, tag.idminimum, tag.idmaximum, tag.filteractive,
                      tag.filter, tag.window, tag.sampleinterval, tag.tau, tag.units);
}
}

TEST(TagRecord, StartsUnreadWithTheCreatorsSettings)
{
    const TagData tag("PV_In", "ns=2;s=Loop1.PV", "Reactor temperature", 5, 3, -10, 250, 0, 200,
                      true, TagData::FirstOrderLagFilter, 8, 0.5, 2.0, "degC");
    EXPECT_EQ(tag.GetConfiguration(), "PV_In");
    EXPECT_EQ(tag.address, "ns=2;s=Loop1.PV");
    EXPECT_EQ(tag.description, "Reactor temperature");
    EXPECT_EQ(tag.datatype, 5);
    EXPECT_EQ(tag.access, 3);
    EXPECT_EQ(RangeAndFilterSettings(tag),
              std::tuple(-10.0, 250.0, 0.0, 200.0, true, 1, 8, 0.5, 2.0, wxString("degC")));

    EXPECT_FALSE(tag.timestamp.IsValid());
    EXPECT_EQ(tag.quality, 0);
    EXPECT_EQ(tag.count, 0);
    EXPECT_FALSE(tag.changed);
    // The value has the type double from the start. ASSERT ends the test before As<double>() is
    // called on some other type.
    ASSERT_TRUE(tag.value.CheckType<double>());
    EXPECT_EQ(tag.value.As<double>(), 0.0);
}

TEST(TagRecord, CreatorDefaults)
{
    const TagData tag("SP_In", "addr", "", 0, TagData::AccessReadable);
    EXPECT_EQ(RangeAndFilterSettings(tag),
              std::tuple(0.0, 100.0, 0.0, 100.0, false, 0, 4, 0.25, 0.25, wxString()));
}

TEST(GroupRecord, DefaultsAndName)
{
    const GroupData group(GroupData::MakeName(7, "inputs"), "Loop 7 inputs");
    EXPECT_EQ(group.GetName(), "LP7_inputs");
    EXPECT_EQ(group.description, "Loop 7 inputs");
    EXPECT_TRUE(group.input);
    EXPECT_EQ(group.scanrate, 1000);
    EXPECT_EQ(group.notification, 2);
    EXPECT_TRUE(group.active);
    EXPECT_FALSE(group.asyncrw);
    EXPECT_EQ(group.worker, nullptr);
}

TEST(GroupRecord, DeletingAGroupWithARunningWorkerStopsIt)
{
    auto group = std::make_unique<GroupData>("LP1_in", "");
    // The thread blocks until the group's stop is signalled. Destroying a std::thread that is
    // still joinable calls std::terminate, so the group has to signal and join first.
    group->worker = std::make_unique<std::thread>([stop = group->stop.get_future()]() { stop.wait(); });
    group.reset(); // would hang or terminate if the worker were left running
    SUCCEED();
}
