// A trending page's trace files: export, import and saving from the list.
#include "trending/ui/TrendingPanel.h"

#include "core/AppContext.h"
#include "core/AtomicFile.h"
#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"
#include "plot/plotDynamicWindow.h"
#include "plot/plotTraceCsv.h"
#include "trending/TraceNames.h"
#include "trending/ui/TraceDialogs.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>

namespace {

// Writes a page's traces to CSV files or bytes and reads such files back into the trend window,
// taking the separator, and for writing the byte order mark, from the settings at each call. The
// commands with a dialog ask for a path first, and an empty path ends them without a message. They
// then do the file work through the window, and store the chosen folder only when that succeeded.
// Export and import share one remembered folder, while saving from the list's menu keeps its own.
// A trace number is a list row, and -1 stands for all traces.
ConfigManager& Settings()
{
    return *AppContext::Get()->GetConfig();
}

// The volume flag keeps the drive: "C:\data\run.csv" gives "C:\data", where the path alone would
// be "\data". The folder comes without a closing separator.
wxString FolderOf(const wxString& path)
{
    return wxFileName(path).GetPath(wxPATH_GET_VOLUME);
}

} // namespace

// The setting is clamped to its three choices when read.
wxChar TrendingPanel::GetCsvSeparator()
{
    switch (ReadSetting(Settings(), SettingsKey::CSVSeparator)) {
    case 0:
        return ',';
    case 2:
        return '\t';
    // Choice 1 ends up here.
    default:
        return ';';
    }
}

bool TrendingPanel::SaveTraceCsv(const wxString& path, int trace, std::error_code* error)
{
    return trend_->ExportCsv(path, trace, GetCsvSeparator(), ReadSetting(Settings(), SettingsKey::UseBOM), error);
}

// Passes the same separator and byte order mark as SaveTraceCsv. The two argument lists have to
// stay alike, or the bytes would no longer equal the file.
std::optional<std::string> TrendingPanel::TraceCsvBytes(int trace)
{
    return trend_->ExportCsvBytes(trace, GetCsvSeparator(), ReadSetting(Settings(), SettingsKey::UseBOM));
}

// The separator handed over is the one set now, which can differ from the one in force when the
// file was written.
int TrendingPanel::LoadTraceCsv(const wxString& path, bool append)
{
    return trend_->ImportCsv(path, GetCsvSeparator(), append);
}

void TrendingPanel::LoadTraceTable(const plotTraceTable& table)
{
    trend_->ImportTable(table, false);
}

// A tag's place in the result is also its row in the list and its trace number.
std::vector<wxString> TrendingPanel::GetTraceTags() const
{
    std::vector<wxString> tags;
    for (std::size_t i = 0; i < trend_->GetTraceCount(); ++i)
        tags.push_back(trend_->GetTrace(i)->tag);
    return tags;
}

void TrendingPanel::ExportCsv()
{
    const wxString path = dialogs_->ChooseSaveFile(this, _("Export data to CSV"),
                                                   ReadSetting(Settings(), SettingsKey::CSVPath), wxString(),
                                                   _("CSV file (*.csv)|*.csv|All files (*.*)|*.*"));
    if (path.empty())
        return;
    std::error_code error;
    // The folder is stored after a successful write only, so a path that failed does not become
    // the next proposal.
    if (SaveTraceCsv(path, -1, &error))
        Settings().Write(SettingsKey::CSVPath.name, FolderOf(path));
    else
        wxMessageBox(_("There was a problem exporting data") + "\n\n" + WriteFailureText(path, error), _("Export error"),
                     wxOK | wxICON_EXCLAMATION, this);
}

void TrendingPanel::ImportData()
{
    bool append = true;
    const wxString path = dialogs_->ChooseImportFile(this, ReadSetting(Settings(), SettingsKey::CSVPath), append);
    if (path.empty())
        return;
    // Lower case makes "RUN.CSV" count as a CSV file in the tests below.
    const wxString extension = wxFileName(path).GetExt().Lower();
    // The dialog offers JSON and XML files, but no reader for them exists:
    // the traces stay as they are, and the box says the format is the cause,
    // not the file.
    if (extension == "json" || extension == "xml") {
        wxMessageBox(wxString::Format(_("%s files cannot be imported."), extension.Upper()) + "\n\n"
                         + wxString::Format(_("'%s' was not read. Trace data can be imported from CSV files only, "
                                              "as \"Export CSV file\" writes them."),
                                            path),
                     _("Import error"), wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    // Starts as a failure, so a file with another extension, such as "run.txt", is not read and
    // still ends in the error box, with number 1.
    int result = 1;
    plotImportTally tally;
    if (extension == "csv")
        result = trend_->ImportCsv(path, GetCsvSeparator(), append, &tally);
    // The number alone does not tell the user which file failed or why.
    if (result != 0)
        wxMessageBox(wxString::Format(_("Error %i while importing data"), result) + "\n\n"
                         + wxString::Format(_("'%s': %s."), path, plotImportReason(result)),
                     _("Import error"), wxOK | wxICON_EXCLAMATION, this);
    else {
        Settings().Write(SettingsKey::CSVPath.name, FolderOf(path));
        wxMessageBox(plotImportSummary(tally, path), _("Import data"), wxOK | wxICON_INFORMATION, this);
    }
}

// Common end of the two save commands of the list's menu. They differ in the trace number, the
// dialog's title and the proposed file name.
void TrendingPanel::SaveTraces(int trace, const wxString& title, const wxString& name)
{
    const wxString path = dialogs_->ChooseSaveFile(this, title, ReadSetting(Settings(), SettingsKey::TracePath), name,
                                                   _("Comma-separated values") + " (*.csv)|*.csv");
    if (path.empty())
        return;
    std::error_code error;
    if (SaveTraceCsv(path, trace, &error))
        Settings().Write(SettingsKey::TracePath.name, FolderOf(path));
    else
        wxMessageBox(_("Saving failed") + "\n\n" + WriteFailureText(path, error), _("Save error"),
                     wxOK | wxICON_EXCLAMATION, this);
}

void TrendingPanel::OnSaveTag(wxCommandEvent&)
{
    // The menu may have been opened on no row, which leaves the item invalid. Row -1 then yields
    // no trace and the command does nothing.
    const int row = contextItem_.IsOk() ? list_->ItemToRow(contextItem_) : -1;
    const DynamicTrace* trace = row >= 0 ? trend_->GetTrace(std::size_t(row)) : nullptr;
    if (trace != nullptr)
        SaveTraces(row, _("Save data to file"), TraceFileName(trace->source));
}

void TrendingPanel::OnSaveAllTags(wxCommandEvent&)
{
    SaveTraces(-1, _("Save all data to file"), _("Combined.csv"));
}
