// The signal tree panel: construction, toolbar, columns, selection and the
// connection with the workers' queued reports.
#include "connectivity/ui/OPCPanel.h"

#include "connectivity/OpcElement.h"
#include "connectivity/OpcPanelHost.h"
#include "connectivity/SignalTree.h"
#include "widgets/DataViewTextRenderer.h"
#include "connectivity/ui/TagTreeModel.h"
#include "connectivity/ui/TreeDataView.h"
#include "controller/ControllerMPC.h"
#include "core/AppContext.h"
#include "core/GroupData.h"
#include "core/MessageList.h"
#include "core/ModifiedEvent.h"

#include <wx/busyinfo.h>
#include <wx/artprov.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

// Builds the signal tree page and connects three parts: tree_ holds the server, groups and tags,
// model_ shows them in view_, and io_ runs the connections. Toolbar and view events end in
// commands on the selected or activated item. Reports from the workers take a detour: QueuedEvents
// wraps them in the thread events defined here, and the panel's handlers pass them to io_ on the
// GUI thread. Changes of the connection end in ShowConnectionState, changes of the project in
// PostModified. The workers use the tree and the event sink, so io_ has to go before both.
wxDEFINE_EVENT(EVT_GROUP_READ, wxThreadEvent);
wxDEFINE_EVENT(EVT_GROUP_WRITTEN, wxThreadEvent);
wxDEFINE_EVENT(EVT_GROUP_MESSAGE, wxThreadEvent);
wxDEFINE_EVENT(EVT_GROUP_LINK, wxThreadEvent);

// Called by a worker, so it does no more than wrap the pointer and queue it. The group may have
// been stopped by the time the event is handled, which is why the pointer serves as an identity
// and not as something to read from.
void OPCPanel::QueuedEvents::GroupRead(GroupData* group)
{
    auto* event = new wxThreadEvent(EVT_GROUP_READ);
    event->SetPayload(group);
    // wxQueueEvent may be called from any thread and takes ownership of the event; it must not be
    // touched or deleted afterwards.
    wxQueueEvent(&target_, event);
}

void OPCPanel::QueuedEvents::GroupWritten(GroupData* group)
{
    auto* event = new wxThreadEvent(EVT_GROUP_WRITTEN);
    event->SetPayload(group);
    wxQueueEvent(&target_, event);
}

void OPCPanel::QueuedEvents::GroupMessage(int level, const wxString& text)
{
    auto* event = new wxThreadEvent(EVT_GROUP_MESSAGE);
    // Passed on as it comes; OnGroupMessage limits it to the levels it has names for.
    event->SetInt(level);
    event->SetString(text);
    wxQueueEvent(&target_, event);
}

// Carries the same payload as the read and written reports, but its handler may also refresh the
// status text and the connect tools.
void OPCPanel::QueuedEvents::GroupLinkChanged(GroupData* group)
{
    auto* event = new wxThreadEvent(EVT_GROUP_LINK);
    event->SetPayload(group);
    wxQueueEvent(&target_, event);
}

// Members are initialised in the order of their declaration, not of this list. tree_ and events_
// must stay declared ahead of io_, which receives references to both; destruction then runs in
// reverse and takes io_ first.
OPCPanel::OPCPanel(wxWindow* parent, wxWindowID id, const ServerData* server, OpcPanelHost& host,
                   WorkerTiming timing, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      host_(host),
      tree_(std::make_shared<SignalTree>()),
      events_(*this),
      io_(std::make_unique<SignalTreeIo>(*tree_, events_, host.GetFilter(), AppContext::Get()->GetPowerRequest(),
                                         timing))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Sets toolbar_, which the next line puts into the sizer.
    BuildToolBar();
    sizer->Add(toolbar_, 0, wxEXPAND);
    view_ = new TreeDataView(this, wxID_ANY);
    sizer->Add(view_, 1, wxEXPAND);
    SetSizer(sizer);

    // The view keeps the model alive; the panel keeps a plain pointer.
    model_ = new TagTreeModel(tree_);
    view_->AssociateModel(model_);
    // Drops the creator's reference: the count is 1 after new, 2 after AssociateModel and 1 again
    // here. The model then lives as long as the view holds it, and model_ is only valid that long.
    model_->DecRef();
    if (server)
        tree_->SetServer(*server);
    BuildColumns();
    BindHandlers();
    BindMenuHandlers();
}

