// Browsing a server's address space for the tag browser, and the session
// that does it on a thread of its own.
#include "connectivity/TagBrowsing.h"

#include "GroupTestSupport.h"
#include "connectivity/BrowseSession.h"
#include "connectivity/ServerConnection.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

// Keeps the order of the entries, which the tests compare too.
std::vector<wxString> Labels(const std::vector<BrowseEntry>& entries)
{
    std::vector<wxString> labels;
    for (const BrowseEntry& entry : entries)
        labels.push_back(entry.label);
    return labels;
}

} // namespace

TEST(TagBrowsing, TheSimulatorShowsItsLoopsAndTheirItems)
{
    // The two loops listed below come from this object; the next test creates none and gets empty
    // lists.
    InstalledSimulator simulator{2};
    ServerConnection connection(ServerData(SERVER_SIM, "Simulator", ""));
    TagBrowsing browsing(connection);
    EXPECT_FALSE(browsing.IsFlat());
    const BrowseEntry root = TagBrowsing::Root("Simulator");
    EXPECT_EQ(root.nodeId, "i=85") << "the OPC UA Objects folder";
    EXPECT_EQ(Labels(browsing.Branches(root, true, BrowseFilter("*"), true)), (std::vector<wxString>{"Loop1", "Loop2"}));

    const std::vector<wxString> items = Labels(browsing.Leaves({"Loop2", ""}, false, "", "", 0));
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front(), "Loop2.PV");
    // Strictly fewer items shows that the simulator has at least one item that is not a Double,
    // and that the filter dropped it.
    const std::vector<wxString> doubles = Labels(browsing.Leaves({"Loop2", ""}, false, "", "Double", 0));
    EXPECT_LT(doubles.size(), items.size()) << "the type filter applies to the simulator";

    const LeafConfiguration pv = browsing.Configure({"Loop2.PV", ""});
    EXPECT_TRUE(pv.IsUsable());
    EXPECT_EQ(pv.address, "Loop2.PV");
    EXPECT_EQ(pv.datatype, 5);
    EXPECT_FALSE(browsing.Configure({"Loop2.NOSUCH", ""}).IsUsable()) << "no such item";
}

TEST(TagBrowsing, WithoutTheSimulatorNothingIsListedOrUsable)
{
    ServerConnection connection(ServerData(SERVER_SIM, "Simulator", ""));
    TagBrowsing browsing(connection);
    EXPECT_TRUE(browsing.Branches(TagBrowsing::Root("Simulator"), true, "", false).empty());
    EXPECT_TRUE(browsing.Leaves(TagBrowsing::Root("Simulator"), true, "", "", 0).empty());
    EXPECT_FALSE(browsing.Configure({"Loop1.PV", ""}).IsUsable());
}

TEST(BrowseSession, JobsRunInOrderOnTheSessionsOwnThread)
{
    InstalledSimulator simulator{1};
    // These three outlive the session in the inner block, because its jobs write to them by
    // reference from another thread.
    std::vector<int> order;
    std::thread::id worker;
    std::promise<void> done;
    {
        BrowseSession session(ServerData(SERVER_SIM, "Simulator", ""));
        // The loop variable is captured by value, since a job may run after the loop has moved on.
        for (int job = 0; job < 3; ++job)
            session.Post([&order, &worker, job](TagBrowsing&) {
                order.push_back(job);
                worker = std::this_thread::get_id();
            });
        // Jobs run in the order posted, so once this fourth one sets the promise the other three
        // have finished. The wait also makes their writes visible here, so order and worker need
        // no mutex.
        session.Post([&done](TagBrowsing&) { done.set_value(); });
        done.get_future().wait();
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    // An id that was never set would pass this check too; the comparison of order above is what
    // proves that the jobs ran.
    EXPECT_NE(worker, std::this_thread::get_id());
}
