/*
 * Builds the four pages of an application and passes requests between them, the application's
 * value store and the main frame, which is looked up as the parent window. Tag calls go by loop
 * number and role to the signal tree, while trending pages are found by the label made from that
 * number. Loop threads write through the tree until the diagram is deleted, so the destructor
 * takes the pages down in a fixed order. Requests that need the frame return null, false or an
 * empty text when there is none.
 */
#include "app/ui/ApplicationBook.h"

#include "app/ui/Application.h"
#include "app/ui/DialogPrompter.h"
#include "app/ui/NotesTextCtrl.h"
#include "app/ui/QuorvelFrame.h"
#include "connectivity/ServerData.h"
#include "connectivity/SignalTree.h"
#include "connectivity/ui/OPCPanel.h"
#include "controller/ControllerMPC.h"
#include "controller/TickSource.h"
#include "core/AppContext.h"
#include "plant/LoopNumbers.h"
#include "plant/ui/PlantPanel.h"
#include "trending/ui/TrendingBook.h"
#include "trending/ui/TrendingPanel.h"
#include "views/ui/PropertyPanel.h"

#include <wx/treectrl.h>

#include <wx/artprov.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <algorithm>

namespace
{
// Null stands for the steady clock. Each book copies the choice when it is constructed, so a later
// change leaves existing books alone.
TickSource* testLoopTicks = nullptr;

// One prompter serves all books; it is made on first use and outlives any single book.
DialogPrompter& SharedPrompter()
{
    static DialogPrompter prompter;
    return prompter;
}

// A bundle instead of a single bitmap lets the tab draw the icon at the size the display's scale
// asks for.
wxBitmapBundle PageIcon(const wxString& art)
{
    return wxArtProvider::GetBitmapBundle(art, wxART_MENU);
}

}

