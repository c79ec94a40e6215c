#pragma once

#include <wx/event.h>

#include <cstddef>
#include <optional>

class LoopPropertyHost;
class Simulator;
class PropertyPanel;
class wxPropertyGrid;
class wxPropertyGridEvent;

// The property panel's actions: "Deploy", "Reset" and "Hold" of the loop
// page, "Apply" and "Reset" of the simulator page, and the grids' changed and
// changing events (dependent rows kept in step, trending changes applied at
// once, a loop number that another loop has refused).
//
// It binds the panel's buttons and grid events itself and reaches the main
// frame only through its host. The frame creates it once, after the panel,
// and keeps it as long as the panel. GUI thread only; the loop and the
// simulator take the requests over on their own threads.
class LoopPropertyActions : public wxEvtHandler
{
public:
    LoopPropertyActions(PropertyPanel& panel, LoopPropertyHost& host);
    ~LoopPropertyActions() override;
    LoopPropertyActions(const LoopPropertyActions&) = delete;
    LoopPropertyActions& operator=(const LoopPropertyActions&) = delete;

    void ApplyLoopProperties(wxCommandEvent& event);
    void OnResetLoop(wxCommandEvent& event);
    void OnHoldLoop(wxCommandEvent& event);
    void OnResetSimLoop(wxCommandEvent& event);
    void OnPropertyGridChanged(wxPropertyGridEvent& event);
    void OnPropertyGridChanging(wxPropertyGridEvent& event);

    // Whether that row of the grid carries its modified mark; a row the grid
    // does not have is a programming error (asserted) and counts as unchanged.
    static bool PropertyHasChanged(const wxPropertyGrid* grid, const wxString& name);

private:
    void Deploy();
    void ApplySimulator();
    void RebuildLearningModels(wxPropertyGrid* grid);
    // The index in `simulator` of the selected loop's simulated loop, found
    // by its number; none without a selected loop or such a simulated loop.
    std::optional<std::size_t> SelectedSimIndex(const Simulator& simulator);

    PropertyPanel& panel_;
    LoopPropertyHost& host_;
};
