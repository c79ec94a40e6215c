#pragma once

#include "connectivity/GroupWorker.h"

#include <vector>

class Filter;
class GroupData;
class GroupEventSink;
struct ServerData;
class TagData;

// Starts and stops the workers of a signal tree's groups, on the GUI thread.
// A group's thread and stop promise live in its GroupData; the tags a worker
// is given must outlive it, which holds because a group is stopped before it
// or its tags change.
class GroupWorkers
{
public:
    // `filter` (may be null) loses a loop's entries when one of its groups
    // stops; sink, filter and the timing's clock and wait must outlive every
    // worker started here.
    GroupWorkers(GroupEventSink& sink, Filter* filter, WorkerTiming timing = DefaultTiming());

    // Starts the group's worker with its own copy of `server`, unless one runs.
    void Start(const ServerData& server, GroupData& group, std::vector<TagData*> tags);
    // Stops and joins the group's worker, if one runs. The value store keeps
    // what the group read: a group stopped for a moment (an edit) leaves its
    // loop's signals as they were, never missing or 0. Never call it holding
    // a lock a worker may wait for.
    void Stop(GroupData& group);
    // Drops from the value store every entry of a loop (its groups are all
    // stopped), or of the given tags (they go, or change their role or loop).
    void ForgetLoop(int loop);
    void ForgetTags(const std::vector<TagData*>& tags);

    // After an input group's read, on the GUI thread: hands every tag of the
    // group to the value store under the group's loop number (its tree
    // node's), with its value and quality (the store keeps the quality, so a
    // loop can tell a bad reading). Output groups are never registered.
    void RegisterReading(const GroupData& group, int loop, const std::vector<TagData*>& tags);

    static WorkerTiming DefaultTiming();

private:
    GroupEventSink& sink_;
    Filter* filter_;
    WorkerTiming timing_;
};