// The order matters. Disconnect may still write to the toolbar, which works because the child
// windows are destroyed only later, by the base class. io_ then goes while the tree and the event
// sink it refers to exist, and the information thread is awaited last.
OPCPanel::~OPCPanel()
{
    Disconnect();
    io_.reset();
    // Destroying a std::thread that is still joinable ends the program, so this waits even if the
    // thread is busy with a slow server.
    if (infoThread_.joinable())
        infoThread_.join();
    // EditServer shows either a notice or the busy cursor. Without a notice it was the cursor,
    // whose begin call needs a matching end; a notice ends by itself when its pointer is
    // destroyed.
    if (serverSearch_.IsRunning() && !searchNotice_)
        wxEndBusyCursor(); // the search's answer will not come back to end it
    model_ = nullptr;
    wxLogDebug("Destructor OPCPanel");
}

void OPCPanel::BuildToolBar()
{
    toolbar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT,
                             "toolbar");
    toolbar_->SetToolBitmapSize(FromDIP(wxSize(20, 20)));
    const auto tool = [this](int id, const wxString& tip, const wxArtID& art) {
        toolbar_->AddTool(id, wxEmptyString, wxArtProvider::GetBitmapBundle(art, wxART_TOOLBAR, wxSize(20, 20)),
                          tip);
    };
    tool(ToolImport, _("Import OPC config file"), wxART_FILE_OPEN);
    tool(ToolExport, _("Export OPC config file"), wxART_FILE_SAVE_AS);
    toolbar_->AddSeparator();
    tool(ToolBrowseLocal, _("Browse this computer"), "ART_SERVER");
    tool(ToolBrowseNetwork, _("Browse network computers"), "ART_NETWORK");
    tool(ToolNewInputGroup, _("New input group"), wxART_NEW);
    tool(ToolNewOutputGroup, _("New output group"), wxART_NEW);
    tool(ToolNewTag, _("New tag"), "ART_TAG");
    tool(ToolProperties, _("Properties"), wxART_LIST_VIEW);
    toolbar_->AddSeparator();
    tool(ToolConnect, _("Connect to server"), "ART_PLAY");
    tool(ToolDisconnect, _("Disconnect from server"), "ART_STOP");
    status_ = new wxStaticText(toolbar_, wxID_ANY, _("Disconnected"), wxDefaultPosition, wxDefaultSize, 0,
                               "staticText");
    toolbar_->AddControl(status_);
    // Tools and controls added to a toolbar take effect only with Realize, so it follows the last
    // of them.
    toolbar_->Realize();
    // The two browse tools are left out, so a panel without a server offers just the choice of
    // one. The rest are switched on by EnableServerTools, ShowConnectionState and SelectItem.
    for (int id : {ToolImport, ToolExport, ToolNewInputGroup, ToolNewOutputGroup, ToolNewTag, ToolProperties,
                   ToolConnect, ToolDisconnect})
        toolbar_->EnableTool(id, false);
}

// The order of the calls fixes the column numbers, counted from 0: Units is 5 and Description 6,
// the numbers EditSignals reports as changed. A column inserted before them means changing those
// numbers too.
void OPCPanel::BuildColumns()
{
    view_->AddTextColumn(_("Identifier"), wxALIGN_LEFT, false);
    // Wide enough for a group's connection state ("Connection lost, retrying").
    view_->AddTextColumn(_("Value"), wxALIGN_RIGHT, false)->SetWidth(FromDIP(180));
    view_->AddProgressColumn(_("Quality"));
    view_->AddTextColumn(_("Timestamp"), wxALIGN_RIGHT, false);
    view_->AddTextColumn(_("Count"), wxALIGN_RIGHT, false);
    view_->AddRendererColumn(_("Units"), new DataViewTextRenderer(10), wxALIGN_CENTER);
    view_->AddRendererColumn(_("Description"), new DataViewTextRenderer(50), wxALIGN_CENTER);
}

void OPCPanel::BindHandlers()
{
    // Binds one handler to the whole range of identifiers from 0 to 9. A new tool has to lie
    // between these two in the enum, or its clicks are not received.
    Bind(wxEVT_TOOL, &OPCPanel::OnToolClicked, this, ToolImport, ToolDisconnect);
    view_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &OPCPanel::OnSelectionChanged, this);
    view_->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &OPCPanel::OnItemActivated, this);
    view_->Bind(wxEVT_DATAVIEW_ITEM_START_EDITING, &OPCPanel::OnStartEditing, this);
    view_->Bind(wxEVT_DATAVIEW_ITEM_EDITING_DONE, &OPCPanel::OnEditingDone, this);
    view_->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &OPCPanel::OnContextMenu, this);
    Bind(EVT_GROUP_READ, &OPCPanel::OnGroupRead, this);
    Bind(EVT_GROUP_WRITTEN, &OPCPanel::OnGroupWritten, this);
    Bind(EVT_GROUP_MESSAGE, &OPCPanel::OnGroupMessage, this);
    Bind(EVT_GROUP_LINK, &OPCPanel::OnGroupLinkChanged, this);
}

const ServerData& OPCPanel::GetServerData() const
{
    return tree_->GetServer();
}

