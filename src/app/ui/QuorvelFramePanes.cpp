// The main frame's docked panes, the messages notebook, and the window's
// saved layout and geometry.
#include "app/ui/QuorvelFrame.h"

#include "app/ShellLayout.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"
#include "core/ui/MessageListCtrls.h"
#include "views/ui/PropertyPanel.h"
#include "widgets/WindowGeometry.h"

#include <wx/artprov.h>
#include <wx/imaglist.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

namespace
{
// The messages notebook's icons, by page: "Control", "Statistics" (pages that
// the operator views add in front), "Action Log", "Messages".
constexpr const char* messageIcons[] = {"ART_GEAR", "ART_PLOT", "wxART_REPORT_VIEW", "wxART_INFORMATION"};
constexpr int actionLogIcon = 2;
constexpr int messagesIcon = 3;
}

void QuorvelFrame::BuildPanes()
{
    // The bottom dock may take half the height (the default is a third), so
    // that on a 1024 x 768 screen the messages pane still holds the whole
    // control page.
    paneManager_.SetDockSizeConstraint(1.0 / 3.0, 0.5);
    projectTree_ = BuildProjectTree(this);
    projectTree_->Disable();
    projectTree_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    paneManager_.AddPane(projectTree_, wxAuiPaneInfo()
                                           .Name(PaneName::Tree)
                                           .Caption(_("Management"))
                                           .Left()
                                           .Layer(1)
                                           .Position(0)
                                           .MinSize(FromDIP(wxSize(250, 200)))
                                           .BestSize(FromDIP(wxSize(300, 300)))
                                           .CloseButton(false));

    propertyPanel_ = new PropertyPanel(this, wxID_ANY, simulationMode_);
    AppContext::Get()->SetPropertyPanel(propertyPanel_);
    paneManager_.AddPane(propertyPanel_, wxAuiPaneInfo()
                                             .Name(PaneName::Properties)
                                             .Caption(_("Properties"))
                                             .Left()
                                             .Layer(1)
                                             .Position(1)
                                             .MinSize(FromDIP(wxSize(250, 200)))
                                             .BestSize(FromDIP(wxSize(300, 300)))
                                             .CloseButton(false));

    auto* messagesPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                                      "panel");
    messagesNotebook_ = BuildMessagesNotebook(messagesPanel);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(messagesNotebook_, 2, wxEXPAND | wxALL, FromDIP(4));
    messagesPanel->SetSizer(sizer);
    paneManager_.AddPane(messagesPanel, wxAuiPaneInfo()
                                            .Name(PaneName::Messages)
                                            .Caption(_("Logs & others"))
                                            .Bottom()
                                            .Layer(0)
                                            .Position(0)
                                            .MinSize(FromDIP(wxSize(300, 210)))
                                            // Tall enough for the whole control page.
                                            .BestSize(FromDIP(wxSize(800, 350)))
                                            .CloseButton(true));

    // The centre while no application's book is shown.
    auto* placeholder = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    placeholder->SetBackgroundColour(wxColour(96, 96, 96));
    paneManager_.AddPane(placeholder, wxAuiPaneInfo().Name(PaneName::Main).CenterPane().PaneBorder(true).Resizable());
}

wxNotebook* QuorvelFrame::BuildMessagesNotebook(wxWindow* parent)
{
    const wxSize iconSize(16, 16);
    auto* images = new wxImageList(iconSize.x, iconSize.y);
    for (const char* icon : messageIcons)
        images->Add(wxArtProvider::GetBitmap(icon, wxART_OTHER, iconSize));

    auto* notebook = new wxNotebook(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_TOP | wxNB_NOPAGETHEME,
                                    "notebook");
    notebook->AssignImageList(images);
    notebook->Freeze();
    MessageList* messages = AppContext::Get()->GetMessageList();
    notebook->AddPage(new ActionLogCtrl(notebook, messages), _("Action Log"), false, actionLogIcon);
    notebook->AddPage(CreateOutputList(notebook, messages), _("Messages"), false, messagesIcon);
    // The first page is current; lines written during start-up do not change it.
    notebook->ChangeSelection(0);
    notebook->Thaw();
    return notebook;
}

void QuorvelFrame::ShowMessagePane(bool show)
{
    wxAuiPaneInfo& pane = paneManager_.GetPane(PaneName::Messages);
    if (show)
        pane.Show().Restore();
    else
        pane.Hide();
    paneManager_.Update();
}

void QuorvelFrame::RestorePerspective()
{
    const wxString perspective = ReadSetting(*AppContext::Get()->GetConfig(), SettingsKey::PerspectiveV3_l3);
    if (!perspective.empty())
        paneManager_.LoadPerspective(perspective, true);
}

void QuorvelFrame::StorePerspective()
{
    AppContext::Get()->GetConfig()->Write(SettingsKey::PerspectiveV3_l3.name, paneManager_.SavePerspective());
}

void QuorvelFrame::RestoreGeometry()
{
    ConfigManager& config = *AppContext::Get()->GetConfig();
    wxRect rect;
    const bool stored = ReadWindowRect(config, SettingsKey::mainWindowPrefix, rect) && LiesOnPresentDisplay(rect);
    // A minimum larger than the screen would hold the window partly out of reach.
    wxSize minimum = GetMinSize();
    minimum.DecTo(WorkAreaAround(stored ? rect : GetScreenRect()).GetSize());
    SetMinSize(minimum);
    // A rectangle stored on a display that is gone now would open the window
    // out of reach: such a one counts as none. One from a larger screen is
    // cut down to this one.
    if (stored)
    {
        PlaceOnScreen(*this, rect);
        normalRect_ = GetRect();
        if (ReadSetting(config, SettingsKey::MainMaximized))
            Maximize();
        return;
    }
    wxSize size = GetBestSize();
    size.IncTo(GetMinSize());
    SetSize(size);
    CentreInsideScreen(*this);
    normalRect_ = GetRect();
}

void QuorvelFrame::StoreGeometry()
{
    ConfigManager& config = *AppContext::Get()->GetConfig();
    const bool maximized = IsMaximized();
    const wxRect rect = maximized || IsIconized() ? normalRect_ : GetRect();
    WriteWindowRect(config, SettingsKey::mainWindowPrefix, rect);
    config.Write(SettingsKey::MainMaximized.name, maximized);
}
