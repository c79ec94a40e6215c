// The update check: version file, offer, save path, verified download.
#include "app/ui/CheckForUpdates.h"

#include "app/ProgramVersion.h"
#include "app/VersionFile.h"
#include "app/ui/DownloadDlg.h"
#include "app/ui/HTMLDialog.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "widgets/WindowGeometry.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

namespace
{
// The boxes have no parent, as the other boxes of the Help menu.
void Inform(const wxString& message, const wxString& title)
{
    wxMessageBox(message, title, wxOK | wxICON_INFORMATION);
}

void Warn(const wxString& message, const wxString& title)
{
    wxMessageBox(message, title, wxOK | wxICON_WARNING);
}

// Runs one text download behind the modal dialog and blocks until it ends. The job writes to text
// from the worker thread; this works because the dialog's destructor joins that thread before
// Fetch returns, so the references to url and text stay valid throughout. After a failure or a
// cancel, text keeps what the caller put in it.
DownloadResult Fetch(wxWindow* parent, const std::string& url, wxString& text, const DownloadOptions& options)
{
    DownloadDlg dialog(parent);
    return dialog.Run([&url, &text, options](DownloadControl& control) {
        wxString received;
        DownloadResult result = FetchText(url, received, control, options);
        if (result.ok())
            text = received; // handed over only once the worker is done with it
        return result;
    });
}

// Whether the person wants the offered version, over its notes when there are any.
bool WantsUpdate(wxWindow* parent, const UpdateOffer& offer, const wxString& notes)
{
    const wxString version = VersionText(offer.version);
    const wxString question =
        wxString::Format(_("There is a new version available (%s)\n\nDo you want to download it now?"), version);
    // Empty notes, whether none were fetched or their download failed, lead to a plain yes/no box.
    if (notes.empty())
        return wxMessageBox(question, _("Update available"), wxYES_NO | wxICON_QUESTION) == wxYES;
    HTMLDialog dialog(parent);
    dialog.SetTitle(_("Update available"));
    wxString oneLine = question;
    // The label shows the question on one line: the blank line after "(version)" turns into a full
    // stop and a space, giving "(version). Do you want to download it now?".
    oneLine.Replace("\n\n", ". ");
    dialog.SetLabelText(oneLine);
    dialog.SetPage(notes);
    // Only wxID_YES accepts; every other way of ending the dialog declines the update.
    return dialog.ShowModal() == wxID_YES;
}

std::optional<wxString> AskSavePath(wxWindow* parent, const wxString& defaultName)
{
    wxString folder = wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Downloads);
    // The Downloads folder can be unknown or no longer exist; the dialog then starts in Documents.
    if (folder.empty() || !wxFileName::DirExists(folder))
        folder = wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Documents);
    wxFileDialog dialog(parent, _("Save update"), folder, defaultName, _("All files (*.*)|*.*"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
    KeepWithinWorkArea(dialog);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetPath();
}

void ShowDownloadOutcome(const DownloadResult& result)
{
    switch (result.status)
    {
    case DownloadStatus::Done:
        Inform(_("File downloaded successfully"), _("Download finished"));
        break;
    case DownloadStatus::ChecksumMismatch:
        Warn(_("File was downloaded, but the signature does not match") + "\n\n" +
                 _("The file was deleted."),
             _("Download failed"));
        break;
    // Statuses without a case of their own share this box, and result.detail tells them apart.
    default:
        Warn(_("Error downloading the file") + "\n\n" + result.detail, _("Download failed"));
        break;
    }
}
}

// Supplies what the overload below takes as arguments: the sources from the configuration and the
// real save dialog. The download options keep their defaults.
void CheckForUpdates(wxWindow* parent)
{
    UpdateCheckChoices choices;
    choices.chooseSavePath = AskSavePath;
    CheckForUpdates(parent, ReadUpdateSources(*AppContext::Get()->GetConfig()), choices);
}

void CheckForUpdates(wxWindow* parent, const UpdateSources& sources, const UpdateCheckChoices& choices)
{
    if (!sources.IsConfigured())
    {
        Inform(_("No update source configured"), _("Search for updates"));
        return;
    }
    wxString versionFile;
    const DownloadResult fetched = Fetch(parent, sources.versionFileUrl, versionFile, choices.options);
    if (fetched.status == DownloadStatus::Cancelled)
        return; // the person stopped it: neither "up to date" nor an error
    if (!fetched.ok())
    {
        Warn(_("Could not check for updates") + "\n\n" + fetched.detail, _("Search for updates"));
        return;
    }
    const std::optional<UpdateOffer> offer = ParseVersionFile(versionFile);
    // The comparison is on the version number, not its text. An equal number ends here just as an
    // older one does, so only a strictly greater one reaches the question.
    if (!offer || offer->version <= programVersionNumber)
    {
        Inform(wxString::Format(_("You are running the latest version\n\nVersion %s"), programVersionText),
               _("Up to date"));
        return;
    }

    // Names from the site are used only as plain file names: they must not
    // reach another folder of the site or of this computer.
    wxString notes;
    // The result is not looked at: when the notes fail or are cancelled, notes stays empty and the
    // question is asked without them.
    if (IsPlainFileName(offer->notes))
        Fetch(parent, sources.NotesUrl(offer->notes), notes, choices.options);
    if (!WantsUpdate(parent, *offer, notes))
        return;
    // Tested before the save dialog, so nobody picks a path for a file that is then refused, and
    // no transfer starts.
    if (offer->checksumKind == ChecksumKind::None)
    {
        Warn(_("The update site gives no checksum for this file, so it cannot be verified and is not downloaded."),
             _("Download refused"));
        return;
    }
    // The published installer name only prefills the save dialog, and a name that is not plain
    // leaves the suggestion empty. The address downloaded from is sources.installerUrl in either
    // case.
    const std::optional<wxString> path =
        choices.chooseSavePath(parent, IsPlainFileName(offer->installer) ? offer->installer : wxString());
    if (!path)
        return;

    DownloadDlg dialog(parent);
    const std::filesystem::path target(path->utf8_string());
    // target is declared after dialog, so it is destroyed before the dialog's destructor joins the
    // worker; the job therefore holds its own copy. offer, sources and choices outlive the dialog
    // and can be captured by reference.
    const DownloadResult downloaded = dialog.Run([&, target](DownloadControl& control) {
        return DownloadFile(sources.installerUrl, target, offer->checksum, offer->checksumKind, control,
                            choices.options);
    });
    ShowDownloadOutcome(downloaded);
}
