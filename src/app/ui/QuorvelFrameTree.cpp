// The project tree: the control, applications (add, activate, rename,
// delete), its menus and stopping the applications it holds. Loop items are
// in QuorvelFrameLoops.cpp.
#include "app/ui/QuorvelFrame.h"

#include "app/ApplicationNames.h"
#include "app/ApplicationSwitch.h"
#include "app/ShellLayout.h"
#include "app/ui/Application.h"
#include "app/ui/ApplicationBook.h"
#include "app/ui/ControllerData.h"
#include "controller/ControllerMPC.h"
#include "connectivity/ServerData.h"
#include "connectivity/ui/OPCPanel.h"
#include "trending/ui/TrendingBook.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/MessageList.h"
#include "core/SettingsKeys.h"

#include <wx/artprov.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/treectrl.h>

namespace
{
// Image indexes are part of the tree's contract with the status refresh:
// 0 root and applications, 2 a loop without controller, 4 QVL, 5 PID, 6 manual.
constexpr const char* treeIcons[] = {"wxART_FOLDER",  "ART_WRENCH",   "ART_LED_OFF",   "ART_LED_RED",
                                     "ART_LED_GREEN", "ART_LED_BLUE", "ART_LED_YELLOW"};

// wxNewId gives ids for this run only, so they must not be stored. The same constants tie the menu
// items to the handlers bound in BuildProjectTree.
const int ID_ADD_LOOP = wxNewId();
const int ID_RENAME_APPLICATION = wxNewId();
const int ID_DELETE_APPLICATION = wxNewId();
const int ID_ADD_APPLICATION = wxNewId();
const int ID_IMPORT_LOOP = wxNewId();
const int ID_EXPORT_LOOP = wxNewId();

// The bitmap is set before Append, while the item is still ours; from Append on the menu owns and
// deletes it.
void AddMenuItem(wxMenu& menu, int id, const wxString& text, const wxString& art)
{
    auto* item = new wxMenuItem(&menu, id, text);
    item->SetBitmap(wxArtProvider::GetBitmapBundle(art, wxART_MENU));
    menu.Append(item);
}
}

// The handlers bound here work on projectTree_, not on the local pointer, so the caller must store
// the returned control there before events arrive. The menu commands are bound to the frame, which
// they reach by travelling up from the tree.
wxTreeCtrl* QuorvelFrame::BuildProjectTree(wxWindow* parent)
{
    auto* tree = new wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTR_HAS_BUTTONS | wxTR_TWIST_BUTTONS | wxTR_NO_LINES | wxTR_LINES_AT_ROOT
                                    | wxTR_HIDE_ROOT | wxTR_FULL_ROW_HIGHLIGHT | wxBORDER_NONE,
                                wxDefaultValidator, "treeCtrl");
    tree->SetDoubleBuffered(true);
    const wxSize iconSize = FromDIP(wxSize(16, 16));
    auto* images = new wxImageList(iconSize.x, iconSize.y);
    // The position in treeIcons becomes the image index, so reordering that array changes the icon
    // of every item that is set by number.
    for (const char* icon : treeIcons)
        images->Add(wxArtProvider::GetBitmap(icon, wxART_OTHER, iconSize));
    // AssignImageList, unlike SetImageList, makes the tree the owner of the list, so nothing here
    // deletes it.
    tree->AssignImageList(images);
    // The root is never seen (wxTR_HIDE_ROOT) but has to exist: applications are its direct
    // children, and loops are theirs.
    tree->AddRoot(_("New project"), 0);
    tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &QuorvelFrame::OnTreeItemActivated, this);
    tree->Bind(wxEVT_TREE_ITEM_MENU, &QuorvelFrame::OnTreeItemMenu, this);
    tree->Bind(wxEVT_CONTEXT_MENU, &QuorvelFrame::OnTreeContextMenu, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { AddLoop(ApplicationOf(*projectTree_, contextItem_), _("New loop")); },
         ID_ADD_LOOP);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RenameApplication(); }, ID_RENAME_APPLICATION);
    // After the menu's own event: the application's windows go with it.
    Bind(wxEVT_MENU,
         [this](wxCommandEvent&) { CallAfter([this, item = contextItem_] { ConfirmDeleteApplication(item); }); },
         ID_DELETE_APPLICATION);
    Bind(wxEVT_MENU, &QuorvelFrame::OnAddApplication, this, ID_ADD_APPLICATION);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ImportLoopConfig(); }, ID_IMPORT_LOOP);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ExportLoopConfig(); }, ID_EXPORT_LOOP);
    return tree;
}

