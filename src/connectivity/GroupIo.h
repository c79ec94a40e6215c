#pragma once

#include <open62541/types.h>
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
    GroupIo(ServerConnection& connection, GroupData& group, std::vector<TagData*> tags, GroupEventSink& sink);
    ~GroupIo();
    GroupIo(const GroupIo&) = delete;
    GroupIo& operator=(const GroupIo&) = delete;

    // The period of the group's cycle in ms: its scan rate, or for OPC DA the
    // update rate the server granted.
    int BasePeriod() const { return basePeriod_; }

    // Reads every addressed tag; true when at least one tag changed (a new
    // reading, or a quality that a failed read turned bad). A busy tag is
    // skipped for this cycle.
    bool Read();
    // Writes every tag whose changed mark is set; true when at least one tag
    // was written or marked bad by a failed write.
    bool Write();

private:
    void PrepareDa();
    void PrepareUa();
    bool ReadDa();
    bool ReadUa();
    bool ReadSimulator();
    // Reads the addressed tags one by one; `read` gives a reading's quality,
    // or -1 for a failed read.
    bool ReadEach(const std::function<int(std::size_t, const TagData&, wxAny&)>& read);
    // Marks the tags bad whose read failed; true when any quality changed.
    bool MarkUnread(const std::vector<std::size_t>& tagIndexes);
    bool WriteTag(std::size_t index, const TagData& tag, const wxAny& value, wxString& failure);

    ServerConnection& connection_;
    GroupData& group_;
    std::vector<TagData*> tags_;
    GroupEventSink& sink_;
    int basePeriod_;
    bool writeFailing_ = false; // within a failure episode: reported once
    // OPC DA: the server-side group and, per tag, its item (null where the
    // tag has no address or the server refused it).
    std::unique_ptr<COPCGroup> daGroup_;
    std::vector<std::unique_ptr<COPCItem>> daItems_;
    // OPC UA: per tag, its node (the null node where the address does not parse).
    std::vector<UA_NodeId> uaNodes_;
};

// Under the tag's mutex, taken without waiting: stores a reading (value,
// quality, the present time, one more read). False when the tag was busy.
bool StoreReading(TagData& tag, const wxAny& value, int quality);
