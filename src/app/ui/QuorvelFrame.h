#pragma once

#include "app/CommandRules.h"
#include "app/IpcServer.h"
#include "app/ProjectState.h"

#include <wx/aui/framemanager.h>
#include <wx/datetime.h>
#include <wx/filehistory.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/treebase.h>

#include <functional>
#include <memory>

class BitmapStatusBar;
class PropertyPanel;
class wxDataViewEvent;
class wxMenu;
class wxMenuItem;
class wxNotebook;
class wxTreeCtrl;
class wxTreeEvent;

// The program's only top-level window: menus, status bar, the docked panes
// ("Tree", "Properties", "Messages", the centre "Main"), the project tree, the
// 1 s timer and the local command channel's server. Its constructor is the
// second half of start-up; its close handler and destructor the first half of
// shut-down. Bodies are split by job over QuorvelFrame*.cpp.
class QuorvelFrame : public wxFrame, public IpcCommandSink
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
    void SetModified(bool modified);
    // Saves the project to `path` (asking for a file when it has no name):
    // 0 saved, 1 the dialog was cancelled, 2 writing failed.
    int SaveProject(const wxFileName& path);
    // Stops every application of the tree (connections and loops).
    void ClearApplications();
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
    void UpdateStatus();
    void OnTimer(wxTimerEvent& event);
    int GetTickCount() const { return tickCount_; }
    bool IsTimerRunning() const { return timer_ && timer_->IsRunning(); }
    wxString GetLastStatusLamp() const { return lastStatusLamp_; }

    void OnClose(wxCloseEvent& event);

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

    // Handlers.
    void OnQuit(wxCommandEvent& event);
    void OnToggleMessagePane(wxCommandEvent& event);
    void OnCloseProject(wxCommandEvent& event);
    void OnDataViewContextMenu(wxDataViewEvent& event);
    void OnProjectModified(wxCommandEvent& event);
    void OnTreeItemActivated(wxTreeEvent& event);
    void OnMoveOrSize(wxEvent& event);

    wxAuiManager paneManager_;
    wxFileHistory recentFiles_;
    wxMenu* recentMenu_ = nullptr;
    BitmapStatusBar* statusBar_ = nullptr;
    std::unique_ptr<IpcServer> ipcServer_;
    wxTreeCtrl* projectTree_ = nullptr;
    PropertyPanel* propertyPanel_ = nullptr;
    wxNotebook* messagesNotebook_ = nullptr;
    std::unique_ptr<wxTimer> timer_;
    int tickCount_ = 0;
    wxString lastStatusLamp_;
    StatusRefresh statusRefresh_;
    std::function<wxDateTime()> now_ = [] { return wxDateTime::Now(); };
    bool simulationMode_ = true;
    bool comInitialised_ = false;
    bool closing_ = false; // a close is asking or under way
    ProjectState project_;
    ShellFeatures features_;
    wxTreeItemId selectedLoopItem_;
    // The window's last rectangle while neither maximised nor minimised: what
    // is stored, so that a maximised window comes back to its normal size.
    wxRect normalRect_;
};
