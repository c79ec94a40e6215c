// The loops' side of the signal tree: output writes from loop threads, the
// read twin, and the binding of each tag's ranges to its loop.
#include "connectivity/SignalTree.h"
#include "core/AnyValue.h"
#include "core/GroupData.h"
#include "core/TagData.h"

namespace
{

TagData* FindTag(const TreeNode& group, const wxString& role)
{
    for (const auto& child : group.GetChildren())
    {
        TagData* tag = child->AsTag();
        if (tag && tag->GetConfiguration() == role)
            return tag;
    }
    return nullptr;
}

struct TagRange
{
    wxString role;
    double minimum;
    double maximum;
    double idminimum;
    double idmaximum;
};

struct GroupRanges
{
    int loop;
    std::vector<TagRange> tags;
};

} // namespace

TreeNode* SignalTree::FindLoopGroup(int loop, bool input) const
{
    for (const auto& child : GetRoot()->GetChildren())
    {
        const GroupData* group = child->AsGroup();
        if (group && child->GetLoop() == loop && group->input == input)
            return child.get();
    }
    return nullptr;
}

bool SignalTree::SetTagValue(const wxAny& value, int loop, const wxString& role)
{
    return StoreLoopOutput(value, loop, role, false);
}

bool SignalTree::SendTagValue(const wxAny& value, int loop, const wxString& role)
{
    return StoreLoopOutput(value, loop, role, true);
}

bool SignalTree::StoreLoopOutput(const wxAny& value, int loop, const wxString& role, bool always)
{
    std::lock_guard treeLock(GetTreeMutex());
    const TreeNode* group = FindLoopGroup(loop, false);
    if (!group)
        return false;
    TagData* tag = FindTag(*group, role);
    if (!tag)
        return false;
    // Compared by text, so that writing the same value again causes no
    // second server write; the stored value keeps the caller's type. A tag
    // without a value has sent nothing on this connection.
    std::lock_guard tagLock(tag->mutex);
    if (value.IsNull())
        return true;
    if (always || tag->value.IsNull() || AnyTextsDiffer(tag->value, value))
        tag->StoreOutput(value); // counted, so a write in progress does not clear the mark
    return true;
}

OutputReach SignalTree::GetOutputReach(int loop, const wxString& role) const
{
    std::lock_guard treeLock(GetTreeMutex());
    const TreeNode* group = FindLoopGroup(loop, false);
    TagData* tag = group ? FindTag(*group, role) : nullptr;
    if (!tag)
        return OutputReach::NoTag;
    if (group->AsGroup()->link.load() != GroupLink::Connected)
        return OutputReach::NotConnected;
    std::lock_guard tagLock(tag->mutex);
    if (tag->quality == 100)
        return OutputReach::Written;
    // A new connection clears the time; a refused write sets it.
    return tag->timestamp.IsValid() ? OutputReach::Refused : OutputReach::NotWritten;
}

bool SignalTree::HasServer() const
{
    std::lock_guard treeLock(GetTreeMutex());
    return server_.type != SERVER_UNCONFIGURED;
}

void SignalTree::WithdrawTagValue(int loop, const wxString& role)
{
    std::lock_guard treeLock(GetTreeMutex());
    const TreeNode* group = FindLoopGroup(loop, false);
    if (TagData* tag = group ? FindTag(*group, role) : nullptr)
    {
        std::lock_guard tagLock(tag->mutex);
        tag->changed = false;
    }
}

unsigned SignalTree::GetConnectionCount(int loop) const
{
    std::lock_guard treeLock(GetTreeMutex());
    unsigned connections = 0;
    for (const auto& child : GetRoot()->GetChildren())
        if (const GroupData* group = child->AsGroup(); group && child->GetLoop() == loop)
            connections += group->connections.load();
    return connections;
}

wxAny SignalTree::GetTagValue(const wxString& groupName, const wxString& role, wxDateTime* timestamp) const
{
    std::lock_guard treeLock(GetTreeMutex());
    for (const auto& child : GetRoot()->GetChildren())
    {
        const GroupData* group = child->AsGroup();
        if (!group || group->GetName() != groupName)
            continue;
        TagData* tag = FindTag(*child, role);
        if (!tag)
            return wxAny();
        std::lock_guard tagLock(tag->mutex);
        if (timestamp)
            *timestamp = tag->timestamp;
        return tag->value;
    }
    return wxAny();
}

void SignalTree::BindLoops(LoopRanges& loops) const
{
    // Copied out first: a loop takes its own locks for the ranges, and its
    // control thread may be waiting for the tree mutex in SetTagValue.
    std::vector<GroupRanges> groups;
    {
        std::lock_guard treeLock(GetTreeMutex());
        for (const auto& child : GetRoot()->GetChildren())
        {
            const GroupData* group = child->AsGroup();
            if (!group)
                continue;
            GroupRanges& ranges = groups.emplace_back(GroupRanges{child->GetLoop(), {}});
            for (const auto& tagNode : child->GetChildren())
            {
                if (const TagData* tag = tagNode->AsTag())
                    ranges.tags.push_back(
                        {tag->GetConfiguration(), tag->minimum, tag->maximum, tag->idminimum, tag->idmaximum});
            }
        }
    }
    for (const GroupRanges& group : groups)
    {
        if (!loops.HasLoop(group.loop))
            continue;
        for (const TagRange& tag : group.tags)
            loops.SetSignalRange(group.loop, tag.role, tag.minimum, tag.maximum, tag.idminimum, tag.idmaximum);
    }
}
