// The project's files: writing the XML and its picture archive, reading them
// back into the tree, and the menu commands that open, create and save.
#include "app/ui/QuorvelFrame.h"

#include "app/ApplicationNames.h"

#include "app/ProjectFile.h"
#include "app/ShellLayout.h"
#include "app/ui/Application.h"
#include "app/ui/ApplicationBook.h"
#include "views/ui/BitmapStatusBar.h"
#include "controller/ControllerMPC.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/Logger.h"
#include "core/MessageList.h"
#include "core/SettingsKeys.h"
#include "plant/ui/PlantPanel.h"
#include "views/ui/PropertyPanel.h"
#include "widgets/WindowGeometry.h"

#include <wx/busyinfo.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/msgdlg.h>
#include <wx/treectrl.h>
#include <wx/xml/xml.h>

namespace
{
const wxString ProjectWildcard()
{
    return _("Quorvel projects (*.xml)|*.xml|All files (*.*)|*.*");
}

// An empty string is the failure signal: WriteProject tests for it and abandons the save.
std::string PngBytes(const wxBitmap& picture)
{
    wxMemoryOutputStream stream;
    if (!picture.ConvertToImage().SaveFile(stream, wxBITMAP_TYPE_PNG))
        return {};
    // CopyTo fills a buffer that already exists, so the string gets its full length first.
    std::string bytes(stream.GetSize(), '\0');
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// Bytes that do not decode as PNG give an invalid bitmap, which LoadProjectArchive tests with IsOk
// and passes over, so one unreadable picture does not stop the load.
wxBitmap PictureFromPng(const std::string& bytes)
{
    // The stream reads straight from the string without copying it, so the string has to outlive
    // the stream.
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG) || !image.IsOk())
        return wxBitmap();
    return wxBitmap(image);
}

// The level goes through unchanged. The callers here use 0 for success, 1 for a failed or damaged
// load and 2 for a failed save.
void Output(const wxString& line, int level)
{
    AddOutputLine(AppContext::Get()->GetMessageList(), line, level);
}
}

// The document and the pictures are built in memory first, and WriteProjectFiles is called only
// once both are complete. An encoding failure therefore returns before that call, with the text
// for the user in reason.
bool QuorvelFrame::WriteProject(const wxFileName& path, wxString& reason)
{
    // Silences the toolkit's own log messages until the method returns; a failure is told through
    // reason instead.
    const wxLogNull quiet;
    std::unique_ptr<wxXmlDocument> document = NewProjectDocument();
    wxXmlNode* applications = document->GetRoot()->GetChildren();
    std::map<int, std::string> pictures;
    int position = 0;
    for (const wxTreeItemId& item : GetApplicationItems())
    {
        // Counted from 1 in tree order, and used as the key of the picture. The picture of the
        // first application gets key 1, and LoadProjectArchive puts it back through items[0].
        ++position;
        Application* application = ApplicationOf(*projectTree_, item);
        if (!application || !application->GetBook())
            continue;
        // The name saved is the text of the tree item, not one kept by the application.
        application->SaveToXml(applications, projectTree_->GetItemText(item));
        const wxBitmap picture = application->GetBook()->GetPlantPanel()->GetBackgroundBitmap();
        // An application without a picture adds no entry, so the keys may have gaps: with pictures
        // on the first and third applications only, the map holds 1 and 3.
        if (picture.IsOk())
        {
            std::string png = PngBytes(picture);
            if (png.empty())
            {
                reason = wxString::Format(_("The picture of application %d could not be encoded."), position);
                return false;
            }
            pictures.emplace(position, std::move(png));
        }
    }
    return WriteProjectFiles(path.GetFullPath(), *document, pictures, reason);
}

// Nothing is added to the tree until the whole file has been read into the project structure, so a
// refused file leaves the tree as it was.
bool QuorvelFrame::ReadProjectXml(const wxFileName& path)
{
    ProjectXml project;
    wxString warning;
    // The leading colons select the free function; without them the name would find this member,
    // which hides it.
    if (!::ReadProjectXml(path.GetFullPath(), project, warning))
    {
        Output(warning, 1);
        return false;
    }
    for (const std::vector<ProjectApplication>& group : project.applicationGroups)
    {
        wxTreeItemId first;
        for (const ProjectApplication& entry : group)
        {
            Application* application = AddApplication(entry.name);
            application->LoadFromXml(entry.element);
            std::vector<Controller*> loops;
            // Asked after LoadFromXml, because the tree items are made from the loops the diagram
            // holds by then.
            application->GetBook()->GetPlantPanel()->ListControllers(loops, "QVL");
            // A loop held back for a taken number gets a marked item too, by
            // which it is renumbered or deleted.
            for (Controller* loop : loops)
                if (auto* mpc = dynamic_cast<ControllerMPC*>(loop))
                    InsertLoopItem(application->GetItemId(), mpc);
            if (!first.IsOk())
                first = application->GetItemId();
        }
        // With several groups, the first application of the last group that has any stays selected
        // here; LoadProjectArchive then moves the selection to the first application of all.
        if (first.IsOk())
            SelectApplication(first);
    }
    return true;
}

