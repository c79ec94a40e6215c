#pragma once

#include <wx/simplebook.h>

#include <utility>
#include <vector>

class ControllerMPC;
class TrendingHost;
class TrendingPanel;
class wxFileName;
class wxXmlNode;

// The "Trending" page of an application: one trending page per loop,
// labelled "QVL%i" with the loop's number, without tabs. It writes and reads
// the project's "TrendingBook" element, writes every page's automatic log
// when it goes and reads them back after a project load. GUI thread only.
class TrendingBook : public wxSimplebook
{
public:
    TrendingBook(wxWindow* parent, TrendingHost& host, wxWindowID id = wxID_ANY,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
    // Writes the automatic logs when "SaveOnExit" is set.
    ~TrendingBook() override;

    // Appends a page, not selected, bound to the loop when one is given.
    TrendingPanel* AddLoopPage(const wxString& label, ControllerMPC* loop);
    // Nothing when no page has the label; clears the grid when the page was on view.
    void DeleteLoopPage(const wxString& label);
    // The first page whose label is exactly this text, or null.
    TrendingPanel* FindPageByLabel(const wxString& label) const;
    void RenamePage(const wxString& oldLabel, const wxString& newLabel);
    // Shows the page; its position, or -1 when it is not a page of this book.
    int SelectPage(wxWindow* page);
    TrendingPanel* GetTrendingPage(std::size_t position) const;
    TrendingPanel* GetPageOnView() const;

    // The property panel's "Trending" grid, for the page on view.
    void ShowPageProperties();
    // False when no page is on view or the name is none of the page's.
    bool SetPageProperty(const wxString& name, const wxVariant& value);
    // Every value is accepted: the grid's own limits apply.
    bool ValidatePageProperty(const wxString& name, const wxVariant& value) const;
    // A signal's range changed: clamps the first trace on the tag of the
    // page with that label; false when there is no such page or trace.
    bool ClampPlotRange(const wxString& label, const wxString& tag, double lo, double hi);

    // The "TrendingBook" element under the application's element.
    void SaveXml(wxXmlNode* parent) const;
    // Rebuilds every page from the element, then reads the automatic logs
    // when "LoadOnStartup" is set. The pages are unbound until the loader
    // binds them to their loops.
    void LoadXml(const wxXmlNode* element);

    // The automatic logs in the "DataLog" folder (trending/AutoLogNames.h);
    // none while the project has no name (no file yet).
    void WriteAutoLogs();
    void ImportAutoLogs();
    // The application goes for good: its pages' logs are deleted, and the
    // book writes none when it goes.
    void DiscardAutoLogs();

private:
    void OnPageChanged(wxBookCtrlEvent& event);
    void ClearGrid();
    // The pages whose automatic log exists in `folder`, with the log's path.
    std::vector<std::pair<TrendingPanel*, wxString>> ExistingAutoLogs(const wxFileName& folder) const;

    TrendingHost& host_;
    bool logsDiscarded_ = false;
};
