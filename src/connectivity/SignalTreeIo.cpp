/*
 * Starts and stops the workers of the tree's groups and turns their reports into row updates.
 * Connecting passes the server record, a group and its tags to the worker set; reports come back
 * through the OnGroup methods, which look the group up in the tree before using it. The flag
 * `connected_` says only that a connection was asked for. How the links really stand is read from
 * each group, and that decides the status text and which groups a repeated Connect restarts.
 */
#include "connectivity/SignalTreeIo.h"

#include "connectivity/GroupName.h"
#include "connectivity/SignalTree.h"
#include "connectivity/TagCellText.h"
#include "core/AppContext.h"
#include "core/GroupData.h"
#include "core/MessageList.h"
#include "core/PowerRequest.h"

#include <wx/intl.h>

namespace
{
// The pointers still belong to the tree's nodes and are good only while those tags stay in the
// tree.
std::vector<TagData*> TagsOf(const TreeNode& groupNode)
{
    std::vector<TagData*> tags;
    for (const auto& child : groupNode.GetChildren())
        if (TagData* tag = child->AsTag())
            tags.push_back(tag);
    return tags;
}
}

wxString SimulationModeNotice(bool simulationMode, const ServerData& server)
{
    // An empty result means there is nothing to warn of, and Connect then posts no message. The
    // simulator and an unconfigured server both end here.
    if (!simulationMode || (server.type != SERVER_DA && server.type != SERVER_UA))
        return {};
    return wxString::Format(_("Simulation mode: %s is a real server, and the simulator is not its plant. To run "
                              "against the plant, untick simulation mode in Preferences (General) and restart."),
                            server.GetQualifiedName());
}

SignalTreeIo::SignalTreeIo(SignalTree& tree, GroupEventSink& sink, Filter* filter, PowerRequest* power,
                           WorkerTiming timing)
    : tree_(tree), power_(power), workers_(sink, filter, timing)
{
}

SignalTreeIo::~SignalTreeIo()
{
    // Runs while the members still exist. It also reaches the tree through a reference, so the
    // tree must outlive this object.
    Disconnect();
}

bool SignalTreeIo::Connect()
{
    if (tree_.GetServer().type == SERVER_UNCONFIGURED)
        return false;
    // A repeated call restarts just the groups whose link is down and leaves the others running.
    // It returns false when there was none to restart.
    if (connected_)
    {
        bool restarted = false;
        for (const auto& child : tree_.GetRoot()->GetChildren())
        {
            const GroupData* group = child->AsGroup();
            if (group && GroupLinkDown(*group))
            {
                DisconnectGroup(child.get());
                ConnectGroup(child.get());
                restarted = true;
            }
        }
        return restarted;
    }
    for (const auto& child : tree_.GetRoot()->GetChildren())
        ConnectGroup(child.get());
    // Set even when no group could be started, for instance because no name holds a loop number;
    // RunningGroups gives the groups that have a worker.
    connected_ = true;
    if (power_)
        power_->SetState(tree_.GetServer().type == SERVER_SIM ? 2 : 1);
    const wxString notice = SimulationModeNotice(AppContext::Get()->IsSimulationMode(), tree_.GetServer());
    if (!notice.empty())
        AppContext::Get()->GetMessageList()->Post("Warning", notice);
    return true;
}

wxString SignalTreeIo::StatusText() const
{
    if (!connected_)
        return _("Disconnected");
    // Groups without a worker do not count. The first untrusted or lost link in tree order decides
    // at once, while "Connecting" has to wait until all groups were looked at: connected,
    // connecting, lost gives "Connection lost, retrying".
    bool connecting = false;
    for (const auto& child : tree_.GetRoot()->GetChildren())
    {
        const GroupData* group = child->AsGroup();
        if (!group || !group->worker)
            continue;
        if (group->link.load() == GroupLink::Untrusted)
            return _("Server certificate not trusted");
        if (GroupLinkDown(*group))
            return _("Connection lost, retrying");
        connecting = connecting || group->link.load() != GroupLink::Connected;
    }
    return connecting ? _("Connecting") : _("Connected");
}

std::size_t SignalTreeIo::RunningGroups() const
{
    std::size_t running = 0;
    for (const auto& child : tree_.GetRoot()->GetChildren())
        if (const GroupData* group = child->AsGroup(); group && group->worker)
            ++running;
    return running;
}

