// The read of an input group, by server kind.
#include "connectivity/GroupCycleRules.h"
#include "connectivity/GroupEvents.h"
#include "connectivity/GroupIo.h"
#include "connectivity/ServerConnection.h"
#include "connectivity/VariantAny.h"
#include "connectivity/opcda/COPCGroup.h"
#include "connectivity/opcda/COPCItem.h"
#include "connectivity/opcda/OPCException.h"
#include "connectivity/opcua/OpcUaClient.h"
#include "core/GroupData.h"
#include "core/TagData.h"
#include "simulator/Simulator.h"

#include <wx/intl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <span>

bool GroupIo::Read()
{
    if (!connection_.IsConnected() || ConnectionLost())
        return false;
    switch (connection_.GetType())
    {
    case SERVER_DA: return ReadDa();
    case SERVER_UA: return ReadUa();
    case SERVER_SIM: return ReadSimulator();
    default: return false;
    }
}

// A stale value must not keep a good quality: a tag whose read failed turns
// bad (its value stays), and the change is reported like a reading so that
// the value store learns of it.
bool GroupIo::MarkUnread(const std::vector<std::size_t>& tagIndexes)
{
    bool changed = false;
    for (std::size_t index : tagIndexes)
    {
        TagData& tag = *tags_[index];
        std::unique_lock lock(tag.mutex, std::try_to_lock);
        if (lock.owns_lock() && tag.quality != 0)
        {
            tag.quality = 0;
            changed = true;
        }
    }
    return changed;
}

bool GroupIo::ReadDa()
{
    if (!daGroup_)
        return false;
    std::vector<COPCItem*> items;
    std::map<OPCHANDLE, std::size_t> tagOfHandle;
    std::vector<std::size_t> addressed;
    for (std::size_t i = 0; i < daItems_.size(); ++i)
        if (daItems_[i])
        {
            items.push_back(daItems_[i].get());
            tagOfHandle[daItems_[i]->getClientHandle()] = i;
            addressed.push_back(i);
        }
    if (items.empty())
        return false;

    OPCItemDataMap results;
    HRESULT result = S_OK;
    try
    {
        result = daGroup_->readSync(items, results, OPC_DS_DEVICE);
    }
    catch (const OPCException&)
    {
        return MarkUnread(addressed);
    }
    if (FAILED(result))
    {
        sink_.GroupMessage(2, wxString::Format(_("ReadSync() failed for group %s (error 0x%08lX)"), group_.GetName(),
                                               static_cast<unsigned long>(static_cast<std::uint32_t>(result))));
        return MarkUnread(addressed);
    }

    bool updated = false;
    std::vector<std::size_t> unread;
    for (const auto& [handle, index] : tagOfHandle)
    {
        const auto answer = results.find(handle);
        const OPCItemData* data = answer != results.end() ? answer->second.get() : nullptr;
        wxAny value;
        if (data && SUCCEEDED(data->error) && VariantToAny(data->value, value))
            updated |= StoreReading(*tags_[index], value, QualityFromDaWord(data->quality));
        else
            unread.push_back(index);
    }
    return MarkUnread(unread) || updated;
}

bool GroupIo::ReadEach(const std::function<int(std::size_t, const TagData&, wxAny&)>& read)
{
    bool updated = false;
    std::vector<std::size_t> unread;
    for (std::size_t i = 0; i < tags_.size(); ++i)
    {
        TagData& tag = *tags_[i];
        if (tag.address.empty())
            continue;
        wxAny value;
        const int quality = read(i, tag, value);
        if (quality < 0)
            unread.push_back(i);
        else
            updated |= StoreReading(tag, value, quality);
    }
    return MarkUnread(unread) || updated;
}

// One read request covers the group (split only where the server limits
// the nodes per request): a cycle costs one round trip, and a server that
// is gone is seen by the first request, not after a timeout per tag.
bool GroupIo::ReadUa()
{
    OpcUaClient* client = connection_.GetUaClient();
    std::vector<std::size_t> unread = uaUnreadable_;
    bool updated = false;
    const std::size_t count = uaReadTags_.size();
    const std::size_t limit = count == 0 ? 0 : client->MaxNodesPerRead();
    const std::size_t chunk = limit > 0 ? limit : count;
    for (std::size_t first = 0; first < count; first += chunk)
    {
        if (StopRequested())
            break; // the tags not read keep what they had
        const std::size_t size = std::min(chunk, count - first);
        const UA_StatusCode status = client->ReadValues(std::span(uaReadNodes_).subspan(first, size),
                                                        std::span(uaReadTypes_).subspan(first, size), uaReadings_);
        if (status != UA_STATUSCODE_GOOD)
        {
            // No answer for this request: its tags and the rest of the
            // cycle's get no reading, at once.
            unread.insert(unread.end(), uaReadTags_.begin() + static_cast<std::ptrdiff_t>(first), uaReadTags_.end());
            NoteUaFailure(status);
            break;
        }
        // One answer, one time for all its readings.
        const wxDateTime now = wxDateTime::UNow();
        for (std::size_t k = 0; k < size; ++k)
        {
            const UaReading& reading = uaReadings_[k];
            const std::size_t tag = uaReadTags_[first + k];
            // A bad status without a value is no reading either.
            if (UaReadFailed(reading.status) || reading.value.IsNull())
                unread.push_back(tag);
            else
                updated |= StoreReading(*tags_[tag], reading.value, QualityFromUaStatus(reading.status), now);
        }
    }
    return MarkUnread(unread) || updated;
}

bool GroupIo::ReadSimulator()
{
    Simulator* simulator = connection_.GetSimulator();
    return ReadEach([&](std::size_t, const TagData& tag, wxAny& value) {
        Variant item;
        return simulator->ReadItem(tag.address.utf8_string(), item) && VariantToAny(item, value) ? 100 : -1;
    });
}
