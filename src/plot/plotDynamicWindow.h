#pragma once

#include "plot/plotBaseWindow.h"
#include "plot/plotDynamicTrace.h"
#include "plot/plotTraceCsv.h"
#include "plot/plotTrendGeometry.h"

#include <wx/font.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

class wxMenu;

// The real-time trend: named traces fed one sample at a time, each kept in a
// ring buffer of the window's capacity and drawn right-aligned (the newest
// sample of every trace at the right end), each scaled into the plot height
// by its own minimum and maximum. Paused ("historical"), the picture stands
// still, samples queue per trace and clicks place two measuring cursors.
class plotDynamicWindow : public plotBaseWindow
{
public:
    static constexpr std::uint64_t minimumCapacity = 1000;
    static constexpr std::uint64_t maximumCapacity = 256000;
    static constexpr std::uint64_t defaultCapacity = 64000;

    // Which optional groups the context menu offers.
    enum MenuFlags
    {
        menuTitle = 1,   // a title area is always reserved; the title entries on the title
        menuTraces = 2,  // the trace entries on a legend entry, "Add trace..." elsewhere
        menuColours = 4, // background and foreground colour
        menuClear = 8,
        menuPause = 16
    };

    // The capacity is limited to minimumCapacity..maximumCapacity samples per trace.
    plotDynamicWindow(wxWindow* parent, wxWindowID id = wxID_ANY, std::uint64_t capacity = defaultCapacity,
                      bool valueAxisLeft = true, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, long style = 0);
    ~plotDynamicWindow() override;

    // Appends a trace whose buffer has the window's capacity; an invalid colour
    // takes the next palette colour; a trace added while paused starts paused.
    // Does not refresh.
    DynamicTrace* AddTrace(const wxString& name, const wxString& tag, const wxColour& colour, bool visible,
                           double minimum, double maximum, const wxString& units, const wxString& source);
    // Null when i is not below the count.
    DynamicTrace* GetTrace(std::size_t i) const;
    std::size_t GetTraceCount() const { return traces_.size(); }
    // Nothing happens for an index out of range or a trace not in the list.
    void RemoveTrace(std::size_t i);
    void RemoveTrace(DynamicTrace* trace);
    // Also starts the palette over.
    void RemoveAllTraces();

    // Neither sends an event. Resuming appends the queued samples, clears both
    // cursors and refreshes.
    void PauseAll();
    void ResumeAll();
    // Resumes or pauses, then sends PlotPauseEventType.
    void TogglePause();
    bool IsPaused() const { return paused_; }

    void SetMenuFlags(int flags) { menuFlags_ = flags; }
    int GetMenuFlags() const { return menuFlags_; }
    void ShowLegend(bool show) { legendShown_ = show; }
    bool IsLegendShown() const { return legendShown_; }
    std::uint64_t GetCapacity() const { return capacity_; }

    // -1: the value axis shows 0..1 in the foreground colour and no name;
    // otherwise that trace's colour, range and units. Refreshes.
    void SetValueAxisTrace(int i);
    int GetValueAxisTrace() const { return valueAxisTrace_; }

    // Cursor positions on the time axis; NaN when not set.
    double GetCursorA() const { return cursorA_; }
    double GetCursorB() const { return cursorB_; }

    // While live: the time axis spans the capacity, the value axis's data range
    // the extremes of the visible traces that hold samples; then refreshes.
    // Does nothing while paused.
    void Fit() override;
    // 0 the time axis, any other index the value axis.
    plotAxis* GetAxis(unsigned char index) override;
    void Render(wxDC& dc) override;

    // For every visible trace in list order, the value and time of the sample
    // drawn at the whole position nearest to `position`; NaN where it has none.
    void GetValuesAt(double position, std::vector<double>& values, std::vector<double>& times) const;
    // The part of the time axis on view.
    plotVisiblePositions GetVisiblePositions() const;
    // How many positions hold samples: the sample count of the longest trace
    // (samples queued while paused are not drawn yet and do not count).
    std::uint64_t GetRecordedCount() const;

