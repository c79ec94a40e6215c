// The tag browser's browsing: requests go to the connection's thread and the
// answers come back to the GUI thread, where stale ones are dropped.
#include "connectivity/ui/NewTag.h"

#include "connectivity/BrowseSession.h"
#include "connectivity/DataTypeNames.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Image indexes for the trees, so the values matter: the constructor gives the branch root a
// literal 0, which has to match IconServer.
enum Icon
{
    IconServer = 0,
    IconFolder = 1,
    IconTag = 2,
};

} // namespace

// Makes two hops: work runs on the session's thread and its result is copied into a call queued
// for the GUI thread, where show runs. So work must use only the TagBrowsing it gets and values
// captured by copy, while show may touch controls and members. pending_ is counted on the GUI
// thread alone and needs no lock.
template <class Result, class WorkFn, class ShowFn>
void NewTag::Ask(WorkFn work, ShowFn show)
{
    ++pending_;
    std::weak_ptr<int> alive = alive_;
    session_->Post([this, alive, work, show](TagBrowsing& browsing) {
        Result result = work(browsing);
        // Queued on the application object, not the dialog, so the call can arrive after the
        // dialog is gone; the weak pointer detects that.
        wxTheApp->CallAfter([this, alive, show, result] {
            // Tested on the GUI thread, the only one that destroys the dialog.
            if (!alive.lock())
                return;
            // Counted down before show, which may ask again: OnConnected takes pending_ from 1 to
            // 0 and ListLeaves brings it back to 1. An answer that show drops as stale is counted
            // too.
            --pending_;
            show(result);
        });
    });
}

void NewTag::StartBrowsing()
{
    // The connection is made on the session's thread; browsing starts when
    // it answers, and the dialog stays responsive meanwhile.
    note_->SetLabel(wxString::Format(_("Connecting to %s..."), server_.name));
    // Ask posts to session_, so it must exist first. Whether the server is flat is the first
    // question, since it decides if there are branches to browse.
    session_ = std::make_unique<BrowseSession>(server_);
    Ask<bool>([](TagBrowsing& browsing) { return browsing.IsFlat(); }, [this](bool flat) { OnConnected(flat); });
}

void NewTag::OnConnected(bool flat)
{
    flat_ = flat;
    note_->SetLabel(wxEmptyString);
    // The root gets its expander before any child is known; ShowBranches takes it away again if
    // the answer is empty.
    branches_->SetItemHasChildren(branchRoot_, !flat_);
    branches_->Expand(branchRoot_);
    branches_->SelectItem(branchRoot_);
    ListLeaves(branchRoot_);
}

BrowseEntry NewTag::EntryOf(const wxTreeCtrl& tree, const wxTreeItemId& item) const
{
    const auto* data = dynamic_cast<const TreeItemStringData*>(tree.GetItemData(item));
    return {tree.GetItemText(item), data ? data->GetText() : wxString()};
}

void NewTag::ApplyBranchFilter()
{
    // Raised before the items are deleted: answers under way hold ids of those items, and
    // ShowBranches must not be called with them.
    ++branchGeneration_;
    branches_->DeleteChildren(branchRoot_);
    branches_->SetItemHasChildren(branchRoot_, !flat_);
    branches_->Expand(branchRoot_);
    if (branches_->GetChildrenCount(branchRoot_, false) == 0 && !flat_)
        BrowseBranches(branchRoot_); // already expanded: no expanding event
    branches_->SelectItem(branchRoot_);
}

void NewTag::BrowseBranches(const wxTreeItemId& item)
{
    if (flat_)
        return;
    // Everything from the controls is read here on the GUI thread and copied into the request, as
    // the work runs on another thread.
    const BrowseEntry parent = EntryOf(*branches_, item);
    const bool isRoot = item == branchRoot_;
    const wxString filter = BrowseFilter(branchFilter_->GetValue());
    const bool hide = hideUnderscore_->GetValue();
    // The generation is read, not raised, because several branches may be loading at once. Two
    // nodes opened at generation 4 are both shown; applying the filter makes it 5 and drops both
    // answers.
    const unsigned generation = branchGeneration_;
    Ask<std::vector<BrowseEntry>>(
        [parent, isRoot, filter, hide](TagBrowsing& browsing) {
            return browsing.Branches(parent, isRoot, filter, hide);
        },
        [this, item, generation](const std::vector<BrowseEntry>& found) {
            if (generation == branchGeneration_)
                ShowBranches(item, found);
        });
}

