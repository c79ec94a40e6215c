// The signal tree panel's context menus: which entries each kind of node
// offers, when they are enabled, and what each starts.
#include "connectivity/ui/OPCPanel.h"

#include "connectivity/SignalTree.h"
#include "connectivity/ui/TreeModel.h"
#include "core/GroupData.h"

#include <wx/artprov.h>
#include <wx/menu.h>

namespace {

// Command identifiers of the context menus, allocated once; distinct from
// the toolbar's fixed tool identifiers 0 to 9.
struct MenuIds
{
    // The ids are drawn from wxNewId when the one MenuIds object is constructed, so their numbers
    // can differ from run to run. Nothing may store them or compare them with literals.
    const int minimalInputs = wxNewId();
    const int allInputs = wxNewId();
    const int allOutputs = wxNewId();
    const int browseLocal = wxNewId();
    const int browseNetwork = wxNewId();
    const int connect = wxNewId();
    const int deleteGroup = wxNewId();
    const int deleteTag = wxNewId();
    const int disconnect = wxNewId();
    const int editSignals = wxNewId();
    const int expandAll = wxNewId();
    const int exportCsv = wxNewId();
    const int groupProperties = wxNewId();
    const int importCsv = wxNewId();
    const int newInputGroup = wxNewId();
    const int newOutputGroup = wxNewId();
    const int newTag = wxNewId();
    const int serverProperties = wxNewId();
    const int tagProperties = wxNewId();
};

// The object is built on the first call and shared from then on. BindMenuHandlers and
// BuildContextMenu must both go through here: a second MenuIds would draw fresh numbers, and
// entries carrying those would reach no handler.
const MenuIds& Ids()
{
    static const MenuIds ids;
    return ids;
}

// The bitmap is set before Append because wxWidgets does not guarantee that a picture set
// afterwards appears. Append hands the item to the menu, which deletes it; the returned pointer is
// only borrowed, for chaining calls such as Enable.
wxMenuItem* Entry(wxMenu& menu, int id, const wxString& label, const wxArtID& art)
{
    auto* item = new wxMenuItem(&menu, id, label);
    item->SetBitmap(wxArtProvider::GetBitmapBundle(art, wxART_MENU));
    return menu.Append(item);
}

} // namespace

// Handlers are bound to the panel rather than to a menu, so they outlive the short-lived menus
// that BuildContextMenu creates. The lambdas capture the panel, not an item, and read contextItem_
// when they run; it must therefore be set before a command arrives.
void OPCPanel::BindMenuHandlers()
{
    const MenuIds& ids = Ids();
    const auto on = [this](int id, auto action) {
        // The action is copied into the handler, since the parameter of this lambda is gone by the
        // time an event comes.
        Bind(wxEVT_MENU, [action](wxCommandEvent&) { action(); }, id);
    };
    on(ids.minimalInputs, [this] { AddLoopTags(LoopTagSet::MinimalInputs, contextItem_); });
    on(ids.allInputs, [this] { AddLoopTags(LoopTagSet::AllInputs, contextItem_); });
    on(ids.allOutputs, [this] { AddLoopTags(LoopTagSet::AllOutputs, contextItem_); });
    on(ids.browseLocal, [this] { EditServer(1); });
    on(ids.browseNetwork, [this] { EditServer(2); });
    on(ids.newInputGroup, [this] { AddGroup(contextItem_, true); });
    on(ids.newOutputGroup, [this] { AddGroup(contextItem_, false); });
    on(ids.newTag, [this] { AddTags(contextItem_); });
    on(ids.connect, [this] { Connect(); });
    on(ids.disconnect, [this] { Disconnect(); });
    on(ids.serverProperties, [this] { ShowServerInfo(); });
    on(ids.groupProperties, [this] { EditGroup(contextItem_); });
    on(ids.tagProperties, [this] { EditTag(contextItem_); });
    on(ids.editSignals, [this] { EditSignals(contextItem_); });
    on(ids.deleteGroup, [this] { DeleteGroup(contextItem_); });
    on(ids.deleteTag, [this] { DeleteTag(contextItem_); });
    on(ids.expandAll, [this] { ExpandAll(); });
    on(ids.importCsv, [this] { ImportCsv(); });
    on(ids.exportCsv, [this] { ExportCsv(); });
}

