#include "app/ui/ApplicationBook.h"

#include "app/ui/Application.h"
#include "app/ui/DialogPrompter.h"
#include "app/ui/NotesTextCtrl.h"
#include "app/ui/QuorvelFrame.h"
#include "connectivity/ServerData.h"
#include "connectivity/ui/OPCPanel.h"
#include "controller/TickSource.h"
#include "core/AppContext.h"
#include "plant/ui/PlantPanel.h"

#include <wx/artprov.h>
#include <wx/log.h>
#include <wx/simplebook.h>
#include <wx/xml/xml.h>

namespace
{
TickSource* testLoopTicks = nullptr;

DialogPrompter& SharedPrompter()
{
    static DialogPrompter prompter;
    return prompter;
}

wxBitmapBundle PageIcon(const wxString& art)
{
    return wxArtProvider::GetBitmapBundle(art, wxART_MENU);
}

}

ApplicationBook::ApplicationBook(wxWindow* parent, wxWindowID id, Application* application, const ServerData& server,
                                 const wxPoint& position, const wxSize& size, long style)
    : wxAuiNotebook(parent, id, position, size, style),
      application_(application),
      loopTicks_(testLoopTicks ? testLoopTicks : &SteadyTicks())
{
    SetDoubleBuffered(true);
    Freeze();
    opcPanel_ = new OPCPanel(this, wxID_ANY, &server, *this);
    AddPage(opcPanel_, _("OPC Configuration"), false, PageIcon("ART_NETWORK"));

    trendingPage_ = new wxSimplebook(this, wxID_ANY);
    AddPage(trendingPage_, _("Trending"), false, PageIcon("ART_PLOT"));

    plantPanel_ = new PlantPanel(this, *this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    AddPage(plantPanel_, _("Process HMI"), false, PageIcon("ART_GEAR"));

    notes_ = new NotesTextCtrl(this, wxID_ANY);
    AddPage(notes_, _("Notes"), false, PageIcon(wxART_LIST_VIEW));

    Thaw();
    SetSelection(0);
}

ApplicationBook::~ApplicationBook()
{
    // The pages go first, while what they reach through this host still exists.
    // The diagram goes before the signal tree: its loops' threads write
    // through the tree until they are joined.
    DeletePage(GetPageIndex(plantPanel_));
    plantPanel_ = nullptr;
    DeleteAllPages();
    if (application_)
        application_->ForgetBook();
    wxLogDebug("Destructor ApplicationBook");
}

void ApplicationBook::SetLoopTicks(TickSource* ticks)
{
    testLoopTicks = ticks;
}

int ApplicationBook::SelectPage(wxWindow* page)
{
    for (size_t index = 0; index < GetPageCount(); ++index)
    {
        wxWindow* candidate = GetPage(index);
        for (wxWindow* window = page; window; window = window->GetParent())
            if (window == candidate)
            {
                SetSelection(index);
                return static_cast<int>(index);
            }
    }
    return -1;
}

void ApplicationBook::ShowTrendingProperties()
{
    // The trending pages fill the property panel's "Trending" grid once they exist.
}

void ApplicationBook::AddLoopPage(const wxString&, ControllerMPC*)
{
}

void ApplicationBook::SelectTrendingPage(const wxString&)
{
}

void ApplicationBook::SaveTrending(wxXmlNode* parent) const
{
    if (keptTrending_)
        parent->AddChild(new wxXmlNode(*keptTrending_));
    else
        parent->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "TrendingBook"));
}

void ApplicationBook::LoadTrending(const wxXmlNode* book)
{
    keptTrending_ = std::make_unique<wxXmlNode>(*book);
}

Filter* ApplicationBook::GetFilter()
{
    return application_ ? application_->GetFilter() : nullptr;
}

bool ApplicationBook::SetTagValue(const wxAny& value, int loop, const wxString& role)
{
    return opcPanel_->SetTagValue(value, loop, role);
}

int ApplicationBook::CountLoops(const wxString& type)
{
    return plantPanel_ ? static_cast<int>(plantPanel_->CountLoops(type)) : 0;
}

ControllerMPC* ApplicationBook::GetLoopController(int loop)
{
    return plantPanel_ ? plantPanel_->GetLoopController(loop) : nullptr;
}

void ApplicationBook::ClampPlotRange(int, const wxString&, double, double)
{
}

Prompter& ApplicationBook::GetPrompter()
{
    return SharedPrompter();
}

TickSource& ApplicationBook::GetLoopTicks()
{
    return *loopTicks_;
}

QuorvelFrame* ApplicationBook::Frame() const
{
    return dynamic_cast<QuorvelFrame*>(GetParent());
}

ControllerMPC* ApplicationBook::GetSelectedController()
{
    QuorvelFrame* frame = Frame();
    return frame ? frame->GetSelectedController() : nullptr;
}

bool ApplicationBook::SelectController(Controller* controller)
{
    QuorvelFrame* frame = Frame();
    return frame && frame->SelectController(controller);
}

bool ApplicationBook::RemoveLoopItem(Controller* controller)
{
    QuorvelFrame* frame = Frame();
    return frame && application_ && frame->RemoveLoopItem(application_->GetItemId(), controller);
}

bool ApplicationBook::UpdateLoopItemText(Controller* controller)
{
    QuorvelFrame* frame = Frame();
    return frame && frame->UpdateLoopItemText(controller);
}

void ApplicationBook::DeleteLoopPage(const wxString&)
{
}

void ApplicationBook::RenameLoopPage(const wxString&, const wxString&)
{
}
