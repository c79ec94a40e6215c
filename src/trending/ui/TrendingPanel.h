#pragma once

#include "trending/RangeClamp.h"
#include "trending/TrendPacer.h"
#include "trending/ui/TrendingPropertyGrid.h"

#include <wx/dataview.h>
#include <wx/panel.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

class ControllerMPC;
class TraceDialogs;
class TrendingHost;
class plotDynamicWindow;
struct plotTraceTable;
class wxStaticText;
class wxMenu;
class wxToolBar;
class wxXmlNode;

// One page of the trending book, normally the live trends of one loop: a
// toolbar, the trend window and the list of its traces with their live
// values. Row i of the list always belongs to trace i of the window.
//
// A page finds its loop by its label ("QVL%i") through the host on every
// sampling pass and keeps no pointer to it; a page read from a project file
// samples nothing until the loader binds it (SetController). Its pacing
// thread queues the sampling pass to the GUI thread and is stopped and
// joined in the destructor, before the window goes; a pass still queued
// then is discarded with the window's pending calls.
class TrendingPanel : public wxPanel
{
public:
    // The trace list's columns.
    enum Column : unsigned
    {
        columnShow,
        columnColour,
        columnName,
        columnTag,
        columnValue,
        columnMinimum,
        columnMaximum,
        columnUnits,
        columnDescription,
        columnCount
    };
    // Toolbar tool ids.
    enum Tool : int
    {
        toolImport,
        toolExport,
        toolResetView,
        toolViewAll,
        toolZoomIn,
        toolZoomOut,
        toolFirst,
        toolOlder,
        toolNewer,
        toolLast,
        toolLive,
        toolHistorical
    };
    // Samples on view after "Reset view", and at least on view after "View all".
    static constexpr std::uint64_t resetViewSamples = 250;

