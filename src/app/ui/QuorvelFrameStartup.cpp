// The start-up steps of the main frame that reach other subsystems: COM for
// OPC DA, the scripting engine, the client certificate and the initial project.
#include "app/ui/QuorvelFrame.h"

#include "app/CertificateLines.h"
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

void QuorvelFrame::InitialiseCom()
{
    const HRESULT result = InitCom(0);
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
    const long initial = ReadSetting(*context->GetConfig(), SettingsKey::InitialProject);
    if (initial == 0)
        return;
    const wxString config = context->GetFolders()->GetPath("Config");
    const wxFileName project(config, "default.xml");
    // Opening a project file belongs to the project's own code, which takes
    // over here when the default project exists.
    if (project.FileExists())
        return;
    AddOutputLine(context->GetMessageList(),
                  wxString::Format(_("Default project '%s' not found"), project.GetFullPath()), 0);
    if (initial == 2)
        BeginProject();
}
