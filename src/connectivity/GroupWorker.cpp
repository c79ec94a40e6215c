#include "connectivity/GroupWorker.h"

#include "connectivity/CycleWait.h"
#include "connectivity/GroupCycleRules.h"
#include "connectivity/GroupEvents.h"
#include "connectivity/GroupIo.h"
#include "connectivity/ServerConnection.h"
#include "connectivity/opcua/CertificateSummary.h"
#include "core/GroupData.h"
#include "core/TagData.h"

#include <wx/intl.h>

#include <ctime>
#include <mutex>
#include <optional>

namespace
{
// What a tag showed before belongs to an earlier connection: nothing has
// been read (or written) on this one yet, and an old value must not pass for
// a good one. After a lost or failed connection an output stored before
// belongs to a plant that may have restarted since: it is dropped, mark and
// text, so that nothing goes out before a loop or the operator stores a
// value anew, and that value goes out whatever its text.
void ResetTags(const std::vector<TagData*>& tags, bool dropOutputs, unsigned connection)
{
    for (TagData* tag : tags)
    {
        std::lock_guard lock(tag->mutex);
        tag->count = 0;
        tag->timestamp = wxInvalidDateTime;
        tag->quality = 0;
        tag->connection = connection;
        if (dropOutputs)
        {
            tag->changed = false;
            tag->value = wxAny();
        }
    }
}

// What the user reads when the server offers a certificate other than the
// one trusted for it: which one, and where to review and trust it.
wxString UntrustedCertificateText(const ServerData& server, const wxString& group, const wxString& offered)
{
    const std::optional<CertificateSummary> summary = SummarizeCertificate(offered, std::time(nullptr));
    return wxString::Format(_("Server %s offers a certificate that is not the one trusted for it (SHA-256 thumbprint "
                              "%s), so group %s cannot connect; it is tried again. To review the new certificate "
                              "and trust it: disconnect, choose \"Browse this computer\" on the server, pick the "
                              "server, press \"Discover...\" and compare the thumbprint with the one the server's "
                              "administrator gives you."),
                            server.name, summary ? summary->thumbprint : wxString(_("unknown")), group);
}

bool Ready(std::future<int>& stop)
{
    return stop.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool IsDown(GroupLink link)
{
    return link == GroupLink::Failed || link == GroupLink::Lost || link == GroupLink::Untrusted;
}

// One worker's connection state as its group shows it, told to the sink at
// every change.
class Link
{
public:
    Link(GroupEventSink& sink, GroupData& group) : sink_(sink), group_(group) {}
    void Change(GroupLink link)
    {
        if (group_.link.exchange(link) != link)
            sink_.GroupLinkChanged(&group_);
    }

private:
    GroupEventSink& sink_;
    GroupData& group_;
};

// Without a connection every tag of the group reads bad at once, and the
// value store and the loops learn it from the report that follows.
void ReportTagsBad(GroupEventSink& sink, GroupData& group, const std::vector<TagData*>& tags)
{
    bool changed = false;
    for (TagData* tag : tags)
    {
        std::lock_guard lock(tag->mutex);
        changed = changed || tag->quality != 0;
        tag->quality = 0;
    }
    if (!changed)
        return;
    if (group.input)
        sink.GroupRead(&group);
    else
        sink.GroupWritten(&group);
}
}

void GroupWorker(GroupEventSink& sink, ServerData server, GroupData* group, std::vector<TagData*> tags,
                 std::future<int> stop, WorkerTiming timing)
{
    Link link(sink, *group);
    // A group started after its connection failed or was lost says when data
    // flows again, as does a worker that got its server back; "working
    // again" only where a connection worked before.
    const GroupLink previous = group->link.exchange(GroupLink::Connecting);
    bool down = IsDown(previous);
    bool workedBefore = previous == GroupLink::Lost;
    // Within one outage the user is told once: a server that takes each
    // connection and drops it before it has worked makes no new episode.
    bool failureTold = false;
    wxString toldCertificate; // ... and once of each certificate not trusted
    bool unknownTold = false;
    int failedAttempts = 0;
    while (!Ready(stop))
    {
        // One connection per pass; a failed or lost one is dropped and, after
        // a wait that grows with each failed attempt, made anew.
        // A stop ends a connection attempt at once: whoever stops the group
        // must not wait for a server that does not answer.
        ServerConnection connection(server, [&stop] { return Ready(stop); });
        if (!connection.IsConnected())
        {
            if (Ready(stop))
                break; // given up, not failed: nothing to report
            // A server with a new certificate is told apart from one that is
            // away, also within an outage: only the user can trust it.
            if (const wxString offered = connection.GetUntrustedCertificate(); !offered.empty())
            {
                if (offered != toldCertificate)
                {
                    toldCertificate = offered;
                    link.Change(GroupLink::Untrusted);
                    sink.GroupMessage(2, UntrustedCertificateText(server, group->GetName(), offered));
                    ReportTagsBad(sink, *group, tags);
                }
                failureTold = true;
            }
            else if (!failureTold)
            {
                failureTold = true;
                link.Change(GroupLink::Failed);
                sink.GroupMessage(2, wxString::Format(_("Connection to server %s for group %s failed (%s); it is "
                                                        "tried again until the server answers"),
                                                      server.name, group->GetName(), connection.GetError()));
                ReportTagsBad(sink, *group, tags);
            }
            down = true;
            if (timing.wait.Until(stop, timing.clock.Now() + RetryWait(++failedAttempts)))
                break;
            continue;
        }

        GroupIo io(connection, *group, tags, sink, [&stop] { return Ready(stop); });
        // The tags are reset before the group counts as connected: a loop
        // that sees the connection up never takes an old write for a new one.
        const unsigned number = group->connections.load() + 1;
        ResetTags(tags, !group->input && down, number);
        group->connections.store(number);
        link.Change(GroupLink::Connected);
        if (!unknownTold && io.UnknownAddresses() > 0)
            sink.GroupMessage(1, wxString::Format(_("%d of the %d tags of group %s have addresses that server %s "
                                                    "does not know: their values cannot be read or written"),
                                                  io.UnknownAddresses(), static_cast<int>(tags.size()),
                                                  group->GetName(), server.name));
        unknownTold = true;
        toldCertificate.clear();

        // The connection has worked once its first cycle ended with the
        // server still there.
        bool working = false;
        std::chrono::milliseconds wait = ClampCycleWait(io.BasePeriod());
        while (!io.ConnectionLost())
        {
            if (timing.wait.Until(stop, timing.clock.Now() + wait))
                return;
            const Clock::TimePoint start = timing.clock.Now();
            if (group->input)
            {
                if (io.Read())
                    sink.GroupRead(group);
            }
            else if (io.Write())
                sink.GroupWritten(group);
            wait = NextCycleWait(io.BasePeriod(), timing.clock.Now() - start);
            if (!working && !io.ConnectionLost())
            {
                working = true;
                if (down && workedBefore)
                    sink.GroupMessage(0, wxString::Format(_("Connection to server %s for group %s is working again"),
                                                          server.name, group->GetName()));
                down = false;
                failureTold = false;
                workedBefore = true;
                failedAttempts = 0;
            }
        }

        link.Change(GroupLink::Lost);
        if (!failureTold)
            sink.GroupMessage(2, wxString::Format(_("Connection to server %s for group %s lost (%s); it is tried "
                                                    "again until the server answers"),
                                                  server.name, group->GetName(), io.LostReason()));
        ReportTagsBad(sink, *group, tags);
        down = true;
        failureTold = true;
        if (timing.wait.Until(stop, timing.clock.Now() + RetryWait(++failedAttempts)))
            break;
    }
}
