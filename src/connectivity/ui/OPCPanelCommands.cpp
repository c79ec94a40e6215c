// The signal tree's editing commands on groups and tags.
#include "connectivity/ui/OPCPanel.h"

#include "connectivity/GroupName.h"
#include "connectivity/OpcPanelHost.h"
#include "connectivity/ServerEnumeration.h"
#include "connectivity/SignalTree.h"
#include "connectivity/ui/BrowseNetwork.h"
#include "connectivity/ui/GroupProperties.h"
#include "connectivity/ui/NewTag.h"
#include "connectivity/ui/ServerProperties.h"
#include "connectivity/ui/TagProperties.h"
#include "connectivity/ui/TagTreeModel.h"
#include "connectivity/ui/TreeDataView.h"
#include "controller/ControllerMPC.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/GroupData.h"
#include "core/TagData.h"
#include "core/TagRoles.h"
#include "simulator/Simulator.h"
#include "simulator/ui/SignalSetup.h"

#include <wx/busyinfo.h>
#include <wx/msgdlg.h>

namespace {

// A range counts as changed also when either side is not a number.
bool Differs(double a, double b)
{
    // Not a number is unequal even to itself, so Differs(NaN, NaN) is true while Differs(5, 5) is
    // false.
    return !(a == b);
}

// Stops a group's worker for the time the object lives, when one ran.
class PausedGroup
{
public:
    // A worker pointer that is set means the group was running. This is noted before the worker is
    // stopped, so the destructor can tell whether to start it again. The node must be a group,
    // since AsGroup() is used unchecked.
    PausedGroup(OPCPanel& panel, TreeNode* group)
        : panel_(panel), item_(TreeModel::ItemOf(group)), running_(group->AsGroup()->worker != nullptr)
    {
        if (running_)
            panel_.DisconnectGroup(item_);
    }
    // Runs on every way out of the scope and so also after an early return. The group node has to
    // outlive the object; that rules it out for deleting a group.
    ~PausedGroup()
    {
        if (running_)
            panel_.ConnectGroup(item_);
    }
    // A copy would connect the group a second time when it goes.
    PausedGroup(const PausedGroup&) = delete;
    PausedGroup& operator=(const PausedGroup&) = delete;

private:
    OPCPanel& panel_;
    wxDataViewItem item_;
    bool running_;
};

} // namespace

