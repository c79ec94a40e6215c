/*
 * Turns a request's verb and arguments into a call on the program's live windows and gives back a
 * text answer. RunHookRequest looks the verb up in the table of Handlers; for many verbs
 * WithWindow then checks the argument count and finds the window before the handler proper runs.
 * Questions read the window and answer directly. Most actions check what they can at once, so that
 * the answer can report an error, and pass the change itself to Queue. Because windows can be
 * destroyed before the queued part runs, it holds them through weak references and does nothing
 * when they are gone.
 */
#include "app/testhook/HookCommands.h"

#include "app/testhook/HookDataView.h"
#include "app/testhook/HookDialogs.h"
#include "app/testhook/HookPropertyGrid.h"
#include "app/testhook/HookReach.h"
#include "app/testhook/HookWindows.h"
#include "app/ui/QuorvelFrame.h"

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/spinctrl.h>
#include <wx/statusbr.h>
#include <wx/textentry.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace
{
using Args = std::vector<wxString>;
using Handler = std::function<wxString(const Args&)>;

wxString Flag(bool on)
{
    return HookOk(on ? "1" : "0");
}

// Runs `action` with the window that the first argument names.
wxString WithWindow(const Args& args, size_t needed, const std::function<wxString(wxWindow*)>& action)
{
    // The count comes first because args[0] is read next. Callers pass at least 1, and 2 when
    // their action reads a second argument.
    if (args.size() < needed)
        return HookError("missing arguments");
    wxWindow* window = FindHookWindow(args[0]);
    if (!window)
        return HookError("no window " + args[0]);
    return action(window);
}

// The action runs after the answer has gone (see HookCommands.h).
wxString Queue(std::function<void()> action)
{
    // CallAfter leaves the action to the event loop, so "ok" means accepted, not done. An action
    // that finds its window gone has no way left to report it.
    wxTheApp->CallAfter(std::move(action));
    return HookOk();
}

// Setters such as SetValue on a check box or SetSelection on a choice change the control without
// raising its command event. This sends the event that the user's action would have raised, with
// the control as its source, and the handlers have run when it returns.
void Send(wxWindow* window, wxEventType type, int intValue = 0, const wxString& text = {})
{
    wxCommandEvent event(type, window->GetId());
    event.SetEventObject(window);
    event.SetInt(intValue);
    event.SetString(text);
    window->HandleWindowEvent(event);
}

wxString Press(wxWindow* window)
{
    // Checked when the request arrives, not again when the click runs.
    if (!window->IsEnabled())
        return HookError("disabled");
    // The window may be gone by the time the queued click runs.
    const wxWeakRef<wxWindow> target(window);
    // The plain pointer saves a second cast in the queued part. It may be used only after the weak
    // reference has shown that the window still exists; the same pairing recurs in Set.
    if (auto* check = dynamic_cast<wxCheckBox*>(window))
        return Queue([target, check] {
            if (!target)
                return;
            check->SetValue(!check->GetValue());
            // Read again after the toggle, so that the event carries the new state: a box that was
            // off sends 1.
            Send(check, wxEVT_CHECKBOX, check->GetValue());
        });
    if (!dynamic_cast<wxAnyButton*>(window))
        return HookError("not a button");
    return Queue([target] {
        if (target)
            Send(target.get(), wxEVT_BUTTON);
    });
}

// Tries the control types in turn; the first that fits decides how the text is used. For a choice
// or radio box it must match an existing entry, for a spin or text entry it becomes the content.
// An unknown entry is reported before anything is queued.
wxString Set(wxWindow* window, const wxString& text)
{
    if (!window->IsEnabled())
        return HookError("disabled");
    const wxWeakRef<wxWindow> target(window);
    if (auto* choice = dynamic_cast<wxChoice*>(window))
    {
        // The search ignores case by default. The index found here is the one selected later.
        const int index = choice->FindString(text);
        if (index == wxNOT_FOUND)
            return HookError("no choice " + text);
        return Queue([target, choice, index, text] {
            if (!target)
                return;
            choice->SetSelection(index);
            Send(choice, wxEVT_CHOICE, index, text);
        });
    }
    if (auto* radio = dynamic_cast<wxRadioBox*>(window))
    {
        const int index = radio->FindString(text);
        if (index == wxNOT_FOUND)
            return HookError("no choice " + text);
        // A radio box can be enabled as a whole while a single button in it is not, so the test at
        // the top does not cover this.
        if (!radio->IsItemEnabled(static_cast<unsigned>(index)))
            return HookError("disabled");
        return Queue([target, radio, index, text] {
            if (!target)
                return;
            radio->SetSelection(index);
            Send(radio, wxEVT_RADIOBOX, index, text);
        });
    }
    if (auto* spin = dynamic_cast<wxSpinCtrlDouble*>(window))
        return Queue([target, spin, text] {
            if (!target)
                return;
            // As typed and committed: the value in the user's number format,
            // then the control's change event.
            spin->SetValue(text);
            // The value is read back after SetValue, so the event carries the number the control
            // took and not the text of the request.
            wxSpinDoubleEvent event(wxEVT_SPINCTRLDOUBLE, spin->GetId(), spin->GetValue());
            event.SetEventObject(spin);
            spin->HandleWindowEvent(event);
        });
    // wxTextEntryBase, not wxTextEntry: the script editor's text control is one too.
    if (auto* entry = dynamic_cast<wxTextEntryBase*>(window))
        return Queue([target, entry, text] {
            if (!target)
                return;
            // SetValue raises the text event as typing does; Enter commits.
            entry->SetValue(text);
            // Sent through the weak reference because a wxTextEntryBase is not itself a window and
            // Send needs one.
            Send(target.get(), wxEVT_TEXT_ENTER, 0, text);
        });
    return HookError("not an entry or a choice");
}

wxString Menu(const Args& args)
{
    if (args.size() < 2)
        return HookError("missing arguments");
    auto* frame = dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow());
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    // A missing frame or menu bar ends as wxNOT_FOUND too, so one test covers all three cases, and
    // past it bar is known not to be null.
    const int id = bar ? bar->FindMenuItem(args[0], args[1]) : wxNOT_FOUND;
    if (id == wxNOT_FOUND)
        return HookError("no menu item " + args[0] + "/" + args[1]);
    if (!bar->IsEnabled(id))
        return HookError("disabled");
    const wxWeakRef<wxWindow> target(frame);
    return Queue([target, id] {
        if (!target)
            return;
        // The event goes to the frame with the item's id alone, so no menu opens on the screen and
        // nothing blocks on a popup.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(target.get());
        target->HandleWindowEvent(event);
    });
}

