#pragma once

#include "connectivity/ServerData.h"
#include "connectivity/TagBrowsing.h"
#include "connectivity/TagRoleOffer.h"

#include <wx/dialog.h>
#include <wx/treectrl.h>

#include <memory>
#include <vector>

class BrowseSession;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxDataViewEvent;
class wxDataViewListCtrl;
class wxStaticText;
class wxTextCtrl;

// One row of the tag browser's list: a chosen leaf turned into a loop signal.
struct NewTagRow
{
    wxString configuration;
    wxString address;
    wxString description;
    int datatype = -1;
    int access = -1;
};

// The OPC UA node id of a branch or leaf of the browser's trees.
class TreeItemStringData : public wxTreeItemData
{
public:
    explicit TreeItemStringData(const wxString& text) : text_(text) {}
    const wxString& GetText() const { return text_; }

private:
    wxString text_;
};

// The modal dialog "New tag": browses the address space of the application's
// server (OPC DA, OPC UA or the simulator) with branch and leaf filters, and
// collects chosen leaves with a loop role and a description as rows. The
// caller takes the rows out on OK; the dialog changes no project data.
//
// Its connection lives on a thread of its own (BrowseSession): every browse
// and attribute read runs there and its answer comes back to the GUI thread,
// where an answer overtaken by a newer request is dropped.
class NewTag : public wxDialog
{
public:
    NewTag(wxWindow* parent, wxWindowID id, const ServerData& server, bool several);
    // Stores "Hide _* branches" and the dialog's geometry; drops the connection.
    ~NewTag() override;

    // Offers only the roles of the group's direction (both until called).
    void OfferRolesOfGroup(bool input);
    // Takes out of the role choice every role already used (any letter case).
    void RemoveUsedRoles(const wxArrayString& roles);
    // The first row, removed from the list; false when the list is empty.
    bool TakeNextTag(NewTagRow& row);

    // For the tests: whether answers of the connection are still awaited.
    bool IsBusy() const { return pending_ > 0; }
    wxTreeCtrl* GetBranchTree() const { return branches_; }
    wxTreeCtrl* GetLeafTree() const { return leaves_; }
    wxTreeItemId GetBranchRoot() const { return branchRoot_; }
    wxTreeItemId GetLeafRoot() const { return leafRoot_; }
    wxDataViewListCtrl* GetTagList() const { return list_; }
    wxChoice* GetRoleChoice() const { return role_; }
    wxTextCtrl* GetDescription() const { return description_; }
    wxStaticText* GetNote() const { return note_; }
    wxTextCtrl* GetLeafFilter() const { return leafFilter_; }
    wxStaticText* GetTypeText() const { return typeText_; }
    wxStaticText* GetAccessText() const { return accessText_; }

private:
    // Layout (NewTagLayout.cpp).
    void BuildControls();
    wxSizer* BuildBrowsing();
    wxSizer* BuildConfiguration();
    void BuildTagList(wxSizer* top);
    void BindHandlers();

    // Browsing through the session (NewTagBrowse.cpp).
    template <class Result, class WorkFn, class ShowFn>
    void Ask(WorkFn work, ShowFn show);
    void StartBrowsing();
    void OnConnected(bool flat);
    void ApplyBranchFilter();
    void BrowseBranches(const wxTreeItemId& item);
    void ShowBranches(const wxTreeItemId& item, const std::vector<BrowseEntry>& found);
    void ListLeaves(const wxTreeItemId& branch);
    void ShowLeaves(const std::vector<BrowseEntry>& found, bool atRoot);
    void ConfigureLeaf(const wxTreeItemId& leaf);
    void ShowConfiguration(const LeafConfiguration& leaf);
    BrowseEntry EntryOf(const wxTreeCtrl& tree, const wxTreeItemId& item) const;

    // The tag configuration and the list (NewTag.cpp).
    void FillRoles();
    void ClearTagConfiguration();
    void ShowCurrentLeaf();
    void OnAdd();
    void OnRowSelected(wxDataViewEvent& event);
    void OnDelete();

    ServerData server_;
    bool several_;
    bool flat_ = false;
    std::unique_ptr<BrowseSession> session_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    int pending_ = 0;
    // Bumped when a tree is emptied or a newer request overtakes an older one.
    unsigned branchGeneration_ = 0;
    unsigned leafGeneration_ = 0;
    unsigned configureGeneration_ = 0;

    TagRoleOffer offer_;
    wxString currentAddress_;
    wxString currentNodeName_; // the leaf's label: what the preselected role is read from
    int currentDatatype_ = -1;
    int currentAccess_ = -1;
    int rememberedRow_ = -1;
    std::vector<std::unique_ptr<NewTagRow>> rows_;

    wxTextCtrl* branchFilter_ = nullptr;
    wxCheckBox* hideUnderscore_ = nullptr;
    wxTreeCtrl* branches_ = nullptr;
    wxTextCtrl* leafFilter_ = nullptr;
    wxChoice* typeFilter_ = nullptr;
    wxChoice* accessFilter_ = nullptr;
    wxTreeCtrl* leaves_ = nullptr;
    wxButton* applyBranchFilter_ = nullptr;
    wxButton* applyLeafFilters_ = nullptr;
    wxStaticText* note_ = nullptr;
    wxTextCtrl* address_ = nullptr;
    wxChoice* role_ = nullptr;
    wxTextCtrl* description_ = nullptr;
    wxStaticText* typeText_ = nullptr;
    wxStaticText* accessText_ = nullptr;
    wxButton* add_ = nullptr;
    wxDataViewListCtrl* list_ = nullptr;
    wxButton* delete_ = nullptr;
    wxTreeItemId branchRoot_;
    wxTreeItemId leafRoot_;
};