// Works in two halves. This one collects on the GUI thread whatever the search needs and starts
// it; the second is the callback below, which opens the chooser with the result. The window stays
// usable in between, hence the check for a search that is already running.
void OPCPanel::EditServer(int where)
{
    if (const wxString refusal = ServerChoiceRefusal(IsConnected(), serverSearch_.IsRunning()); !refusal.empty()) {
        wxMessageBox(refusal, _("Choose a server"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    std::vector<wxString> computers;
    // The way out for a cancelled or empty network choice comes before the notice or busy cursor
    // is started, so there is nothing to undo.
    if (where & 2) {
        BrowseNetwork browser(this);
        if (browser.ShowModal() != wxID_OK)
            return;
        browser.GetWorkstations(computers);
        if (computers.empty())
            return;
    }
    // Read here: the settings belong to the GUI thread.
    std::vector<DiscoveryTransport> transports;
    if (where & 1)
        transports = ReadDiscoveryTransports(*AppContext::Get()->GetConfig());
    // Server types are combined as bits; simulated servers are searched for only in simulation
    // mode.
    const int types = SERVER_DA | SERVER_UA | (AppContext::Get()->IsSimulationMode() ? SERVER_SIM : 0);
    // Exactly one of the two is started. Whether searchNotice_ is set later tells the callback,
    // and the destructor, which one to end.
    if (where & 2)
        searchNotice_ = std::make_unique<wxBusyInfo>(_("Please wait, working..."), this);
    else
        wxBeginBusyCursor();
    // The search gets copies of its inputs and uses no member of the panel, because the locals are
    // gone by the time it runs on its thread.
    serverSearch_.Start([=] { return SearchServers(types, where, transports, computers); },
                        [this](const ServerSearch& found) {
                            // Ended before the chooser opens, so the dialog is not used under a
                            // busy cursor.
                            if (searchNotice_)
                                searchNotice_.reset();
                            else
                                wxEndBusyCursor();
                            ChooseServer(found);
                        });
}

void OPCPanel::ChooseServer(const ServerSearch& found)
{
    ServerProperties chooser(view_);
    // If Populate fails, the chooser is not opened and the present server stays.
    if (!chooser.Populate(found) || chooser.ShowModal() != wxID_OK)
        return;
    ApplyServer(chooser.GetServerData());
}

void OPCPanel::AddGroup(const wxDataViewItem& item, bool input)
{
    const int loops = host_.CountLoops("QVL");
    if (loops <= 0)
        return;
    // Loops that already have a group of this direction are not offered; the other direction does
    // not count against them.
    const std::vector<int> free = FreeLoops(*tree_, loops, input);
    if (free.empty()) {
        wxMessageBox(_("All configured loops already have a group of this type"), _("Cannot add group"),
                     wxOK | wxICON_WARNING, this);
        return;
    }
    GroupProperties dialog(this);
    dialog.SetupNewGroup(input ? _("Input Group") : _("Output Group"), input, free);
    if (dialog.ShowModal() != wxID_OK)
        return;
    auto group = std::make_unique<GroupData>(wxString(), wxString());
    dialog.GetData(*group);
    // Looked up while the data is still in `group`, which is moved from in the next statement.
    // Without a predecessor the new group goes to the front.
    TreeNode* predecessor = GroupPredecessor(*tree_, *group);
    TreeNode* root = tree_->GetRoot();
    TreeNode* node = predecessor ? tree_->InsertContainer(root, predecessor, std::move(group))
                                 : tree_->PrependContainer(root, std::move(group));
    const wxDataViewItem added = TreeModel::ItemOf(node);
    // In a connected panel the new group starts at once, like those already running.
    if (IsConnected())
        ConnectGroup(added);
    if (item.IsOk())
        view_->Expand(item);
    view_->Select(added);
    view_->EnsureVisible(added);
    SelectItem(added);
    PostModified();
}

void OPCPanel::AddTags(const wxDataViewItem& item)
{
    TreeNode* group = TreeModel::NodeOf(item);
    if (KindOf(group) != NodeKind::Group)
        return;
    NewTag browser(this, wxID_ANY, GetServerData(), true);
    // The group's direction decides which roles are offered. Those its tags already have are then
    // taken out, so that a role is not given twice in one group.
    browser.OfferRolesOfGroup(group->AsGroup()->input);
    browser.RemoveUsedRoles(RolesOf(*group));
    if (browser.ShowModal() != wxID_OK)
        return;
    TreeNode* last = nullptr;
    {
        // The pause covers only the insertion: the group keeps running while the browser is open
        // and is back before the view is updated.
        PausedGroup paused(*this, group);
        NewTagRow row;
        // Takes the rows out of the closed dialog one by one until none is left. If there were
        // none, `last` stays null and the view is not scrolled.
        while (browser.TakeNextTag(row))
            last = tree_->AddLeaf(group, std::make_unique<TagData>(row.configuration, row.address, row.description,
                                                                     row.datatype, row.access));
    }
    view_->Expand(item);
    if (last)
        view_->EnsureVisible(TreeModel::ItemOf(last));
    PostModified();
}

void OPCPanel::AddLoopTags(LoopTagSet set, const wxDataViewItem& group)
{
    TreeNode* node = TreeModel::NodeOf(group);
    if (KindOf(node) != NodeKind::Group)
        return;
    auto tags = MakeLoopTags(LoopTagSetRoles(set), *node, GetServerData().type);
    // Nothing to add means no pause and no modified project. It also guarantees that `last` is set
    // when EnsureVisible uses it below.
    if (tags.empty())
        return;
    TreeNode* last = nullptr;
    {
        PausedGroup paused(*this, node);
        for (auto& tag : tags)
            last = tree_->AddLeaf(node, std::move(tag));
    }
    view_->Expand(group);
    view_->EnsureVisible(TreeModel::ItemOf(last));
    PostModified();
}

void OPCPanel::EditGroup(const wxDataViewItem& item)
{
    TreeNode* node = TreeModel::NodeOf(item);
    if (KindOf(node) != NodeKind::Group)
        return;
    GroupProperties dialog(this);
    dialog.SetData(*node->AsGroup());
    if (dialog.ShowModal() != wxID_OK || !dialog.IsModified())
        return;
    {
        PausedGroup paused(*this, node);
        // The dialog writes into a copy, so that the old name and direction can still be compared
        // and the name does not bypass the tree.
        GroupData edited(node->GetLabel(), wxString());
        dialog.GetData(edited);
        // The name goes through the tree, which renames under its mutex and
        // keeps the node's loop number current for the loops' output writes.
        GroupData& group = *node->AsGroup();
        // Readings kept under another loop or direction would be the wrong signals.
        if (edited.GetName() != group.GetName() || edited.input != group.input)
            io_->ForgetReadings(node);
        // These overwrite the old direction, so they must stay below the comparison that decides
        // about the readings.
        group.description = edited.description;
        group.input = edited.input;
        group.scanrate = edited.scanrate;
        group.notification = edited.notification;
        group.active = edited.active;
        group.asyncrw = edited.asyncrw;
        // Still inside the pause, so the worker starts again under the new name.
        tree_->SetLabel(node, edited.GetName());
    }
    PostModified();
}

void OPCPanel::EditTag(const wxDataViewItem& item)
{
    TreeNode* node = TreeModel::NodeOf(item);
    if (KindOf(node) != NodeKind::Tag)
        return;
    TreeNode* group = node->GetParent();
    TagData& tag = *node->AsTag();
    // The group's direction selects the list: 0 for an input group, 1 for an output group.
    wxArrayString offered = GetDefaultTagRoles(group->AsGroup()->input ? 0 : 1, TagRolesFromSettings);
    // A role the list does not offer (one typed into the settings' list, or
    // a role removed from it since) has nothing to take away.
    for (const auto& other : group->GetChildren())
        if (other.get() != node)
            if (const int offeredAt = offered.Index(other->GetLabel()); offeredAt != wxNOT_FOUND)
                offered.RemoveAt(static_cast<size_t>(offeredAt));
    // The tag keeps its own role even when the list does not hold it.
    if (offered.Index(node->GetLabel()) == wxNOT_FOUND)
        offered.Add(node->GetLabel());
    TagProperties dialog(this, wxID_ANY, GetServerData(),
                         std::vector<wxString>(offered.begin(), offered.end()));
    dialog.SetData(tag);
    std::vector<RangeBefore> before;
    // Recorded before the dialog can change anything, one entry for each child in tree order,
    // because HandOnRanges pairs the entries with the tags by index.
    for (const auto& child : group->GetChildren())
        before.push_back({child->AsTag()->minimum, child->AsTag()->maximum});
    if (dialog.ShowModal() != wxID_OK || !dialog.IsModified())
        return;
    {
        PausedGroup paused(*this, group);
        // GetData overwrites the configuration, so the old role is copied first.
        const wxString roleBefore = tag.GetConfiguration();
        {
            // The role is the tag's name for the loops' output writes, and
            // the value store reads the filter settings under the tag's mutex.
            std::lock_guard treeLock(tree_->GetTreeMutex());
            // Taken second, after the tree's mutex. Other code that needs both must keep this
            // order, or two threads can block each other.
            std::lock_guard tagLock(tag.mutex);
            dialog.GetData(tag);
        }
        // Both locks have been released by the end of the block above, so the calls from here on
        // run with neither held.
        if (tag.GetConfiguration() != roleBefore)
            io_->ForgetReadings(node); // its reading belongs to the role it had
        tree_->NotifyChanged(node);
    }
    HandOnRanges(group, before);
    PostModified();
}

// Passes the ranges on to the controller and the simulator; either may be absent, and the other is
// still served. `before` must hold the earlier ranges in the order of the group's children.
void OPCPanel::HandOnRanges(TreeNode* group, const std::vector<RangeBefore>& before)
{
    const int loop = ParseGroupName(group->GetLabel());
    const auto& tags = group->GetChildren();
    if (ControllerMPC* controller = host_.GetLoopController(loop)) {
        for (std::size_t i = 0; i < tags.size(); ++i) {
            const TagData& tag = *tags[i]->AsTag();
            // Sent for each tag, changed or not; only the plot below depends on a difference.
            controller->SetSignalRange(tag.GetConfiguration(), tag.minimum, tag.maximum, tag.idminimum,
                                       tag.idmaximum);
            // If a tag went from 0..100 to 0..80, its maximum differs and the plot is clamped to
            // 0..80. A tag with the same range leaves its plot alone.
            if (i < before.size() && (Differs(tag.minimum, before[i].minimum) || Differs(tag.maximum, before[i].maximum)))
                host_.ClampPlotRange(loop, tag.GetConfiguration(), tag.minimum, tag.maximum);
        }
        // Sent once after the loop, when the controller has the ranges of the whole group.
        controller->Command(18, 0); // NewScaling
    }
    Simulator* simulator = AppContext::Get()->GetSimulator(false);
    // The simulated loop of this number, wherever it sits among the loops.
    if (const std::optional<std::size_t> index = simulator ? simulator->IndexOfLoop(loop) : std::nullopt) {
        for (const auto& child : tags) {
            const TagData& tag = *child->AsTag();
            simulator->SetSignalRange(*index, tag.GetConfiguration().utf8_string(), tag.minimum, tag.maximum);
        }
        // Like the controller's command, this waits until all ranges are set.
        simulator->ResetLoop(*index, 2);
    }
}

void OPCPanel::ForgetItemsUnder(TreeNode* node)
{
    const auto under = [node](const wxDataViewItem& item) {
        // Climbs from the item to the root, so the node itself counts as well as anything below
        // it. An empty item has no node and ends the loop at once. The climb reads parent
        // pointers, so callers must run this before deleting.
        for (TreeNode* at = TreeModel::NodeOf(item); at; at = at->GetParent())
            if (at == node)
                return true;
        return false;
    };
    if (under(contextItem_))
        contextItem_ = wxDataViewItem();
    // Goes through SelectItem so that the tools for the vanished selection are switched off too.
    if (under(selectedItem_))
        SelectItem(wxDataViewItem());
}

void OPCPanel::DeleteGroup(const wxDataViewItem& item)
{
    TreeNode* node = TreeModel::NodeOf(item);
    if (KindOf(node) != NodeKind::Group)
        return;
    if (wxMessageBox(_("Are you sure you want to delete this group?"), _("Warning"),
                     wxYES_NO | wxICON_WARNING | wxCENTRE, this) != wxYES)
        return;
    // Disconnected for good instead of paused, as there will be no group to start again. The steps
    // below need the node, so Delete comes last.
    DisconnectGroup(item);
    io_->ForgetReadings(node);
    ForgetItemsUnder(node);
    tree_->Delete(node);
    PostModified();
}

void OPCPanel::DeleteTag(const wxDataViewItem& item)
{
    TreeNode* node = TreeModel::NodeOf(item);
    if (KindOf(node) != NodeKind::Tag)
        return;
    {
        // The pause holds the parent group, which survives the deletion and is connected again at
        // the end of the block.
        PausedGroup paused(*this, node->GetParent());
        io_->ForgetReadings(node);
        ForgetItemsUnder(node);
        tree_->Delete(node);
    }
    PostModified();
}

void OPCPanel::EditSignals(const wxDataViewItem& item)
{
    TreeNode* group = TreeModel::NodeOf(item);
    if (KindOf(group) != NodeKind::Group)
        return;
    SignalSetup dialog(this, wxID_ANY);
    std::vector<RangeBefore> before;
    const ServerType server = GetServerData().type;
    for (const auto& child : group->GetChildren()) {
        TagData& tag = *child->AsTag();
        // Recorded for each child, even one the dialog does not show, since HandOnRanges counts by
        // position. With a floating-point, an integer and another floating-point tag, `before` has
        // three entries and the dialog at most two rows.
        before.push_back({tag.minimum, tag.maximum});
        if (IsFloatingPointType(server, tag.datatype) && !IsOutputLimitRole(tag.GetConfiguration()))
            dialog.AddSignalRow(tag);
    }
    // Apply has written the edits into the tags when the dialog ends with OK.
    if (dialog.ShowModal() != wxID_OK || !dialog.IsModified())
        return;
    for (const auto& child : group->GetChildren()) {
        // Columns 5 and 6 are Units and Description, as BuildColumns orders them. The dialog wrote
        // to the tags directly, so the view has to be told to read them again.
        model_->ValueChanged(TreeModel::ItemOf(child.get()), 5);
        model_->ValueChanged(TreeModel::ItemOf(child.get()), 6);
    }
    HandOnRanges(group, before);
    PostModified();
}
