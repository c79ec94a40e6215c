// The signal tree panel's CSV export and import and its server description.
#include "connectivity/ui/OPCPanel.h"

#include "connectivity/ServerInfo.h"
#include "connectivity/SignalTree.h"
#include "connectivity/ui/TreeModel.h"
#include "core/AppContext.h"
#include "core/AtomicFile.h"
#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"
#include "core/SignalTreeCsv.h"
#include "widgets/WindowGeometry.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

namespace {

const char* const CsvWildcard = "CSV file (*.csv)|*.csv|All files (*.*)|*.*";

} // namespace

wxString OPCPanel::ChooseCsvFile(bool save, const wxString& folder)
{
    wxFileDialog dialog(this, save ? _("Export data to CSV") : _("Import data from CSV"), folder, wxEmptyString,
                        wxGetTranslation(CsvWildcard),
                        save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    KeepWithinWorkArea(dialog);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

void OPCPanel::ExportCsv()
{
    wxConfigBase& config = *AppContext::Get()->GetConfig();
    const wxString path = ChooseCsvFile(true, ReadSetting(config, SettingsKey::CSVPath));
    if (path.empty())
        return;
    const wxChar separator = CsvSeparatorChar(ReadSetting(config, SettingsKey::CSVSeparator));
    std::error_code error;
    if (!ExportSignalTreeCsv(*tree_, path, ReadSetting(config, SettingsKey::UseBOM), separator, &error))
        wxMessageBox(_("There was a problem exporting data") + "\n\n" + WriteFailureText(path, error),
                     _("Export error"), wxOK | wxICON_WARNING, this);
    config.Write(SettingsKey::CSVPath.name, wxFileName(path).GetPath());
}

void OPCPanel::ImportCsv()
{
    if (wxMessageBox(_("This operation will erase all data, are you sure?"), _("Data loss warning"),
                     wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return;
    wxConfigBase& config = *AppContext::Get()->GetConfig();
    const wxString path = ChooseCsvFile(false, ReadSetting(config, SettingsKey::CSVPath));
    if (path.empty())
        return;
    // The groups go with their workers; while connected the new (or, after a
    // failure, the old) groups get workers again, so the panel stays
    // connected and says "Connecting" until those workers are.
    // The store lets go of the old tags before the tree can replace them.
    for (const auto& group : tree_->GetRoot()->GetChildren()) {
        DisconnectGroup(TreeModel::ItemOf(group.get()));
        io_->ForgetReadings(group.get());
    }
    SelectItem(wxDataViewItem());
    contextItem_ = wxDataViewItem();
    // The tree changes only once the whole file was read.
    const bool imported =
        ImportSignalTreeCsv(*tree_, path, CsvSeparatorChar(ReadSetting(config, SettingsKey::CSVSeparator)));
    if (IsConnected()) {
        for (const auto& group : tree_->GetRoot()->GetChildren())
            ConnectGroup(TreeModel::ItemOf(group.get()));
        ShowConnectionState();
    }
    config.Write(SettingsKey::CSVPath.name, wxFileName(path).GetPath());
    if (!imported) {
        wxMessageBox(_("There was a problem importing data") + "\n\n" +
                         _("The file could not be read as a signal tree; the tree was left as it was."),
                     _("Import error"), wxOK | wxICON_WARNING, this);
        return;
    }
    PostModified();
}

void OPCPanel::ShowServerInfo()
{
    if (infoBusy_.exchange(true))
        return; // one description at a time
    if (infoThread_.joinable())
        infoThread_.join(); // finished: it cleared the busy mark last
    std::weak_ptr<int> alive = alive_;
    infoThread_ = std::thread([this, alive, server = GetServerData()] {
        ServerInfoMessage message = DescribeServer(server);
        wxTheApp->CallAfter([this, alive, message] {
            // Tested on the GUI thread, the only one that destroys the panel.
            if (alive.lock())
                ShowInfoMessage(message);
        });
        infoBusy_ = false;
    });
}

void OPCPanel::ShowInfoMessage(const ServerInfoMessage& message)
{
    wxMessageBox(message.text, message.title, wxOK | wxCENTRE, this);
}
