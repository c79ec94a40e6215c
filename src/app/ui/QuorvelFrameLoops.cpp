// The loops in the project tree: adding one, its item in natural order,
// selection with its check mark, the calls the diagram makes, and the export
// and import of a loop's parameters.
#include "app/ui/QuorvelFrame.h"

#include "views/ui/SimPropertyGrid.h"

#include "app/LoopItemRules.h"
#include "app/ui/Application.h"
#include "app/ui/ApplicationBook.h"
#include "app/ui/ControllerData.h"
#include "controller/ControllerMPC.h"
#include "controller/ui/LoopPropertyPage.h"
#include "connectivity/ui/OPCPanel.h"
#include "core/AppContext.h"
#include "core/AtomicFile.h"
#include "core/ConfigManager.h"
#include "core/MessageList.h"
#include "core/SettingsKeys.h"
#include "plant/LoopNumbers.h"
#include "plant/ui/DraggablePanel.h"
#include "plant/ui/PlantPanel.h"
#include "trending/ui/TrendingBook.h"
#include "views/ui/PropertyPanel.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/treectrl.h>

namespace
{
wxString LoopFileWildcard()
{
    return _("QVL configuration files (*.cfg)|*.cfg|All files (*.*)|*.*");
}

// Null for an invalid item and for one whose data is not ControllerData, so callers can pass any
// item and test only the result.
ControllerMPC* LoopOf(const wxTreeCtrl& tree, const wxTreeItemId& item)
{
    auto* data = item.IsOk() ? dynamic_cast<ControllerData*>(tree.GetItemData(item)) : nullptr;
    return data ? data->GetController() : nullptr;
}

// Returns a copy of the direct children, so callers can relabel items while walking it. The cookie
// carries the toolkit's place in the enumeration and must be the same one for each call.
std::vector<wxTreeItemId> ChildrenOf(const wxTreeCtrl& tree, const wxTreeItemId& parent)
{
    std::vector<wxTreeItemId> children;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk(); child = tree.GetNextChild(parent, cookie))
        children.push_back(child);
    return children;
}

// Matches by pointer, not by number or title, so two loops that claim the same number are still
// told apart. Only the children of the given application are searched.
wxTreeItemId FindLoopItem(const wxTreeCtrl& tree, const wxTreeItemId& application, const Controller* loop)
{
    if (!loop || !application.IsOk())
        return {};
    for (const wxTreeItemId& child : ChildrenOf(tree, application))
        if (LoopOf(tree, child) == loop)
            return child;
    return {};
}
}

// Builds a loop from the diagram outwards: block, tree item, trending page, and only then the
// start. The number is fixed once and shared by the block and the page label, by which SelectLoop
// later finds the page.
void QuorvelFrame::AddLoop(Application* application, const wxString& description)
{
    if (!application || !application->GetBook())
        return;
    ApplicationBook* book = application->GetBook();
    PlantPanel* diagram = book->GetPlantPanel();
    const int number = diagram->NextFreeLoopNumber("QVL");
    const wxPoint diagramPosition = diagram->GetNewBlockPosition();
    // The stored position is relative to the whole diagram, while a child window is placed
    // relative to the visible part. Scrolled down by 100 pixels, a stored y of 140 becomes 40.
    DraggablePanel* block = diagram->CreateLoop("QVL", number, diagram->CalcScrolledPosition(diagramPosition));
    auto* loop = dynamic_cast<ControllerMPC*>(block->GetController());
    if (!loop)
        return;
    loop->SetDescription(description);
    InsertLoopItem(application->GetItemId(), loop);
    book->AddLoopPage(LoopPageLabel(number), loop);
    // Started last, when the description, the tree item and the page are in place.
    loop->Start();
    // A loop added to an application in the background does not change the pages the user is
    // looking at.
    if (application == activeApplication_)
    {
        book->SelectPage(diagram);
        book->ShowTrendingProperties();
    }
    SetModified(true);
    // The next place is worked out in display-independent units, so that blocks keep the same
    // spacing at any scaling. On Windows at 150 %, an x of 300 pixels goes in as 200 and the
    // result is scaled back.
    diagram->SetNewBlockPosition(diagram->FromDIP(NextBlockPosition(diagram->ToDIP(diagramPosition))));
}

// An application without a book counts as holding nothing back.
bool QuorvelFrame::IsHeldBackLoop(const wxTreeItemId& application, const ControllerMPC& loop) const
{
    Application* owner = ApplicationOf(*projectTree_, application);
    return owner != nullptr && owner->GetBook() != nullptr && owner->GetBook()->GetPlantPanel()->IsHeldBack(&loop);
}

// The label of an unselected loop. The check mark is not part of it; SelectLoop and
// UpdateLoopItemText add it with SelectedLoopLabel.
wxString QuorvelFrame::LoopItemLabel(const wxTreeItemId& application, const ControllerMPC& loop) const
{
    const wxString title = loop.GetTitle(true);
    return IsHeldBackLoop(application, loop) ? NotStartedLoopLabel(title) : title;
}

