// The start-up steps of the main frame that reach other subsystems: COM for
// OPC DA, the scripting engine, the client certificate and the initial project.
#include "app/ui/QuorvelFrame.h"

#include "app/CertificateLines.h"
#include "app/InitialProject.h"
#include "app/ui/Application.h"
#include "app/ui/ApplicationBook.h"
#include "app/ui/DemoSignals.h"
#include "app/ui/NotesTextCtrl.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/FolderRegistry.h"
#include "core/MessageList.h"
#include "core/SettingsKeys.h"
#include "platform/com/ComInit.h"
#include "platform/com/HResult.h"
#include "scripting/ScriptingLua.h"
#include "scripting/ScriptingPython.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>

// Takes the start-up steps that may fail without ending the program: trouble goes to a message box
// or the message list, and the start goes on. The scripting engine is handed to the shared
// AppContext, whose config, folders and message list must exist before these steps run. The
// initial project follows from the setting, the presence of default.xml and simulation mode; it is
// loaded, written as a demo and read back, or begun with one new application.
void QuorvelFrame::InitialiseCom()
{
    const HRESULT result = InitCom(0);
    // SUCCEEDED takes every non-negative HRESULT, S_FALSE included, so only a failure code brings
    // up the warning.
    comInitialised_ = SUCCEEDED(result);
    if (!comInitialised_)
        wxMessageBox(wxString::Format(_("Error 0x%08lX initializing COM\n\n%s"),
                                      static_cast<unsigned long>(static_cast<std::uint32_t>(result)),
                                      wxString(ComErrorMessage(result))),
                     _("COM error"), wxOK | wxICON_WARNING, this);
}

void QuorvelFrame::InstallScriptingEngine()
{
    AppContext* context = AppContext::Get();
    // 0 picks Lua; any other value goes on to Python.
    if (ReadSetting(*context->GetConfig(), SettingsKey::Scripting) == 0)
    {
        context->SetScripting(new ScriptingLua);
        return;
    }
    auto* python = new ScriptingPython;
    if (!python->IsReady())
        AddOutputLine(context->GetMessageList(),
                      wxString::Format(_("Python engine version %s failed to initialize"), python->GetVersion()), 0);
    // Installed even when it failed: scripts then report their own failures.
    context->SetScripting(python);
}

void QuorvelFrame::CheckClientCertificate()
{
    AppContext* context = AppContext::Get();
    MessageList* messages = context->GetMessageList();
    const wxString folder = context->GetFolders()->GetPath("Certificates");
    if (folder.empty())
    {
        AddOutputLine(messages, CertificateFolderMissingLine(), 0);
        return;
    }
    for (const wxString& line : CertificateReportLines(PrepareClientCertificate(folder)))
        AddOutputLine(messages, line, 0);
}

void QuorvelFrame::OpenInitialProject()
{
    AppContext* context = AppContext::Get();
    const long setting = ReadSetting(*context->GetConfig(), SettingsKey::InitialProject);
    const wxFileName project(context->GetFolders()->GetPath("Config"), "default.xml");
    switch (ChooseInitialProject(setting, project.FileExists(), simulationMode_))
    {
    case InitialProjectStep::Nothing:
        return;
    case InitialProjectStep::LoadDefault:
        LoadProject(project.GetFullPath(), false);
        return;
    case InitialProjectStep::WriteDemo:
        WriteDemoProject(project);
        return;
    case InitialProjectStep::NotFound:
    case InitialProjectStep::NewMinimal:
        break;
    }
    // Both NotFound and NewMinimal arrive here, so the message appears even when a new project
    // follows.
    AddOutputLine(context->GetMessageList(),
                  wxString::Format(_("Default project '%s' not found"), project.GetFullPath()), 0);
    // Setting 2 begins a project with one application. If that application is not made, the
    // project is closed again rather than left open and empty.
    if (setting == 2)
    {
        BeginProject();
        if (!NewApplicationWithLoop())
            CloseProject(false);
    }
}

void QuorvelFrame::WriteDemoProject(const wxFileName& path)
{
    BeginProject();
    Application* application = AddApplication(DemoApplicationName());
    AddLoop(application, DemoLoopDescription());
    AddDemoSignals(*application->GetBook()->GetOpcPage(), 1);
    application->GetBook()->GetNotes()->SetNotes(DemoNotes());
    wxString reason;
    if (!WriteProject(path, reason))
    {
        // The demo stays open unsaved: the user still sees the program at work.
        AddOutputLine(AppContext::Get()->GetMessageList(), reason, 1);
        // AddApplication leaves the book's pane hidden; selecting the application is what brings
        // it into view.
        SelectApplication(application->GetItemId());
        SetModified(true);
        return;
    }
    // Opened as every later start opens it, from the file; closed as that
    // file's project, whose name its logs carry.
    project_.SetPath(path);
    // The content is now on disk, so the flag is cleared before the close looks for unsaved
    // changes.
    SetModified(false);
    // The close empties the tree and destroys the books: application must not be used after this
    // call.
    CloseProject(true);
    LoadProject(path.GetFullPath(), false);
}
