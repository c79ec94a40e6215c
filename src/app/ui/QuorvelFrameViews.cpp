// The selected loop's views in the messages pane ("Control", "Statistics")
// and the 1 s refresh of those pages, the property grid and the tree's lamps.
#include "app/ui/QuorvelFrame.h"

#include "app/ui/Application.h"
#include "app/ui/ApplicationBook.h"
#include "app/ui/ControllerData.h"
#include "connectivity/ui/OPCPanel.h"
#include "controller/ControllerMPC.h"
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
    // The loop selected in the tree belongs to the active application.
    if (!activeApplication_ || !activeApplication_->GetBook())
        return false;
    return activeApplication_->GetBook()->GetOpcPage()->SetTagValue(value, loop.GetIndex(), role);
}

bool QuorvelFrame::IsSimulationMode() const
{
    return simulationMode_;
}

void QuorvelFrame::ForgetShownLoop()
{
    if (controlPanel_)
        controlPanel_->SetController(nullptr);
    if (modelsPanel_)
        modelsPanel_->SetController(nullptr);
}

wxString QuorvelFrame::RefreshLoopViews()
{
    ControllerMPC* loop = GetSelectedController();
    controlPanel_->SetController(loop);
    modelsPanel_->SetController(loop);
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
    return StatusLamp(loop != nullptr, loop ? loop->GetWatchdogOut() : 0);
}
