#pragma once

#include "connectivity/ServerData.h"
#include "core/Clock.h"

#include <future>
#include <vector>

class CycleWait;
class GroupData;
class GroupEventSink;
class TagData;

// Where a worker reads the time and how it waits between cycles.
struct WorkerTiming
{
    const Clock& clock;
    CycleWait& wait;
};

// The thread body of one group's worker. It connects with its own copy of
// the server record, counts the connection in the group, resets the tags (no
// reads yet, quality bad; an output group's pending values dropped), then
// every base period reads the group (input) or writes its changed tags
// (output) and reports through `sink`, until `stop` is ready. It keeps the
// group's link state: a failed or lost connection is reported once per
// outage and made anew after a growing wait. A connection that works (its
// first cycle ends with the server there) after one that worked was lost is
// reported too. The tag list belongs to the worker; the group and tags must
// outlive it.
void GroupWorker(GroupEventSink& sink, ServerData server, GroupData* group, std::vector<TagData*> tags,
                 std::future<int> stop, WorkerTiming timing);
