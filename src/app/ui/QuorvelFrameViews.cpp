// The selected loop's views in the messages pane ("Control", "Statistics")
// and the 1 s refresh of those pages, the property grid and the tree's lamps.
#include "app/ui/QuorvelFrame.h"

#include "app/ui/Application.h"
#include "app/ui/ApplicationBook.h"
#include "app/ui/ControllerData.h"
#include "connectivity/ui/OPCPanel.h"
#include "controller/ControllerMPC.h"
#include "controller/LoopHost.h"
#include "controller/ui/LoopPropertyPage.h"
#include "views/StatusRules.h"
#include "views/ui/ControlPanel.h"
#include "views/ui/LoopTreeStatus.h"
#include "views/ui/ModelsPanel.h"
#include "views/ui/PropertyPanel.h"

#include <wx/notebook.h>
#include <wx/treectrl.h>

void QuorvelFrame::AddLoopViews()
{
    controlPanel_ = new ControlPanel(messagesNotebook_, wxID_ANY, *this);
    modelsPanel_ = new ModelsPanel(messagesNotebook_);
    messagesNotebook_->InsertPage(0, controlPanel_, _("Control"), false, 0);
    messagesNotebook_->InsertPage(1, modelsPanel_, _("Statistics"), false, 1);
    messagesNotebook_->ChangeSelection(0);
    SetStatusRefresh([this] { return RefreshLoopViews(); });
}

ControllerMPC* QuorvelFrame::GetSelectedLoop()
{
    return GetSelectedController();
}

bool QuorvelFrame::WriteLoopSignal(ControllerMPC& loop, const wxAny& value, const wxString& role)
{
    // Through the loop's own application's signal tree, as the loop's own
    // writes go: another application may have an output group of that number.
    LoopHost* owner = loop.GetOwner();
    // The operator's request goes out whatever was sent before.
    return owner != nullptr && owner->SendTagValue(value, loop.GetIndex(), role);
}

bool QuorvelFrame::IsSimulationMode() const
{
    return simulationMode_;
}

bool QuorvelFrame::HasServer(const ControllerMPC&) const
{
    // The loop selected in the tree belongs to the active application.
    if (!activeApplication_ || !activeApplication_->GetBook())
        return true;
    return activeApplication_->GetBook()->GetOpcPage()->GetServerData().type != SERVER_UNCONFIGURED;
}

void QuorvelFrame::ForgetShownLoop()
{
    if (controlPanel_)
        controlPanel_->SetController(nullptr);
    if (modelsPanel_)
        modelsPanel_->SetController(nullptr);
    propertyPanel_->EnableLoopActions(false);
}

void QuorvelFrame::DetachLoopViews()
{
    for (wxWindow* page : {static_cast<wxWindow*>(controlPanel_), static_cast<wxWindow*>(modelsPanel_)})
    {
        const int index = page != nullptr ? messagesNotebook_->FindPage(page) : wxNOT_FOUND;
        if (index != wxNOT_FOUND)
            messagesNotebook_->RemovePage(static_cast<size_t>(index));
    }
    controlPanel_ = nullptr;
    modelsPanel_ = nullptr;
}

wxString QuorvelFrame::RefreshLoopViews()
{
    ControllerMPC* loop = GetSelectedController();
    if (controlPanel_)
        controlPanel_->SetController(loop);
    if (modelsPanel_)
        modelsPanel_->SetController(loop);
    propertyPanel_->EnableLoopActions(loop != nullptr);
    propertyPanel_->ShowHeld(loop != nullptr && loop->IsHoldRequested());
    if (loop)
        RefreshPropertyGrid(*loop, propertyPanel_->GetGrid(0));

    projectTree_->Freeze();
    for (const wxTreeItemId& application : GetApplicationItems())
    {
        // A lost server shows on the loops' items at once, not only when the
        // loops' own watchdog runs out.
        Application* owner = ApplicationOf(*projectTree_, application);
        const OPCPanel* signals = owner && owner->GetBook() ? owner->GetBook()->GetOpcPage() : nullptr;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = projectTree_->GetFirstChild(application, cookie); item.IsOk();
             item = projectTree_->GetNextChild(application, cookie))
        {
            auto* data = dynamic_cast<ControllerData*>(projectTree_->GetItemData(item));
            if (data && data->GetController())
                RefreshLoopItem(*projectTree_, item, data->shown, *data->GetController(),
                                signals && signals->IsLoopLinkDown(data->GetController()->GetIndex()));
            else
                RefreshUnboundLoopItem(*projectTree_, item);
        }
    }
    projectTree_->Thaw();
    const bool held = loop != nullptr && !LoopHoldTextOf(*loop, HasServer(*loop)).empty();
    return StatusLamp(loop != nullptr, loop ? loop->GetWatchdogOut() : 0, held);
}
