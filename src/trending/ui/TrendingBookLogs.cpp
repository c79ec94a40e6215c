// The trending book's automatic logs: every page's traces written when the
// book goes and read back after a project load.
#include "trending/ui/TrendingBook.h"

#include "core/AppContext.h"
#include "core/AtomicFile.h"
#include "core/FolderRegistry.h"
#include "core/MessageList.h"
#include "plot/plotTraceCsv.h"
#include "trending/AutoLogNames.h"
#include "trending/AutoLogWriter.h"
#include "trending/TrendingHost.h"
#include "trending/ui/TrendingPanel.h"

#include <wx/filename.h>

#include <optional>

namespace {

void Output(const wxString& text, int level)
{
    AddOutputLine(AppContext::Get()->GetMessageList(), text, level);
}

// The "DataLog" folder when it exists.
std::optional<wxFileName> DataLogFolder(wxString& fullPath)
{
    const wxFileName folder = AppContext::Get()->GetFolders()->Find("DataLog");
    fullPath = folder.GetFullPath();
    if (!folder.IsOk() || !folder.DirExists())
        return std::nullopt;
    return folder;
}

} // namespace

void TrendingBook::WriteAutoLogs()
{
    // A project that has no file yet keeps no logs: nothing could read them
    // back, and they would carry no project's name.
    if (host_.GetProjectName().empty())
        return;
    wxString folderPath;
    const auto folder = DataLogFolder(folderPath);
    if (!folder) {
        Output(wxString::Format(_("Cannot write trace data to %s"), folderPath), 1);
        return;
    }
    Output(wxString::Format(_("Saving trace data to '%s'"), folderPath), 0);
    const wxString project = host_.GetProjectName();
    const wxString application = host_.GetApplicationName();
    std::size_t pages = 0;
    AutoLogWriter writer;
    for (std::size_t i = 0; i < GetPageCount(); ++i) {
        TrendingPanel* page = GetTrendingPage(i);
        if (page == nullptr)
            continue;
        ++pages;
        const wxString name = AutoLogFileName(project, application, page->GetPageLabel());
        // A page without a label has no log of its own; it counts as not written.
        if (name.empty())
            continue;
        wxFileName file(*folder);
        file.SetFullName(name);
        if (auto bytes = page->TraceCsvBytes(-1))
            writer.Write(std::string(file.GetFullPath().fn_str()), std::move(*bytes));
    }
    // The book waits here, while it closes, for every log to be on the disk.
    const std::size_t written = writer.Finish();
    for (const AutoLogWriter::FailedLog& failed : writer.Failures())
        Output(WriteFailureText(wxString(failed.path.native()), failed.error), 1);
    if (written < pages)
        Output(wxString::Format(_("Error writing %i (out of %i) traces"), int(pages - written), int(pages)), 1);
}

void TrendingBook::ImportAutoLogs()
{
    if (host_.GetProjectName().empty())
        return;
    wxString folderPath;
    const auto folder = DataLogFolder(folderPath);
    if (!folder)
        return;
    // Each page looks for its own log only: another project's or
    // application's logs have other names and are never read.
    const std::vector<std::pair<TrendingPanel*, wxString>> found = ExistingAutoLogs(*folder);
    if (found.empty())
        return;
    Output(wxString::Format(_("Found %zu saved traces in %s"), found.size(), folderPath), 0);
    std::size_t imported = 0;
    for (const auto& [page, path] : found) {
        // Each column goes to the trace it names, so a log written before
        // the list was edited gives the traces that are still there their
        // history.
        const plotTraceTable table = plotReadTraceCsv(path, char(page->GetCsvSeparator()));
        // A log that cannot be read says why, not that its traces differ.
        if (table.result != plotImportDone) {
            Output(wxString::Format(_("Skipped '%s': %s"), path, plotImportReason(table.result)), 1);
            continue;
        }
        if (!AutoLogNamesAnyTrace(table.columns, page->GetTraceTags())) {
            Output(wxString::Format(_("Skipped '%s': its traces are not those of page %s"), path,
                                    page->GetPageLabel()),
                   1);
            continue;
        }
        page->LoadTraceTable(table);
        ++imported;
    }
    if (imported < found.size())
        Output(wxString::Format(_("Imported %zu/%zu saved traces"), imported, found.size()), 1);
    else
        Output(_("All saved traces were imported successfully"), 0);
}

void TrendingBook::DiscardAutoLogs()
{
    logsDiscarded_ = true;
    if (host_.GetProjectName().empty())
        return;
    wxString folderPath;
    if (const auto folder = DataLogFolder(folderPath))
        for (const auto& [page, path] : ExistingAutoLogs(*folder))
            wxRemoveFile(path);
}

std::vector<std::pair<TrendingPanel*, wxString>> TrendingBook::ExistingAutoLogs(const wxFileName& folder) const
{
    const wxString project = host_.GetProjectName();
    const wxString application = host_.GetApplicationName();
    std::vector<std::pair<TrendingPanel*, wxString>> found;
    for (std::size_t i = 0; i < GetPageCount(); ++i) {
        TrendingPanel* page = GetTrendingPage(i);
        const wxString name = page ? AutoLogFileName(project, application, page->GetPageLabel()) : wxString();
        if (name.empty())
            continue;
        wxFileName file(folder);
        file.SetFullName(name);
        if (file.FileExists())
            found.emplace_back(page, file.GetFullPath());
    }
    return found;
}