// The clock is chosen in the initialiser list because the pages built in the body receive this
// object as their host and may ask for it at once.
ApplicationBook::ApplicationBook(wxWindow* parent, wxWindowID id, Application* application, const ServerData& server,
                                 const wxPoint& position, const wxSize& size, long style)
    : wxAuiNotebook(parent, id, position, size, style),
      application_(application),
      loopTicks_(testLoopTicks ? testLoopTicks : &SteadyTicks())
{
    SetDoubleBuffered(true);
    // Holds back repainting while the pages go in; the Thaw below must match it.
    Freeze();
    opcPanel_ = new OPCPanel(this, wxID_ANY, &server, *this);
    AddPage(opcPanel_, _("OPC Configuration"), false, PageIcon("ART_NETWORK"));

    trendingBook_ = new TrendingBook(this, *this);
    AddPage(trendingBook_, _("Trending"), false, PageIcon("ART_PLOT"));

    plantPanel_ = new PlantPanel(this, *this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    AddPage(plantPanel_, _("Process HMI"), false, PageIcon("ART_GEAR"));

    notes_ = new NotesTextCtrl(this, wxID_ANY);
    AddPage(notes_, _("Notes"), false, PageIcon(wxART_LIST_VIEW));

    Thaw();
    // Every page was added unselected, so the first one is brought to the front here.
    SetSelection(0);
}

ApplicationBook::~ApplicationBook()
{
    // The pages go first, while what they reach through this host still exists.
    // The diagram goes before the signal tree: its loops' threads write
    // through the tree until they are joined.
    DeletePage(GetPageIndex(plantPanel_));
    // From here on CountLoops answers 0 and the loop lookups null, so the pages deleted next
    // cannot reach the deleted diagram through this host.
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

// Climbs from `page` through its parents until it meets a tab's window, so a control deep inside a
// page selects that page. For a child of the diagram, indices 0 and 1 do not match and 2 is
// selected and returned, going by the order in the constructor. A null `page` gives -1.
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
    trendingBook_->ShowPageProperties();
}

void ApplicationBook::AddLoopPage(const wxString& label, ControllerMPC* loop)
{
    trendingBook_->AddLoopPage(label, loop);
}

// Changes the page within the trending book and does not switch this book's own tab. An unknown
// label leaves the selection as it was.
void ApplicationBook::SelectTrendingPage(const wxString& label)
{
    if (TrendingPanel* page = trendingBook_->FindPageByLabel(label))
        trendingBook_->SelectPage(page);
}

void ApplicationBook::BindTrendingPages()
{
    std::vector<Controller*> loops;
    plantPanel_->ListControllers(loops, "QVL");
    for (Controller* loop : loops)
    {
        // A loop held back for a taken number does not run: the page of its
        // label is the running loop's.
        if (plantPanel_->IsHeldBack(loop))
            continue;
        if (TrendingPanel* page = trendingBook_->FindPageByLabel(LoopPageLabel(loop->GetIndex())))
            page->SetController(dynamic_cast<ControllerMPC*>(loop));
    }
}

// Unlike BindTrendingPages this does not leave out held-back loops: whatever the diagram lists
// counts if its QVL control is active.
std::size_t ApplicationBook::CountLoopsInQvl() const
{
    std::vector<Controller*> loops;
    plantPanel_->ListControllers(loops, "QVL");
    return static_cast<std::size_t>(std::count_if(loops.begin(), loops.end(), [](Controller* loop) {
        const auto* qvl = dynamic_cast<ControllerMPC*>(loop);
        return qvl != nullptr && qvl->IsQvlControlActive();
    }));
}

// Null for a book without an application, which callers must allow for.
Filter* ApplicationBook::GetFilter()
{
    return application_ ? application_->GetFilter() : nullptr;
}

// Goes through the panel, whereas the other tag calls below, SendTagValue among them, go straight
// to its signal tree.
bool ApplicationBook::SetTagValue(const wxAny& value, int loop, const wxString& role)
{
    return opcPanel_->SetTagValue(value, loop, role);
}

OutputReach ApplicationBook::GetOutputReach(int loop, const wxString& role)
{
    return opcPanel_->GetTree().GetOutputReach(loop, role);
}

void ApplicationBook::WithdrawTagValue(int loop, const wxString& role)
{
    opcPanel_->GetTree().WithdrawTagValue(loop, role);
}

bool ApplicationBook::HasServer()
{
    return opcPanel_->GetTree().HasServer();
}

bool ApplicationBook::SendTagValue(const wxAny& value, int loop, const wxString& role)
{
    return opcPanel_->GetTree().SendTagValue(value, loop, role);
}

unsigned ApplicationBook::GetConnectionCount(int loop)
{
    return opcPanel_->GetTree().GetConnectionCount(loop);
}

// The signal tree is built before the diagram and deleted after it, so it can ask while there is
// no diagram; the answer is then 0.
int ApplicationBook::CountLoops(const wxString& type)
{
    return plantPanel_ ? static_cast<int>(plantPanel_->CountLoops(type)) : 0;
}

ControllerMPC* ApplicationBook::GetLoopController(int loop)
{
    return plantPanel_ ? plantPanel_->GetLoopController(loop) : nullptr;
}

// The plot belongs to a trending page, and those are known by label, so the loop number is turned
// into one first.
void ApplicationBook::ClampPlotRange(int loop, const wxString& role, double minimum, double maximum)
{
    trendingBook_->ClampPlotRange(LoopPageLabel(loop), role, minimum, maximum);
}

// The same lookup as GetLoopController, under the name the trending pages' interface uses.
ControllerMPC* ApplicationBook::FindLoop(int number)
{
    return plantPanel_ ? plantPanel_->GetLoopController(number) : nullptr;
}

// The frame may exist without a property panel, so both are tested before the grid is fetched.
wxPropertyGrid* ApplicationBook::GetTrendingGrid()
{
    QuorvelFrame* frame = Frame();
    return frame && frame->GetPropertyPanel() ? frame->GetPropertyPanel()->GetGrid(1) : nullptr;
}

wxString ApplicationBook::GetProjectName()
{
    QuorvelFrame* frame = Frame();
    return frame ? frame->GetProjectState().GetPath().GetName() : wxString();
}

// Reads the item's text from the project tree, a window, so it belongs on the main thread. Empty
// as long as the application has no tree item.
wxString ApplicationBook::GetApplicationName()
{
    QuorvelFrame* frame = Frame();
    if (!frame || !application_ || !application_->GetItemId().IsOk())
        return wxString();
    return frame->GetProjectTree()->GetItemText(application_->GetItemId());
}

// Pacing and loops get the same clock, so both move together when a test drives time.
TickSource& ApplicationBook::GetPacingTicks()
{
    return *loopTicks_;
}

// Takes the copy kept under the application's lock instead of the tree's text, so a loop's control
// thread may call it.
wxString ApplicationBook::GetLoopApplicationName()
{
    return application_ ? application_->GetName() : wxString();
}

Prompter& ApplicationBook::GetPrompter()
{
    return SharedPrompter();
}

TickSource& ApplicationBook::GetLoopTicks()
{
    return *loopTicks_;
}

// Looks only at the direct parent and gives null when that is another kind of window; the callers
// here test for it.
QuorvelFrame* ApplicationBook::Frame() const
{
    return dynamic_cast<QuorvelFrame*>(GetParent());
}

ControllerMPC* ApplicationBook::GetSelectedController()
{
    QuorvelFrame* frame = Frame();
    return frame ? frame->GetSelectedController() : nullptr;
}

// False can mean either that there is no frame or that the frame did not select the loop.
bool ApplicationBook::SelectController(Controller* controller)
{
    QuorvelFrame* frame = Frame();
    return frame && frame->SelectController(controller);
}

// The frame needs the application's own item along with the loop, so without an application
// nothing is removed.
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

void ApplicationBook::DeleteLoopPage(const wxString& label)
{
    trendingBook_->DeleteLoopPage(label);
}

// Pages are tied to loops by label alone: after a loop's number changes, BindTrendingPages and
// ClampPlotRange find its page only under the new label.
void ApplicationBook::RenameLoopPage(const wxString& oldLabel, const wxString& newLabel)
{
    trendingBook_->RenamePage(oldLabel, newLabel);
}
