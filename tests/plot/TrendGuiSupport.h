#pragma once

#include "ScriptedDialogs.h"

// Helpers of the trend window tests: a trend window in a shown frame whose
// context menu is recorded instead of popped up, and modal dialogs answered
// by the test instead of a person.

#include "PlotGuiSupport.h"

#include "plot/plotDynamicWindow.h"

#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <deque>
#include <functional>

// A trend window whose context menu is recorded: its labels in order
// (separators as "-"), and the command the test chose to run from it. The
// desktop's own colour and file choosers cannot be filled in by a program:
// the test says what the person picked in them.
class RecordingTrendWindow : public plotDynamicWindow
{
public:
    using plotDynamicWindow::plotDynamicWindow;

    std::vector<wxString> labels;
    int menusShown = 0;
    // Run this entry's command as if it had been chosen; empty: none.
    wxString choose;
    // What the choosers answer, in order; an empty list cancels.
    std::deque<wxColour> pickedColours;
    std::vector<wxColour> presetColours;
    std::deque<wxString> pickedFiles;

protected:
    std::optional<wxColour> ChooseColour(const wxColour& current) override
    {
        presetColours.push_back(current);
        if (pickedColours.empty())
            return std::nullopt;
        const wxColour picked = pickedColours.front();
        pickedColours.pop_front();
        return picked;
    }
    wxString ChooseImageFile() override
    {
        if (pickedFiles.empty())
            return wxString();
        const wxString picked = pickedFiles.front();
        pickedFiles.pop_front();
        return picked;
    }

    void PresentMenu(wxMenu& menu, const wxPoint&) override
    {
        ++menusShown;
        labels.clear();
        int chosen = wxID_NONE;
        for (const wxMenuItem* item : menu.GetMenuItems()) {
            labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
            if (!choose.empty() && item->GetItemLabelText() == choose)
                chosen = item->GetId();
        }
        if (chosen != wxID_NONE) {
            wxCommandEvent command(wxEVT_MENU, chosen);
            command.SetEventObject(this);
            GetEventHandler()->ProcessEvent(command);
        }
    }
};

// A recording trend window of the given capacity in a shown frame.
class ShownTrend : public ShownPlotWindow<RecordingTrendWindow>
{
public:
    explicit ShownTrend(std::uint64_t capacity = 1000, wxSize clientSize = wxSize(800, 500))
        : ShownPlotWindow(clientSize, capacity)
    {
    }
};

// Counts the trend window's notifications as they reach its parent.
struct TrendEvents
{
    explicit TrendEvents(wxWindow& parent)
    {
        parent.Bind(wxEventTypeTag<wxCommandEvent>(PlotChangedEventType), [this](wxCommandEvent&) { ++changed; });
        parent.Bind(wxEventTypeTag<wxCommandEvent>(PlotPauseEventType),
                    [this](wxCommandEvent& event) { pauses.push_back(event.GetInt()); });
    }
    int changed = 0;
    std::vector<int> pauses;
};

// Fills a trace with `count` samples: values from `value` by `step`, one second apart up to `newest`.
inline void FeedTrace(DynamicTrace& trace, int count, double value = 0.0, double step = 1.0,
                      double newest = 60000.5)
{
    for (int i = 0; i < count; ++i)
        trace.AddPoint({value + i * step, newest - (count - 1 - i) / 86400.0});
}