// Picture positions are counted over the whole tree, so no application of another project may be
// left in it. OpenProjectFile sees to that by closing the open project first.
bool QuorvelFrame::LoadProjectArchive(const wxFileName& path)
{
    const wxLogNull quiet;
    wxBusyInfo busy(_("Please wait, working..."));
    // The books read their automatic logs while the file is read; the logs
    // are named by the project.
    project_.SetPath(path);
    if (!ReadProjectXml(path))
    {
        // The path was set before reading, so it is taken back; otherwise the frame would be named
        // after a project it does not hold.
        project_.SetPath(wxFileName());
        return false;
    }
    const std::vector<wxTreeItemId> items = GetApplicationItems();
    bool corrupted = false;
    // A corrupted archive does not fail the load: the user is told, and the pictures that were
    // returned are still put in place.
    const std::map<int, std::string> pictures =
        ReadProjectPictures(path.GetFullPath(), static_cast<int>(items.size()), corrupted);
    // Named, so that the user knows which file to restore.
    if (corrupted)
    {
        const wxString archive = ProjectArchivePath(path.GetFullPath());
        Output(_("The file containing the project images is corrupted") + ": '" + archive + "'", 1);
    }
    for (const auto& [position, png] : pictures)
    {
        const wxBitmap picture = PictureFromPng(png);
        // The index is not checked here: positions have to run from 1 to the count handed to
        // ReadProjectPictures.
        Application* application = ApplicationOf(*projectTree_, items[position - 1]);
        if (picture.IsOk() && application && application->GetBook())
            application->GetBook()->GetPlantPanel()->SetBackgroundBitmap(picture, true);
    }
    BeginProject();
    // Set again after BeginProject, and the modified mark is cleared after the applications and
    // pictures are in, so that filling the tree does not count as a change by the user.
    project_.SetPath(path);
    SetModified(false);
    if (!items.empty())
        SelectApplication(items.front());
    propertyPanel_->SelectPage(0);
    statusBar_->SetStatusText(project_.PathText(), STATUS_PATH);
    return true;
}

// The outcome goes to the message list in both cases; showError decides only about the box. The
// open project is not closed here, that is up to the caller.
bool QuorvelFrame::LoadProject(const wxString& path, bool showError)
{
    if (LoadProjectArchive(wxFileName(path)))
    {
        Output(wxString::Format(_("Project '%s' loaded successfully"), path), 0);
        return true;
    }
    Output(wxString::Format(_("Project '%s' loading failed"), path), 1);
    if (showError)
        wxMessageBox(_("Error loading the project"), _("Load error"), wxOK | wxICON_EXCLAMATION, this);
    return false;
}

// A trial read whose result is thrown away; LoadProject reads the file again. It costs a second
// parse, but the open project is still untouched when a file is refused.
bool QuorvelFrame::CanOpenProjectFile(const wxString& path)
{
    ProjectXml project;
    wxString warning;
    if (::ReadProjectXml(path, project, warning))
        return true;
    Output(warning, 1);
    Output(wxString::Format(_("Project '%s' loading failed"), path), 1);
    wxMessageBox(wxString::Format(_("Error loading the project '%s':\n\n%s"), path, warning), _("Load error"),
                 wxOK | wxICON_EXCLAMATION, this);
    return false;
}

void QuorvelFrame::OpenProjectFile(const wxString& path, bool rememberFolder)
{
    // A file that cannot serve is refused before the open project closes.
    if (!CanOpenProjectFile(path) || !CloseProject(false))
        return;
    if (rememberFolder)
        AppContext::Get()->GetConfig()->Write(SettingsKey::PRJPath.name, wxFileName(path).GetPath());
    // Only a project that really loaded enters the recent list.
    if (LoadProject(path, true))
        RememberRecentFile(wxFileName(path).GetAbsolutePath());
}