// The caller owns the returned menu. The kind of node picks the set of entries and the server type
// narrows it. Enabled states are computed once, here, so the menu should be built right before it
// is shown. A new entry needs an id in MenuIds and a handler in BindMenuHandlers as well.
wxMenu* OPCPanel::BuildContextMenu(const wxDataViewItem& item)
{
    const MenuIds& ids = Ids();
    auto* menu = new wxMenu;
    const TreeNode* node = TreeModel::NodeOf(item);
    const ServerType server = GetServerData().type;
    switch (KindOf(node)) {
    // These two entries concern the tree as a whole, and node is not dereferenced in this case.
    case NodeKind::None:
        Entry(*menu, ids.importCsv, _("Import from CSV..."), wxART_FILE_OPEN);
        Entry(*menu, ids.exportCsv, _("Export to CSV..."), wxART_FILE_SAVE_AS);
        break;
    case NodeKind::Server:
        Entry(*menu, ids.browseLocal, _("Browse this computer"), "ART_SERVER")->Enable(!IsSearchingServers());
        // An unconfigured server offers just the two searches and stops here; both are greyed
        // while a search runs. Once a server is configured, the network search gives way to the
        // group and connection entries, while the local one stays.
        if (server == SERVER_UNCONFIGURED) {
            Entry(*menu, ids.browseNetwork, _("Browse network computers"), "ART_NETWORK")
                ->Enable(!IsSearchingServers());
            break;
        }
        Entry(*menu, ids.newInputGroup, _("New input group..."), wxART_NEW);
        Entry(*menu, ids.newOutputGroup, _("New output group..."), wxART_NEW);
        menu->AppendSeparator();
        Entry(*menu, ids.connect, _("Connect to server"), "ART_PLAY")->Enable(io_->CanConnect());
        Entry(*menu, ids.disconnect, _("Disconnect from server"), "ART_STOP")->Enable(IsConnected());
        Entry(*menu, ids.serverProperties, _("Properties..."), wxART_LIST_VIEW);
        // The separator is added together with its entry, so the menu of a server without groups
        // does not end in a bare line.
        if (!node->GetChildren().empty()) {
            menu->AppendSeparator();
            Entry(*menu, ids.expandAll, _("Expand all"), wxART_PLUS);
        }
        break;
    case NodeKind::Group:
        Entry(*menu, ids.newTag, _("New tag..."), wxART_NEW);
        // Loop tag sets are offered for the simulator alone, and the direction of the group
        // decides which. A simulator input group thus gets six entries, a simulator output group
        // five, and a group of another server type four.
        if (server == SERVER_SIM) {
            if (node->AsGroup()->input) {
                Entry(*menu, ids.minimalInputs, _("Minimal loop input tags"), "ART_NEW_ALL");
                Entry(*menu, ids.allInputs, _("All loop input tags"), "ART_NEW_ALL");
            } else {
                Entry(*menu, ids.allOutputs, _("All loop output tags"), "ART_NEW_ALL");
            }
        }
        Entry(*menu, ids.editSignals, _("Edit signals and filters..."), wxART_EDIT)
            ->Enable(!node->GetChildren().empty());
        Entry(*menu, ids.groupProperties, _("Properties..."), wxART_LIST_VIEW);
        menu->AppendSeparator();
        Entry(*menu, ids.deleteGroup, _("Delete group"), wxART_DELETE);
        break;
    case NodeKind::Tag:
        Entry(*menu, ids.tagProperties, _("Properties..."), wxART_LIST_VIEW);
        menu->AppendSeparator();
        Entry(*menu, ids.deleteTag, _("Delete tag"), wxART_DELETE);
        break;
    }
    return menu;
}

// contextItem_ is set first because the handlers take their target from it, and it is left in
// place after the menu closes. The menu is freed on return, once PresentMenu is done with it.
void OPCPanel::OpenContextMenu(const wxDataViewItem& item)
{
    contextItem_ = item;
    std::unique_ptr<wxMenu> menu(BuildContextMenu(item));
    PresentMenu(*menu);
}

// Runs a menu command without showing a menu. The event is handled synchronously, so the action
// has finished when this returns. No menu is built, so the enabled states play no part and the
// caller must pick a command that suits the item.
void OPCPanel::ChooseContextCommand(const wxDataViewItem& item, int command)
{
    contextItem_ = item;
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(this);
    HandleWindowEvent(event);
}

// PopupMenu returns only after the user has dismissed the menu, which lets OpenContextMenu destroy
// it straight afterwards.
void OPCPanel::PresentMenu(wxMenu& menu)
{
    PopupMenu(&menu);
}

void OPCPanel::OnContextMenu(wxDataViewEvent& event)
{
    OpenContextMenu(event.GetItem());
}
