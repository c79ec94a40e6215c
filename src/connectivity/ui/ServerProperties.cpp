/*
 * Shows search results as a tree of heading, server kind and server, and hands back the record of
 * the server picked. The constructor leaves the tree empty and OK disabled; Populate then fills it
 * and is meant to run once, before the dialog is shown, since it appends without clearing. Each
 * server item carries its own record, so a selection is turned into a result by reading the item's
 * data. OnSelChanged keeps the chosen item, the name field and the OK button in step, and
 * GetServerData reads the record from the chosen item.
 */
#include "connectivity/ui/ServerProperties.h"

#include "connectivity/ServerEnumeration.h"
#include "connectivity/ui/UAServerProperties.h"
#include "core/SettingsKeys.h"
#include "widgets/WindowGeometry.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

namespace {

// Pictures of the tree, in the image list's order.
enum Picture
{
    // The values are indexes, 0 to 3, into the image list that the constructor fills. A new
    // picture must take the same position here and in the constructor's list of art names.
    PictureServer,
    PictureNetwork,
    PictureLocal,
    PictureSimulator,
};

int PictureOf(const wxString& art)
{
    return art == "ART_NETWORK" ? PictureNetwork : PictureServer;
}

wxString BranchLabel(ServerType type)
{
    switch (type) {
    case SERVER_DA: return _("DA servers");
    case SERVER_UA: return _("UA servers");
    default: return _("Other servers");
    }
}

} // namespace

ServerProperties::ServerProperties(wxWindow* parent, wxWindowID id)
    : wxDialog(parent, id, _("Available servers"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxRESIZE_BORDER)
{
    tree_ = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(360, 200)),
                           wxTR_TWIST_BUTTONS | wxTR_NO_LINES | wxTR_HIDE_ROOT | wxTR_FULL_ROW_HIGHLIGHT |
                               wxTR_SINGLE | wxTR_HAS_BUTTONS,
                           wxDefaultValidator, "ID_TREECTRL1");
    tree_->SetDoubleBuffered(true);
    tree_->SetMinSize(wxSize(-1, FromDIP(200)));
    const wxSize pictureSize = FromDIP(wxSize(16, 16));
    auto* pictures = new wxImageList(pictureSize.x, pictureSize.y);
    // Each pass must add one image, even a blank one: skipping a missing picture would shift the
    // later ones away from their Picture index.
    for (const char* art : {"ART_SERVER", "ART_NETWORK", "ART_LOCAL", "ART_SIMULATOR"}) {
        wxBitmap picture = wxArtProvider::GetBitmapBundle(art, wxART_LIST).GetBitmap(pictureSize);
        // Without the program's pictures the tree still lines its texts up.
        pictures->Add(picture.IsOk() ? picture : wxBitmap(pictureSize));
    }
    // AssignImageList, unlike SetImageList, makes the tree the owner that deletes the list.
    tree_->AssignImageList(pictures);
    // The root is hidden by wxTR_HIDE_ROOT, so the headings added below it appear as the top
    // level.
    root_ = tree_->AddRoot(wxString());

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(tree_, 1, wxALL | wxEXPAND, 5);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, _("Name / Prog ID")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    chosenName_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY,
                                 wxDefaultValidator, "ID_TEXTCTRL1");
    chosenName_->SetMinSize(wxSize(FromDIP(200), -1));
    nameRow->Add(chosenName_, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(nameRow, 0, wxEXPAND);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(top);
    // The button exists only after CreateStdDialogButtonSizer has run. It starts disabled, and
    // OnSelChanged enables it once there is a name to return.
    ok_ = static_cast<wxButton*>(FindWindow(wxID_OK));
    ok_->SetDefault();
    ok_->Disable();

    tree_->Bind(wxEVT_TREE_SEL_CHANGED, &ServerProperties::OnSelChanged, this);

    // Restoring comes after SetSizerAndFit, which would otherwise overwrite the saved size. The
    // destructor writes under the same key prefix.
    RestoreWindowRect(*this, SettingsKey::serverPropertiesPrefix);
}

