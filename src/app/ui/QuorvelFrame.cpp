// The main frame's life: construction (the second half of start-up), the
// close handler and the destructor (the first half of shut-down).
#include "app/ui/QuorvelFrame.h"

#include "app/ui/LoopPropertyActions.h"
#include "views/ui/PropertyPanel.h"
#include "views/ui/SimPropertyGrid.h"

#include "app/RecentFiles.h"
#include "app/ShellLayout.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/Logger.h"
#include "core/PowerRequest.h"
#include "core/SettingsKeys.h"
#include "platform/com/ComInit.h"
#include "views/ui/PropertyPanel.h"

#include <wx/log.h>
#include <wx/notebook.h>

QuorvelFrame::QuorvelFrame(wxWindow* parent, wxWindowID id, const wxString& ipcSocket)
    : recentFiles_(RecentFilesCount, wxID_FILE1)
{
    AppContext* context = AppContext::Get();
    simulationMode_ = context->IsSimulationMode();

    Create(parent, id, _("Quorvel"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "id");
    SetMinSize(wxSize(1024, 768));
    paneManager_.SetManagedWindow(this);
    paneManager_.SetFlags(wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_LIVE_RESIZE);

    BuildMenuBar();
    BuildStatusBar();
    BindCommands();
    InitialiseCom();

    ipcServer_ = std::make_unique<IpcServer>(this);
    if (!ipcSocket.empty() && !ipcServer_->Start(ipcSocket))
        wxLogDebug("The command channel could not listen on %s", ipcSocket);

    BuildPanes();
    AddLoopViews();
    BindWindowCommands();
    SetTitle(FrameTitle(simulationMode_));
    // The window has its size before the panes are first laid out: the docks
    // take their first sizes from it, and keep them.
    RestoreGeometry();
    paneManager_.Update();
    RestorePerspective();

    if (simulationMode_)
    {
        context->GetSimulator(true);
        // The "Simulator" page's rows exist from the start; selecting a loop fills them.
        if (propertyPanel_->HasSimulatorPage())
        {
            BuildSimPropertyGrid(propertyPanel_->GetGrid(2));
            FillLoopProperties(propertyPanel_->GetGrid(2), context->GetSimulator(false), 1);
        }
    }

    InstallScriptingEngine();
    LoadRecentFiles();
    features_.projectFiles = true;
    CheckClientCertificate();
    OpenInitialProject();
    RefreshCommandStates();

    // Lamp and clock are there when the window first shows (a lamp control
    // added to a status bar already on screen is only drawn with the bar's
    // next full repaint).
    UpdateStatus();
    StartTimer();

    PowerRequest* power = context->GetPowerRequest();
    if (power->GetMode() == 3)
        power->Acquire();
}

QuorvelFrame::~QuorvelFrame()
{
    AppContext* context = AppContext::Get();
    context->GetPowerRequest()->Release();
    timer_.reset();
    SaveRecentFiles();
    context->GetConfig()->Flush();
    loopActions_.reset();
    if (simulationMode_)
        context->DeleteSimulator();
    ipcServer_.reset();
    if (comInitialised_)
        UninitCom();
    if (context->GetPropertyPanel() == propertyPanel_)
        context->SetPropertyPanel(nullptr);
    paneManager_.UnInit();
    wxLogDebug("Destructor QuorvelFrame");
}

void QuorvelFrame::OnClose(wxCloseEvent& event)
{
    // A second request while the save question is open (another "CLOSE",
    // Alt-F4 again) waits for the first one's answer.
    if (closing_ && event.CanVeto())
    {
        event.Veto();
        return;
    }
    closing_ = true;
    if (event.CanVeto())
    {
        const bool closed = CloseProject(false);
        closing_ = closed;
        if (!closed)
        {
            event.Veto();
            return;
        }
    }
    else if (!CloseProject(true))
    {
        // The prompt's Yes led to a failed save: the window goes all the same,
        // and the loops' threads must stop before the tree and the value
        // stores they read are destroyed.
        ClearApplications();
    }

    if (timer_)
        timer_->Stop();
    StoreGeometry();
    ShowMessagePane(true);
    StorePerspective();
    DetachLoopViews();
    event.Skip();
}

void QuorvelFrame::OnIpcMaximize()
{
    if (IsIconized())
        Iconize(false);
    SetFocus();
    Raise();
    Show(true);
}

void QuorvelFrame::OnIpcClose()
{
    // The command is answered first; the close, with its possible prompt,
    // runs once the channel's event is done.
    CallAfter([this] {
        // The close button does nothing while a dialog holds the program, and
        // a window closed under an open dialog would be destroyed inside the
        // handler that opened it.
        if (modalDialogs_.AnyOpen())
        {
            Logger::Instance().Log(_("The program was not closed: a dialog is open"), 1);
            return;
        }
        Close(false);
    });
}
