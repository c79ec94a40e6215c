/*
 * Wires the groups to the nodes of an OPC UA plant, taking each role's built-in type from a small
 * table, and stops their workers before the plant is destroyed.
 */
#include "WiredPlant.h"

#include <map>
#include <string>

namespace
{
const std::map<std::string, int> uaTypes = {
    {"MAN_Ctrl", UA_TYPES_BOOLEAN}, {"PID_Ctrl", UA_TYPES_BOOLEAN}, {"QVL_Ctrl", UA_TYPES_BOOLEAN},
    {"QVL_Req", UA_TYPES_BOOLEAN},  {"Case_ID", UA_TYPES_INT32},    {"WD_In", UA_TYPES_INT32},
    {"WD_Out", UA_TYPES_INT32}};
} // namespace

WiredPlant::WiredPlant()
{
    Wire(plant_.Record(),
         [this](const char* role, bool)
         {
             // A role missing from the table is a double: PV_In is one, while WD_In is found as an
             // Int32.
             const auto type = uaTypes.find(role);
             return Item{wxString::Format("ns=%u;s=%s", unsigned(plant_.Namespace()), plant_.NodeName(role)),
                         type == uaTypes.end() ? UA_TYPES_DOUBLE : type->second};
         });
}

WiredPlant::~WiredPlant()
{
    StopWorkers();
}