// Returns false and adds nothing when LoopItemInsertPosition gives no place.
bool QuorvelFrame::InsertLoopItem(const wxTreeItemId& application, ControllerMPC* loop)
{
    // Short titles in tree order. The position found counts these titles, whereas InsertItem
    // counts children, so the two agree as long as the children are all loop items.
    std::vector<wxString> shortTitles;
    for (const wxTreeItemId& child : ChildrenOf(*projectTree_, application))
        if (ControllerMPC* sibling = LoopOf(*projectTree_, child))
            shortTitles.push_back(sibling->GetTitle(false));
    const std::optional<size_t> position =
        LoopItemInsertPosition(shortTitles, loop->GetTitle(false), IsHeldBackLoop(application, *loop));
    if (!position)
        return false;
    const wxString label = LoopItemLabel(application, *loop);
    // With three siblings, positions 0 to 2 insert before an existing item and 3 appends. The tree
    // takes ownership of the ControllerData, which is why it is created only once a place is
    // known.
    wxTreeItemId item = *position < shortTitles.size()
                            ? projectTree_->InsertItem(application, *position, label, 2, -1, new ControllerData(loop))
                            : projectTree_->AppendItem(application, label, 2, -1, new ControllerData(loop));
    projectTree_->EnsureVisible(item);
    return true;
}

// Takes the mark from the old loop, relabels the siblings, then marks the new loop and shows its
// properties and trending page. The page argument is 0 for OPC, 1 for trending, 2 for the diagram;
// any other value, such as the -1 used here, keeps the current page.
void QuorvelFrame::SelectLoop(const wxTreeItemId& item, int page)
{
    // The mark of a loop selected under another application goes too: only
    // one loop is ever the selected one.
    if (ControllerMPC* previous = LoopOf(*projectTree_, selectedLoopItem_))
    {
        projectTree_->SetItemBold(selectedLoopItem_, false);
        projectTree_->SetItemText(selectedLoopItem_,
                                  LoopItemLabel(projectTree_->GetItemParent(selectedLoopItem_), *previous));
    }
    // Cleared before the checks below, so that an early return leaves no loop selected rather than
    // the old one.
    selectedLoopItem_ = wxTreeItemId();
    ControllerMPC* loop = LoopOf(*projectTree_, item);
    if (!loop)
        return;
    const wxTreeItemId application = projectTree_->GetItemParent(item);
    projectTree_->Freeze();
    // Each label is rebuilt from its loop, which also brings the text of siblings up to date after
    // a title change.
    for (const wxTreeItemId& sibling : ChildrenOf(*projectTree_, application))
        if (ControllerMPC* other = LoopOf(*projectTree_, sibling))
        {
            projectTree_->SetItemBold(sibling, false);
            projectTree_->SetItemText(sibling, LoopItemLabel(application, *other));
        }
    // Thawed before the next check, since a return with the tree still frozen would leave it
    // undrawn.
    projectTree_->Thaw();
    // Only a loop of the active application is ever the selected one: the
    // pages, Deploy and the writes act on it through that application.
    if (!activeApplication_ || application != activeItem_)
        return;

    selectedLoopItem_ = item;
    projectTree_->Freeze();
    projectTree_->SetItemBold(item, true);
    projectTree_->SetItemText(item, SelectedLoopLabel(LoopItemLabel(application, *loop)));
    projectTree_->Thaw();
    ShowLoopProperties(*loop);

    ApplicationBook* book = activeApplication_->GetBook();
    book->SelectTrendingPage(LoopPageLabel(loop->GetIndex()));
    static const auto pageOf = [](ApplicationBook& b, int index) -> wxWindow* {
        switch (index)
        {
        case 0:
            return b.GetOpcPage();
        case 1:
            return b.GetTrendingPage();
        case 2:
            return b.GetPlantPanel();
        default:
            return nullptr;
        }
    };
    if (wxWindow* shown = pageOf(*book, page))
        book->SelectPage(shown);
}

// Works for a loop of the active application: the held-back test looks it up under activeItem_.
// SelectLoop makes sure of this before calling.
void QuorvelFrame::ShowLoopProperties(ControllerMPC& loop)
{
    wxPropertyGrid* grid = propertyPanel_->GetGrid(0);
    grid->Clear();
    FillPropertyGrid(loop, grid);
    // A loop held back for a taken number starts once Deploy gives it a free one.
    if (IsHeldBackLoop(activeItem_, loop))
        grid->EnableProperty("controllerindex", true);
    propertyPanel_->SelectPage(0);
    propertyPanel_->EnableLoopActions(true);
    // The simulated process of the same loop, on the "Simulator" page.
    if (simulationMode_ && propertyPanel_->HasSimulatorPage())
        FillLoopProperties(propertyPanel_->GetGrid(2), AppContext::Get()->GetSimulator(false), loop.GetIndex());
}

// Searches the active application only; a loop elsewhere gives false and the selection stays.
bool QuorvelFrame::SelectController(Controller* loop)
{
    const wxTreeItemId item = FindLoopItem(*projectTree_, activeItem_, loop);
    if (!item.IsOk())
        return false;
    SelectLoop(item, -1);
    return true;
}

