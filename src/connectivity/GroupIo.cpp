/*
 * Prepares what one group needs on its connection and carries out its write step. The constructor
 * branches on the connection type: OPC DA gets a server group with items, OPC UA gets parsed node
 * ids and a test read, and the simulator is asked for each input item. Write then copies each
 * changed value under the tag's mutex, sends it through WriteTag without the mutex, and records
 * the outcome under it again. daItems_ and uaNodes_ run parallel to tags_, so one index serves all
 * three.
 */
#include "connectivity/GroupIo.h"

#include "connectivity/GroupEvents.h"
#include "connectivity/ServerConnection.h"
#include "connectivity/VariantAny.h"
#include "connectivity/opcda/COPCGroup.h"
#include "connectivity/opcda/COPCItem.h"
#include "connectivity/opcda/COPCServer.h"
#include "connectivity/opcda/OPCException.h"
#include "connectivity/opcua/OpcUaClient.h"
#include "connectivity/opcua/UaText.h"
#include "core/AppContext.h"
#include "core/GroupData.h"
#include "core/MessageList.h"
#include "core/TagData.h"
#include "simulator/Simulator.h"

#include <wx/intl.h>

#include <algorithm>
#include <mutex>
#include <span>

// The period starts as the scan rate, and only PrepareDa replaces it. Without a connection nothing
// is prepared and the per-tag vectors stay empty, so Write must test the connection before it uses
// them.
GroupIo::GroupIo(ServerConnection& connection, GroupData& group, std::vector<TagData*> tags, GroupEventSink& sink,
                 std::function<bool()> stopRequested)
    : connection_(connection), group_(group), tags_(std::move(tags)), sink_(sink),
      stopRequested_(std::move(stopRequested)), basePeriod_(group.scanrate)
{
    if (!connection_.IsConnected())
        return;
    if (connection_.GetType() == SERVER_DA)
        PrepareDa();
    else if (connection_.GetType() == SERVER_UA)
        PrepareUa();
    else if (connection_.GetType() == SERVER_SIM)
        CountUnknownSimulatorItems();
}

GroupIo::~GroupIo()
{
    // Items before their group, the group before the connection that made it.
    daItems_.clear();
    daGroup_.reset();
    // Only uaNodes_ is cleared: the entries of uaReadNodes_ are plain copies that share the same
    // identifiers, and clearing both would free them twice.
    for (UA_NodeId& node : uaNodes_)
        UA_NodeId_clear(&node);
}

void GroupIo::PrepareDa()
{
    COPCServer* server = connection_.GetDaServer();
    const wxString& name = group_.GetName();
    try
    {
        DWORD revised = 0;
        daGroup_ = server->createGroup(name.ToStdWstring(), group_.active, static_cast<DWORD>(group_.scanrate),
                                       revised, 0.0f);
        // A group object alone is not success; its creation status must be 0 as well. Dropping it
        // otherwise lets the single null test below cover a refusal and an exception alike.
        if (daGroup_ && daGroup_->getCreationStatus() == 0)
            basePeriod_ = static_cast<int>(revised);
        else
            daGroup_.reset();
    }
    catch (const OPCException&)
    {
        daGroup_.reset();
    }
    if (!daGroup_)
    {
        sink_.GroupMessage(2, wxString::Format(_("The server refused group %s"), name));
        return;
    }

    std::vector<std::wstring> addresses;
    std::vector<std::size_t> addressed; // the tag of each address
    for (std::size_t i = 0; i < tags_.size(); ++i)
        if (!tags_[i]->address.empty())
        {
            addresses.push_back(tags_[i]->address.ToStdWstring());
            addressed.push_back(i);
        }
    // Sized before the early returns below, so that a tag without an item holds null at its own
    // index.
    daItems_.resize(tags_.size());
    if (addresses.empty())
        return;

    std::vector<std::unique_ptr<COPCItem>> items;
    std::vector<HRESULT> errors;
    unsigned refused = 0;
    try
    {
        refused = daGroup_->addItems(addresses, items, errors, group_.active);
    }
    catch (const OPCException& failure)
    {
        sink_.GroupMessage(2, wxString::Format(_("No items could be added to group %s (%s)"), name,
                                               wxString(failure.reasonString())));
        return;
    }
    // Items follow the order of addresses, not of tags. With addresses A, empty, B, addressed is
    // {0, 2}, so the second item goes to daItems_[2].
    for (std::size_t k = 0; k < addressed.size() && k < items.size(); ++k)
        daItems_[addressed[k]] = std::move(items[k]);
    if (refused != 0)
        AppContext::Get()->GetMessageList()->Post(
            "Error", wxString::Format(_("%i items were not added to group %s"), static_cast<int>(refused), name));
}

