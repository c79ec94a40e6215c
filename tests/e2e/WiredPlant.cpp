#include "WiredPlant.h"

#include "core/GroupData.h"
#include "core/TagData.h"

#include <span>

namespace
{
struct Role
{
    const char* name;
    int type;
};
constexpr Role inputRoles[] = {
    {"PV_In", UA_TYPES_DOUBLE},      {"SP_In", UA_TYPES_DOUBLE},      {"CV_In", UA_TYPES_DOUBLE},
    {"Ext1_In", UA_TYPES_DOUBLE},    {"QVL_CV_Max", UA_TYPES_DOUBLE}, {"QVL_CV_Min", UA_TYPES_DOUBLE},
    {"MAN_Ctrl", UA_TYPES_BOOLEAN}, {"PID_Ctrl", UA_TYPES_BOOLEAN}, {"QVL_Ctrl", UA_TYPES_BOOLEAN},
    {"Case_ID", UA_TYPES_INT32},     {"WD_In", UA_TYPES_INT32}};
constexpr Role outputRoles[] = {
    {"CV_Out", UA_TYPES_DOUBLE}, {"WD_Out", UA_TYPES_INT32}, {"SP_Req", UA_TYPES_DOUBLE}, {"QVL_Req", UA_TYPES_BOOLEAN}};

SignalGroupRef AddGroup(SignalTree& tree, const UaPlant& plant, const char* name, bool input, int scanRateMs,
                        std::span<const Role> roles)
{
    TreeNode* group = tree.AddContainer(tree.GetRoot(), std::make_unique<GroupData>(name, "", input, scanRateMs));
    for (const Role& role : roles)
    {
        const wxString address = wxString::Format("ns=%u;s=%s", unsigned(plant.Namespace()), plant.NodeName(role.name));
        tree.AddLeaf(group, std::make_unique<TagData>(role.name, address, "", role.type,
                                                      input ? TagData::AccessReadable : TagData::AccessWritable));
    }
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

WiredPlant::WiredPlant() : workers_(sink_, &store_, WorkerTiming{clock_, cycles_})
{
    tree_.SetServer(plant_.Record());
    in_ = AddGroup(tree_, plant_, "LP1_In", true, scanRateMs, inputRoles);
    out_ = AddGroup(tree_, plant_, "LP1_Out", false, scanRateMs, outputRoles);
    StartWorkers();
}

WiredPlant::~WiredPlant()
{
    StopWorkers();
}

void WiredPlant::StartWorkers()
{
    workers_.Start(tree_.GetServer(), *in_.group, Tags(in_));
    workers_.Start(tree_.GetServer(), *out_.group, Tags(out_));
    cycles_.WaitUntilParked(2);
}

void WiredPlant::StopWorkers()
{
    workers_.Stop(*in_.group);
    workers_.Stop(*out_.group);
}

void WiredPlant::Scan()
{
    plant_.Step();
    cycles_.Advance(Ms(scanRateMs));
    workers_.RegisterReading(*in_.group, Tags(in_));
    storeClock_.Advance(Ms(scanRateMs));
    store_.RunFilterPass();
}

double WiredPlant::Stored(const char* role) const
{
    const wxAny value = store_.GetValue(loopNumber, role, false);
    double number = NAN;
    return value.IsNull() || !value.GetAs(&number) ? NAN : number;
}
