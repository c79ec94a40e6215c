/*
 * Posts rows through a MessageList and looks at what reaches the attached targets, which here are
 * recorders instead of windows. Post feeds the action log and AddOutputLine the output list; a row
 * goes to whatever target is attached at that moment and is dropped if there is none. The last
 * test posts from four threads at once and checks that rows stay whole and keep each thread's
 * order.
 */
#include "core/MessageList.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Records what would be queued to the GUI thread; the real targets are the
// list windows, tested under a display.
struct RecordingActionLog : ActionLogTarget
{
    std::vector<ActionLogRow> rows;
    // The vector has no lock of its own, so the threaded test relies on MessageList to let one
    // thread at a time in here.
    void QueueRow(const ActionLogRow& row) override { rows.push_back(row); }
};

struct RecordingOutputList : OutputListTarget
{
    std::vector<OutputRow> rows;
    void QueueRow(const OutputRow& row) override { rows.push_back(row); }
};
}

TEST(FormatDateTime, ZeroPadsEveryField)
{
    // The arguments run day, month, year, then time; single digits everywhere but the year show
    // the padding.
    const wxDateTime when(5, wxDateTime::Mar, 2026, 7, 8, 9);
    EXPECT_EQ(FormatDateTime(when, ' '), "2026-03-05 07:08:09");
    EXPECT_EQ(FormatDateTime(when, 'T'), "2026-03-05T07:08:09");
}

TEST(MessageList, RowsPostedWhileNoListIsAttachedAreDropped)
{
    MessageList messages;
    messages.Post("QVL-Info", "before the lists exist");
    AddOutputLine(&messages, "before the lists exist", 0);
    // A null MessageList is accepted and the line simply goes nowhere, so callers need no check.
    AddOutputLine(nullptr, "no message lists at all", 0);

    RecordingActionLog actionLog;
    RecordingOutputList output;
    messages.SetActionLog(&actionLog);
    messages.SetOutputList(&output);
    // Attaching delivers nothing from before: rows posted without a target are not kept for later.
    EXPECT_TRUE(actionLog.rows.empty());
    EXPECT_TRUE(output.rows.empty());

    const wxDateTime before = wxDateTime::Now();
    messages.Post("OPC-Info", "connected");
    AddOutputLine(&messages, "Telemetry sending was successful", 1);
    ASSERT_EQ(actionLog.rows.size(), 1u);
    EXPECT_EQ(actionLog.rows[0].category, "OPC-Info");
    EXPECT_EQ(actionLog.rows[0].text, "connected");
    wxDateTime stamped;
    ASSERT_TRUE(stamped.ParseFormat(actionLog.rows[0].dateTime, "%Y-%m-%d %H:%M:%S"));
    // The row's text holds whole seconds, so stamped can lie a little before the time taken above;
    // just the upper bound is checked.
    EXPECT_LE((stamped - before).GetSeconds().GetValue(), 2);
    ASSERT_EQ(output.rows.size(), 1u);
    EXPECT_EQ(output.rows[0].level, 1);
    EXPECT_EQ(output.rows[0].text, "Telemetry sending was successful");

    // The action log is detached by naming it, the output list by setting null; both counts must
    // then stay at 1.
    messages.DetachActionLog(&actionLog);
    messages.SetOutputList(nullptr);
    messages.Post("OPC-Info", "after the lists went");
    AddOutputLine(&messages, "after the lists went", 0);
    EXPECT_EQ(actionLog.rows.size(), 1u);
    EXPECT_EQ(output.rows.size(), 1u);
}

TEST(MessageList, DetachingAnotherListLeavesTheAttachedOneInPlace)
{
    MessageList messages;
    RecordingActionLog attached, other;
    messages.SetActionLog(&attached);
    // Detaching takes effect only for the target that is attached, so a list on its way out can't
    // cut off another that has taken its place.
    messages.DetachActionLog(&other);
    messages.Post("Info", "still arrives");
    EXPECT_EQ(attached.rows.size(), 1u);
}

TEST(MessageList, RowsFromFourThreadsArriveWholeAndInOrderPerThread)
{
    MessageList messages;
    RecordingActionLog actionLog;
    RecordingOutputList output;
    messages.SetActionLog(&actionLog);
    messages.SetOutputList(&output);

    constexpr int perThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&messages, t] {
            for (int i = 0; i < perThread; ++i) {
                messages.Post(wxString::Format("cat%d", t), wxString::Format("%d:%d", t, i));
                AddOutputLine(&messages, wxString::Format("%d:%d", t, i), t % 3);
            }
        });
    // After the joins no thread writes to the recorders, so the rows can be read without a lock.
    for (auto& thread : threads)
        thread.join();

    ASSERT_EQ(actionLog.rows.size(), 4u * perThread);
    ASSERT_EQ(output.rows.size(), 4u * perThread);
    // next[t] is the number expected from thread t. The rows "2:0", "0:0", "2:1" pass, since
    // threads may interleave; "2:1" ahead of "2:0" fails.
    int next[4] = {0, 0, 0, 0};
    for (const ActionLogRow& row : actionLog.rows) {
        int t = -1, i = -1;
        ASSERT_EQ(sscanf(row.text.utf8_str(), "%d:%d", &t, &i), 2);
        EXPECT_EQ(row.category, wxString::Format("cat%d", t)) << "cells of one row stay together";
        EXPECT_EQ(i, next[t]++) << "in order per thread";
    }
    int nextOutput[4] = {0, 0, 0, 0};
    for (const OutputRow& row : output.rows) {
        int t = -1, i = -1;
        ASSERT_EQ(sscanf(row.text.utf8_str(), "%d:%d", &t, &i), 2);
        // The level was made from the thread number, so a level from another thread's row would
        // show here.
        EXPECT_EQ(row.level, t % 3);
        EXPECT_EQ(i, nextOutput[t]++);
    }
}
