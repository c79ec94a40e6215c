/*
 * Runs the groups' worker threads and keeps the value store in step with the tree. Start puts the
 * thread and the promise that ends it into the GroupData, so a set worker pointer marks a running
 * group; Stop signals, joins and clears it. The methods for the value store do nothing when no
 * filter was given.
 */
#include "connectivity/GroupWorkers.h"

#include "connectivity/CycleWait.h"
#include "connectivity/ServerData.h"
#include "core/AppContext.h"
#include "core/Filter.h"
#include "core/GroupData.h"
#include "core/MessageList.h"

#include <wx/intl.h>

GroupWorkers::GroupWorkers(GroupEventSink& sink, Filter* filter, WorkerTiming timing)
    : sink_(sink), filter_(filter), timing_(timing)
{
}

WorkerTiming GroupWorkers::DefaultTiming()
{
    return WorkerTiming{SteadyClock(), SteadyCycleWait()};
}

void GroupWorkers::Start(const ServerData& server, GroupData& group, std::vector<TagData*> tags)
{
    if (group.worker)
        return;
    AppContext::Get()->GetMessageList()->Post("OPC-Info",
                                              wxString::Format(_("Connecting group %s"), group.GetName()));
    // A promise can be fulfilled only once, so a restarted group needs a new one before its future
    // goes to the thread.
    group.stop = std::promise<int>();
    group.worker = std::make_unique<std::thread>(GroupWorker, std::ref(sink_), server, &group, std::move(tags),
                                                 group.stop.get_future(), timing_);
}

void GroupWorkers::Stop(GroupData& group)
{
    if (!group.worker)
        return;
    AppContext::Get()->GetMessageList()->Post("OPC-Info",
                                              wxString::Format(_("Disconnecting group %s"), group.GetName()));
    // The worker learns of the stop only through its future: a join before this line would never
    // return.
    group.stop.set_value(1);
    timing_.wait.StopSignalled();
    group.worker->join();
    group.worker.reset();
    // No worker, no connection: a loop asking whether its output reaches the
    // plant hears no. A failure or loss is kept, so that the next worker
    // says when data flows again.
    GroupLink expected = GroupLink::Connected;
    // Each exchange acts only on its expected state, so Untrusted stays as well. A failed exchange
    // overwrites expected, hence the new assignment before the second.
    group.link.compare_exchange_strong(expected, GroupLink::Idle);
    expected = GroupLink::Connecting;
    group.link.compare_exchange_strong(expected, GroupLink::Idle);
}

void GroupWorkers::ForgetLoop(int loop)
{
    if (filter_)
        filter_->RemoveLoop(loop);
}

void GroupWorkers::ForgetTags(const std::vector<TagData*>& tags)
{
    if (filter_)
        for (const TagData* tag : tags)
            filter_->RemoveTag(tag);
}

void GroupWorkers::RegisterReading(const GroupData& group, int loop, const std::vector<TagData*>& tags)
{
    if (!filter_ || !group.input)
        return;
    for (TagData* tag : tags)
        filter_->Register(loop, tag);
}
