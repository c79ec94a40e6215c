// The tag browser's controls and their event bindings.
#include "connectivity/ui/NewTag.h"

#include "connectivity/DataTypeNames.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Both trees share these styles, and the leaf tree adds one that hides its root. wxTR_SINGLE
// matters beyond the look: the handler of the leaf filter button calls GetSelection(), which
// wxWidgets offers for single-selection trees.
constexpr long TreeStyle = wxTR_HAS_BUTTONS | wxTR_NO_LINES | wxTR_LINES_AT_ROOT | wxTR_TWIST_BUTTONS
                           | wxTR_FULL_ROW_HIGHLIGHT | wxTR_SINGLE;

// The parent window owns and destroys the button, so the caller keeps a plain pointer. The picture
// carries no text, which leaves the tip as the button's only explanation.
wxButton* SearchButton(wxWindow* parent, const wxString& tip)
{
    auto* button = new wxBitmapButton(parent, wxID_ANY, wxArtProvider::GetBitmapBundle(wxART_FIND, wxART_BUTTON));
    button->SetToolTip(tip);
    return button;
}

// Server, folder and tag icons, in that order, for both trees.
wxImageList* TreeIcons(wxWindow* window)
{
    // The size is scaled once and used both for the list and for its bitmaps, because an image
    // list holds pictures of one size. At a Windows display scale of 150 %, for example, 16
    // becomes 24.
    const wxSize size = window->FromDIP(wxSize(16, 16));
    auto* icons = new wxImageList(size.x, size.y);
    // The position in this list becomes the image number that tree items refer to: 0, 1 and 2. A
    // new icon therefore goes at the end, or the existing numbers shift.
    for (const char* art : {"ART_SERVER", "ART_FOLDER", "ART_TAG"})
        icons->Add(wxArtProvider::GetBitmap(art, wxART_LIST, size));
    return icons;
}

} // namespace

// Builds the dialog from top to bottom. BuildBrowsing and BuildConfiguration return sizers to be
// placed here, while BuildTagList adds its list to the sizer it is given. BindHandlers uses the
// control pointers set on the way, so it can only run after this method.
void NewTag::BuildControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The height left after the fixed rows is shared 2 to 1 with the tag list, which BuildTagList
    // adds with proportion 1: of 600 pixels the trees get 400 and the list 200, as long as both
    // minimum sizes fit.
    top->Add(BuildBrowsing(), 2, wxEXPAND | wxALL, 5);
    top->Add(BuildConfiguration(), 0, wxEXPAND | wxALL, 5);
    add_ = new wxButton(this, wxID_ANY, _("Add"));
    top->Add(add_, 0, wxALL, 5);
    // Has to run before the button row is filled, because it also creates delete_. The creation
    // order is the tab order as well: list, Delete, then OK and Cancel.
    BuildTagList(top);
    // "Delete" opens the row of OK and Cancel, to its left: the dialog then
    // fits a 1024 x 768 screen below a title bar and a desktop panel.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(delete_, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
    // Measures the finished layout and makes that the dialog's minimum size, so controls added
    // later would not be counted.
    SetSizerAndFit(top);
    // Looks up the button that CreateStdDialogButtonSizer made above, so it cannot move ahead of
    // that call.
    SetDefaultItem(FindWindow(wxID_OK));
}

