#pragma once

#include <wx/string.h>

#include <vector>

// The hook's requests on trees: on a data-view tree (the signal tree of the OPC panel
// is a wxDataViewCtrl over a tree model, not a list), on a toolbar's tools
// and on the signal tree's context menus. Each takes the request's arguments,
// the window first (as FindHookWindow reads it), and answers as the other
// requests do. An item is named by its path: the first column's labels from
// the top, joined by "/".
wxString DataViewItems(const std::vector<wxString>& args);
wxString DataViewItemTexts(const std::vector<wxString>& args);
wxString PickDataViewItem(const std::vector<wxString>& args);
wxString ClickTool(const std::vector<wxString>& args);
wxString ChooseContextEntry(const std::vector<wxString>& args);
// On a plain tree (wxTreeCtrl), whose item paths the "tree" request lists.
wxString ChooseTreeItem(const std::vector<wxString>& args);
// "look <window> <item path>": how a tree item looks, its image index and its
// label colour ("4\t#008000").
wxString LookAtTreeItem(const std::vector<wxString>& args);
// "activate\t<tree window>\t<item path>": the item activated as a double
// click or Enter does (the project tree makes an application the active one).
wxString ActivateTreeItem(const std::vector<wxString>& args);