// Has the same conditions as Connect: true when a call would make the first connection or restart
// a lost link. A change to one must be made in the other.
bool SignalTreeIo::CanConnect() const
{
    if (tree_.GetServer().type == SERVER_UNCONFIGURED)
        return false;
    if (!connected_)
        return true;
    for (const auto& child : tree_.GetRoot()->GetChildren())
        if (const GroupData* group = child->AsGroup(); group && GroupLinkDown(*group))
            return true;
    return false;
}

// An input and an output group can share a loop number, and one lost link among them is enough.
bool SignalTreeIo::IsLoopLinkDown(int loop) const
{
    if (!connected_)
        return false;
    for (const auto& child : tree_.GetRoot()->GetChildren())
        if (const GroupData* group = child->AsGroup(); group && child->GetLoop() == loop && GroupLinkDown(*group))
            return true;
    return false;
}

bool SignalTreeIo::Disconnect()
{
    if (!connected_)
        return false;
    // Cleared before the groups stop, because each stop updates a row and a status asked for
    // during that update should already read "Disconnected". It also makes a second call do
    // nothing.
    connected_ = false;
    for (const auto& child : tree_.GetRoot()->GetChildren())
        DisconnectGroup(child.get());
    // Without workers nothing is read: the loops find their signals missing.
    for (const auto& child : tree_.GetRoot()->GetChildren())
        if (child->AsGroup())
            workers_.ForgetLoop(child->GetLoop());
    if (power_)
        power_->SetState(0);
    return true;
}

void SignalTreeIo::ConnectGroup(TreeNode* groupNode)
{
    GroupData* group = groupNode ? groupNode->AsGroup() : nullptr;
    if (!group)
        return;
    // Such a group would otherwise count as loop 1 and feed loop 1 with
    // another loop's signals, or write loop 1's outputs to the wrong place.
    if (!GroupNameHasLoop(group->GetName())) {
        // A group that already has a worker, such as one renamed while running, is passed over
        // without a message and its worker is left alone.
        if (!group->worker)
            AppContext::Get()->GetMessageList()->Post(
                _("Warning"), wxString::Format(_("Group %s names no loop and is not connected"), group->GetName()));
        return;
    }
    workers_.Start(tree_.GetServer(), *group, TagsOf(*groupNode));
}

void SignalTreeIo::DisconnectGroup(TreeNode* groupNode)
{
    GroupData* group = groupNode ? groupNode->AsGroup() : nullptr;
    // A group that never started is skipped, so Disconnect can go over all children without
    // checking them.
    if (!group || !group->worker)
        return;
    workers_.Stop(*group);
    tree_.NotifyChanged(groupNode); // a stopped group's row shows no connection state
}

void SignalTreeIo::ForgetReadings(TreeNode* node)
{
    if (!node)
        return;
    // A tag stands for itself and a group for all its tags. The server node is neither, so nothing
    // is forgotten for it.
    if (TagData* tag = node->AsTag())
        workers_.ForgetTags({tag});
    else if (node->AsGroup())
        workers_.ForgetTags(TagsOf(*node));
}

bool SignalTreeIo::OnGroupRead(GroupData* group)
{
    return Refresh(group, true);
}

bool SignalTreeIo::OnGroupWritten(GroupData* group)
{
    return Refresh(group, false);
}

// Just the group's own row is told, since the tags' values do not change with the link.
bool SignalTreeIo::OnGroupLinkChanged(GroupData* group)
{
    TreeNode* node = tree_.FindNode(group);
    if (!node || node->GetParent() != tree_.GetRoot())
        return false;
    tree_.NotifyChanged(node);
    return true;
}

bool SignalTreeIo::Refresh(GroupData* group, bool registerTags)
{
    // The report may outlive its group: only a group still in the tree counts.
    TreeNode* node = tree_.FindNode(group);
    // The lookup compares addresses, so `group` is not dereferenced before it is known to be in
    // the tree. The parent test accepts only nodes directly below the server node. False tells the
    // caller that the report was dropped.
    if (!node || node->GetParent() != tree_.GetRoot())
        return false;
    for (const auto& child : node->GetChildren())
        tree_.NotifyChanged(child.get());
    // A write report ends with the row updates. A read also passes the group's tags on, under the
    // loop number kept in the node.
    if (registerTags)
        workers_.RegisterReading(*group, node->GetLoop(), TagsOf(*node));
    return true;
}
