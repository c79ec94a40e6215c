#include "app/testhook/HookWindows.h"

#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/ctrlsub.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/spinctrl.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <chrono>
#include <cstring>
#include <functional>

namespace
{
// Depth-first over `window` and its children until `match` holds.
wxWindow* FindBelow(wxWindow* window, const std::function<bool(wxWindow*)>& match)
{
    if (!window)
        return nullptr;
    if (match(window))
        return window;
    for (wxWindow* child : window->GetChildren())
        if (wxWindow* found = FindBelow(child, match))
            return found;
    return nullptr;
}

wxWindow* FindPage(const wxString& caption)
{
    for (wxWindow* top : wxTopLevelWindows)
    {
        wxWindow* page = nullptr;
        FindBelow(top, [&](wxWindow* window) {
            auto* book = dynamic_cast<wxBookCtrlBase*>(window);
            if (!book)
                return false;
            for (size_t i = 0; i < book->GetPageCount(); ++i)
                if (book->GetPageText(i) == caption)
                    page = book->GetPage(i);
            return page != nullptr;
        });
        if (page)
            return page;
    }
    return nullptr;
}

wxWindow* FindPane(const wxString& name)
{
    wxWindow* main = wxTheApp->GetTopWindow();
    wxAuiManager* manager = main ? wxAuiManager::GetManager(main) : nullptr;
    if (!manager)
        return nullptr;
    wxAuiPaneInfo& pane = manager->GetPane(name);
    return pane.IsOk() ? pane.window : nullptr;
}

void CollectPaths(wxTreeCtrl* tree, const wxTreeItemId& item, const wxString& prefix, std::vector<wxString>& paths)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk(); child = tree->GetNextChild(item, cookie))
    {
        const wxString path = prefix.empty() ? tree->GetItemText(child) : prefix + "/" + tree->GetItemText(child);
        paths.push_back(path);
        CollectPaths(tree, child, path, paths);
    }
}
}

namespace
{
// "<title> > <name or label>": the window inside the shown top-level window of
// that title, for a control whose name or label several open dialogs share
// (their OK buttons). A label matches also without its mnemonic.
wxWindow* FindInTopLevel(const wxString& title, const wxString& inner)
{
    for (wxWindow* top : wxTopLevelWindows)
    {
        if (!top->IsShown() || top->GetLabel() != title)
            continue;
        if (wxWindow* found = FindBelow(top, [&](wxWindow* w) {
                return w->GetName() == inner || w->GetLabel() == inner || wxStripMenuCodes(w->GetLabel()) == inner;
            }))
            return found;
    }
    return nullptr;
}
}

wxWindow* FindHookWindow(const wxString& reference)
{
    const int scope = reference.Find(" > ");
    if (scope != wxNOT_FOUND)
        return FindInTopLevel(reference.Left(scope), reference.Mid(scope + 3));
    if (reference == "main")
        return wxTheApp->GetTopWindow();
    wxString rest;
    if (reference.StartsWith("page:", &rest))
        return FindPage(rest);
    if (reference.StartsWith("pane:", &rest))
        return FindPane(rest);
    if (reference.StartsWith("window:", &rest))
        for (wxWindow* top : wxTopLevelWindows)
            if (top->IsShown() && top->GetLabel() == rest)
                return top;
    // Several pages reuse a control's name: the one on screen is meant.
    for (wxWindow* top : wxTopLevelWindows)
        if (top->IsShown())
            if (wxWindow* shown = FindBelow(
                    top, [&](wxWindow* w) { return w->GetName() == reference && w->IsShownOnScreen(); }))
                return shown;
    return wxWindow::FindWindowByName(reference);
}

wxDataViewListCtrl* FindRowList(wxWindow* window)
{
    return dynamic_cast<wxDataViewListCtrl*>(
        FindBelow(window, [](wxWindow* w) { return dynamic_cast<wxDataViewListCtrl*>(w) != nullptr; }));
}

wxDataViewCtrl* FindDataView(wxWindow* window)
{
    return dynamic_cast<wxDataViewCtrl*>(
        FindBelow(window, [](wxWindow* w) { return dynamic_cast<wxDataViewCtrl*>(w) != nullptr; }));
}

wxTreeCtrl* FindTree(wxWindow* window)
{
    return dynamic_cast<wxTreeCtrl*>(
        FindBelow(window, [](wxWindow* w) { return dynamic_cast<wxTreeCtrl*>(w) != nullptr; }));
}

wxToolBar* FindToolBar(wxWindow* window)
{
    return dynamic_cast<wxToolBar*>(
        FindBelow(window, [](wxWindow* w) { return dynamic_cast<wxToolBar*>(w) != nullptr; }));
}

wxBookCtrlBase* FindBook(wxWindow* window)
{
    // A page names its own notebook: the one it sits in.
    if (window && !dynamic_cast<wxBookCtrlBase*>(window))
        if (auto* parent = dynamic_cast<wxBookCtrlBase*>(window->GetParent()))
            return parent;
    return dynamic_cast<wxBookCtrlBase*>(
        FindBelow(window, [](wxWindow* w) { return dynamic_cast<wxBookCtrlBase*>(w) != nullptr; }));
}

