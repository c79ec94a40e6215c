#pragma once

#include "app/CommandRules.h"
#include "app/IpcServer.h"
#include "app/ProjectState.h"
#include "app/ui/LoopPropertyHost.h"
#include "views/ControlPanelHost.h"
#include "views/StatusRules.h"
#include "widgets/ModalDialogWatch.h"

#include <wx/aui/framemanager.h>
#include <wx/datetime.h>
#include <wx/filehistory.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/treebase.h>

#include <functional>
#include <memory>
#include <vector>

class Application;
class BitmapStatusBar;
class ControlPanel;
class ModelsPanel;
class Controller;
class ControllerMPC;
class PropertyPanel;
class LoopPropertyActions;
class PlantPanel;
class wxDataViewEvent;
class wxMenu;
class wxMenuItem;
class wxNotebook;
class wxTreeCtrl;
class wxTreeEvent;
class wxContextMenuEvent;
class wxFileName;

// The program's only top-level window: menus, status bar, the docked panes
// ("Tree", "Properties", "Messages", the centre "Main"), the project tree, the
// 1 s timer and the local command channel's server. Its constructor is the
// second half of start-up; its close handler and destructor the first half of
// shut-down. Bodies are split by job over QuorvelFrame*.cpp.
class QuorvelFrame : public wxFrame,
                     public IpcCommandSink,
                     public ControlPanelHost,
                     public LoopPropertyHost,
                     public StatusTickTarget
{
public:
    // Menu command ids without a standard id of their own.
    static const wxWindowID ID_TOGGLE_MESSAGE_PANE;
    static const wxWindowID ID_SEARCH_UPDATES;

    // `ipcSocket` is where the command channel listens ("" for none).
    QuorvelFrame(wxWindow* parent, wxWindowID id, const wxString& ipcSocket = "");
    ~QuorvelFrame() override;

    // Command channel.
    void OnIpcMaximize() override;
    void OnIpcClose() override;
    const IpcServer* GetIpcServer() const { return ipcServer_.get(); }

    // Project state (the project's content and files plug in here).
    const ProjectState& GetProjectState() const { return project_; }
    void BeginProject();
    // Closes the open project, asking first when it is modified; false when
    // the user cancelled or the save asked for failed.
    bool CloseProject(bool noCancel);
    void SetModified(bool modified) override;
    // Saves the project to `path` (asking for a file when it has no name):
    // 0 saved, 1 the dialog was cancelled, 2 writing failed. A failed write
    // is shown in a box, or, when `failure` is given, its reason goes there
    // for the caller's own box.
    int SaveProject(const wxFileName& path, wxString* failure = nullptr);
    // Stops every application of the tree (connections and loops).
    void ClearApplications();
    // Opens a project file; false (with the warning, and the "Load error"
    // box when `showError`) when it cannot be read, and then nothing is open.
    bool LoadProject(const wxString& path, bool showError);
    // A new application with one new loop, active, the project modified.
    bool NewApplicationWithLoop();
    // The project's two files; false with the reason when they were not
    // written (the previous files are then as they were).
    bool WriteProject(const wxFileName& path, wxString& reason);
    // Reads a project file into the tree (which holds no application yet).
    bool ReadProjectXml(const wxFileName& path);
    // ReadProjectXml, then the pictures and the project's state.
    bool LoadProjectArchive(const wxFileName& path);

    // Applications and loops in the project tree.
    Application* AddApplication(const wxString& name);
    void AddLoop(Application* application, const wxString& description);
    bool InsertLoopItem(const wxTreeItemId& application, ControllerMPC* loop);
    void SelectApplication(const wxTreeItemId& item);
    // `page`: 0 "OPC Configuration", 1 "Trending", 2 "Process HMI", else unchanged.
    void SelectLoop(const wxTreeItemId& item, int page);
    bool SelectController(Controller* loop);
    bool RemoveLoopItem(const wxTreeItemId& application, Controller* loop);
    ControllerMPC* GetSelectedController() const;
    bool UpdateLoopItemText(Controller* loop);
    void DeleteApplication(const wxTreeItemId& item);
    // The tree menu's "Delete": asks first, then deletes and says so.
    void ConfirmDeleteApplication(const wxTreeItemId& item);
    Application* GetActiveApplication() const { return activeApplication_; }
    wxTreeItemId GetActiveApplicationItem() const { return activeItem_; }
    wxTreeItemId GetSelectedLoopItem() const { return selectedLoopItem_; }
    // The application items in tree order.
    std::vector<wxTreeItemId> GetApplicationItems() const;
    // The applications' names in tree order, but that of `except`.
    std::vector<wxString> ApplicationNames(const wxTreeItemId& except = wxTreeItemId()) const;
    static Application* ApplicationOf(const wxTreeCtrl& tree, const wxTreeItemId& item);
    // The item the last context menu was opened on; the popup commands act on it.
    void SetContextItem(const wxTreeItemId& item) { contextItem_ = item; }
    void ExportLoopConfig();
    void ImportLoopConfig();
    void RenameApplication();
    // How the tree's popup menus are shown: at the mouse, unless a test
    // presents them itself (and picks an entry by sending its command).
    using MenuPresenter = std::function<void(wxMenu&)>;
    void SetMenuPresenter(MenuPresenter presenter) { menuPresenter_ = std::move(presenter); }
    // The desktop's file chooser (a file dialog), which a test cannot fill
    // in: answers the chosen path, empty when cancelled.
    struct FileRequest
    {
        wxString title;
        wxString folder;
        wxString name;
        wxString wildcard;
        long style;
    };
    using FileChooser = std::function<wxString(const FileRequest&)>;
    void SetFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }
    // What the menu offers; the parts that bring a feature switch it on.
    void SetFeatures(const ShellFeatures& features);
    // Applies every command's enablement from the present state.
    void RefreshCommandStates();

    // Panes.
    wxAuiManager& GetPaneManager() { return paneManager_; }
    wxTreeCtrl* GetProjectTree() const { return projectTree_; }
    PropertyPanel* GetPropertyPanel() const { return propertyPanel_; }
    wxNotebook* GetMessagesNotebook() const { return messagesNotebook_; }
    BitmapStatusBar* GetBitmapStatusBar() const { return statusBar_; }
    void ShowMessagePane(bool show);
    wxFileHistory& GetRecentFiles() { return recentFiles_; }

    // The 1 s refresh. The selected loop's pages, the property grid's live
    // values and the tree's lamps are refreshed by `refresh`, which answers
    // the status lamp's art identifier; without one the lamp is off.
    using StatusRefresh = std::function<wxString()>;
    void SetStatusRefresh(StatusRefresh refresh) { statusRefresh_ = std::move(refresh); }
    void SetClock(std::function<wxDateTime()> now) { now_ = std::move(now); }
    // What the timer drives (StatusTimerTicks): one refresh, and the hourly
    // usage-report check.
    void UpdateStatus() override;
    void SendUsageReport() override;
    void OnTimer(wxTimerEvent& event);
    int GetTickCount() const { return ticks_.Count(); }
    bool IsTimerRunning() const { return timer_ && timer_->IsRunning(); }
    wxString GetLastStatusLamp() const { return statusLamp_.Shown(); }

    void OnClose(wxCloseEvent& event);

    // The selected loop's "Control" and "Statistics" pages.
    ControlPanel* GetControlPanel() const { return controlPanel_; }
    ModelsPanel* GetModelsPanel() const { return modelsPanel_; }
    ControllerMPC* GetSelectedLoop() override;
    // What the property panel's loop actions need (Deploy, Reset, Hold, the
    // simulator's Apply and Reset, the grids' change handlers).
    PlantPanel* GetActiveDiagram() override;
    bool SetTrendingPageProperty(const wxString& name, const wxVariant& value) override;
    SaveResult SaveProject(wxString& failure) override;
    bool WriteLoopSignal(ControllerMPC& loop, const wxAny& value, const wxString& role) override;
    bool IsSimulationMode() const override;
    bool HasServer(const ControllerMPC& loop) const override;