wxString Rect(wxWindow* window)
{
    const wxRect rect = window->GetScreenRect();
    return HookOk(wxString::Format("%d %d %d %d", rect.x, rect.y, rect.width, rect.height));
}

// Every shown button at or below the window that the window itself must keep
// in view: its label and "x y width height" on the screen, tab-separated.
// Buttons on a page that scrolls are left out: they are reached by scrolling.
wxString Buttons(wxWindow* window)
{
    std::vector<wxString> fields;
    // Held in a std::function so that the lambda can call itself. A hidden window ends its branch,
    // since its children cannot be seen either, even if their own flag says shown.
    std::function<void(wxWindow*)> visit = [&](wxWindow* w) {
        if (!w->IsShown())
            return;
        if (dynamic_cast<wxAnyButton*>(w))
        {
            const wxRect rect = w->GetScreenRect();
            // The label loses its mnemonic marks, so a button "&Save" is reported as "Save 100 200
            // 80 30" when it stands at 100, 200 and measures 80 by 30.
            fields.push_back(wxString::Format("%s %d %d %d %d", wxStripMenuCodes(w->GetLabel()), rect.x, rect.y,
                                              rect.width, rect.height));
        }
        // Tested after the button check and before the children, so everything below a scrolling
        // window is skipped, also when it is the named window itself.
        if (dynamic_cast<wxScrollHelperBase*>(w))
            return;
        // A dialog can be a child of the window that owns it, yet its buttons are not part of that
        // window's layout.
        for (wxWindow* child : w->GetChildren())
            if (!child->IsTopLevel())
                visit(child);
    };
    visit(window);
    return HookOk(JoinHookFields(fields));
}

wxString Rows(wxWindow* window)
{
    wxDataViewListCtrl* list = FindRowList(window);
    if (!list)
        return HookError("no list");
    return HookOk(wxString::Format("%d", list->GetItemCount()));
}