void NewTag::ShowBranches(const wxTreeItemId& item, const std::vector<BrowseEntry>& found)
{
    if (branches_->GetChildrenCount(item, false) > 0)
        return; // answered twice (expanded again while the first was under way)
    branches_->Freeze();
    for (const BrowseEntry& entry : found) {
        const wxTreeItemId child =
            branches_->AppendItem(item, entry.label, IconFolder, -1, new TreeItemStringData(entry.nodeId));
        // Each new branch is assumed to have children, which saves a request per branch; one that
        // proves empty loses its expander when it is browsed.
        branches_->SetItemHasChildren(child, true);
    }
    branches_->Thaw();
    if (found.empty())
        branches_->SetItemHasChildren(item, false);
    else
        branches_->Expand(item);
}

void NewTag::ListLeaves(const wxTreeItemId& branch)
{
    // Until StartBrowsing has made the session there is nothing to ask.
    if (!branch.IsOk() || !session_)
        return;
    // Unlike branches, the leaf tree shows one listing at a time, so each request overtakes the
    // one before: after quick clicks on two branches only the second answer is shown.
    const unsigned generation = ++leafGeneration_;
    leaves_->DeleteChildren(leafRoot_);
    const BrowseEntry entry = EntryOf(*branches_, branch);
    const bool isRoot = branch == branchRoot_;
    const wxString filter = BrowseFilter(leafFilter_->GetValue());
    const wxString typeName = typeFilter_->GetSelection() > 0 ? typeFilter_->GetStringSelection() : wxString();
    // No selection is -1 and becomes 0, the same value as the first entry.
    const int access = std::max(0, accessFilter_->GetSelection());
    Ask<std::vector<BrowseEntry>>(
        [entry, isRoot, filter, typeName, access](TagBrowsing& browsing) {
            return browsing.Leaves(entry, isRoot, filter, typeName, access);
        },
        [this, generation, isRoot](const std::vector<BrowseEntry>& found) {
            if (generation == leafGeneration_)
                ShowLeaves(found, isRoot);
        });
}

void NewTag::ShowLeaves(const std::vector<BrowseEntry>& found, bool atRoot)
{
    leaves_->Freeze();
    for (const BrowseEntry& entry : found)
        leaves_->AppendItem(leafRoot_, entry.label, IconTag, -1, new TreeItemStringData(entry.nodeId));
    leaves_->Thaw();
    // OPC DA reaches only the servers our COM layer knows: an empty server
    // here is that, not a failure.
    if (atRoot && found.empty() && server_.type == SERVER_DA)
        note_->SetLabel(_("No items: OPC DA on this computer lists the servers registered with the program's own "
                          "COM layer."));
    else if (atRoot)
        note_->SetLabel(wxEmptyString);
    // Wrapping to the tree's width can change the note's height, so the layout is done again
    // afterwards.
    note_->Wrap(leaves_->GetSize().x);
    Layout();
}

void NewTag::ConfigureLeaf(const wxTreeItemId& leaf)
{
    ClearTagConfiguration();
    // Raised before the early return, so losing the selection also discards an answer still on its
    // way for the earlier leaf.
    const unsigned generation = ++configureGeneration_;
    if (!leaf.IsOk() || leaf == leafRoot_)
        return;
    // Cleared at once, so the previous leaf's values do not stand in for the new one while its
    // answer is awaited.
    currentAddress_.clear();
    currentDatatype_ = -1;
    currentAccess_ = -1;
    const BrowseEntry entry = EntryOf(*leaves_, leaf);
    // Kept for ShowConfiguration; the generation check ensures that the name and the answer belong
    // to the same leaf.
    currentNodeName_ = entry.label;
    Ask<LeafConfiguration>([entry](TagBrowsing& browsing) { return browsing.Configure(entry); },
                           [this, generation](const LeafConfiguration& found) {
                               if (generation == configureGeneration_)
                                   ShowConfiguration(found);
                           });
}

void NewTag::ShowConfiguration(const LeafConfiguration& leaf)
{
    currentAddress_ = leaf.address;
    currentDatatype_ = leaf.datatype;
    currentAccess_ = leaf.access;
    // For an unusable leaf the controls stay empty and disabled, as ConfigureLeaf left them.
    if (!leaf.IsUsable())
        return;
    ShowCurrentLeaf();
    // The role the node's name ends with is the likely one; the user may
    // still choose another.
    if (const wxString role = offer_.RoleForNode(server_.type, currentNodeName_); !role.empty()) {
        role_->SetStringSelection(role);
        add_->Enable(true);
    }
}