// Removes the tree item and moves the selection on; the block in the diagram is not touched here.
bool QuorvelFrame::RemoveLoopItem(const wxTreeItemId& application, Controller* loop)
{
    const wxTreeItemId item = FindLoopItem(*projectTree_, application, loop);
    if (!item.IsOk())
        return false;
    // The pages may show this loop; the next refresh shows the selected one.
    ForgetShownLoop();
    // A neighbour is selected before the item is deleted, because SelectLoop first relabels the
    // item in selectedLoopItem_, which must still exist. The next sibling is preferred: removing
    // the last of three loops selects the second.
    if (item == selectedLoopItem_)
    {
        wxTreeItemId next = projectTree_->GetNextSibling(item);
        if (!next.IsOk())
            next = projectTree_->GetPrevSibling(item);
        if (next.IsOk())
            SelectLoop(next, -1);
        else
        {
            // It was the only loop, so the selection and its property page are emptied, leaving no
            // reference to the deleted item.
            selectedLoopItem_ = wxTreeItemId();
            propertyPanel_->GetGrid(0)->Clear();
        }
    }
    projectTree_->Delete(item);
    return true;
}

ControllerMPC* QuorvelFrame::GetSelectedController() const
{
    return LoopOf(*projectTree_, selectedLoopItem_);
}

// Only loops of the active application are relabelled; for others, or for a controller of another
// type, it returns false.
bool QuorvelFrame::UpdateLoopItemText(Controller* loop)
{
    const wxTreeItemId item = FindLoopItem(*projectTree_, activeItem_, loop);
    auto* qvl = dynamic_cast<ControllerMPC*>(loop);
    if (!item.IsOk() || qvl == nullptr)
        return false;
    // The selected loop keeps its check mark under its new title.
    const wxString label = LoopItemLabel(activeItem_, *qvl);
    projectTree_->SetItemText(item, item == selectedLoopItem_ ? SelectedLoopLabel(label) : label);
    return true;
}

// Acts on the item of the context menu, which need not be the selected loop.
void QuorvelFrame::ExportLoopConfig()
{
    ControllerMPC* loop = LoopOf(*projectTree_, contextItem_);
    if (!loop)
        return;
    ConfigManager& config = *AppContext::Get()->GetConfig();
    const wxString chosen = ChooseFile({_("Export configuration"), ReadSetting(config, SettingsKey::CFGPath),
                                        LoopParameterFileName(loop->GetIndex()), LoopFileWildcard(),
                                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT});
    if (chosen.empty())
        return;
    std::error_code error;
    if (!loop->ExportParameters(chosen, &error))
        wxMessageBox(wxString::Format(_("The configuration could not be written to '%s'."), chosen) + "\n\n" +
                         WriteFailureText(chosen, error),
                     _("Export error"), wxOK | wxICON_EXCLAMATION, this);
    // Page 0 belongs to the selected loop, which the refresh and Deploy act
    // on: another loop's export leaves it alone.
    if (loop == GetSelectedController())
        ShowLoopProperties(*loop);
    // The folder is kept whether or not the export succeeded; only a cancelled dialog leaves it
    // unchanged.
    config.Write(SettingsKey::CFGPath.name, wxFileName(chosen).GetPath());
}

// Three outcomes: a refused file returns early with the project unmarked, an invalid one warns and
// carries on, and any other goes straight on. The last two refresh the properties if the loop is
// selected and mark the project as modified.
void QuorvelFrame::ImportLoopConfig()
{
    ControllerMPC* loop = LoopOf(*projectTree_, contextItem_);
    if (!loop)
        return;
    ConfigManager& config = *AppContext::Get()->GetConfig();
    const wxString chosen = ChooseFile({_("Import configuration"), ReadSetting(config, SettingsKey::CFGPath),
                                        wxString(), LoopFileWildcard(), wxFD_OPEN | wxFD_FILE_MUST_EXIST});
    if (chosen.empty())
        return;
    config.Write(SettingsKey::CFGPath.name, wxFileName(chosen).GetPath());
    const MPCParameters::ImportResult result = loop->ImportParameters(chosen);
    if (result == MPCParameters::ImportResult::Refused)
    {
        // No parameter file: the loop and the project are as they were.
        wxMessageBox(wxString::Format(_("The configuration '%s' could not be imported: it is no loop parameter "
                                        "file. Nothing was changed."),
                                      chosen),
                     _("Import error"), wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    // A file whose values fail the tuning checks is still taken (the loop
    // says why); the user must hear that it did not go cleanly.
    if (result == MPCParameters::ImportResult::Invalid)
        wxMessageBox(wxString::Format(_("The configuration '%s' could not be imported as it is; the messages say why."),
                                      chosen),
                     _("Import error"), wxOK | wxICON_EXCLAMATION, this);
    // The imported set is the loop's tuning now: it is part of the project.
    if (loop == GetSelectedController())
        ShowLoopProperties(*loop);
    SetModified(true);
}