wxString Row(wxWindow* window, const wxString& index)
{
    wxDataViewListCtrl* list = FindRowList(window);
    unsigned long row = 0;
    if (!list)
        return HookError("no list");
    // Rows count from 0: a list of three takes 0 to 2. ToULong wants the whole text to be a
    // number, so "1x" is refused as well.
    if (!index.ToULong(&row) || row >= static_cast<unsigned long>(list->GetItemCount()))
        return HookError("no row " + index);
    return HookOk(JoinHookFields(RowTexts(list, static_cast<unsigned>(row))));
}

wxString Tree(wxWindow* window)
{
    wxTreeCtrl* tree = FindTree(window);
    return tree ? HookOk(JoinHookFields(TreePaths(tree))) : HookError("no tree");
}

wxString Page(wxWindow* window)
{
    wxBookCtrlBase* book = FindBook(window);
    if (!book)
        return HookError("no notebook");
    // A notebook without pages has no selection; that gives "ok" with an empty caption, not an
    // error.
    const int selected = book->GetSelection();
    return HookOk(selected == wxNOT_FOUND ? wxString() : book->GetPageText(selected));
}

wxString Select(wxWindow* page)
{
    // The named window must be a page itself, a direct child of its notebook. A control further
    // down on the page is refused.
    auto* book = dynamic_cast<wxBookCtrlBase*>(page->GetParent());
    const int index = book ? book->FindPage(page) : wxNOT_FOUND;
    if (index == wxNOT_FOUND)
        return HookError("not a notebook page");
    // A page inside a page (a loop's trend inside the application's
    // "Trending" tab) is shown only when the pages around it are too.
    std::vector<std::pair<wxWeakRef<wxWindow>, int>> selections;
    // Climbs from the page outwards and puts each notebook found at the front, so the outermost
    // comes first. For a trend page in a notebook on the "Trending" tab the list is: outer
    // notebook with "Trending", then inner notebook with the trend. The climb stops at the dialog
    // or frame that holds the page.
    for (wxWindow* inner = page; inner && !inner->IsTopLevel(); inner = inner->GetParent())
        if (auto* outer = dynamic_cast<wxBookCtrlBase*>(inner->GetParent()))
            if (const int at = outer->FindPage(inner); at != wxNOT_FOUND)
                selections.insert(selections.begin(), {wxWeakRef<wxWindow>(outer), at});
    return Queue([selections] {
        // SetSelection raises page events, whose handlers may destroy an inner notebook; each
        // reference is therefore tested just before its use.
        for (const auto& [target, at] : selections)
            if (auto* outer = dynamic_cast<wxBookCtrlBase*>(target.get()))
                outer->SetSelection(static_cast<size_t>(at));
    });
}

wxString Shot(const Args& args)
{
    if (args.empty())
        return HookError("missing arguments");
    // The second argument is optional and stands for the main window when left out.
    wxWindow* window = FindHookWindow(args.size() > 1 ? args[1] : wxString("main"));
    if (!window)
        return HookError("no window");
    // The picture waits for the screen to catch up (the event loop runs in
    // there): a test waits for its last action's state first, so nothing
    // queued is left to open a box inside this answer.
    return WriteWindowShot(window, args[0]) ? HookOk() : HookError("cannot write " + args[0]);
}

wxString Status(const Args& args)
{
    auto* frame = dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow());
    wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    long field = 0;
    // The order counts: the bar and the argument are tested before they are used, and the range
    // before the cast to int. With three fields, 0 to 2 are accepted.
    if (!bar || args.empty() || !args[0].ToLong(&field) || field < 0 || field >= bar->GetFieldsCount())
        return HookError("no status field");
    return HookOk(bar->GetStatusText(static_cast<int>(field)));
}

wxString Lamp()
{
    // Needs the program's own frame class, since a plain wxFrame has no lamp to ask.
    auto* frame = dynamic_cast<QuorvelFrame*>(wxTheApp->GetTopWindow());
    return frame ? HookOk(frame->GetLastStatusLamp()) : HookError("no main window");
}

wxString Answer(const Args& args)
{
    // No argument and an unknown word both end as wxID_NONE and share one error.
    const int button = args.empty() ? wxID_NONE : DialogButton(args[0]);
    if (button == wxID_NONE)
        return HookError("no such button");
    // Stored at once, not through the event loop, so it is in place before a following request
    // opens the dialog it is meant for.
    QueueDialogAnswer(button);
    return HookOk();
}

wxString AnswerFile(const Args& args)
{
    if (args.empty())
        return HookError("missing arguments");
    QueueFileAnswer(args[0]);
    return HookOk();
}