std::vector<wxString> RowTexts(wxDataViewListCtrl* list, unsigned row)
{
    std::vector<wxString> texts;
    for (unsigned column = 0; column < list->GetColumnCount(); ++column)
    {
        wxVariant value;
        list->GetStore()->GetValueByRow(value, row, list->GetColumn(column)->GetModelColumn());
        if (value.GetType() == "string")
            texts.push_back(value.GetString());
        else if (value.GetType() == "wxDataViewIconText")
        {
            wxDataViewIconText iconText;
            iconText << value;
            texts.push_back(iconText.GetText());
        }
    }
    return texts;
}

std::vector<wxString> TreePaths(wxTreeCtrl* tree)
{
    std::vector<wxString> paths;
    const wxTreeItemId root = tree->GetRootItem();
    if (!root.IsOk())
        return paths;
    if (tree->HasFlag(wxTR_HIDE_ROOT))
        CollectPaths(tree, root, "", paths);
    else
    {
        paths.push_back(tree->GetItemText(root));
        CollectPaths(tree, root, tree->GetItemText(root), paths);
    }
    return paths;
}

wxString ShownText(wxWindow* window)
{
    if (auto* entry = dynamic_cast<wxTextEntryBase*>(window))
        return entry->GetValue();
    if (auto* check = dynamic_cast<wxCheckBox*>(window))
        return check->GetValue() ? "1" : "0";
    if (auto* spin = dynamic_cast<wxSpinCtrlDouble*>(window))
        return spin->GetTextValue();
    if (auto* items = dynamic_cast<wxItemContainerImmutable*>(window))
        return items->GetStringSelection();
    return window->GetLabel();
}

std::vector<wxString> OpenDialogTitles()
{
    std::vector<wxString> titles;
    for (wxWindow* top : wxTopLevelWindows)
        if (top != wxTheApp->GetTopWindow() && top->IsShown())
            titles.push_back(top->GetLabel());
    return titles;
}

namespace
{
// Copies what `part` shows into `shot`, at its place within `whole`.
void CopyPart(wxWindow* whole, wxWindow* part, wxMemoryDC& shot)
{
    if (!part || !part->IsShownOnScreen())
        return;
    const wxPoint at = part->GetScreenPosition() - whole->GetScreenPosition();
    const wxSize size = part->GetSize();
    wxWindowDC source(part);
    shot.Blit(at.x, at.y, size.x, size.y, &source, 0, 0);
}

// The window's own pixels, read back from the display. (A copy of the whole
// screen would show menus and other windows on top, but the desktop's screen
// copy in a long-running process goes stale.) A frame is put together from its
// client area, menu bar and status bar, which are drawn apart.
wxImage CaptureScreenOf(wxWindow* window)
{
    const wxSize size = window->GetSize();
    if (size.x <= 0 || size.y <= 0)
        return {};
    wxBitmap bitmap(size);
    {
        wxMemoryDC shot(bitmap);
        shot.SetBackground(*wxBLACK_BRUSH);
        shot.Clear();
        if (auto* frame = dynamic_cast<wxFrame*>(window))
        {
            const wxPoint client = frame->ClientToScreen(wxPoint(0, 0)) - frame->GetScreenPosition();
            const wxSize clientSize = frame->GetClientSize();
            wxWindowDC source(frame);
            shot.Blit(client.x, client.y, clientSize.x, clientSize.y, &source, 0, 0);
            CopyPart(frame, frame->GetMenuBar(), shot);
            CopyPart(frame, frame->GetStatusBar(), shot);
        }
        else
        {
            wxWindowDC source(window);
            shot.Blit(0, 0, size.x, size.y, &source, 0, 0);
        }
    }
    return bitmap.ConvertToImage();
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize()
           && std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

// Runs the event loop for about `span`: the desktop lays out and paints on
// its own frame clock, not when the toolkit's queue runs dry.
void RunEventLoopFor(std::chrono::milliseconds span)
{
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
}
}

bool WriteWindowShot(wxWindow* window, const wxString& path)
{
    // A layout change or a page switch that the last action queued reaches
    // the screen a few frames later: wait until two captures a few frames
    // apart agree, at most two seconds (a window that animates is taken as it
    // is then). The picture is for a person to look at; tests decide on the
    // windows' states, never on pixels.
    const wxWeakRef<wxWindow> target(window);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    RunEventLoopFor(std::chrono::milliseconds(50));
    wxImage shot = target ? CaptureScreenOf(window) : wxImage();
    while (target && std::chrono::steady_clock::now() < deadline)
    {
        RunEventLoopFor(std::chrono::milliseconds(50));
        if (!target)
            break;
        wxImage again = CaptureScreenOf(window);
        const bool settled = SamePixels(shot, again);
        shot = again;
        if (settled)
            break;
    }
    return target && shot.IsOk() && shot.SaveFile(path, wxBITMAP_TYPE_PNG);
}