private:
    // Construction steps, in their order (QuorvelFrame.cpp calls them).
    void BuildMenuBar();
    void BuildStatusBar();
    void BindCommands();
    void InitialiseCom();
    void BuildPanes();
    wxTreeCtrl* BuildProjectTree(wxWindow* parent);
    wxNotebook* BuildMessagesNotebook(wxWindow* parent);
    void RestorePerspective();
    void RestoreGeometry();
    void InstallScriptingEngine();
    void LoadRecentFiles();
    void CheckClientCertificate();
    void OpenInitialProject();
    void StartTimer();

    // Shut-down steps.
    void StoreGeometry();
    void StorePerspective();
    void SaveRecentFiles();
    // Puts the project first in "Open recent project" and stores the list.
    void RememberRecentFile(const wxString& path);

    // Handlers.
    void OnQuit(wxCommandEvent& event);
    void OnToggleMessagePane(wxCommandEvent& event);
    void OnCloseProject(wxCommandEvent& event);
    void OnDataViewContextMenu(wxDataViewEvent& event);
    void OnProjectModified(wxCommandEvent& event);
    void OnTreeItemActivated(wxTreeEvent& event);
    // Before a loop item of another application is activated: asks when the
    // active application has connected groups, which the switch disconnects.
    bool MayLeaveActiveApplication(const wxTreeItemId& item);
    void OnTreeItemMenu(wxTreeEvent& event);
    void OnTreeContextMenu(wxContextMenuEvent& event);
    void OnAddApplication(wxCommandEvent& event);
    void OnNewProject(wxCommandEvent& event);
    void OnOpenProject(wxCommandEvent& event);
    void OnRecentProject(wxCommandEvent& event);
    void OnSaveProject(wxCommandEvent& event);
    void OnSaveProjectAs(wxCommandEvent& event);
    void PresentTreeMenu(wxMenu& menu);
    void ShowLoopProperties(ControllerMPC& loop);
    // Whether the loop of an item under `application` is held back for a
    // taken number (kept on the diagram, not started).
    bool IsHeldBackLoop(const wxTreeItemId& application, const ControllerMPC& loop) const;
    // A loop item's label: the loop's title, marked when it is not started.
    wxString LoopItemLabel(const wxTreeItemId& application, const ControllerMPC& loop) const;
    // Whether a file reads as a project; when not, says why (box and output
    // list) so that the open project can stay as it is.
    bool CanOpenProjectFile(const wxString& path);
    // Closes the open project (asking) and opens the file, if it reads;
    // then, with `rememberFolder`, its folder is where "Open project..."
    // starts next time.
    void OpenProjectFile(const wxString& path, bool rememberFolder);
    // The first start on the simulator: the demo project, written as the
    // default project and opened from it.
    void WriteDemoProject(const wxFileName& path);
    // Status field 1 from the modified flag.
    void ShowModifiedMark();
    // Destroys every application's book with its pane.
    void CloseApplicationPanes();
    void AddLoopViews();
    // The commands that open other windows (settings, help, reports) and the
    // property panel's loop actions.
    void BindWindowCommands();
    // The pages stop showing a loop that is about to go.
    void ForgetShownLoop();
    // The close takes the "Control" and "Statistics" pages out of the
    // notebook (they go with it) and forgets them: no refresh reaches them.
    void DetachLoopViews();
    // One refresh of the loop views and the tree; answers the status lamp.
    wxString RefreshLoopViews();
    void OnMoveOrSize(wxEvent& event);

    wxAuiManager paneManager_;
    wxFileHistory recentFiles_;
    wxMenu* recentMenu_ = nullptr;
    BitmapStatusBar* statusBar_ = nullptr;
    std::unique_ptr<IpcServer> ipcServer_;
    wxTreeCtrl* projectTree_ = nullptr;
    PropertyPanel* propertyPanel_ = nullptr;
    wxNotebook* messagesNotebook_ = nullptr;
    ControlPanel* controlPanel_ = nullptr;
    ModelsPanel* modelsPanel_ = nullptr;
    std::unique_ptr<LoopPropertyActions> loopActions_;
    std::unique_ptr<wxTimer> timer_;
    StatusTimerTicks ticks_{*this};
    StatusLampShown statusLamp_;
    StatusRefresh statusRefresh_;
    std::function<wxDateTime()> now_ = [] { return wxDateTime::Now(); };
    bool simulationMode_ = true;
    bool comInitialised_ = false;
    bool closing_ = false; // a close is asking or under way
    ModalDialogWatch modalDialogs_; // a close from outside waits for none to be open
    ProjectState project_;
    ShellFeatures features_;
    wxTreeItemId selectedLoopItem_;
    wxTreeItemId activeItem_;
    Application* activeApplication_ = nullptr;
    wxTreeItemId contextItem_;
    int paneCounter_ = 0;
    MenuPresenter menuPresenter_;
    FileChooser fileChooser_;
    wxString ChooseFile(const FileRequest& request);
    // The window's last rectangle while neither maximised nor minimised: what
    // is stored, so that a maximised window comes back to its normal size.
    wxRect normalRect_;
};