// Ends a shown modal dialog (the desktop's file chooser too) as its Cancel
// button would.
wxString Dismiss(wxWindow* window)
{
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (!dialog || !dialog->IsModal())
        return HookError("not a modal dialog");
    const wxWeakRef<wxDialog> target(dialog);
    return Queue([target] {
        // Asked again because the dialog may have ended in the meantime, and EndModal is only
        // valid while the modal loop runs.
        if (target && target->IsModal())
            target->EndModal(wxID_CANCEL);
    });
}

// As the main window's close button: it does nothing while a modal dialog
// holds the program (the desktop gives the close only to that dialog).
wxString Close()
{
    wxWindow* main = wxTheApp->GetTopWindow();
    if (!main)
        return HookError("no main window");
    if (ModalDialogOpen())
        return HookError("a modal dialog is open");
    const wxWeakRef<wxWindow> target(main);
    return Queue([target] {
        // Close raises the close event, so the window's own handler still decides whether it
        // closes.
        if (target)
            target->Close();
    });
}

// The table is built on the first call and kept for later ones. A new verb needs one entry here.
// The lambdas that capture by reference are called before WithWindow returns, so the arguments
// they refer to still exist; queued parts copy what they need instead.
const std::map<wxString, Handler>& Handlers()
{
    static const std::map<wxString, Handler> handlers{
        {"ping", [](const Args&) { return HookOk(); }},
        {"value", [](const Args& a) { return WithWindow(a, 1, [](wxWindow* w) { return HookOk(ShownText(w)); }); }},
        {"shown", [](const Args& a) { return WithWindow(a, 1, [](wxWindow* w) { return Flag(w->IsShownOnScreen()); }); }},
        {"enabled", [](const Args& a) { return WithWindow(a, 1, [](wxWindow* w) { return Flag(w->IsEnabled()); }); }},
        {"rect", [](const Args& a) { return WithWindow(a, 1, Rect); }},
        {"buttons", [](const Args& a) { return WithWindow(a, 1, Buttons); }},
        {"rows", [](const Args& a) { return WithWindow(a, 1, Rows); }},
        {"row", [](const Args& a) { return WithWindow(a, 2, [&](wxWindow* w) { return Row(w, a[1]); }); }},
        {"tree", [](const Args& a) { return WithWindow(a, 1, Tree); }},
        {"items", DataViewItems},
        {"item", DataViewItemTexts},
        {"pick", PickDataViewItem},
        {"tool", ClickTool},
        {"choose", ChooseTreeItem},
        {"look", LookAtTreeItem},
        {"activate", ActivateTreeItem},
        {"popup", ChooseContextEntry},
        {"reach", ReachControl},
        {"axes", PlotAxes},
        {"tracemenu", ChooseTraceListEntry},
        {"pointer", [](const Args& a) { return MovePointer(a, false); }},
        {"click", [](const Args& a) { return MovePointer(a, true); }},
        {"tooltip", ToolTipOf},
        {"selection", SelectedRow},
        {"page", [](const Args& a) { return WithWindow(a, 1, Page); }},
        {"dialogs", [](const Args&) { return HookOk(JoinHookFields(OpenDialogTitles())); }},
        {"shot", Shot},
        {"press", [](const Args& a) { return WithWindow(a, 1, Press); }},
        {"menu", Menu},
        {"set", [](const Args& a) { return WithWindow(a, 2, [&](wxWindow* w) { return Set(w, a[1]); }); }},
        {"select", [](const Args& a) { return WithWindow(a, 1, Select); }},
        {"property", PropertyRowTexts},
        {"setproperty", SetPropertyRow},
        {"status", Status},
        {"lamp", [](const Args&) { return Lamp(); }},
        {"answer", Answer},
        {"answerfile", AnswerFile},
        {"answered", [](const Args&) { return HookOk(JoinHookFields(AnsweredDialogs())); }},
        {"dismiss", [](const Args& a) { return WithWindow(a, 1, Dismiss); }},
        {"close", [](const Args&) { return Close(); }},
    };
    return handlers;
}
}

wxString RunHookRequest(const HookRequest& request)
{
    // The verb must match exactly, capitals included. The handler's answer goes back unchanged,
    // errors too.
    const auto found = Handlers().find(request.verb);
    if (found == Handlers().end())
        return HookError("unknown request " + request.verb);
    return found->second(request.args);
}
