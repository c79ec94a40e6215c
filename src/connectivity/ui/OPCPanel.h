#pragma once

#include "connectivity/GroupEvents.h"
#include "connectivity/GroupWorkers.h"
#include "connectivity/SignalTreeEditing.h"
#include "connectivity/SignalTreeIo.h"
#include "widgets/WindowJob.h"

#include <wx/dataview.h>
#include <wx/panel.h>

#include <atomic>
#include <memory>
#include <thread>

class OpcPanelHost;
class SignalTree;
class TagTreeModel;
class TreeDataView;
class wxMenu;
class wxStaticText;
class wxToolBar;
class wxXmlNode;
struct ServerInfoMessage;
struct ServerSearch;
class wxBusyInfo;

// What the group workers queue to the panel; handled on the GUI thread.
// Read and written carry the worker's GroupData* as payload (the group's
// identity, looked up before use); a message carries the level as its int
// and the text as its string.
wxDECLARE_EVENT(EVT_GROUP_READ, wxThreadEvent);
wxDECLARE_EVENT(EVT_GROUP_WRITTEN, wxThreadEvent);
wxDECLARE_EVENT(EVT_GROUP_MESSAGE, wxThreadEvent);

// The page "OPC Configuration" of an application: its signal tree (server,
// I/O groups, tags) in a tree view under a toolbar. The panel owns the tree
// and the group workers while connected, and is where the engineer chooses
// signals, connects and watches the values arrive. It reaches the rest of
// its application only through an OpcPanelHost.
class OPCPanel : public wxPanel
{
public:
    // Toolbar tools, by their fixed identifiers.
    enum Tool
    {
        ToolImport = 0,
        ToolExport,
        ToolBrowseLocal,
        ToolBrowseNetwork,
        ToolNewInputGroup,
        ToolNewOutputGroup,
        ToolNewTag,
        ToolProperties,
        ToolConnect,
        ToolDisconnect,
    };

    // `host` must outlive the panel; `timing` paces the group workers.
    OPCPanel(wxWindow* parent, wxWindowID id, const ServerData* server, OpcPanelHost& host,
             WorkerTiming timing = GroupWorkers::DefaultTiming(), const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize);
    // Stops and joins every worker before the tree goes.
    ~OPCPanel() override;

    // What the application uses.
    const ServerData& GetServerData() const;
    SignalTree& GetTree() const { return *tree_; }
    TreeDataView* GetView() const { return view_; }
    TagTreeModel* GetModel() const { return model_; }
    wxToolBar* GetToolBar() const { return toolbar_; }
    wxString GetStatusText() const;
    bool IsConnected() const;
    // How many groups are connected (or trying to connect); 0 while disconnected.
    std::size_t CountConnectedGroups() const;
    // Whether a group of `loop` runs without a connection to its server (it
    // is trying again).
    bool IsLoopLinkDown(int loop) const;
    // The server chosen for the application: disconnects, takes the record,
    // relabels the server node and offers import, export and connect.
    void ApplyServer(const ServerData& server);
    // The "Opc" element of the project file.
    void SaveXml(wxXmlNode* parent) const;
    void LoadXml(const wxXmlNode* opc);
    // After a project load: every tag's ranges to its loop's controller.
    void BindLoops();
    // A loop's output write (any thread); see SignalTree::SetTagValue.
    bool SetTagValue(const wxAny& value, int loop, const wxString& role);
    // Its read twin (any thread); see SignalTree::GetTagValue.
    wxAny GetTagValue(const wxString& group, const wxString& role, wxDateTime* timestamp = nullptr) const;

    // Connecting, from the toolbar and the server's menu. Connect also works
    // while connected: groups without a connection try again at once.
    void Connect();
    void Disconnect();
    void ConnectGroup(const wxDataViewItem& group);
    void DisconnectGroup(const wxDataViewItem& group);

    // Node kinds: 0 none, 1 server, 2 group, 3 tag.
    static int GetItemKind(const wxDataViewItem& item);
    // Tells the main frame that the project changed.
    void PostModified();