ServerProperties::~ServerProperties()
{
    WriteWindowRect(SettingsKey::serverPropertiesPrefix, GetRect());
}

// found.where is a bit mask: 1 is local, 2 is remote. With 3 neither title test matches, so the
// constructor's general title stays, while both bit tests pass and both headings appear. A heading
// is added even when its list is empty.
bool ServerProperties::Populate(const ServerSearch& found)
{
    if (found.where == 1)
        SetTitle(_("Available local servers"));
    else if (found.where == 2)
        SetTitle(_("Available remote servers"));
    if (found.where & 1)
        AddServers(_("Local servers"), "ART_SERVER", found.local);
    if (found.where & 2)
        AddServers(_("Remote servers"), "ART_NETWORK", found.remote);
    tree_->ExpandAll();
    return found.Found();
}

// Builds two levels under a new heading: one branch for each server kind, then the servers. The
// tree owns each ServerItemData, which holds a copy of the record, so the vector need not outlive
// the call.
void ServerProperties::AddServers(const wxString& label, const wxString& art, const std::vector<ServerData>& servers)
{
    const wxTreeItemId top = tree_->AppendItem(root_, label, PictureOf(art));
    const wxString userDefined = UserDefinedServer().name;
    for (const ServerBranch& branch : GroupServersByKind(servers)) {
        const wxTreeItemId kind = tree_->AppendItem(top, BranchLabel(branch.type), PictureLocal);
        for (const ServerData& server : branch.servers) {
            const wxTreeItemId item = tree_->AppendItem(kind, server.GetQualifiedName(), PictureSimulator, -1,
                                                        new ServerItemData(server));
            // Type and name must both match, so a server of another kind that bears the same name
            // is not taken for the user-defined entry.
            if (server.type == SERVER_UA && server.name == userDefined)
                userDefined_ = item;
        }
    }
}

// Only server items carry a ServerItemData; headings and kind branches yield null and change
// nothing. Bold type marks the choice, because the highlight can move on to a branch while chosen_
// stays.
void ServerProperties::OnSelChanged(wxTreeEvent& event)
{
    event.Skip();
    const wxTreeItemId item = event.GetItem();
    auto* data = item.IsOk() ? dynamic_cast<ServerItemData*>(tree_->GetItemData(item)) : nullptr;
    if (!data)
        return; // a branch: the earlier choice stands
    if (item != chosen_) {
        if (chosen_.IsOk())
            tree_->SetItemBold(chosen_, false);
        chosen_ = item;
        tree_->SetItemBold(chosen_, true);
    }
    // The dialog opens whenever this entry becomes selected. On OK the edits go into the item's
    // own record, where GetServerData finds them; the name field shows the record's name because
    // the item's text in the tree is not updated. If no such entry was found, userDefined_ is
    // invalid and cannot equal the valid chosen_.
    if (chosen_ == userDefined_) {
        UAServerProperties dialog(this, wxID_ANY, &data->server);
        if (dialog.ShowModal() == wxID_OK) {
            dialog.GetData(data->server);
            chosenName_->SetValue(data->server.name);
        } else {
            chosenName_->Clear();
        }
    } else {
        chosenName_->SetValue(tree_->GetItemText(chosen_));
    }
    // An empty name blocks OK. That covers a cancelled OPC UA dialog, which clears the field
    // though chosen_ still points at the entry, as well as one accepted without a name.
    ok_->Enable(!chosenName_->GetValue().empty());
}

// Returns a copy, so the result remains usable after the dialog and its tree are gone. With no
// choice made it is an unconfigured record with empty strings.
ServerData ServerProperties::GetServerData() const
{
    auto* data = chosen_.IsOk() ? dynamic_cast<ServerItemData*>(tree_->GetItemData(chosen_)) : nullptr;
    return data ? data->server : ServerData(SERVER_UNCONFIGURED, wxString(), wxString());
}
