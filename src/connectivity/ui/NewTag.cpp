// The tag browser: construction, the tag configuration and the list of
// collected rows.
#include "connectivity/ui/NewTag.h"

#include "connectivity/BrowseSession.h"
#include "connectivity/DataTypeNames.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"
#include "core/TagRoles.h"
#include "widgets/WindowGeometry.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

NewTag::NewTag(wxWindow* parent, wxWindowID id, const ServerData& server, bool several)
    : wxDialog(parent, id, _("New tag"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxRESIZE_BORDER),
      server_(server),
      several_(several),
      offer_(GetDefaultTagRoles(TagRoleInputs, TagRolesFromSettings),
             GetDefaultTagRoles(TagRoleOutputs, TagRolesFromSettings))
{
    // The steps below use the controls, so they are built first; browsing starts last, because its
    // answers use the tree roots and filters set up here.
    BuildControls();
    BindHandlers();
    FindWindow(wxID_OK)->Enable(false);
    hideUnderscore_->SetValue(ReadSetting(*AppContext::Get()->GetConfig(), SettingsKey::NewTagHideUnderscore));
    RestoreWindowRect(*this, "NewTag");

    // Entry 0 stands for no type filter; ListLeaves passes a type name only for a selection above
    // 0.
    typeFilter_->Append(_("Any type"));
    for (const wxString& name : DataTypeNameList(server_.type))
        typeFilter_->Append(name);
    typeFilter_->SetSelection(0);

    const BrowseEntry root = TagBrowsing::Root(server_.name);
    branchRoot_ = branches_->AddRoot(root.label, 0, -1, new TreeItemStringData(root.nodeId));
    leafRoot_ = leaves_->AddRoot("Hidden");
    FillRoles();
    ClearTagConfiguration();
    delete_->Enable(false);

    StartBrowsing();
}

NewTag::~NewTag()
{
    // The session goes while the other members still exist; left to the default order, alive_,
    // declared after session_, would be destroyed before it. Answers already queued for the GUI
    // thread find alive_ expired later and are dropped.
    session_.reset();
    AppContext::Get()->GetConfig()->Write(SettingsKey::NewTagHideUnderscore.name, hideUnderscore_->GetValue());
    StoreWindowRect(*this, "NewTag");
}

void NewTag::OfferRolesOfGroup(bool input)
{
    // The offer is replaced, not narrowed, so roles taken out earlier would come back.
    // RemoveUsedRoles therefore has to be called after this.
    offer_ = TagRoleOffer::ForGroup(input);
    FillRoles();
}

void NewTag::RemoveUsedRoles(const wxArrayString& roles)
{
    offer_.RemoveUsed(roles);
    FillRoles();
}

void NewTag::FillRoles()
{
    // Refilling the choice loses its selection, so it is restored by text; a role no longer
    // offered leaves nothing selected.
    const wxString chosen = role_->GetStringSelection();
    role_->Set(offer_.Roles());
    role_->SetStringSelection(chosen);
}

bool NewTag::TakeNextTag(NewTagRow& row)
{
    if (rows_.empty())
        return false;
    // Entry i of rows_ and row i of list_ describe the same tag, so both lose their first entry
    // together.
    row = *rows_.front();
    rows_.erase(rows_.begin());
    list_->DeleteItem(0);
    return true;
}

void NewTag::ClearTagConfiguration()
{
    // ChangeValue sends no text event, so clearing does not look like typing. Only controls are
    // reset here; the current address, type and access keep their values until ConfigureLeaf or
    // OnRowSelected replaces them.
    address_->ChangeValue(wxEmptyString);
    typeText_->SetLabel(wxEmptyString);
    accessText_->SetLabel(wxEmptyString);
    role_->SetSelection(wxNOT_FOUND);
    description_->ChangeValue(wxEmptyString);
    role_->Enable(false);
    description_->Enable(false);
    add_->Enable(false);
}

void NewTag::ShowCurrentLeaf()
{
    address_->ChangeValue(currentAddress_);
    typeText_->SetLabel(VarTypeName(server_.type, currentDatatype_));
    accessText_->SetLabel(AccessRightsName(currentAccess_, true));
    role_->Enable(true);
    description_->Enable(true);
}

void NewTag::OnAdd()
{
    const wxString role = role_->GetSelection() == wxNOT_FOUND ? wxString() : role_->GetStringSelection();
    const wxString description = description_->GetValue();
    // Without several_ the new row replaces the old one, so there are no listed rows to compare
    // with.
    std::vector<ListedRole> listed;
    if (several_)
        for (const auto& row : rows_)
            listed.push_back({row->configuration, row->address});
    // Both checks come before any change, so a refused tag leaves the list and the user's input as
    // they were.
    wxString refusal = offer_.Refusal(role, currentAddress_, currentAccess_);
    if (refusal.empty())
        refusal = BoundRoleRefusal(role, currentAddress_, listed);
    if (!refusal.empty()) {
        wxMessageBox(refusal, _("Cannot add tag"), wxOK | wxICON_WARNING, this);
        return;
    }
    int found = wxNOT_FOUND;
    if (several_) {
        for (std::size_t i = 0; i < rows_.size() && found == wxNOT_FOUND; ++i)
            if (rows_[i]->configuration == role)
                found = int(i);
    } else {
        list_->DeleteAllItems();
        rows_.clear();
    }
    if (found != wxNOT_FOUND) {
        // A role already listed: only its description changes.
        rows_[found]->description = description;
        // Column 2 is the description, by the order of the cells appended below: role 0, address
        // 1, description 2.
        list_->SetTextValue(description, unsigned(found), 2);
        list_->EnsureVisible(list_->RowToItem(found));
    } else {
        // The record keeps type and access as numbers, which OnRowSelected needs again; the list
        // gets their names.
        rows_.push_back(std::make_unique<NewTagRow>(
            NewTagRow{role, currentAddress_, description, currentDatatype_, currentAccess_}));
        wxVector<wxVariant> cells;
        for (const wxString& text : {role, currentAddress_, description, VarTypeName(server_.type, currentDatatype_),
                                     AccessRightsName(currentAccess_, true)})
            cells.push_back(wxVariant(text));
        list_->AppendItem(cells);
        list_->EnsureVisible(list_->RowToItem(int(rows_.size()) - 1));
    }
    list_->UnselectAll();
    rememberedRow_ = -1;
    ClearTagConfiguration();
    delete_->Enable(false);
    FindWindow(wxID_OK)->Enable(true);
}

void NewTag::OnRowSelected(wxDataViewEvent& event)
{
    const int row = event.GetItem().IsOk() ? list_->ItemToRow(event.GetItem()) : wxNOT_FOUND;
    if (row == wxNOT_FOUND)
        return;
    rememberedRow_ = row;
    if (std::size_t(row) < rows_.size()) {
        const NewTagRow& record = *rows_[row];
        // The row's leaf becomes the current one, as OnAdd works from these fields. With several_,
        // adding it again under the same role finds this row and updates its description.
        currentAddress_ = record.address;
        currentDatatype_ = record.datatype;
        currentAccess_ = record.access;
        ShowCurrentLeaf();
        role_->SetStringSelection(record.configuration);
        description_->ChangeValue(record.description);
    }
    delete_->Enable(true);
}

void NewTag::OnDelete()
{
    if (rememberedRow_ < 0 || std::size_t(rememberedRow_) >= rows_.size())
        return;
    rows_.erase(rows_.begin() + rememberedRow_);
    list_->DeleteItem(unsigned(rememberedRow_));
    // Later rows move up, so with three rows, deleting row 1 makes the old row 2 the new row 1; a
    // kept index would point at another tag.
    rememberedRow_ = -1;
    ClearTagConfiguration();
    delete_->Enable(false);
    if (rows_.empty())
        FindWindow(wxID_OK)->Enable(false);
}