    // Editing commands.
    // Where 1 lists the servers of this computer, 2 those of computers named
    // in the network browser. The search runs on a thread; the chooser opens
    // when it is done, and its choice becomes the panel's server.
    void EditServer(int where);
    bool IsSearchingServers() const { return serverSearch_.IsRunning(); }
    void AddGroup(const wxDataViewItem& item, bool input);
    // Tags chosen in the tag browser, appended to the group.
    void AddTags(const wxDataViewItem& group);
    void AddLoopTags(LoopTagSet set, const wxDataViewItem& group);
    void EditGroup(const wxDataViewItem& group);
    void EditTag(const wxDataViewItem& tag);
    void DeleteGroup(const wxDataViewItem& group);
    void DeleteTag(const wxDataViewItem& tag);
    // Describes the server in a message box; for OPC UA after a connection
    // made on a thread of its own, so the window never waits for the network.
    void ShowServerInfo();
    void ExportCsv();
    void ImportCsv();
    // The ranges, units and filters of a group's floating-point signals.
    void EditSignals(const wxDataViewItem& group);

    // The item of the last context menu and the selected item.
    wxDataViewItem GetContextItem() const { return contextItem_; }
    wxDataViewItem GetSelectedItem() const { return selectedItem_; }
    // What a right click on `item` does: remembers it and presents its menu.
    void OpenContextMenu(const wxDataViewItem& item);
    // As the view reports a new selection.
    void SelectItem(const wxDataViewItem& item);
    // The context menu of `item` (the caller owns it), and one of its
    // commands carried out as when chosen from the menu that `item` opened.
    wxMenu* BuildContextMenu(const wxDataViewItem& item);
    void ChooseContextCommand(const wxDataViewItem& item, int command);

protected:
    // The desktop's file chooser, which a test cannot fill in: the path the
    // person chose, empty when cancelled.
    virtual wxString ChooseCsvFile(bool save, const wxString& folder);
    // Pops the context menu up; the menu's command reaches the panel.
    virtual void PresentMenu(wxMenu& menu);

private:
    // Queues the workers' reports to the panel; never touches the window.
    class QueuedEvents : public GroupEventSink
    {
    public:
        explicit QueuedEvents(wxEvtHandler& target) : target_(target) {}
        void GroupRead(GroupData* group) override;
        void GroupWritten(GroupData* group) override;
        void GroupMessage(int level, const wxString& text) override;
        void GroupLinkChanged(GroupData* group) override;

    private:
        wxEvtHandler& target_;
    };

    void BuildToolBar();
    void BuildColumns();
    void BindHandlers();
    void BindMenuHandlers();
    void EnableServerTools();
    // The status text and the connect and disconnect tools, as the groups'
    // connections stand.
    void ShowConnectionState();

    void OnToolClicked(wxCommandEvent& event);
    void OnSelectionChanged(wxDataViewEvent& event);
    void OnItemActivated(wxDataViewEvent& event);
    void OnStartEditing(wxDataViewEvent& event);
    void OnEditingDone(wxDataViewEvent& event);
    void OnContextMenu(wxDataViewEvent& event);
    void OnGroupRead(wxThreadEvent& event);
    void OnGroupWritten(wxThreadEvent& event);
    void OnGroupMessage(wxThreadEvent& event);
    void OnGroupLinkChanged(wxThreadEvent& event);
    void ShowProperties(const wxDataViewItem& item);
    void ExpandAll();

    // Forgets the selected and context items when they lie in `node`'s subtree.
    void ForgetItemsUnder(TreeNode* node);
    void ShowInfoMessage(const ServerInfoMessage& message);
    void ChooseServer(const ServerSearch& found);
    // After a tag's ranges may have changed: the loop's controller, its
    // trending page and the simulated loop get them.
    struct RangeBefore
    {
        double minimum;
        double maximum;
    };
    void HandOnRanges(TreeNode* group, const std::vector<RangeBefore>& before);
    TreeNode* ContextGroup() const;

    OpcPanelHost& host_;
    std::shared_ptr<SignalTree> tree_;
    QueuedEvents events_;
    std::unique_ptr<SignalTreeIo> io_;
    wxToolBar* toolbar_ = nullptr;
    wxStaticText* status_ = nullptr;
    TreeDataView* view_ = nullptr;
    TagTreeModel* model_ = nullptr;
    wxVariant valueBeforeEdit_;
    wxDataViewItem contextItem_;
    wxDataViewItem selectedItem_;

    // The server description made on a thread; the window may go first.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::thread infoThread_;
    std::atomic<bool> infoBusy_{false};
    // The server search of "Edit server", and what is shown while it runs.
    std::unique_ptr<wxBusyInfo> searchNotice_;
    WindowJob serverSearch_;
};
