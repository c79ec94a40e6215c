/*
 * Finds items in data views, plain trees and toolbars by the texts a user reads, then reports on
 * them or acts on them. An item is named by the labels from the top level down to it, joined by
 * "/". FindTarget resolves such a path in a data view and TreeAndItem in a plain tree; both
 * deliver a ready error answer when a step fails. Picking a data view item happens at once, while
 * tool clicks, menu commands and tree actions go through the event loop. Queued work on an item
 * keeps its path and not its handle, and resolves the path again when it runs.
 */
#include "app/testhook/HookDataView.h"

#include "app/testhook/HookProtocol.h"
#include "app/testhook/HookWindows.h"
#include "connectivity/ui/OPCPanel.h"

#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>

namespace
{
using Args = std::vector<wxString>;

// A cell as the user reads it: a text, an icon's text, a number.
wxString CellText(const wxDataViewModel& model, const wxDataViewItem& item, unsigned modelColumn)
{
    wxVariant value;
    model.GetValue(value, item, modelColumn);
    if (value.IsNull())
        return {};
    // An icon cell holds a picture and a text in one value, so it has to be unpacked to reach the
    // text.
    if (value.GetType() == "wxDataViewIconText")
    {
        wxDataViewIconText iconText;
        iconText << value;
        return iconText.GetText();
    }
    return value.MakeString();
}

wxString Label(const wxDataViewCtrl& view, const wxDataViewItem& item)
{
    // The view's first column may show any column of the model, so the model is asked for the
    // column's own model number and not for 0. A view without columns gives empty labels.
    const wxDataViewColumn* first = view.GetColumnCount() > 0 ? view.GetColumn(0) : nullptr;
    return first ? CellText(*view.GetModel(), item, first->GetModelColumn()) : wxString();
}

// Depth first below `parent`, each item with its path, until `visit` says stop.
bool Walk(const wxDataViewCtrl& view, const wxDataViewItem& parent, const wxString& prefix,
          const std::function<bool(const wxDataViewItem&, const wxString&)>& visit)
{
    // Asks the model and not the rows on the screen, so items below a collapsed parent are visited
    // too. An invalid item as parent stands for the top level.
    wxDataViewItemArray children;
    view.GetModel()->GetChildren(parent, children);
    for (const wxDataViewItem& child : children)
    {
        const wxString label = Label(view, child);
        const wxString path = prefix.empty() ? label : prefix + "/" + label;
        // The item comes before its children: "Plant", then "Plant/Pump". A stop at any depth
        // returns false through all the levels above, so no further item is visited.
        if (!visit(child, path) || !Walk(view, child, path, visit))
            return false;
    }
    return true;
}

wxDataViewItem FindItem(const wxDataViewCtrl& view, const wxString& wanted)
{
    wxDataViewItem found;
    Walk(view, wxDataViewItem(), "", [&](const wxDataViewItem& item, const wxString& path) {
        if (path == wanted)
            found = item;
        // Stops at the first match, so when two items share a path the earlier one in depth-first
        // order is taken.
        return !found.IsOk();
    });
    return found;
}

// The data view at or below the named window and, when a path is asked for,
// its item; an error answer otherwise.
struct Target
{
    // An empty error means that view is set and has a model. With an error set, view may still be
    // filled in, so callers test the error first.
    wxDataViewCtrl* view = nullptr;
    wxDataViewItem item;
    wxString error;
};

Target FindTarget(const Args& args, bool withItem)
{
    Target target;
    // Each branch relies on the ones before it: the count makes args[0] and args[1] readable, the
    // window is needed to find the view, and the view and its model are needed to find the item.
    // The first failure decides the answer.
    if (args.size() < (withItem ? 2u : 1u))
        target.error = HookError("missing arguments");
    else if (wxWindow* window = FindHookWindow(args[0]); !window)
        target.error = HookError("no window " + args[0]);
    else if (target.view = FindDataView(window); !target.view || !target.view->GetModel())
        target.error = HookError("no data view");
    else if (withItem && !(target.item = FindItem(*target.view, args[1])).IsOk())
        target.error = HookError("no item " + args[1]);
    return target;
}

// For actions that may open a box or run long handlers: the caller has its "ok" before the event
// loop starts them.
wxString Queue(std::function<void()> action)
{
    wxTheApp->CallAfter(std::move(action));
    return HookOk();
}
}

