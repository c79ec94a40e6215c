/*
 * Builds the input and output groups of loop 1 in the signal tree and drives one worker per group,
 * leaving the plant itself to the derived fixture. Wire fills in_ and out_, which the later calls
 * read, so it must run before StartWorkers or Scan. Each Scan then carries the plant's new values
 * through the input worker and its tags into the store.
 */
#include "WiredGroups.h"

#include "core/GroupData.h"
#include "core/TagData.h"

#include <memory>
#include <span>

namespace
{
constexpr const char* inputRoles[] = {"PV_In",      "SP_In",    "CV_In",    "Ext1_In", "QVL_CV_Max", "QVL_CV_Min",
                                      "MAN_Ctrl",   "PID_Ctrl", "QVL_Ctrl", "Case_ID", "WD_In"};
constexpr const char* outputRoles[] = {"CV_Out", "WD_Out", "SP_Req", "QVL_Req"};

SignalGroupRef AddGroup(SignalTree& tree, const char* name, bool input, int scanRateMs,
                        const WiredGroups::ItemOf& itemOf)
{
    TreeNode* group = tree.AddContainer(tree.GetRoot(), std::make_unique<GroupData>(name, "", input, scanRateMs));
    for (const char* role : input ? std::span<const char* const>(inputRoles) : std::span<const char* const>(outputRoles))
    {
        const auto [address, type] = itemOf(role, input);
        tree.AddLeaf(group, std::make_unique<TagData>(role, address, "", type,
                                                      input ? TagData::AccessReadable : TagData::AccessWritable));
    }
    // Looked up only after the leaves are in, because Tags later walks the tag list of the
    // reference returned here.
    for (const SignalGroupRef& ref : tree.ListGroups())
        if (ref.node == group)
            return ref;
    ADD_FAILURE() << "group " << name << " not listed";
    return {};
}

std::vector<TagData*> Tags(const SignalGroupRef& group)
{
    std::vector<TagData*> tags;
    for (const SignalTagRef& tag : group.tags)
        tags.push_back(tag.tag);
    return tags;
}
} // namespace

void WiredGroups::Wire(const ServerData& server, const ItemOf& itemOf)
{
    tree_.SetServer(server);
    in_ = AddGroup(tree_, "LP1_In", true, scanRateMs, itemOf);
    out_ = AddGroup(tree_, "LP1_Out", false, scanRateMs, itemOf);
    StartWorkers();
}

// One connection at a time: the node-opcua peer refuses a secure channel
// opened while another one's handshake is under way.
void WiredGroups::StartWorkers()
{
    workers_.Start(tree_.GetServer(), *in_.group, Tags(in_));
    cycles_.WaitUntilParked(1);
    workers_.Start(tree_.GetServer(), *out_.group, Tags(out_));
    cycles_.WaitUntilParked(2);
}

void WiredGroups::StopWorkers()
{
    if (in_.group)
        workers_.Stop(*in_.group);
    if (out_.group)
        workers_.Stop(*out_.group);
}

void WiredGroups::Scan()
{
    // The plant moves first so that the cycle reads its new state; an output written in that cycle
    // therefore waits for the next step. The store's clock moves before the filter pass, so that
    // the pass runs at the new instant.
    StepPlant();
    cycles_.Advance(Ms(scanRateMs));
    workers_.RegisterReading(*in_.group, loopNumber, Tags(in_));
    storeClock_.Advance(Ms(scanRateMs));
    store_.RunFilterPass();
}

double WiredGroups::Stored(const char* role) const
{
    const wxAny value = store_.GetValue(loopNumber, role, false);
    double number = NAN;
    // A value that does not convert to double also gives NaN, which fails a comparison with any
    // number.
    return value.IsNull() || !value.GetAs(&number) ? NAN : number;
}