    // With a controller the page is bound to the loop its label names and
    // shows the three default traces with that loop's ranges.
    TrendingPanel(wxWindow* parent, TrendingHost& host, const wxString& label, wxWindowID id = wxID_ANY,
                  ControllerMPC* controller = nullptr, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~TrendingPanel() override;

    // The label in the book, and with it the loop the page samples.
    const wxString& GetPageLabel() const { return label_; }
    void SetPageLabel(const wxString& label) { label_ = label; }
    // Non-null binds the page to the loop its label names; null unbinds it.
    void SetController(ControllerMPC* controller) { bound_ = controller != nullptr; }
    bool IsBound() const { return bound_; }
    // True after a pass found no loop of the page's label.
    bool IsLoopGone() const { return loopGone_; }

    // Appends a row and a trace on the tag, with the store's range of the
    // tag for the page's loop when it has one, else 0..100.
    void AddSeries(bool visible, const wxColour& colour, const wxString& name, const wxString& tag);
    // Appends a row and a trace with exactly these values; an invalid colour
    // takes the window's next palette colour.
    void AddSeriesRow(bool visible, const wxColour& colour, const wxString& name, const wxString& source,
                      double minimum, double maximum);
    // Pulls the range of the first row on the tag inside lo..hi (see
    // trending/RangeClamp.h); false when no row has the tag.
    bool ClampPlotRange(const wxString& tag, double lo, double hi);
    // One sampling pass; GUI thread.
    void UpdateSamples();
    // Sends ModifiedEventType through the page's own handler.
    void NotifyModified();
    void SelectRow(int row);

    // Milliseconds, always within the limits of trending/RefreshPeriod.h.
    int GetRefreshPeriod() const { return pacer_->GetPeriod(); }
    void SetRefreshPeriod(int milliseconds) { pacer_->SetPeriod(milliseconds); }

    // The property panel's "Trending" grid.
    TrendingPageLooks GetLooks() const;
    void ShowProperties();
    bool ApplyProperty(const wxString& name, const wxVariant& value);

    // The "Trending" element under "Trendings", and reading it back.
    void SaveXml(wxXmlNode* trendings) const;
    void LoadXml(const wxXmlNode* trending);

    // Trace files: all traces (index -1) or one, with the separator and BOM
    // of the settings; the import's result is 0 on success. A failed save
    // gives the system's reason in `error` when one is passed.
    bool SaveTraceCsv(const wxString& path, int trace, std::error_code* error = nullptr);
    // The bytes SaveTraceCsv writes; none when there is nothing to write.
    std::optional<std::string> TraceCsvBytes(int trace);
    int LoadTraceCsv(const wxString& path, bool append);
    // Replaces the traces' samples with those of a trace file already read,
    // column by column as it names them; columns that name no trace are left
    // out without a question.
    void LoadTraceTable(const plotTraceTable& table);
    // The list's context menu on a row, or on no row (an invalid item); its
    // commands go to the page.
    std::unique_ptr<wxMenu> BuildContextMenu(const wxDataViewItem& item) const;
    // Carries out one of that menu's commands on the row, as choosing it does.
    void ChooseContextCommand(const wxDataViewItem& item, int id);
    // The separator "CSVSeparator" selects: ',', ';' or a tab.
    static wxChar GetCsvSeparator();
    // The tags of the traces in list order.
    std::vector<wxString> GetTraceTags() const;
    void ExportCsv();
    void ImportData();

    plotDynamicWindow* GetTrendWindow() const { return trend_; }
    wxDataViewListCtrl* GetTraceList() const { return list_; }
    wxToolBar* GetTools() const { return tools_; }
    wxColour GetRowColour(unsigned row) const;
    // Replaces the desktop dialogs (tests script them).
    void SetDialogs(std::unique_ptr<TraceDialogs> dialogs);

    // A swatch of 12 x 12 device-independent pixels, outlined in black, and
    // the colour read back from its middle.
    static wxBitmap MakeSwatch(const wxWindow& window, const wxColour& colour);
    static wxColour SwatchColour(const wxWindow& window, const wxBitmap& swatch);

private:
    // Construction.
    void CreateTools();
    void CreateTrend();
    void CreateList();
    void BindHandlers();
    void ShowLoopGone(bool gone);
    int LoopNumber() const;
    // The store's range of the tag for the page's loop, else 0..100.
    TraceRange StoreRangeOf(const wxString& tag) const;
    void SetCell(const wxVariant& value, unsigned row, unsigned column);
    void SetTextCell(const wxString& text, unsigned row, unsigned column);

    // Toolbar.
    void OnTool(wxCommandEvent& event);
    void TogglePauseTools(wxCommandEvent& event);
    void SetLiveTools(bool live);
    void ZoomTime(bool in);
    void ViewAllRecorded();
    void GoToFirstRecorded();

    // Trace list editing.
    void OnValueChange(wxDataViewEvent& event);
    void OnTagChange(unsigned row);
    void OnItemActivated(wxDataViewEvent& event);
    void OnContextMenu(wxDataViewEvent& event);
    void OnSelectionChanged(wxDataViewEvent& event);
    void OnNewTag(wxCommandEvent& event);
    void OnDeleteTag(wxCommandEvent& event);
    void OnSaveTag(wxCommandEvent& event);
    void OnSaveAllTags(wxCommandEvent& event);
    void SaveTraces(int trace, const wxString& title, const wxString& name);

    TrendingHost& host_;
    wxString label_;
    bool bound_ = false;
    bool loopGone_ = false;
    int nextTagNumber_ = 1;
    wxToolBar* tools_ = nullptr;
    wxStaticText* goneNotice_ = nullptr;
    plotDynamicWindow* trend_ = nullptr;
    wxDataViewListCtrl* list_ = nullptr;
    wxDataViewItem contextItem_;
    std::unique_ptr<TraceDialogs> dialogs_;
    // Last: started once the page is complete, stopped first.
    std::unique_ptr<TrendPacer> pacer_;
};