wxString DataViewItems(const Args& args)
{
    const Target target = FindTarget(args, false);
    if (!target.error.empty())
        return target.error;
    std::vector<wxString> paths;
    Walk(*target.view, wxDataViewItem(), "", [&](const wxDataViewItem&, const wxString& path) {
        paths.push_back(path);
        return true;
    });
    return HookOk(JoinHookFields(paths));
}

wxString DataViewItemTexts(const Args& args)
{
    const Target target = FindTarget(args, true);
    if (!target.error.empty())
        return target.error;
    std::vector<wxString> texts;
    // One text per column of the view, an empty cell included, so a text's position tells its
    // column.
    for (unsigned column = 0; column < target.view->GetColumnCount(); ++column)
        texts.push_back(CellText(*target.view->GetModel(), target.item, target.view->GetColumn(column)->GetModelColumn()));
    return HookOk(JoinHookFields(texts));
}

wxString PickDataViewItem(const Args& args)
{
    const Target target = FindTarget(args, true);
    if (!target.error.empty())
        return target.error;
    // Done at once, not queued: a selection opens no box, and the request
    // that follows (a tool that the selection enables) must see it.
    wxDataViewCtrl* view = target.view;
    view->EnsureVisible(target.item);
    // Clears the old selection first, so a view that allows several selected items ends with this
    // one alone.
    view->UnselectAll();
    view->Select(target.item);
    // The toolkit raises no event for a selection made by the program; a
    // click would.
    wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, view, target.item);
    // Handled before the call returns, so whatever the handlers enable is ready for the next
    // request.
    view->HandleWindowEvent(event);
    return HookOk();
}

wxString ClickTool(const Args& args)
{
    if (args.size() < 2)
        return HookError("missing arguments");
    wxWindow* window = FindHookWindow(args[0]);
    wxToolBar* toolbar = FindToolBar(window);
    if (!toolbar)
        return HookError(window ? "no toolbar" : "no window " + args[0]);
    for (size_t position = 0; position < toolbar->GetToolsCount(); ++position)
    {
        const wxToolBarToolBase* tool = toolbar->GetToolByPos(static_cast<int>(position));
        // Separators and embedded controls are passed over. The text may be the label or the short
        // help, as a tool that shows only an icon is known by its tip. The first match decides: if
        // it is disabled, no later tool is tried.
        if (!tool->IsButton() || (tool->GetLabel() != args[1] && tool->GetShortHelp() != args[1]))
            continue;
        if (!tool->IsEnabled())
            return HookError("disabled");
        // The id is copied because the tool object may be gone by the time the click runs, even if
        // the toolbar is not.
        const int id = tool->GetId();
        const wxWeakRef<wxToolBar> target(toolbar);
        return Queue([target, id] {
            if (target)
                target->OnLeftClick(id, false);
        });
    }
    return HookError("no tool " + args[1]);
}

wxString ChooseContextEntry(const Args& args)
{
    if (args.size() < 3)
        return HookError("missing arguments");
    const Target target = FindTarget(args, true);
    if (!target.error.empty())
        return target.error;
    // The menu comes from the panel, so the view must be its direct child; another data view is
    // refused here.
    auto* panel = dynamic_cast<OPCPanel*>(target.view->GetParent());
    if (!panel)
        return HookError("not the signal tree");
    // The menu is built for this item only to look up the entry and its state. It is never shown
    // and is deleted on return, so just the command's id goes into the queue.
    const std::unique_ptr<wxMenu> menu(panel->BuildContextMenu(target.item));
    const int id = menu->FindItem(args[2]);
    if (id == wxNOT_FOUND)
        return HookError("no entry " + args[2]);
    if (!menu->IsEnabled(id))
        return HookError("disabled");
    // The item is looked up again when the command runs: it may have gone.
    const wxWeakRef<OPCPanel> owner(panel);
    const wxString window = args[0];
    const wxString path = args[1];
    return Queue([owner, window, path, id] {
        if (!owner)
            return;
        // Goes through the full lookup by window name and path, since the view may have changed as
        // well as the item. If either is gone, the command is dropped without a word, as the
        // answer has already been given.
        const Target again = FindTarget({window, path}, true);
        if (again.error.empty())
            owner->ChooseContextCommand(again.item, id);
    });
}

