/*
 * Sets the panel's server to the simulator, then adds an input and an output group under the
 * tree's root and has the panel fill each one.
 */
#include "app/ui/DemoSignals.h"

#include "connectivity/ServerData.h"
#include "connectivity/SignalTree.h"
#include "connectivity/SignalTreeEditing.h"
#include "connectivity/ui/OPCPanel.h"
#include "connectivity/ui/TreeModel.h"
#include "core/GroupData.h"

#include <wx/intl.h>

void AddDemoSignals(OPCPanel& panel, int loop)
{
    panel.ApplyServer(ServerData(SERVER_SIM, _("Simulator"), wxString()));
    SignalTree& tree = panel.GetTree();
    for (const bool input : {true, false})
    {
        auto group = std::make_unique<GroupData>(GroupData::MakeName(loop, input ? "In" : "Out"), wxString(), input);
        TreeNode* node = tree.AddContainer(tree.GetRoot(), std::move(group));
        // AddContainer took over the group, so the new node is what identifies it to the panel.
        panel.AddLoopTags(input ? LoopTagSet::AllInputs : LoopTagSet::AllOutputs, TreeModel::ItemOf(node));
    }
}