void GroupIo::PrepareUa()
{
    uaNodes_.resize(tags_.size());
    // A failed parse is reset to the null node, which is the mark that the later steps test for.
    for (std::size_t i = 0; i < tags_.size(); ++i)
        if (ParseNodeId(tags_[i]->address, uaNodes_[i]) != UA_STATUSCODE_GOOD)
            UA_NodeId_init(&uaNodes_[i]);
    CountUnknownUaNodes();
    if (!group_.input)
        return;
    for (std::size_t i = 0; i < tags_.size(); ++i)
    {
        if (tags_[i]->address.empty())
            continue;
        if (UA_NodeId_isNull(&uaNodes_[i]))
        {
            uaUnreadable_.push_back(i); // an address that is no node id is never read
            continue;
        }
        uaReadTags_.push_back(i);
        // A shallow copy: it stays valid only while uaNodes_ keeps its identifiers.
        uaReadNodes_.push_back(uaNodes_[i]);
        uaReadTypes_.push_back(tags_[i]->datatype);
    }
}

// One read of every addressed node when the connection is made: the tags
// of another server (a simulator's item names, another server's node ids)
// are found before the user wonders why they never change.
void GroupIo::CountUnknownUaNodes()
{
    std::vector<UA_NodeId> nodes;
    std::vector<int> types;
    for (std::size_t i = 0; i < tags_.size(); ++i)
    {
        if (tags_[i]->address.empty())
            continue;
        if (UA_NodeId_isNull(&uaNodes_[i]))
            ++unknownAddresses_;
        else
        {
            nodes.push_back(uaNodes_[i]);
            types.push_back(tags_[i]->datatype);
        }
    }
    OpcUaClient* client = connection_.GetUaClient();
    // A limit of 0 means one request for everything. With 250 nodes, a limit of 100 gives requests
    // of 100, 100 and 50. The chunk is 0 only when there are no nodes, and then the loop does not
    // run.
    const std::size_t limit = nodes.empty() ? 0 : client->MaxNodesPerRead();
    const std::size_t chunk = limit > 0 ? limit : nodes.size();
    std::vector<UaReading> readings;
    for (std::size_t first = 0; first < nodes.size(); first += chunk)
    {
        const std::size_t size = std::min(chunk, nodes.size() - first);
        const UA_StatusCode status =
            client->ReadValues(std::span(nodes).subspan(first, size), std::span(types).subspan(first, size), readings);
        // A request that fails as a whole says nothing about single nodes, so counting ends here
        // with what was found so far.
        if (status != UA_STATUSCODE_GOOD)
        {
            NoteUaFailure(status);
            return;
        }
        // Only these two statuses count as unknown; a node that is bad for another reason is left
        // out.
        for (std::size_t k = 0; k < size && k < readings.size(); ++k)
            if (readings[k].status == UA_STATUSCODE_BADNODEIDUNKNOWN ||
                readings[k].status == UA_STATUSCODE_BADNODEIDINVALID)
                ++unknownAddresses_;
    }
}

void GroupIo::CountUnknownSimulatorItems()
{
    Simulator* simulator = connection_.GetSimulator();
    if (!simulator || !group_.input)
        return;
    for (const TagData* tag : tags_)
    {
        Variant item;
        // Only the success of the read matters here; the value is discarded.
        if (!tag->address.empty() && !simulator->ReadItem(tag->address.utf8_string(), item))
            ++unknownAddresses_;
    }
}