// Also the test for what an item is: a loop, the root or an invalid item gives null, and callers
// branch on that.
Application* QuorvelFrame::ApplicationOf(const wxTreeCtrl& tree, const wxTreeItemId& item)
{
    return item.IsOk() ? dynamic_cast<Application*>(tree.GetItemData(item)) : nullptr;
}

// Returns a copy of the root's direct children in tree order, without their loops. It is empty
// when the project has no application.
std::vector<wxTreeItemId> QuorvelFrame::GetApplicationItems() const
{
    std::vector<wxTreeItemId> items;
    const wxTreeItemId root = projectTree_->GetRootItem();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = projectTree_->GetFirstChild(root, cookie); item.IsOk();
         item = projectTree_->GetNextChild(root, cookie))
        items.push_back(item);
    return items;
}

// The application being renamed is passed as except, so that its present name does not count as
// taken. An invalid item leaves out none.
std::vector<wxString> QuorvelFrame::ApplicationNames(const wxTreeItemId& except) const
{
    std::vector<wxString> names;
    for (const wxTreeItemId& item : GetApplicationItems())
        if (item != except)
            names.push_back(projectTree_->GetItemText(item));
    return names;
}

// Clears the applications' contents but leaves their items and books in place; CloseProject
// removes those afterwards.
void QuorvelFrame::ClearApplications()
{
    // The panels let go of their controller before the applications that hold the loops are
    // cleared.
    ForgetShownLoop();
    for (const wxTreeItemId& item : GetApplicationItems())
        if (auto* application = dynamic_cast<ApplicationItem*>(projectTree_->GetItemData(item)))
            application->Clear();
}

// Adds the item and a hidden pane, without activating the application or setting the modified
// mark. The name is not checked here. The tree owns the Application as item data and deletes it
// with the item.
Application* QuorvelFrame::AddApplication(const wxString& name)
{
    const ServerData unconfigured(SERVER_UNCONFIGURED, _("Unconfigured server"), wxString());
    auto* application = new Application(this, unconfigured);
    projectTree_->Freeze();
    const wxTreeItemId item = projectTree_->AppendItem(projectTree_->GetRootItem(), name, 0, -1, application);
    projectTree_->Expand(item);
    projectTree_->Thaw();
    application->SetItemId(item);
    application->SetName(name);
    // The counter keeps pane names distinct, as wxAUI needs: the number is added to
    // PaneName::Main, 0 for the first, 1 for the next. A deletion does not give a number back;
    // only closing the project starts again at 0.
    paneManager_.AddPane(application->GetBook(), wxAuiPaneInfo()
                                                     .Name(wxString::Format("%s%d", PaneName::Main, paneCounter_++))
                                                     .CenterPane()
                                                     .PaneBorder(true)
                                                     .Resizable()
                                                     .Hide()
                                                     .DestroyOnClose());
    return application;
}

// Takes an application, a loop or an invalid item. The invalid one means that no application is
// active, and the main pane is shown instead of a book.
void QuorvelFrame::SelectApplication(const wxTreeItemId& item)
{
    // activeItem_ only holds applications, so this stops a second activation, which would
    // disconnect and reconnect the running one. A loop passes on.
    if (item == activeItem_)
        return;
    if (item.IsOk() && !ApplicationOf(*projectTree_, item))
    {
        // Every action on a loop goes to its own application (its signal
        // tree, its diagram): that application becomes the active one first.
        const wxTreeItemId application = projectTree_->GetItemParent(item);
        // Activating the application also selects its first loop. The call below then moves on to
        // the loop that was asked for, say the third.
        if (application != activeItem_)
            SelectApplication(application);
        SelectLoop(item, 1);
        return;
    }
    if (activeApplication_)
    {
        // The old application is disconnected before the new one may connect further down.
        activeApplication_->GetBook()->GetOpcPage()->Disconnect();
        paneManager_.GetPane(activeApplication_->GetBook()).Hide();
        projectTree_->SetItemBold(activeItem_, false);
    }
    else
        paneManager_.GetPane(PaneName::Main).Hide();

    // The item and its application are set as a pair; other methods read both and expect them to
    // agree.
    activeItem_ = item;
    activeApplication_ = ApplicationOf(*projectTree_, item);
    if (activeApplication_)
    {
        ApplicationBook* book = activeApplication_->GetBook();
        paneManager_.GetPane(book).Show();
        book->ShowTrendingProperties();
        if (ReadSetting(*AppContext::Get()->GetConfig(), SettingsKey::AutoConnect))
            book->GetOpcPage()->Connect();
        projectTree_->SetItemBold(item, true);
        projectTree_->SelectItem(item);
        wxTreeItemIdValue cookie;
        const wxTreeItemId firstLoop = projectTree_->GetFirstChild(item, cookie);
        if (firstLoop.IsOk())
            SelectLoop(firstLoop, 1);
    }
    else
        paneManager_.GetPane(PaneName::Main).Show();
    // Show and Hide on a pane only change its description; the layout follows at Update.
    paneManager_.Update();
}