wxString OPCPanel::GetStatusText() const
{
    return status_->GetLabel();
}

// io_ is null once the destructor has reset it; this and the next two queries then answer as for a
// disconnected panel.
bool OPCPanel::IsConnected() const
{
    return io_ && io_->IsConnected();
}

std::size_t OPCPanel::CountConnectedGroups() const
{
    return io_ ? io_->RunningGroups() : 0;
}

bool OPCPanel::IsLoopLinkDown(int loop) const
{
    return io_ && io_->IsLoopLinkDown(loop);
}

int OPCPanel::GetItemKind(const wxDataViewItem& item)
{
    return static_cast<int>(KindOf(TreeModel::NodeOf(item)));
}

// Despite its name it works at once: ProcessEvent returns after the handlers have run. Command
// events travel up through the parent windows, which is how the frame gets it. Callers send it
// after their change is complete, so a listener sees the finished tree.
void OPCPanel::PostModified()
{
    wxCommandEvent event(ModifiedEventType, GetId());
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

void OPCPanel::EnableServerTools()
{
    for (int id : {ToolImport, ToolExport})
        toolbar_->EnableTool(id, true);
    ShowConnectionState();
}

void OPCPanel::ShowConnectionState()
{
    const wxString status = io_->StatusText();
    const bool canConnect = io_->CanConnect();
    const bool connected = io_->IsConnected();
    // Link reports can come often, and laying out the toolbar again is the costly part. A report
    // that changes neither the text nor one of the two tools ends here.
    if (status == status_->GetLabel() && toolbar_->GetToolEnabled(ToolConnect) == canConnect &&
        toolbar_->GetToolEnabled(ToolDisconnect) == connected)
        return;
    toolbar_->EnableTool(ToolConnect, canConnect);
    toolbar_->EnableTool(ToolDisconnect, connected);
    status_->SetLabel(status);
    // The label is a control on the toolbar: laid out again, it keeps its
    // whole text.
    toolbar_->Realize();
}

void OPCPanel::ApplyServer(const ServerData& server)
{
    // First of all, so that no group is connected while the server record and the readings change.
    Disconnect();
    // The tags' readings belong to the old server; the new one's first
    // connection says which addresses it does not know.
    if (!(server == tree_->GetServer()))
        tree_->ForgetReadings();
    tree_->SetServer(server);
    PostModified();
    EnableServerTools();
}

void OPCPanel::SaveXml(wxXmlNode* parent) const
{
    SaveOpcElement(parent, *tree_);
}

void OPCPanel::LoadXml(const wxXmlNode* opc)
{
    Disconnect();
    // Both remembered items refer to nodes that Clear is about to delete, so they are emptied
    // first. SelectItem also switches off the tools that depend on a selection.
    SelectItem(wxDataViewItem());
    contextItem_ = wxDataViewItem();
    tree_->Clear();
    LoadOpcElement(opc, *tree_, AppContext::Get()->GetMaxLoops());
    if (tree_->GetServer().type != SERVER_UNCONFIGURED) {
        EnableServerTools();
        // SelectItem has just switched these off because nothing is selected. A new group can be
        // made all the same: AddGroup puts it under the root and uses the selected item only to
        // expand the view.
        for (int id : {ToolNewInputGroup, ToolNewOutputGroup, ToolProperties})
            toolbar_->EnableTool(id, true);
    }
}

namespace {

// The diagram's loops as the tree's loop binding sees them.
class HostLoopRanges : public LoopRanges
{
public:
    // Keeps just a reference to the host; BindLoops makes the object for a single call.
    explicit HostLoopRanges(OpcPanelHost& host) : host_(host) {}
    bool HasLoop(int loop) override { return host_.GetLoopController(loop) != nullptr; }
    void SetSignalRange(int loop, const wxString& role, double minimum, double maximum, double idminimum,
                        double idmaximum) override;

private:
    OpcPanelHost& host_;
};

void HostLoopRanges::SetSignalRange(int loop, const wxString& role, double minimum, double maximum,
                                    double idminimum, double idmaximum)
{
    // A loop without a controller is passed over in silence.
    if (ControllerMPC* controller = host_.GetLoopController(loop))
        controller->SetSignalRange(role, minimum, maximum, idminimum, idmaximum);
}

} // namespace

void OPCPanel::BindLoops()
{
    HostLoopRanges loops(host_);
    tree_->BindLoops(loops);
}

bool OPCPanel::SetTagValue(const wxAny& value, int loop, const wxString& role)
{
    return tree_->SetTagValue(value, loop, role);
}

wxAny OPCPanel::GetTagValue(const wxString& group, const wxString& role, wxDateTime* timestamp) const
{
    return tree_->GetTagValue(group, role, timestamp);
}

void OPCPanel::Connect()
{
    // The return value says whether anything changed that the status should show.
    if (io_->Connect())
        ShowConnectionState();
}

void OPCPanel::Disconnect()
{
    if (io_ && io_->Disconnect())
        ShowConnectionState();
}

void OPCPanel::ConnectGroup(const wxDataViewItem& group)
{
    io_->ConnectGroup(TreeModel::NodeOf(group));
}

void OPCPanel::DisconnectGroup(const wxDataViewItem& group)
{
    io_->DisconnectGroup(TreeModel::NodeOf(group));
}

void OPCPanel::OnGroupRead(wxThreadEvent& event)
{
    // The type asked for must be exactly the GroupData* that QueuedEvents stored, since a payload
    // does not convert between pointer types.
    io_->OnGroupRead(event.GetPayload<GroupData*>());
}

void OPCPanel::OnGroupWritten(wxThreadEvent& event)
{
    io_->OnGroupWritten(event.GetPayload<GroupData*>());
}

void OPCPanel::OnGroupMessage(wxThreadEvent& event)
{
    // Categories are fixed texts, so the action log's column stays in one
    // language whatever catalog is installed.
    static const char* const categories[] = {"Info", "Warning", "Error"};
    // Keeps the index inside the three names: a level of 5 is logged as "Error", one of -1 as
    // "Info".
    const int level = std::clamp(event.GetInt(), 0, 2);
    AppContext::Get()->GetMessageList()->Post(categories[level], event.GetString());
}

void OPCPanel::OnGroupLinkChanged(wxThreadEvent& event)
{
    if (io_->OnGroupLinkChanged(event.GetPayload<GroupData*>()))
        ShowConnectionState();
}

// Keeps the remembered item and the four tools that depend on it in step. Commands that add or
// delete nodes call it directly as well; an empty item switches all four off.
void OPCPanel::SelectItem(const wxDataViewItem& item)
{
    selectedItem_ = item;
    const NodeKind kind = KindOf(TreeModel::NodeOf(item));
    toolbar_->EnableTool(ToolNewInputGroup, kind == NodeKind::Server);
    toolbar_->EnableTool(ToolNewOutputGroup, kind == NodeKind::Server);
    toolbar_->EnableTool(ToolNewTag, kind == NodeKind::Group);
    toolbar_->EnableTool(ToolProperties, kind != NodeKind::None);
}

void OPCPanel::OnSelectionChanged(wxDataViewEvent& event)
{
    SelectItem(view_->GetSelection());
    event.Skip();
}

void OPCPanel::OnToolClicked(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ToolImport: ImportCsv(); break;
    case ToolExport: ExportCsv(); break;
    // The arguments are bits that EditServer tests, 1 for this computer and 2 for the network.
    case ToolBrowseLocal: EditServer(1); break;
    case ToolBrowseNetwork: EditServer(2); break;
    case ToolNewInputGroup: AddGroup(selectedItem_, true); break;
    case ToolNewOutputGroup: AddGroup(selectedItem_, false); break;
    case ToolNewTag: AddTags(selectedItem_); break;
    case ToolProperties: ShowProperties(selectedItem_); break;
    case ToolConnect: Connect(); break;
    case ToolDisconnect: Disconnect(); break;
    default: break;
    }
}

