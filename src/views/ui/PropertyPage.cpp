/*
 * Lays out one page as two stacked sizers, a button row of fixed height and a property grid that
 * takes the rest. The constructor sets up the row, and CreateGrid later adds the grid below it.
 * Controls appear from left to right in the order of the AddButton and AddStretchSpacer calls.
 */
#include "views/ui/PropertyPage.h"

#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

PropertyPage::PropertyPage(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel"), mainSizer_(new wxBoxSizer(wxVERTICAL)),
      buttonSizer_(new wxBoxSizer(wxHORIZONTAL))
{
    mainSizer_->Add(buttonSizer_, 0, wxEXPAND | wxALL, 5);
    SetSizer(mainSizer_);
}

// The control should already be a child of this page, since the sizer only positions it.
void PropertyPage::AddButton(wxWindow* control, int proportion, int extraFlags)
{
    buttonSizer_->Add(control, proportion, wxALL | wxALIGN_CENTER_VERTICAL | extraFlags, 2);
}

void PropertyPage::AddStretchSpacer()
{
    buttonSizer_->AddStretchSpacer(1);
}

// Meant to be called once per page: GetGrid returns null before the call and the created grid
// afterwards.
wxPropertyGrid* PropertyPage::CreateGrid(wxWindowID id)
{
    grid_ = new wxPropertyGrid(this, id, wxDefaultPosition, wxDefaultSize,
                               wxPG_BOLD_MODIFIED | wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
    grid_->SetExtraStyle(wxPG_EX_HELP_AS_TOOLTIPS);
    // A failed validation marks the cell and explains itself in a message box.
    grid_->SetValidationFailureBehavior(wxPG_VFB_MARK_CELL | wxPG_VFB_SHOW_MESSAGEBOX);
    mainSizer_->Add(grid_, 1, wxEXPAND);
    return grid_;
}