bool GroupIo::Write()
{
    if (!connection_.IsConnected() || ConnectionLost())
        return false;
    bool changed = false;
    bool attempted = false;
    bool failed = false;
    wxString firstFailure;
    for (std::size_t i = 0; i < tags_.size(); ++i)
    {
        TagData& tag = *tags_[i];
        wxAny value;
        std::uint64_t seen = 0;
        {
            std::lock_guard lock(tag.mutex);
            if (!tag.changed)
                continue;
            value = tag.value;
            // Remembers which version of the value is being sent, to be compared after the call.
            seen = tag.changes;
        }
        // Between two requests: a stop ends the step, the marks stay for the
        // next worker.
        if (attempted && StopRequested())
            break;
        // Set before the first request, so a pending stop is heeded only from the second changed
        // tag on.
        attempted = true;
        // The server call runs without the tag's mutex: a loop storing a new
        // output meanwhile does not wait for the server.
        wxString failure = lostReason_;
        // On a lost connection WriteTag is skipped, which is why failure was filled with the lost
        // reason beforehand.
        const bool written = !ConnectionLost() && WriteTag(i, tag, value, failure);

        std::lock_guard lock(tag.mutex);
        if (written)
        {
            tag.quality = 100;
            tag.timestamp = wxDateTime::UNow();
            ++tag.count;
            // If changes was 7 when the value was copied and is 8 now, a newer value arrived
            // during the call. The mark then stays, and the next cycle sends that value.
            if (tag.changes == seen)
                tag.changed = false;
            changed = true;
        }
        else
        {
            // The mark stays: the value is tried again next cycle.
            if (tag.quality != 0)
                changed = true;
            tag.quality = 0;
            // The time of the refused write: a bad output with a time was
            // refused on this connection, one without was not written yet.
            tag.timestamp = wxDateTime::UNow();
            // Only the first failure is kept for the message, so a group with many bad tags gives
            // one line.
            if (!failed)
                firstFailure = tag.GetConfiguration() + ": " + failure;
            failed = true;
        }
    }
    if (failed && !writeFailing_)
        sink_.GroupMessage(2, wxString::Format(_("Writing to the server failed for group %s (%s)"),
                                               group_.GetName(), firstFailure));
    // A step with nothing to write leaves the flag alone. Otherwise an idle cycle would end the
    // failure episode, and the next failure would be reported again.
    if (attempted)
        writeFailing_ = failed;
    return changed;
}

// Returns true when the value counts as written, which Write turns into quality 100. Server errors
// come back as false with a text, and OPC exceptions are caught here, so one refused tag does not
// end the step for the others.
bool GroupIo::WriteTag(std::size_t index, const TagData& tag, const wxAny& value, wxString& failure)
{
    // A tag without an address is kept in the program only.
    if (tag.address.empty())
        return true;
    switch (connection_.GetType())
    {
    case SERVER_DA:
    {
        // The vector is empty when the server refused the whole group, hence the bounds test; each
        // addressed tag then fails for want of an item.
        COPCItem* item = index < daItems_.size() ? daItems_[index].get() : nullptr;
        Variant variant;
        if (!item)
            failure = _("the server has no item for this address");
        else if (!AnyToVariant(value, variant))
            failure = _("the value has no OPC form");
        else
        {
            try
            {
                return item->writeSync(variant);
            }
            catch (const OPCException& error)
            {
                failure = wxString(error.reasonString());
            }
        }
        return false;
    }
    case SERVER_UA:
    {
        OpcUaClient* client = connection_.GetUaClient();
        const UA_NodeId& node = uaNodes_[index];
        const UA_StatusCode status =
            UA_NodeId_isNull(&node) ? UA_STATUSCODE_BADNODEIDINVALID : client->WriteValue(node, value, tag.datatype);
        if (status == UA_STATUSCODE_GOOD)
            return true;
        failure = UaStatusText(status);
        NoteUaFailure(status);
        return false;
    }
    case SERVER_SIM:
    {
        Variant variant;
        if (AnyToVariant(value, variant) && connection_.GetSimulator()->WriteItem(tag.address.utf8_string(), variant))
            return true;
        failure = _("the simulator refused the value");
        return false;
    }
    default: failure = _("unsupported protocol"); return false;
    }
}

void GroupIo::NoteUaFailure(UA_StatusCode status)
{
    // The client decides whether the connection is gone, so an ordinary refused write does not
    // stop the group. The first reason is kept, and since ConnectionLost tests this text, storing
    // it is what ends further requests.
    if (!ConnectionLost() && connection_.GetUaClient()->IsConnectionLost())
        lostReason_ = UaStatusText(status);
}

bool StoreReading(TagData& tag, const wxAny& value, int quality, const wxDateTime& time)
{
    // Does not wait for a tag in use: the old reading and its count stay untouched, and the caller
    // learns it from the false result.
    std::unique_lock lock(tag.mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    tag.value = value;
    tag.quality = quality;
    tag.timestamp = time;
    ++tag.count;
    return true;
}