// Deletes without asking; ConfirmDeleteApplication puts the question first. A loop or an invalid
// item is ignored.
void QuorvelFrame::DeleteApplication(const wxTreeItemId& item)
{
    Application* application = ApplicationOf(*projectTree_, item);
    if (!application)
        return;
    if (item == activeItem_)
    {
        // The next application takes over, else the previous one: of A, B and C, deleting B
        // activates C and deleting C activates B. With no neighbour the item stays invalid and the
        // main pane returns.
        wxTreeItemId other = projectTree_->GetNextSibling(item);
        if (!other.IsOk())
            other = projectTree_->GetPrevSibling(item);
        SelectApplication(other);
    }
    // The loop's item goes with its parent, and its id would then point to a deleted item.
    if (selectedLoopItem_.IsOk() && projectTree_->GetItemParent(selectedLoopItem_) == item)
        selectedLoopItem_ = wxTreeItemId();
    if (ApplicationBook* book = application->GetBook())
    {
        // This empties the panels even if they show another application's loop; RefreshLoopViews
        // sets the selected loop again.
        ForgetShownLoop();
        application->Clear();
        // A deleted application keeps no trend logs: one of a later
        // application of its name would read them as its own.
        book->GetTrendingPage()->DiscardAutoLogs();
        // Detached first, or the pane manager would keep a pane for a destroyed window.
        paneManager_.DetachPane(book);
        book->Destroy();
    }
    // This also deletes the Application object, so it comes after the last use of application.
    projectTree_->Delete(item);
    paneManager_.Update();
    SetModified(true);
}

void QuorvelFrame::ConfirmDeleteApplication(const wxTreeItemId& item)
{
    if (!ApplicationOf(*projectTree_, item))
        return;
    // Asked as the deletion of one loop is: this takes every loop of the
    // application with it, and nothing brings them back but an old project file.
    const wxString name = projectTree_->GetItemText(item);
    // false counts direct children only, which are the application's loops.
    const size_t loops = projectTree_->GetChildrenCount(item, false);
    const wxString question = wxString::Format(_("Do you really want to delete the application '%s'?"), name) + "\n\n"
                              + wxString::Format(wxPLURAL("Its %zu loop, its signals, trending pages, diagram and "
                                                          "notes are deleted with it.",
                                                          "Its %zu loops, its signals, trending pages, diagram and "
                                                          "notes are deleted with it.",
                                                          loops),
                                                 loops);
    // No is the default button, so a hasty Enter deletes nothing.
    if (wxMessageBox(question, _("Confirm deletion"), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION | wxCENTRE, this)
        != wxYES)
        return;
    DeleteApplication(item);
    // Uses the name copied earlier, as the item no longer exists.
    AddOutputLine(AppContext::Get()->GetMessageList(), wxString::Format(_("Application '%s' deleted"), name), 0);
}

void QuorvelFrame::RenameApplication()
{
    if (!ApplicationOf(*projectTree_, contextItem_))
        return;
    const wxString label = projectTree_->GetItemText(contextItem_);
    wxTextEntryDialog dialog(this, _("Enter the new name"), _("Change application name"), label,
                             wxOK | wxCANCEL | wxCENTRE);
    // An unchanged name ends here, before the check and without marking the project modified.
    if (dialog.ShowModal() != wxID_OK || dialog.GetValue() == label)
        return;
    if (const auto refusal = RenameRefusal(ApplicationNames(contextItem_), dialog.GetValue()))
    {
        wxMessageBox(*refusal, _("Change application name"), wxOK | wxICON_EXCLAMATION | wxCENTRE, this);
        return;
    }
    projectTree_->SetItemText(contextItem_, dialog.GetValue());
    // The name is kept twice, as the item's text and in the Application; both must change
    // together.
    ApplicationOf(*projectTree_, contextItem_)->SetName(dialog.GetValue());
    SetModified(true);
}

