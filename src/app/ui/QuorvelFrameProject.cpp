// The project's state in the frame: begin, close with its save prompt, the
// modified mark, and the recent-projects list.
#include "app/ui/QuorvelFrame.h"

#include "app/RecentFiles.h"
#include "app/ShellLayout.h"
#include "app/ui/Application.h"
#include "app/ui/ApplicationBook.h"
#include "views/ui/BitmapStatusBar.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/MessageList.h"
#include "views/ui/PropertyPanel.h"

#include <wx/busyinfo.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/settings.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <vector>

namespace
{
SaveAnswer AskToSave(bool allowCancel)
{
    // Not parented to the main window: the question may come while the
    // window is going.
    wxMessageDialog question(nullptr, _("The project has not been saved, do you want to save it now?"),
                             _("Possible loss of data"), wxYES_NO | (allowCancel ? wxCANCEL : 0) | wxICON_QUESTION);
    switch (question.ShowModal())
    {
    case wxID_YES:
        return SaveAnswer::Yes;
    case wxID_NO:
        return SaveAnswer::No;
    default:
        return allowCancel ? SaveAnswer::Cancel : SaveAnswer::No;
    }
}
}

void QuorvelFrame::BeginProject()
{
    project_.Begin();
    ShowModifiedMark();
    projectTree_->Enable();
    projectTree_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    RefreshCommandStates();
}

bool QuorvelFrame::CloseProject(bool noCancel)
{
    if (!project_.IsOpen())
        return true;
    if (NeedsSavePrompt(project_))
    {
        const SaveAnswer answer = AskToSave(!noCancel);
        SaveResult saved = SaveResult::Saved;
        if (answer == SaveAnswer::Yes)
        {
            // A failed save has said so itself.
            saved = static_cast<SaveResult>(SaveProject(project_.GetPath()));
        }
        if (!CloseGoesOn(answer, saved))
            return false;
    }

    wxBusyInfo busy(_("Please wait, working..."));
    ClearApplications();
    AddOutputLine(AppContext::Get()->GetMessageList(),
                  wxString::Format(_("Closing project '%s'..."), project_.GetPath().GetFullPath()), 0);
    selectedLoopItem_ = wxTreeItemId();
    activeItem_ = wxTreeItemId();
    activeApplication_ = nullptr;
    // The books write their automatic logs as they go, named by the project:
    // it is closed only once they are gone.
    CloseApplicationPanes();
    projectTree_->DeleteChildren(projectTree_->GetRootItem());
    project_.Close();
    SetModified(false);
    paneCounter_ = 0;
    projectTree_->Disable();
    projectTree_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    paneManager_.GetPane(PaneName::Main).Show();
    paneManager_.Update();
    propertyPanel_->GetGrid(0)->Clear();
    propertyPanel_->GetGrid(1)->Clear();
    RefreshCommandStates();
    statusBar_->SetStatusText("", STATUS_PATH);
    return true;
}

void QuorvelFrame::SetModified(bool modified)
{
    project_.SetModified(modified);
    ShowModifiedMark();
}

void QuorvelFrame::ShowModifiedMark()
{
    // Written from the flag each time: a project that begins or closes
    // resets the flag without a change through SetModified.
    statusBar_->SetStatusText(project_.ModifiedText(), STATUS_MODIFIED);
}

void QuorvelFrame::LoadRecentFiles()
{
    recentFiles_.Load(*AppContext::Get()->GetConfig());
    std::vector<wxString> files;
    for (size_t i = 0; i < recentFiles_.GetCount(); ++i)
        files.push_back(recentFiles_.GetHistoryFile(i));
    for (size_t missing : MissingRecentFiles(files, [](const wxString& file) { return wxFileExists(file); }))
        recentFiles_.RemoveFileFromHistory(missing);
}

void QuorvelFrame::RememberRecentFile(const wxString& path)
{
    recentFiles_.AddFileToHistory(path);
    // Stored at once: a program that ends without its clean shut-down (a
    // crash, a power cut) still offers the project that ran the plant.
    SaveRecentFiles();
}

void QuorvelFrame::SaveRecentFiles()
{
    ConfigManager& config = *AppContext::Get()->GetConfig();
    recentFiles_.Save(config);
    // The toolkit leaves the keys of a longer earlier list behind (or empty):
    // they would come back as entries at the next start.
    for (size_t i = recentFiles_.GetCount(); i < RecentFilesCount; ++i)
        config.DeleteEntry(wxString::Format("file%zu", i + 1));
}

void QuorvelFrame::CloseApplicationPanes()
{
    for (const wxTreeItemId& item : GetApplicationItems())
        if (Application* application = ApplicationOf(*projectTree_, item))
            if (ApplicationBook* book = application->GetBook())
            {
                paneManager_.DetachPane(book);
                book->Destroy();
            }
}
