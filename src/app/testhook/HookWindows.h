#pragma once

#include <wx/string.h>

#include <vector>

class wxBookCtrlBase;
class wxDataViewCtrl;
class wxDataViewListCtrl;
class wxToolBar;
class wxTreeCtrl;
class wxWindow;

// How the hook finds a window from the text a test names it by:
// - "main": the main window;
// - "page:<caption>": the page of any notebook whose tab shows <caption>;
// - "pane:<name>": the window of the main window's docked pane <name>;
// - "window:<title>": the shown top-level window of that title;
// - "<title> > <name>": the window of that name or label (mnemonic or not)
//   inside the shown top-level window of that title;
// - anything else: the window of that name, or failing that of that label,
//   in any top-level window (the toolkit's FindWindowByName).
// Null when there is none.
wxWindow* FindHookWindow(const wxString& reference);

// The first window of the class at or below `window` (a page holds its list
// inside panels); null when there is none. A notebook's page gives that
// notebook.
wxDataViewListCtrl* FindRowList(wxWindow* window);
wxDataViewCtrl* FindDataView(wxWindow* window);
wxTreeCtrl* FindTree(wxWindow* window);
wxBookCtrlBase* FindBook(wxWindow* window);
wxToolBar* FindToolBar(wxWindow* window);

// A row's texts, column by column (icons left out).
std::vector<wxString> RowTexts(wxDataViewListCtrl* list, unsigned row);

// Every item of the tree, depth first, as its path of labels joined by "/"
// (the hidden root left out).
std::vector<wxString> TreePaths(wxTreeCtrl* tree);

// The text a user reads in a control: an entry's or text editor's value, a choice's or radio
// box's selection,
// a check box's "1" or "0", otherwise its label.
wxString ShownText(wxWindow* window);

// Titles of the shown top-level windows other than the main one (open
// dialogs, message boxes), in the toolkit's order.
std::vector<wxString> OpenDialogTitles();

// Writes what the screen shows of `window` (frame and menu bar included for a
// top-level window) to a PNG file once the screen has caught up with the last
// changes; false when it cannot be written or the window went meanwhile.
bool WriteWindowShot(wxWindow* window, const wxString& path);
