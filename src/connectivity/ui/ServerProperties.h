#pragma once

#include "connectivity/ServerData.h"

#include <wx/dialog.h>
#include <wx/treebase.h>

#include <vector>

class wxButton;
class wxTextCtrl;
class wxTreeCtrl;
class wxTreeEvent;
struct ServerSearch;

// A server record owned by an item of the chooser's tree.
class ServerItemData : public wxTreeItemData
{
public:
    explicit ServerItemData(const ServerData& server) : server(server) {}
    ServerData server;
};

// "Available servers": the user picks the plant server of an application
// among the OPC DA, OPC UA and simulator servers found on this computer or on
// named computers. The search runs before, on a worker thread (the signal
// tree's "Edit server"); the dialog only shows and chooses. Choosing the
// user-defined OPC UA entry opens the OPC UA server dialog.
class ServerProperties : public wxDialog
{
public:
    ServerProperties(wxWindow* parent, wxWindowID id = wxID_ANY);
    // Keeps the geometry, however the dialog ended.
    ~ServerProperties() override;

    // Fills the tree with what the search found and sets the title; false
    // when a search found nothing (the dialog is then not shown).
    bool Populate(const ServerSearch& found);
    // The chosen server; meaningful after OK.
    ServerData GetServerData() const;

    wxTreeCtrl* GetTree() const { return tree_; }
    wxTreeItemId GetUserDefinedItem() const { return userDefined_; }
    wxTreeItemId GetChosenItem() const { return chosen_; }

private:
    void AddServers(const wxString& label, const wxString& art, const std::vector<ServerData>& servers);
    void OnSelChanged(wxTreeEvent& event);

    wxTreeCtrl* tree_ = nullptr;
    wxTextCtrl* chosenName_ = nullptr;
    wxButton* ok_ = nullptr;
    wxTreeItemId root_;
    wxTreeItemId userDefined_;
    wxTreeItemId chosen_;
};
