#pragma once

#include "connectivity/opcua/OpcUaClient.h"

#include <open62541/types.h>
#include <wx/datetime.h>
#include <wx/any.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <vector>

class COPCGroup;
class COPCItem;
class GroupData;
class GroupEventSink;
class ServerConnection;
class TagData;

// The reads or writes of one group over one connection, on the worker's
// thread: the server-side objects the group needs (for OPC DA a group with
// one item per addressed tag, for OPC UA the parsed node ids), one read of
// an input group and one write step of an output group. A connection that
// failed reads and writes nothing.
//
// Tags are touched only under their own mutex, and never while a server call
// runs: a slow server must hold up neither the GUI nor a loop that stores
// an output.
class GroupIo
{
public:
    // `stopRequested` is asked between two server requests of one read or
    // write step: a stop then ends the step there, so that stopping never
    // waits for more than the request under way.
    GroupIo(ServerConnection& connection, GroupData& group, std::vector<TagData*> tags, GroupEventSink& sink,
            std::function<bool()> stopRequested = {});
    ~GroupIo();
    GroupIo(const GroupIo&) = delete;
    GroupIo& operator=(const GroupIo&) = delete;

    // The period of the group's cycle in ms: its scan rate, or for OPC DA the
    // update rate the server granted.
    int BasePeriod() const { return basePeriod_; }

    // Reads every addressed tag; true when at least one tag changed (a new
    // reading, or a quality that a failed read turned bad). A busy tag is
    // skipped for this cycle. OPC UA tags are read in one request (or as few
    // as the server's limit allows); when a request fails as a whole, its
    // tags and the rest are marked bad at once and the step ends.
    bool Read();
    // Writes every tag whose changed mark is set; true when at least one tag
    // was written or marked bad by a failed write. Once the connection is
    // lost the remaining tags are marked bad without asking the server.
    bool Write();

    // How many addressed tags name something the server does not know (OPC
    // UA: an address that is no node id or a node the server does not have;
    // the simulator: an input item it does not have), as found when the
    // connection was made. OPC DA reports its refused items itself.
    int UnknownAddresses() const { return unknownAddresses_; }

    // Whether the connection broke under a request (OPC UA: the session is
    // gone or the server stopped answering), and the reason shown. A lost
    // connection stays lost: reads and writes do nothing afterwards.
    bool ConnectionLost() const { return !lostReason_.empty(); }
    const wxString& LostReason() const { return lostReason_; }

private:
    void PrepareDa();
    void PrepareUa();
    void CountUnknownUaNodes();
    void CountUnknownSimulatorItems();
    bool ReadDa();
    bool ReadUa();
    bool ReadSimulator();
    // Reads the addressed tags one by one; `read` gives a reading's quality,
    // or -1 for a failed read.
    bool ReadEach(const std::function<int(std::size_t, const TagData&, wxAny&)>& read);
    // Marks the tags bad whose read failed; true when any quality changed.
    bool MarkUnread(const std::vector<std::size_t>& tagIndexes);
    bool WriteTag(std::size_t index, const TagData& tag, const wxAny& value, wxString& failure);
    bool StopRequested() const { return stopRequested_ && stopRequested_(); }
    // After a failed OPC UA request: remembers a lost connection.
    void NoteUaFailure(UA_StatusCode status);

    ServerConnection& connection_;
    GroupData& group_;
    std::vector<TagData*> tags_;
    GroupEventSink& sink_;
    std::function<bool()> stopRequested_;
    wxString lostReason_;
    int basePeriod_;
    int unknownAddresses_ = 0;
    bool writeFailing_ = false; // within a failure episode: reported once
    // OPC DA: the server-side group and, per tag, its item (null where the
    // tag has no address or the server refused it).
    std::unique_ptr<COPCGroup> daGroup_;
    std::vector<std::unique_ptr<COPCItem>> daItems_;
    // OPC UA: per tag, its node (the null node where the address does not parse).
    std::vector<UA_NodeId> uaNodes_;
    // ... and what a read asks for, made once: the tags read (addressed, with
    // a node), their nodes (sharing uaNodes_' identifiers) and type indexes,
    // and the addressed tags whose address is no node id.
    std::vector<std::size_t> uaReadTags_;
    std::vector<UA_NodeId> uaReadNodes_;
    std::vector<int> uaReadTypes_;
    std::vector<std::size_t> uaUnreadable_;
    std::vector<UaReading> uaReadings_;
};

// Under the tag's mutex, taken without waiting: stores a reading (value,
// quality, its time, one more read). False when the tag was busy.
bool StoreReading(TagData& tag, const wxAny& value, int quality, const wxDateTime& time = wxDateTime::UNow());