// Asks only when a loop of another application is activated. An application's own item, a loop of
// the active one, or having no active application passes without a question.
bool QuorvelFrame::MayLeaveActiveApplication(const wxTreeItemId& item)
{
    if (!item.IsOk() || !activeApplication_ || ApplicationOf(*projectTree_, item)
        || projectTree_->GetItemParent(item) == activeItem_)
        return true;
    const ApplicationBook* book = activeApplication_->GetBook();
    // A loop may have no controller yet; its title is then passed as an empty string.
    const auto* data = dynamic_cast<ControllerData*>(projectTree_->GetItemData(item));
    const std::optional<wxString> question = ApplicationSwitchQuestion(
        {projectTree_->GetItemText(activeItem_), book->GetOpcPage()->CountConnectedGroups(), book->CountLoopsInQvl(),
         projectTree_->GetItemText(projectTree_->GetItemParent(item)),
         data && data->GetController() ? data->GetController()->GetTitle(true) : wxString()});
    // No question means yes. Otherwise only OK lets the switch go on, and Cancel is the default.
    return !question
           || wxMessageBox(*question, ApplicationSwitchTitle(),
                           wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_EXCLAMATION | wxCENTRE, this)
                  == wxOK;
}

void QuorvelFrame::OnTreeItemActivated(wxTreeEvent& event)
{
    // Cancelled: nothing changes.
    if (!MayLeaveActiveApplication(event.GetItem()))
        return;
    SelectApplication(event.GetItem());
    // A fresh second from now, and the new item shown at once.
    if (timer_)
        timer_->Start(1000);
    UpdateStatus();
}

// The menu lives on the caller's stack, so a presenter must be done with it when it returns.
void QuorvelFrame::PresentTreeMenu(wxMenu& menu)
{
    if (menuPresenter_)
        menuPresenter_(menu);
    else
        projectTree_->PopupMenu(&menu);
}

void QuorvelFrame::OnTreeItemMenu(wxTreeEvent& event)
{
    // Kept in a member because the menu's commands read it when they run.
    contextItem_ = event.GetItem();
    wxMenu menu;
    if (ApplicationOf(*projectTree_, contextItem_))
    {
        AddMenuItem(menu, ID_ADD_LOOP, _("Add New Loop"), wxART_NEW);
        menu.AppendSeparator();
        AddMenuItem(menu, ID_RENAME_APPLICATION, _("Rename"), wxART_EDIT);
        // The last application gets no Delete entry, so this menu cannot leave a project without
        // one.
        if (GetApplicationItems().size() >= 2)
            AddMenuItem(menu, ID_DELETE_APPLICATION, _("Delete"), wxART_DELETE);
    }
    else if (contextItem_.IsOk())
    {
        AddMenuItem(menu, ID_IMPORT_LOOP, _("Import..."), wxART_FILE_OPEN);
        AddMenuItem(menu, ID_EXPORT_LOOP, _("Export..."), wxART_FILE_SAVE_AS);
    }
    // An invalid item has added nothing, and no empty menu is opened.
    if (menu.GetMenuItemCount() > 0)
        PresentTreeMenu(menu);
}

void QuorvelFrame::OnTreeContextMenu(wxContextMenuEvent& event)
{
    if (!project_.IsOpen())
        return;
    // A right click on an item has had its item menu: the toolkit sends this
    // event after it as well, which is not a click outside the items.
    const wxPoint at = event.GetPosition();
    // A menu asked for by keyboard carries wxDefaultPosition; there is no point to test, so it
    // gets the menu for adding an application.
    if (at != wxDefaultPosition && projectTree_->HitTest(projectTree_->ScreenToClient(at)).IsOk())
        return;
    wxMenu menu;
    AddMenuItem(menu, ID_ADD_APPLICATION, _("Add application"), wxART_NEW);
    PresentTreeMenu(menu);
}

void QuorvelFrame::OnAddApplication(wxCommandEvent&)
{
    // The result is ignored: if no application was made, the project stays open as it was.
    NewApplicationWithLoop();
}