namespace
{
wxTreeItemId FindTreeItem(wxTreeCtrl& tree, const wxTreeItemId& parent, const wxString& prefix, const wxString& wanted)
{
    // Keeps the position of the walk between GetFirstChild and GetNextChild.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk(); child = tree.GetNextChild(parent, cookie))
    {
        const wxString path = prefix.empty() ? tree.GetItemText(child) : prefix + "/" + tree.GetItemText(child);
        if (path == wanted)
            return child;
        // Goes down only where the path leads. For "Loop1/PV" the child "Loop1" is entered; the
        // added "/" keeps "Loop1" from matching "Loop10/PV". The search then stays in that branch.
        if (wanted.StartsWith(path + "/"))
            return FindTreeItem(tree, child, path, wanted);
    }
    return {};
}

// As TreePaths names the items: the hidden root left out, a shown one first.
wxTreeItemId FindTreeItem(wxTreeCtrl& tree, const wxString& wanted)
{
    const wxTreeItemId root = tree.GetRootItem();
    if (!root.IsOk())
        return {};
    // An empty prefix makes the paths start at the root's children; with a shown root its label is
    // the first part.
    if (tree.HasFlag(wxTR_HIDE_ROOT))
        return FindTreeItem(tree, root, "", wanted);
    const wxString label = tree.GetItemText(root);
    return wanted == label ? root : wanted.StartsWith(label + "/") ? FindTreeItem(tree, root, label, wanted)
                                                                 : wxTreeItemId();
}
}

namespace
{
// The plain tree named by args[0] and its item at the path args[1]; the
// hook's error text when there is none.
wxTreeCtrl* TreeAndItem(const Args& args, wxTreeItemId& item, wxString& error)
{
    // A tree is returned only together with a valid item; otherwise the result is null and error
    // holds the whole answer.
    if (args.size() < 2)
    {
        error = HookError("missing arguments");
        return nullptr;
    }
    wxWindow* window = FindHookWindow(args[0]);
    wxTreeCtrl* tree = window ? FindTree(window) : nullptr;
    if (!tree)
    {
        error = HookError(window ? "no tree" : "no window " + args[0]);
        return nullptr;
    }
    item = FindTreeItem(*tree, args[1]);
    if (!item.IsOk())
    {
        error = HookError("no item " + args[1]);
        return nullptr;
    }
    return tree;
}

// Queued: what is done to the item may open a box (the server chooser's
// user-defined entry does). The item is looked up again then.
wxString QueueOnTreeItem(const Args& args, std::function<void(wxTreeCtrl&, const wxTreeItemId&)> action)
{
    wxTreeItemId item;
    wxString error;
    // This first lookup serves the answer: a wrong window, tree or path is reported now, while the
    // queued part can only do nothing.
    wxTreeCtrl* tree = TreeAndItem(args, item, error);
    if (!tree)
        return error;
    const wxWeakRef<wxTreeCtrl> target(tree);
    const wxString path = args[1];
    return Queue([target, path, action] {
        if (!target)
            return;
        // An item id does not tell whether its item was deleted since, so the path is kept and
        // resolved afresh.
        const wxTreeItemId item = FindTreeItem(*target, path);
        if (item.IsOk())
            action(*target, item);
    });
}
}

wxString ChooseTreeItem(const Args& args)
{
    return QueueOnTreeItem(args, [](wxTreeCtrl& tree, const wxTreeItemId& item) {
        tree.EnsureVisible(item);
        tree.SelectItem(item); // raises the selection events, as a click does
    });
}

wxString ActivateTreeItem(const Args& args)
{
    return QueueOnTreeItem(args, [](wxTreeCtrl& tree, const wxTreeItemId& item) {
        // Selects first, as the first click of a double click does, so the selection handlers have
        // run before the activation arrives.
        tree.SelectItem(item);
        wxTreeEvent event(wxEVT_TREE_ITEM_ACTIVATED, &tree, item);
        tree.HandleWindowEvent(event);
    });
}

wxString LookAtTreeItem(const Args& args)
{
    wxTreeItemId item;
    wxString error;
    wxTreeCtrl* tree = TreeAndItem(args, item, error);
    if (!tree)
        return error;
    // Answers with the image index and the text colour, such as "#FF0000" for red. A colour that
    // is not set gives an empty second field, so there are two fields in either case.
    const wxColour colour = tree->GetItemTextColour(item);
    return HookOk(JoinHookFields({wxString::Format("%d", tree->GetItemImage(item)),
                                  colour.IsOk() ? colour.GetAsString(wxC2S_HTML_SYNTAX) : wxString()}));
}
