/*
 * Lists branches and leaves, and reads a leaf's address, type and access, by asking whichever back
 * end the connection holds: DA server, UA client or simulator, tried in that order. Kind and
 * flatness are fixed at construction, but the back end is looked up again on each call, so a
 * connection without one yields empty lists. An entry returned by one call is the input of the
 * next: DA and simulator calls go by its label, UA calls by its node id, which is parsed back from
 * text.
 */
#include "connectivity/TagBrowsing.h"

#include "connectivity/DataTypeNames.h"
#include "connectivity/ServerConnection.h"
#include "connectivity/opcda/COPCServer.h"
#include "connectivity/opcua/OpcUaClient.h"
#include "connectivity/opcua/UaText.h"
#include "simulator/Simulator.h"

namespace {

constexpr int UaObjectClass = UA_NODECLASS_OBJECT;
constexpr int UaVariableClass = UA_NODECLASS_VARIABLE;
// OPC DA property ids. Configure asks for them in this order and reads values[0] as the type and
// values[1] as the access, so the order there must stay the same.
constexpr DWORD DaCanonicalType = 1;
constexpr DWORD DaAccessRights = 5;

// The node id stays empty because the label is itself the address that later calls pass back to
// the server.
std::vector<BrowseEntry> FromIds(const std::vector<std::wstring>& ids)
{
    std::vector<BrowseEntry> entries;
    for (const std::wstring& id : ids)
        entries.push_back({wxString(id), wxString()});
    return entries;
}

std::vector<BrowseEntry> FromNames(const std::vector<std::string>& names)
{
    std::vector<BrowseEntry> entries;
    for (const std::string& name : names)
        entries.push_back({wxString::FromUTF8(name), wxString()});
    return entries;
}

std::vector<BrowseEntry> BrowseUa(OpcUaClient& client, const wxString& nodeId, int nodeClass,
                                  const wxString& filter)
{
    std::vector<BrowseEntry> entries;
    UA_NodeId node;
    // Text that is not a node id ends here with an empty list, before the client is asked
    // anything.
    if (ParseNodeId(nodeId, node) != UA_STATUSCODE_GOOD)
        return entries;
    std::vector<BrowseItem> items;
    client.Browse(node, items, nodeClass, filter);
    // A string or byte-string id owns heap memory, so the node is cleared as soon as Browse is
    // done with it.
    UA_NodeId_clear(&node);
    for (const BrowseItem& item : items)
        entries.push_back({item.displayName, item.nodeId});
    return entries;
}

ServerType KindOf(const ServerConnection& connection)
{
    return static_cast<ServerType>(connection.GetType());
}

} // namespace

wxString BrowseFilter(const wxString& field)
{
    // The comparison is exact: "*" becomes an empty filter, while "A*" and an empty field pass
    // through unchanged.
    return field == "*" ? wxString() : field;
}

TagBrowsing::TagBrowsing(ServerConnection& connection) : connection_(connection), kind_(KindOf(connection))
{
    // Asked once, here. Without a DA server at this moment flat_ stays false for the object's
    // life, so the connection must be open before this object is made.
    if (COPCServer* server = connection_.GetDaServer())
        flat_ = server->getOrganization() == OPC_NS_FLAT;
}

BrowseEntry TagBrowsing::Root(const wxString& serverName)
{
    // The node id is set for every server kind, since this static method knows no connection; DA
    // and simulator calls ignore it. The label is only a title, so callers must pass isRoot with
    // this entry, or the server's name would be sent as a branch name.
    return {serverName, NodeIdToString(UA_NODEID_NUMERIC(0, UA_NS0ID_OBJECTSFOLDER))};
}

std::vector<BrowseEntry> TagBrowsing::Branches(const BrowseEntry& parent, bool isRoot, const wxString& filter,
                                               bool hideUnderscore)
{
    std::vector<BrowseEntry> entries;
    if (flat_)
        return entries;
    if (COPCServer* server = connection_.GetDaServer()) {
        std::vector<std::wstring> ids;
        // An empty branch stands for the root. VT_EMPTY and 0 leave type and access unrestricted,
        // as neither matters for branches.
        server->browse(isRoot ? std::wstring() : parent.label.ToStdWstring(), ids, OPC_BRANCH,
                       filter.ToStdWstring(), VT_EMPTY, 0);
        entries = FromIds(ids);
    } else if (OpcUaClient* client = connection_.GetUaClient()) {
        // isRoot is not needed here: the root entry already carries the id of the Objects folder.
        entries = BrowseUa(*client, parent.nodeId, UaObjectClass, filter);
    } else if (Simulator* simulator = connection_.GetSimulator()) {
        std::vector<std::string> names;
        simulator->BrowseBranches(isRoot ? std::string() : parent.label.utf8_string(), names, filter.utf8_string());
        entries = FromNames(names);
    }
    // Applied to the finished list, so it works alike for each back end. For OPC UA it tests the
    // display name, not the node id.
    if (hideUnderscore)
        std::erase_if(entries, [](const BrowseEntry& entry) { return entry.label.StartsWith("_"); });
    return entries;
}