    // Trace files. A live window is paused while the file is written or the
    // traces are filled, so no sample moves meanwhile.
    // All traces (traceIndex < 0) or the one; false when there is nothing to
    // write or the file could not be written (the system's reason then in
    // `error` when one is passed).
    bool ExportCsv(const wxString& path, int traceIndex, wxChar separator, bool withBom,
                   std::error_code* error = nullptr);
    // The bytes ExportCsv writes, for a caller that writes them elsewhere
    // (off the GUI thread); none when there is nothing to write.
    std::optional<std::string> ExportCsvBytes(int traceIndex, wxChar separator, bool withBom);
    // A plotImportResult. The file is read completely before any trace
    // changes; a file that cannot be used leaves the traces as they were.
    // Without append the traces' samples are replaced. With append each
    // sample stands at its own time among those a trace holds, and one whose
    // time the trace holds already is not added again. A trace that gets no
    // column gets a gap for every line of the file. What the traces took goes
    // to `tally` when one is passed.
    int ImportCsv(const wxString& path, wxChar separator, bool append, plotImportTally* tally = nullptr);
    // Fills the traces from a file already read, as ImportCsv does, from the
    // columns that name a trace (plotMatchColumns); the others are left out
    // without a question.
    plotImportTally ImportTable(const plotTraceTable& table, bool append);
    // No reader exists for these formats: 1 for an empty path, otherwise 2;
    // the traces stay as they were.
    int ImportJson(const wxString& path, bool append);
    int ImportXml(const wxString& path, bool append);

    // Sends PlotChangedEventType through the window's own handler, so that it
    // travels to the parents.
    void NotifyChanged();
    // A swatch of the colour outlined in black.
    static wxBitmap MakeColourBitmap(const wxColour& colour, int width, int height);
    // Asks for a file and saves the picture there as SVG or as an image.
    void SaveImageDialog();

    // Where the last render drew the title; empty without a title area.
    const wxRect& GetTitleBox() const { return titleBox_; }
    // The trace whose legend entry the context menu was last opened on.
    DynamicTrace* GetMenuTrace() const { return menuTrace_; }

protected:
    // The context menu for a click at a point, or null when it would hold no
    // entry. Remembers the trace under the click.
    std::unique_ptr<wxMenu> BuildContextMenu(const wxPoint& at);
    // Pops the menu up; its commands come back to this window.
    virtual void PresentMenu(wxMenu& menu, const wxPoint& at);
    // The colour picked in the colour dialog, preset with `current`; none when cancelled.
    virtual std::optional<wxColour> ChooseColour(const wxColour& current);
    // The file chosen in the save dialog of "Save image..."; empty when cancelled.
    virtual wxString ChooseImageFile();

private:
    // Drawing.
    int LayOutPlotArea(wxDC& dc);
    void DrawLegend(wxDC& dc, int surfaceHeight);
    void DrawTraces(wxDC& dc, const plotVisiblePositions& visible);
    void DrawReadouts(wxDC& dc, const plotVisiblePositions& visible);
    wxRect DrawCursor(wxDC& dc, int x, std::optional<int> otherX, const wxString& lines, const wxString& header,
                      const wxRect& avoid);
    // The time of the samples at a time-axis position, for the axis labels.
    double TimeAtPosition(double position) const;
    // For every column of a trace file the trace it names, -1 for none.
    std::vector<int> MatchColumns(const plotTraceTable& table) const;

    // Mouse.
    void BindMouse();
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnMiddleDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);

    // Context menu.
    void BindMenu();
    void OnChangeTitle(wxCommandEvent& event);
    void OnChangeTitleFont(wxCommandEvent& event);
    void OnChangeTitleColour(wxCommandEvent& event);
    void OnChangeName(wxCommandEvent& event);
    void OnChangeTraceColour(wxCommandEvent& event);
    void OnToggleVisible(wxCommandEvent& event);
    void OnDeleteTrace(wxCommandEvent& event);
    void OnBackgroundColour(wxCommandEvent& event);
    void OnForegroundColour(wxCommandEvent& event);
    void OnAddTrace(wxCommandEvent& event);
    void OnClear(wxCommandEvent& event);
    void OnTogglePause(wxCommandEvent& event);
    void OnSaveImage(wxCommandEvent& event);
    bool HasTrace(const DynamicTrace* trace) const;

    bool paused_ = false;
    bool legendShown_ = true;
    int menuFlags_ = 0;
    int valueAxisTrace_ = -1;
    std::uint64_t capacity_;
    wxRect titleBox_;
    wxFont legendFont_;
    double cursorA_;
    double cursorB_;
    DynamicTrace* menuTrace_ = nullptr;
    std::vector<std::unique_ptr<DynamicTrace>> traces_;
    // Reused by every render, so drawing allocates nothing once warm.
    plotPolylines curve_;
    std::vector<wxRect> spans_;
};
