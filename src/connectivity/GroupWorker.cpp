#include "connectivity/GroupWorker.h"

#include "connectivity/CycleWait.h"
#include "connectivity/GroupCycleRules.h"
#include "connectivity/GroupEvents.h"
#include "connectivity/GroupIo.h"
#include "connectivity/ServerConnection.h"
#include "core/GroupData.h"
#include "core/TagData.h"

#include <wx/intl.h>

#include <mutex>

namespace
{
// What a tag showed before belongs to an earlier connection: nothing has
// been read yet, and an old value must not pass for a good one.
void ResetTags(const std::vector<TagData*>& tags)
{
    for (TagData* tag : tags)
    {
        std::lock_guard lock(tag->mutex);
        tag->count = 0;
        tag->timestamp = wxInvalidDateTime;
        tag->quality = 0;
    }
}

bool Ready(std::future<int>& stop)
{
    return stop.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void ChangeLink(GroupEventSink& sink, GroupData& group, GroupLink link)
{
    group.link = link;
    sink.GroupLinkChanged(&group);
}
}

void GroupWorker(GroupEventSink& sink, ServerData server, GroupData* group, std::vector<TagData*> tags,
                 std::future<int> stop, WorkerTiming timing)
{
    const GroupLink before = group->link.exchange(GroupLink::Connecting);
    ServerConnection connection(server);
    if (connection.IsConnected())
    {
        ChangeLink(sink, *group, GroupLink::Connected);
        if (before == GroupLink::Failed || before == GroupLink::Lost)
            sink.GroupMessage(0, wxString::Format(_("Connection to server %s for group %s is working again"),
                                                  server.name, group->GetName()));
    }
    else
    {
        ChangeLink(sink, *group, GroupLink::Failed);
        sink.GroupMessage(2, wxString::Format(_("Connection to server %s for group %s failed (%s)"), server.name,
                                              group->GetName(), connection.GetError()));
    }
    GroupIo io(connection, *group, tags, sink, [&stop] { return Ready(stop); });
    ResetTags(tags);

    // A failed or lost connection is never mended here: the worker idles
    // until it is stopped, and the group's next start connects anew.
    bool idle = !connection.IsConnected();
    std::chrono::milliseconds wait = ClampCycleWait(io.BasePeriod());
    while (!Ready(stop))
    {
        if (timing.wait.Until(stop, timing.clock.Now() + wait))
            break;
        if (idle)
            continue;
        const Clock::TimePoint start = timing.clock.Now();
        if (group->input)
        {
            if (io.Read())
                sink.GroupRead(group);
        }
        else if (io.Write())
            sink.GroupWritten(group);
        if (io.ConnectionLost())
        {
            idle = true;
            ChangeLink(sink, *group, GroupLink::Lost);
            // The user must know that waiting does not help: the group
            // comes back only when its worker is started again.
            sink.GroupMessage(2, wxString::Format(_("Connection to server %s for group %s lost (%s). It is not "
                                                    "restored by itself: once the server is back, choose \"Disconnect "
                                                    "from server\" and then \"Connect to server\" in the signal tree"),
                                                  server.name, group->GetName(), io.LostReason()));
        }
        wait = NextCycleWait(io.BasePeriod(), timing.clock.Now() - start);
    }
}
