// The main frame's menu bar, its event bindings, the commands' enablement
// and the small handlers of the frame's own.
#include "app/ui/QuorvelFrame.h"

#include "app/ShellLayout.h"
#include "views/ui/BitmapStatusBar.h"
#include "core/ModifiedEvent.h"

#include <wx/artprov.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/treectrl.h>

// Builds the menu bar, connects window and menu events to their handlers, and keeps the commands
// enabled or greyed to suit the project and the features. A menu command travels by its id: the
// menu item carries it, BindCommands ties it to a handler, and RefreshCommandStates looks up the
// rule for it. The menu bar has to exist before the first refresh, which reaches into both the bar
// and the recent files submenu. Whatever changes the features or the project's path needs a
// refresh afterwards, as SetFeatures and SaveProject do.
const wxWindowID QuorvelFrame::ID_TOGGLE_MESSAGE_PANE = wxNewId();
const wxWindowID QuorvelFrame::ID_SEARCH_UPDATES = wxNewId();

namespace
{
// The menu owns the item once it is appended, so the returned pointer must not be deleted.
wxMenuItem* AddItem(wxMenu* menu, wxWindowID id, const wxString& label, const wxString& help, const char* art)
{
    auto* item = new wxMenuItem(menu, id, label, help);
    item->SetBitmap(wxArtProvider::GetBitmapBundle(art, wxART_MENU));
    menu->Append(item);
    return item;
}

// Each menu command with the feature rule that enables it.
struct CommandItem
{
    wxWindowID id;
    ShellCommand command;
};
}

// Must run before RefreshCommandStates, which uses the bar and recentMenu_ without testing them.
// The frame owns the bar and through it the menus, so recentMenu_ is only a borrowed pointer.
void QuorvelFrame::BuildMenuBar()
{
    auto* file = new wxMenu;
    AddItem(file, wxID_NEW, _("New project"), _("Create a Quorvel project"), "wxART_NEW");
    AddItem(file, wxID_OPEN, _("Open project..."), _("Open a Quorvel project"), "wxART_FILE_OPEN");
    recentMenu_ = new wxMenu;
    // This entry only opens the submenu and is never a command itself, so it needs no fixed id.
    auto* recent = new wxMenuItem(file, wxID_ANY, _("Open recent project"), "", wxITEM_NORMAL, recentMenu_);
    recent->SetBitmap(wxArtProvider::GetBitmapBundle("wxART_FILE_OPEN", wxART_MENU));
    file->Append(recent);
    file->AppendSeparator();
    AddItem(file, wxID_SAVE, _("Save project"), "", "wxART_FILE_SAVE");
    AddItem(file, wxID_SAVEAS, _("Save project as..."), "", "wxART_FILE_SAVE_AS");
    AddItem(file, wxID_CLOSE, _("Close project"), _("Close current project"), "wxART_CLOSE");
    file->AppendSeparator();
    AddItem(file, wxID_EXIT, _("Quit\tAlt-F4"), _("Quit the application"), "wxART_QUIT");

    auto* edit = new wxMenu;
    AddItem(edit, wxID_PREFERENCES, _("&Preferences..."), "", "wxART_REPORT_VIEW");

    auto* view = new wxMenu;
    AddItem(view, ID_TOGGLE_MESSAGE_PANE, _("&Toggle message pane\tF2"), _("Show or hide the message pane"),
            "wxART_MISSING_IMAGE");

    auto* help = new wxMenu;
    AddItem(help, wxID_HELP, _("User manual\tF1"), "", "wxART_HELP");
    AddItem(help, ID_SEARCH_UPDATES, _("Search for updates..."), "", "wxART_CDROM");
    AddItem(help, wxID_ABOUT, _("About...\tCtrl-F1"), _("Show info about this application"), "wxART_INFORMATION");

    auto* bar = new wxMenuBar;
    bar->Append(file, _("&File"));
    bar->Append(edit, _("&Edit"));
    bar->Append(view, _("&View"));
    bar->Append(help, _("Help"));
    SetMenuBar(bar);
    // Every entry as its full path: by default the toolkit shows the newest
    // as a bare name and the others with their folders.
    recentFiles_.SetMenuPathStyle(wxFH_PATH_SHOW_ALWAYS);
    // From here the history keeps the submenu in step as files are added and removed.
    recentFiles_.UseMenu(recentMenu_);
}

