#pragma once

#include "ScriptedDialogs.h"

// Helpers of the signal tree window tests: the application around the panel
// (a real value store, a loop count, recorded trend clamps), a panel whose
// menus and file choosers the test answers, and modal dialogs answered in
// order by the test.

#include "../widgets/WindowShots.h"
#include "ManualClock.h"
#include "SteppedCycles.h"
#include "connectivity/OpcPanelHost.h"
#include "connectivity/ui/OPCPanel.h"
#include "core/Filter.h"
#include "widgets/ArtProvider.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <deque>
#include <functional>
#include <map>

// The program's own icons for the windows of one test, as the start-up
// installs them.
struct InstalledArt
{
    InstalledArt() { wxArtProvider::Push(art); }
    ~InstalledArt() { wxArtProvider::Delete(art); }
    ArtProvider* art = new ArtProvider;
};

// The application as the panel sees it: `loops` "QVL" loops without
// controllers, a real value store on the test's clock.
class TestPanelHost : public OpcPanelHost
{
public:
    explicit TestPanelHost(const Clock& clock) : filter(clock) {}

    Filter* GetFilter() override { return &filter; }
    int CountLoops(const wxString& type) override { return type == "QVL" || type.empty() ? loops : 0; }
    ControllerMPC* GetLoopController(int loop) override
    {
        auto found = controllers.find(loop);
        return found == controllers.end() ? nullptr : found->second;
    }
    void ClampPlotRange(int loop, const wxString& role, double minimum, double maximum) override
    {
        clamps.push_back(wxString::Format("%d %s %g %g", loop, role, minimum, maximum));
    }

    Filter filter;
    int loops = 3;
    std::map<int, ControllerMPC*> controllers;
    std::vector<wxString> clamps;
};

// A panel whose context menu is recorded instead of popped up, and whose
// file chooser answers what the test says the person picked.
class TestPanel : public OPCPanel
{
public:
    using OPCPanel::OPCPanel;

    // The entries of the last menu: label, enabled, id; separators as "-".
    struct Entry
    {
        wxString label;
        bool enabled;
        int id;
    };
    std::vector<Entry> menu;
    std::deque<wxString> chosenFiles; // empty text: the person cancelled
    std::vector<wxString> choosers;   // "save <folder>" or "open <folder>"

    std::vector<wxString> MenuLabels() const
    {
        std::vector<wxString> labels;
        for (const Entry& entry : menu)
            labels.push_back(entry.label);
        return labels;
    }
    // Runs the entry of the last menu with that label, as a click would.
    void Choose(const wxString& label)
    {
        for (const Entry& entry : menu)
            if (entry.label == label) {
                ASSERT_TRUE(entry.enabled) << label;
                wxCommandEvent event(wxEVT_MENU, entry.id);
                event.SetEventObject(this);
                GetEventHandler()->ProcessEvent(event);
                return;
            }
        ADD_FAILURE() << "no menu entry " << label;
    }

protected:
    void PresentMenu(wxMenu& shown) override
    {
        menu.clear();
        for (const wxMenuItem* item : shown.GetMenuItems())
            menu.push_back({item->IsSeparator() ? wxString("-") : item->GetItemLabelText(), item->IsEnabled(),
                            item->GetId()});
    }
    wxString ChooseCsvFile(bool save, const wxString& folder) override
    {
        choosers.push_back((save ? "save " : "open ") + folder);
        if (chosenFiles.empty()) {
            ADD_FAILURE() << "unexpected file chooser";
            return wxString();
        }
        wxString path = chosenFiles.front();
        chosenFiles.pop_front();
        return path;
    }
};

// A modal dialog answered as a person would: the values shown, the controls
// filled by `fill`, then OK only when the dialog's own checks pass.
template <class T>
std::function<int(T&)> FillAndConfirm(std::function<void(T&)> fill)
{
    return [fill](T& dialog) {
        dialog.TransferDataToWindow();
        fill(dialog);
        return dialog.Validate() && dialog.TransferDataFromWindow() ? int(wxID_OK) : int(wxID_CANCEL);
    };
}

// A control of a dialog by its window name.
template <class T>
T* Named(wxWindow& parent, const char* name)
{
    T* found = dynamic_cast<T*>(wxWindow::FindWindowByName(name, &parent));
    EXPECT_NE(found, nullptr) << name;
    return found;
}