// Returns a SaveResult as an int. With a failure pointer the caller receives the reason and no
// error box appears; with null the box is shown here. A path without a file name makes the method
// ask for one.
int QuorvelFrame::SaveProject(const wxFileName& path, wxString* failure)
{
    ConfigManager& config = *AppContext::Get()->GetConfig();
    wxFileName target = path;
    if (!target.HasName())
    {
        const wxString chosen = ChooseFile({_("Save project"), ReadSetting(config, SettingsKey::PRJPath), wxString(),
                                            ProjectWildcard(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT});
        if (chosen.empty())
            return static_cast<int>(SaveResult::DialogCancelled);
        // The dialog asked about replacing the name as typed; a file under
        // the completed name is another one, asked about here.
        const wxString completed = ProjectPathWithExtension(chosen);
        // Any answer but Yes cancels the whole save; the file dialog is not opened a second time.
        if (completed != chosen && wxFileName::FileExists(completed)
            && wxMessageBox(wxString::Format(_("The file '%s' already exists. Do you want to replace it?"), completed),
                            _("Save project"), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, this)
                   != wxYES)
            return static_cast<int>(SaveResult::DialogCancelled);
        target = wxFileName(completed);
        // The folder is remembered before the write, so the next dialog starts there even if this
        // save fails.
        config.Write(SettingsKey::PRJPath.name, target.GetPath());
    }
    wxString reason;
    // On failure the project's path and modified mark stay as they were, so a failed "Save project
    // as..." leaves the project under its old name.
    if (!WriteProject(target, reason))
    {
        Logger::Instance().Log(wxString::Format("Saving the project '%s' failed: %s", target.GetFullPath(), reason), 1);
        // The box goes when it is answered; the Messages list keeps the reason.
        Output(wxString::Format(_("Saving the project '%s' failed: %s"), target.GetFullPath(), reason), 2);
        if (failure != nullptr)
            *failure = reason;
        else
            wxMessageBox(_("There was a problem saving the project") + "\n\n" + reason, _("Save error"),
                         wxOK | wxICON_EXCLAMATION, this);
        return static_cast<int>(SaveResult::WriteFailed);
    }
    // The path comes first, because RefreshCommandStates and the status bar both read project_.
    project_.SetPath(target);
    RememberRecentFile(target.GetAbsolutePath());
    RefreshCommandStates();
    statusBar_->SetStatusText(project_.PathText(), STATUS_PATH);
    SetModified(false);
    return static_cast<int>(SaveResult::Saved);
}

bool QuorvelFrame::NewApplicationWithLoop()
{
    Application* application = AddApplication(UniqueApplicationName(ApplicationNames(), _("New application")));
    AddLoop(application, _("New loop"));
    SelectApplication(application->GetItemId());
    SetModified(true);
    return true;
}

void QuorvelFrame::OnNewProject(wxCommandEvent&)
{
    if (!CloseProject(false))
        return;
    BeginProject();
    if (!NewApplicationWithLoop())
        CloseProject(false);
}

void QuorvelFrame::OnOpenProject(wxCommandEvent&)
{
    ConfigManager& config = *AppContext::Get()->GetConfig();
    const wxString chosen = ChooseFile({_("Open project"), ReadSetting(config, SettingsKey::PRJPath), wxString(),
                                        ProjectWildcard(), wxFD_OPEN | wxFD_FILE_MUST_EXIST});
    if (!chosen.empty())
        OpenProjectFile(chosen, true);
}

void QuorvelFrame::OnRecentProject(wxCommandEvent& event)
{
    // The first entry has wxID_FILE1 and gives 0, the third gives 2. An id below the range would
    // wrap to a huge value and fail the check that follows.
    const size_t index = static_cast<size_t>(event.GetId() - wxID_FILE1);
    if (index >= recentFiles_.GetCount())
        return;
    const wxString path = recentFiles_.GetHistoryFile(index);
    if (path.empty())
        return;
    if (wxFileName::FileExists(path))
    {
        // A recent entry does not move the folder in which the file dialogs start.
        OpenProjectFile(path, false);
        return;
    }
    wxMessageBox(_("Sorry, we could not find your file. Was it moved, renamed or deleted?\n\n") + path,
                 _("File not found"), wxOK | wxICON_EXCLAMATION, this);
    // Walks backwards, because a removal shifts the later entries down: taking out entry 1 of 0 to
    // 3 moves only those already looked at. Going on after a match also removes duplicates.
    for (size_t i = recentFiles_.GetCount(); i-- > 0;)
        if (recentFiles_.GetHistoryFile(i) == path)
            recentFiles_.RemoveFileFromHistory(i);
    SaveRecentFiles();
}

void QuorvelFrame::OnSaveProject(wxCommandEvent&)
{
    // A project never saved has a path without a name, which makes SaveProject ask for one.
    SaveProject(project_.GetPath());
}

void QuorvelFrame::OnSaveProjectAs(wxCommandEvent&)
{
    // The empty name forces the dialog even when the project already has a file.
    SaveProject(wxFileName());
}

// A chooser set in fileChooser_ answers in place of the dialog. Either way an empty string means
// cancelled, and the callers test for just that.
wxString QuorvelFrame::ChooseFile(const FileRequest& request)
{
    if (fileChooser_)
        return fileChooser_(request);
    wxFileDialog dialog(this, request.title, request.folder, request.name, request.wildcard, request.style);
    KeepWithinWorkArea(dialog);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}