std::vector<BrowseEntry> TagBrowsing::Leaves(const BrowseEntry& branch, bool isRoot, const wxString& filter,
                                             const wxString& typeName, int accessChoice)
{
    if (COPCServer* server = connection_.GetDaServer()) {
        // OPC_FLAT returns the items of all levels, which suits a flat server and the root;
        // OPC_LEAF keeps to the items directly in the branch.
        const OPCBROWSETYPE kind = flat_ || isRoot ? OPC_FLAT : OPC_LEAF;
        const int type = typeName.empty() ? VT_EMPTY : DataTypeFromName(SERVER_DA, typeName);
        std::vector<std::wstring> ids;
        // A negative type is turned into VT_EMPTY, the same as no type name, because casting it to
        // the unsigned VARTYPE would ask for an arbitrary large type number.
        server->browse(isRoot ? std::wstring() : branch.label.ToStdWstring(), ids, kind, filter.ToStdWstring(),
                       static_cast<VARTYPE>(type < 0 ? VT_EMPTY : type), static_cast<DWORD>(accessChoice));
        return FromIds(ids);
    }
    if (OpcUaClient* client = connection_.GetUaClient())
        return BrowseUa(*client, branch.nodeId, UaVariableClass, filter);
    if (Simulator* simulator = connection_.GetSimulator()) {
        // The simulator takes -1 for any type, where the DA call takes VT_EMPTY, which is 0.
        const int type = typeName.empty() ? -1 : DataTypeFromName(SERVER_SIM, typeName);
        std::vector<std::string> items;
        simulator->BrowseLeaves(isRoot ? std::string() : branch.label.utf8_string(), items, filter.utf8_string(),
                                type, accessChoice);
        return FromNames(items);
    }
    return {};
}

// Type and access start at -1 and are overwritten only by a successful read, so a failed one
// leaves the result unusable according to IsUsable instead of raising an error.
LeafConfiguration TagBrowsing::Configure(const BrowseEntry& leaf)
{
    LeafConfiguration leafConfiguration;
    if (COPCServer* server = connection_.GetDaServer()) {
        leafConfiguration.address = leaf.label;
        IOPCItemProperties* properties = server->getItemPropertiesInterface();
        std::vector<Variant> values;
        std::vector<HRESULT> errors;
        // The sizes are tested before the elements are indexed, and each property has its own
        // error code besides the call's. Both must succeed: if one fails, type and access both
        // stay unknown.
        if (properties
            && SUCCEEDED(properties->GetItemProperties(leaf.label.ToStdWstring(), {DaCanonicalType, DaAccessRights},
                                                       values, errors))
            && values.size() == 2 && errors.size() == 2 && SUCCEEDED(errors[0]) && SUCCEEDED(errors[1])) {
            // The canonical type is a 16-bit VARTYPE, sign-extended as stored.
            leafConfiguration.datatype = static_cast<std::int16_t>(values[0].ToInt64().value_or(-1));
            leafConfiguration.access = static_cast<int>(values[1].ToInt64().value_or(-1));
        }
    } else if (OpcUaClient* client = connection_.GetUaClient()) {
        leafConfiguration.address = leaf.nodeId;
        UA_NodeId node;
        if (ParseNodeId(leaf.nodeId, node) == UA_STATUSCODE_GOOD) {
            UA_NodeId type;
            // Initialised so that the clear below is valid even when ReadDataType fails and leaves
            // the id untouched.
            UA_NodeId_init(&type);
            // The stored type is the numeric id less one: the standard Double, i=11, gives 10. An
            // id of another form leaves the type at -1.
            if (client->ReadDataType(node, type) == UA_STATUSCODE_GOOD
                && type.identifierType == UA_NODEIDTYPE_NUMERIC)
                leafConfiguration.datatype = static_cast<int>(type.identifier.numeric) - 1;
            UA_NodeId_clear(&type);
            // Read independently of the type, so one can be known without the other. The local
            // zero is not stored on failure, as it would pass for a known access level.
            UA_Byte access = 0;
            if (client->ReadAccessLevel(node, access) == UA_STATUSCODE_GOOD)
                leafConfiguration.access = access;
            UA_NodeId_clear(&node);
        }
    } else if (Simulator* simulator = connection_.GetSimulator()) {
        leafConfiguration.address = leaf.label;
        leafConfiguration.datatype = simulator->ItemVarType(leaf.label.utf8_string());
        leafConfiguration.access = simulator->ItemDirection(leaf.label.utf8_string());
    } else if (kind_ == SERVER_SIM) {
        leafConfiguration.address = leaf.label; // no simulator: type and access stay unknown
    }
    return leafConfiguration;
}