wxSizer* NewTag::BuildBrowsing()
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Browsing"));
    // Controls inside a static box are created as children of the box, not of the dialog.
    wxWindow* parent = box->GetStaticBox();
    // A plain grid gives both columns the same width, that of the wider one.
    auto* columns = new wxGridSizer(1, 2, 5, 5);

    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* branchRow = new wxBoxSizer(wxHORIZONTAL);
    branchRow->Add(new wxStaticText(parent, wxID_ANY, _("Branch filter")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    branchFilter_ = new wxTextCtrl(parent, wxID_ANY, "*");
    branchRow->Add(branchFilter_, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    applyBranchFilter_ = SearchButton(parent, _("Apply filter"));
    branchRow->Add(applyBranchFilter_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    left->Add(branchRow, 0, wxEXPAND);
    hideUnderscore_ = new wxCheckBox(parent, wxID_ANY, _("Hide _* branches"));
    left->Add(hideUnderscore_, 0, wxALL, 5);
    branches_ = new wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(200, 200)), TreeStyle,
                               wxDefaultValidator, "ID_BRANCHES");
    branches_->SetMinSize(FromDIP(wxSize(200, 200)));
    // AssignImageList hands the list over to the tree, which deletes it. Each tree therefore needs
    // a list of its own; a shared one would be deleted twice.
    branches_->AssignImageList(TreeIcons(this));
    left->Add(branches_, 1, wxEXPAND | wxALL, 5);
    columns->Add(left, 1, wxEXPAND);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* leafRow = new wxBoxSizer(wxHORIZONTAL);
    leafRow->Add(new wxStaticText(parent, wxID_ANY, _("Leaf filters")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    leafFilter_ = new wxTextCtrl(parent, wxID_ANY, "*");
    leafRow->Add(leafFilter_, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    typeFilter_ = new wxChoice(parent, wxID_ANY);
    leafRow->Add(typeFilter_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The selection is read by position: 0 any, 1 readable, 2 writeable. The count of 3 passed
    // below has to follow this array.
    const wxString accesses[] = {_("Any access"), _("Readable"), _("Writeable")};
    accessFilter_ = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, accesses);
    // A new wxChoice has nothing selected and would report wxNOT_FOUND.
    accessFilter_->SetSelection(0);
    leafRow->Add(accessFilter_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    applyLeafFilters_ = SearchButton(parent, _("Apply filters"));
    leafRow->Add(applyLeafFilters_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    right->Add(leafRow, 0, wxEXPAND);
    // Says why nothing is listed, where the reason is this platform's.
    note_ = new wxStaticText(parent, wxID_ANY, wxEmptyString);
    note_->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    right->Add(note_, 0, wxEXPAND | wxALL, 5);
    // With the root hidden the leaves look like a plain list, yet the tree still needs a root item
    // to hang them under.
    leaves_ = new wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(200, 200)),
                             TreeStyle | wxTR_HIDE_ROOT, wxDefaultValidator, "ID_LEAVES");
    leaves_->SetMinSize(FromDIP(wxSize(200, 200)));
    leaves_->AssignImageList(TreeIcons(this));
    right->Add(leaves_, 1, wxEXPAND | wxALL, 5);
    columns->Add(right, 1, wxEXPAND);

    box->Add(columns, 1, wxEXPAND);
    return box;
}

wxSizer* NewTag::BuildConfiguration()
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Tag Configuration"));
    wxWindow* parent = box->GetStaticBox();
    // Two cells to a row, filled from left to right: each label must be followed by exactly one
    // field, or the later pairs slip by a cell.
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    const auto label = [grid, parent](const wxString& text) {
        grid->Add(new wxStaticText(parent, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    label(_("OPC Address:"));
    address_ = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY,
                              wxDefaultValidator, "ID_ADDRESS");
    grid->Add(address_, 1, wxEXPAND);
    label(_("Quorvel Tag:"));
    role_ = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                         "ID_ROLE");
    grid->Add(role_, 1, wxEXPAND);
    label(_("Description:"));
    description_ = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, "ID_DESCRIPTION");
    description_->SetMaxLength(30);
    grid->Add(description_, 1, wxEXPAND);
    label(_("Data type:"));
    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    // Reserves 120 scaled pixels for the type name; the -1 leaves the height to the control.
    typeText_ = new wxStaticText(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(120, -1)));
    typeRow->Add(typeText_, 0, wxALIGN_CENTER_VERTICAL);
    typeRow->Add(new wxStaticText(parent, wxID_ANY, _("Data access:")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    accessText_ = new wxStaticText(parent, wxID_ANY, wxEmptyString);
    typeRow->Add(accessText_, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    grid->Add(typeRow, 1, wxEXPAND);
    box->Add(grid, 0, wxEXPAND | wxALL, 5);
    return box;
}

void NewTag::BuildTagList(wxSizer* top)
{
    list_ = new wxDataViewListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(-1, 96)), wxDV_ROW_LINES);
    list_->SetName("ID_TAGLIST");
    // The order here is the order in which a row's values must be appended, one for each of the
    // five columns.
    for (const wxString& title : {_("Quorvel Tag"), _("OPC Address"), _("Description"), _("Data type"), _("Access")})
        list_->AppendTextColumn(title, wxDATAVIEW_CELL_INERT, wxCOL_WIDTH_AUTOSIZE, wxALIGN_LEFT,
                                wxDATAVIEW_COL_RESIZABLE);
    top->Add(list_, 1, wxEXPAND | wxALL, 5);
    // Only created here; BuildControls places it in the row of OK and Cancel.
    delete_ = new wxButton(this, wxID_ANY, _("Delete"));
}

void NewTag::BindHandlers()
{
    applyBranchFilter_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyBranchFilter(); });
    hideUnderscore_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyBranchFilter(); });
    // Branches are fetched on demand. Only direct children are counted, so a branch that already
    // has some opens without another browse, while one still without any is browsed again at the
    // next expansion.
    branches_->Bind(wxEVT_TREE_ITEM_EXPANDING, [this](wxTreeEvent& event) {
        if (branches_->GetChildrenCount(event.GetItem(), false) == 0)
            BrowseBranches(event.GetItem());
    });
    branches_->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) { ListLeaves(event.GetItem()); });
    // With no branch selected this passes an invalid item, so ListLeaves has to cope with one.
    applyLeafFilters_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ListLeaves(branches_->GetSelection()); });
    leaves_->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) { ConfigureLeaf(event.GetItem()); });
    role_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { add_->Enable(); });
    // wxEVT_TEXT also comes from SetValue, so filling the field from code with it enables "Add"
    // too; ChangeValue sends no event.
    description_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { add_->Enable(); });
    add_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    list_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &NewTag::OnRowSelected, this);
    delete_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
}