void QuorvelFrame::BindCommands()
{
    Bind(wxEVT_MENU, &QuorvelFrame::OnQuit, this, wxID_EXIT);
    Bind(wxEVT_MENU, &QuorvelFrame::OnCloseProject, this, wxID_CLOSE);
    Bind(wxEVT_MENU, &QuorvelFrame::OnNewProject, this, wxID_NEW);
    Bind(wxEVT_MENU, &QuorvelFrame::OnOpenProject, this, wxID_OPEN);
    // One handler serves the whole range of nine ids and works out the entry from its distance to
    // wxID_FILE1.
    Bind(wxEVT_MENU, &QuorvelFrame::OnRecentProject, this, wxID_FILE1, wxID_FILE9);
    Bind(wxEVT_MENU, &QuorvelFrame::OnSaveProject, this, wxID_SAVE);
    Bind(wxEVT_MENU, &QuorvelFrame::OnSaveProjectAs, this, wxID_SAVEAS);
    Bind(wxEVT_MENU, &QuorvelFrame::OnToggleMessagePane, this, ID_TOGGLE_MESSAGE_PANE);
    Bind(wxEVT_CLOSE_WINDOW, &QuorvelFrame::OnClose, this);
    Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &QuorvelFrame::OnDataViewContextMenu, this);
    Bind(ModifiedEventType, &QuorvelFrame::OnProjectModified, this);
    // Both events end in the same handler, as a move and a resize each change the rectangle it
    // records.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) { OnMoveOrSize(event); });
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) { OnMoveOrSize(event); });
}

// The features are stored first, because the refresh reads them from the member.
void QuorvelFrame::SetFeatures(const ShellFeatures& features)
{
    features_ = features;
    RefreshCommandStates();
}

void QuorvelFrame::RefreshCommandStates()
{
    // A command added to the menus needs a line here too, otherwise its item stays enabled
    // whatever the project and features say.
    static const CommandItem items[] = {
        {wxID_NEW, ShellCommand::NewProject},
        {wxID_OPEN, ShellCommand::OpenProject},
        {wxID_SAVE, ShellCommand::SaveProject},
        {wxID_SAVEAS, ShellCommand::SaveProjectAs},
        {wxID_CLOSE, ShellCommand::CloseProject},
        {wxID_EXIT, ShellCommand::Quit},
        {wxID_PREFERENCES, ShellCommand::Preferences},
        {ID_TOGGLE_MESSAGE_PANE, ShellCommand::ToggleMessagePane},
        {wxID_HELP, ShellCommand::UserManual},
        {ID_SEARCH_UPDATES, ShellCommand::SearchForUpdates},
        {wxID_ABOUT, ShellCommand::About},
    };
    wxMenuBar* bar = GetMenuBar();
    for (const CommandItem& item : items)
        bar->Enable(item.id, IsCommandEnabled(item.command, project_, features_));
    // The recent entries open projects: they follow "Open project...".
    const bool recent = IsCommandEnabled(ShellCommand::OpenRecentProject, project_, features_);
    // The entries are walked afresh on each call, since the list changes. SaveProject therefore
    // refreshes after it has remembered the file, so that a new entry is covered.
    for (wxMenuItem* entry : recentMenu_->GetMenuItems())
        entry->Enable(recent);
}

void QuorvelFrame::OnQuit(wxCommandEvent&)
{
    // Goes through the close event and so through OnClose; false leaves that handler free to veto.
    Close(false);
}

void QuorvelFrame::OnToggleMessagePane(wxCommandEvent&)
{
    // Asks the pane manager for the present state, so a pane closed with its own button is shown
    // again by the next toggle.
    ShowMessagePane(!paneManager_.GetPane(PaneName::Messages).IsShown());
}

void QuorvelFrame::OnCloseProject(wxCommandEvent&)
{
    CloseProject(false);
}

void QuorvelFrame::OnDataViewContextMenu(wxDataViewEvent&)
{
    // The message lists offer no menu; the event ends here.
}

void QuorvelFrame::OnProjectModified(wxCommandEvent&)
{
    SetModified(true);
}

void QuorvelFrame::OnMoveOrSize(wxEvent& event)
{
    // Records the rectangle only while the window is in its normal state. StoreGeometry saves this
    // one when the window is maximized or minimized, so that the next start has a normal size to
    // return to.
    if (!IsMaximized() && !IsIconized() && !IsFullScreen())
        normalRect_ = GetRect();
    // Passed on, because the toolkit and the pane layout need the same size events.
    event.Skip();
}
