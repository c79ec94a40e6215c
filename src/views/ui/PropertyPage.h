#pragma once

#include <wx/panel.h>

class wxPropertyGrid;
class wxBoxSizer;
class wxSizerFlags;

// One page of the property panel: a row of action buttons above a property
// grid. The panel creates the buttons; the page only lays them out.
class PropertyPage : public wxPanel
{
public:
    PropertyPage(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL | wxNO_BORDER);

    // Appends a control to the button row: 2 px all round, centred
    // vertically, with the given proportion and extra sizer flags.
    void AddButton(wxWindow* control, int proportion, int extraFlags = 0);
    // A stretch spacer in the button row: what follows stands at its right end.
    void AddStretchSpacer();
    // Creates the grid (modified rows drawn bold, help shown as tooltips)
    // below the button row.
    wxPropertyGrid* CreateGrid(wxWindowID id);
    wxPropertyGrid* GetGrid() const { return grid_; }

private:
    wxPropertyGrid* grid_ = nullptr;
    wxBoxSizer* mainSizer_;
    wxBoxSizer* buttonSizer_;
};