void OPCPanel::ShowProperties(const wxDataViewItem& item)
{
    switch (KindOf(TreeModel::NodeOf(item))) {
    case NodeKind::Server: ShowServerInfo(); break;
    case NodeKind::Group: EditGroup(item); break;
    case NodeKind::Tag: EditTag(item); break;
    case NodeKind::None: break;
    }
}

void OPCPanel::OnItemActivated(wxDataViewEvent& event)
{
    const wxDataViewItem item = event.GetItem();
    // A server node without a server has nothing to describe, so activating it opens the search on
    // this computer instead.
    if (KindOf(TreeModel::NodeOf(item)) == NodeKind::Server && GetServerData().type == SERVER_UNCONFIGURED)
        EditServer(1);
    else
        ShowProperties(item);
    event.Skip();
}

void OPCPanel::OnStartEditing(wxDataViewEvent& event)
{
    // Kept for OnEditingDone, which marks the project as modified only if the new value differs.
    model_->GetValue(valueBeforeEdit_, event.GetItem(), event.GetColumn());
    event.Skip();
}

void OPCPanel::OnEditingDone(wxDataViewEvent& event)
{
    // A cancelled edit, or one that ends with the old text, leaves the project unmodified.
    if (!event.IsEditCancelled() && event.GetValue() != valueBeforeEdit_)
        PostModified();
    event.Skip();
}

void OPCPanel::ExpandAll()
{
    const wxDataViewItem root = model_->GetRootItem();
    view_->Expand(root);
    for (const auto& group : tree_->GetRoot()->GetChildren())
        view_->Expand(TreeModel::ItemOf(group.get()));
}
