// Value reads and writes, attribute reads and browsing of a connected client.
#include "connectivity/opcua/OpcUaClient.h"

#include "connectivity/opcua/UaText.h"
#include "connectivity/opcua/UaValueConversion.h"

#include <open62541/client_highlevel.h>

namespace {

// The value reads and writes test the index with this first, so a type outside 0 to
// UaLastValueTypeIndex is answered with BadDataTypeIdUnknown and no request is sent for it.
bool IsValueTypeIndex(int typeIndex)
{
    return typeIndex >= 0 && typeIndex <= UaLastValueTypeIndex;
}

// Good, Uncertain and Bad without sub-code or flag bits carry a usable value.
bool CarriesValue(UA_StatusCode status)
{
    // The mask drops the two severity bits. 0x40000000 (Uncertain) leaves 0 and passes; 0x80740000
    // (BadTypeMismatch) leaves 0x00740000 and does not.
    return (status & 0x3FFFFFFF) == 0;
}

// The node holds the string made from `identifier`, so the caller releases it with UA_NodeId_clear
// once the request is done.
UA_NodeId StringNodeId(UA_UInt16 namespaceIndex, const wxString& identifier)
{
    UA_NodeId node;
    UA_NodeId_init(&node);
    node.namespaceIndex = namespaceIndex;
    node.identifierType = UA_NODEIDTYPE_STRING;
    node.identifier.string = ToUaString(identifier);
    return node;
}

// Appends to `items` without clearing it, which lets Browse gather several portions into one list.
// A class filter of 0 and an empty name filter let everything through.
void AppendReferences(const UA_BrowseResult& result, std::vector<BrowseItem>& items, int nodeClassFilter,
                      const wxString& nameFilter)
{
    for (size_t i = 0; i < result.referencesSize; ++i) {
        const UA_ReferenceDescription& reference = result.references[i];
        // The class is compared for equality, not as a mask: 1 selects objects and 2 variables,
        // but 3 does not select both.
        if (nodeClassFilter != 0 && static_cast<int>(reference.nodeClass) != nodeClassFilter)
            continue;
        const wxString displayName = FromUaString(reference.displayName.text);
        // Matches understands the wildcards * and ?, so "Temp*" finds "Temp1". The display name is
        // tested, not the browse name.
        if (!nameFilter.empty() && !displayName.Matches(nameFilter))
            continue;
        items.push_back({FromUaString(reference.browseName.name), displayName, NodeIdToString(reference.nodeId.nodeId)});
    }
}

// The text of a localized-text attribute; `text` is set only on Good.
UA_StatusCode ReadLocalizedText(UA_Client* client, const UA_NodeId& node, UA_AttributeId attribute, wxString& text)
{
    UA_LocalizedText read;
    // Initialized first, so that the clear below also works when the read failed and filled
    // nothing in.
    UA_LocalizedText_init(&read);
    const UA_StatusCode status =
        __UA_Client_readAttribute(client, &node, attribute, &read, &UA_TYPES[UA_TYPES_LOCALIZEDTEXT]);
    if (status == UA_STATUSCODE_GOOD)
        text = FromUaString(read.text);
    UA_LocalizedText_clear(&read);
    return status;
}

// What one node's data value gives for the tag: its status, and the value
// when the status carries one and it is a scalar of the tag's type.
UA_StatusCode TakeReading(const UA_DataValue& result, int typeIndex, wxAny& value)
{
    // OPC UA lets a server leave out a status that is Good, so a missing one is read that way.
    const UA_StatusCode status = result.hasStatus ? result.status : UA_STATUSCODE_GOOD;
    // A reading without a value of the tag's type must not pass for a good one.
    if (CarriesValue(status) && !(result.hasValue && UaScalarToAny(result.value, typeIndex, value)))
        return UA_STATUSCODE_BADTYPEMISMATCH;
    // A status with a sub-code is passed on as it came, and `value` keeps what it held.
    return status;
}

// Only the struct is copied, not a string identifier behind it, so `node` must outlive the request
// built from the item.
UA_ReadValueId ValueOf(const UA_NodeId& node)
{
    UA_ReadValueId item;
    UA_ReadValueId_init(&item);
    item.nodeId = node; // borrowed: the request is never cleared
    item.attributeId = UA_ATTRIBUTEID_VALUE;
    return item;
}

} // namespace

// The read service rather than the attribute helper: the helper drops the
// value of an Uncertain result, which still counts as a reading here.
UA_StatusCode OpcUaClient::ReadRequest(const UA_ReadValueId* items, size_t count, UA_ReadResponse& response)
{
    UA_ReadRequest request;
    UA_ReadRequest_init(&request);
    // The request type has a mutable pointer, but the service only encodes the items. They stay
    // the caller's, which is why the request is not cleared.
    request.nodesToRead = const_cast<UA_ReadValueId*>(items);
    request.nodesToReadSize = count;
    request.timestampsToReturn = UA_TIMESTAMPSTORETURN_NEITHER;
    // The response is filled whatever the outcome, so each caller clears it after a failure as
    // well.
    response = UA_Client_Service_read(client_, request);
    UA_StatusCode status = response.responseHeader.serviceResult;
    // A Good result thus promises exactly `count` results, and callers index them without a check
    // of their own.
    if (status == UA_STATUSCODE_GOOD && response.resultsSize != count)
        status = UA_STATUSCODE_BADUNEXPECTEDERROR;
    NoteServiceResult(status);
    return status;
}

// The checks that need no server come first, and each outcome is also kept in `status_`. `value`
// is written only through TakeReading, so a request that fails leaves it alone.
UA_StatusCode OpcUaClient::ReadValue(const UA_NodeId& node, wxAny& value, int typeIndex)
{
    if (!client_)
        return status_ = UA_STATUSCODE_BAD;
    if (!IsValueTypeIndex(typeIndex))
        return status_ = UA_STATUSCODE_BADDATATYPEIDUNKNOWN;
    if (const UA_StatusCode session = SessionStatus(); session != UA_STATUSCODE_GOOD)
        return status_ = session;

    const UA_ReadValueId item = ValueOf(node);
    UA_ReadResponse response;
    UA_StatusCode status = ReadRequest(&item, 1, response);
    if (status == UA_STATUSCODE_GOOD)
        status = TakeReading(response.results[0], typeIndex, value);
    // The response owns the variant that TakeReading reads, so it is cleared only after that.
    UA_ReadResponse_clear(&response);
    return status_ = status;
}

// Reads many nodes in one request. `readings` gets one entry for each node in the same order, and
// each has its own status. The returned status speaks for the request as a whole and can be Good
// although single nodes failed.
UA_StatusCode OpcUaClient::ReadValues(std::span<const UA_NodeId> nodes, std::span<const int> typeIndexes,
                                      std::vector<UaReading>& readings)
{
    readings.resize(nodes.size());
    // resize keeps old entries, so each is reset; otherwise a value from an earlier call could
    // pass for a new one.
    for (UaReading& reading : readings)
        reading = UaReading{};
    if (nodes.size() != typeIndexes.size())
        return status_ = UA_STATUSCODE_BADINVALIDARGUMENT;
    if (nodes.empty())
        return status_ = UA_STATUSCODE_GOOD;
    if (const UA_StatusCode session = SessionStatus(); session != UA_STATUSCODE_GOOD)
        return status_ = session;

    // Nodes of a type that cannot be read are answered here, not asked for.
    std::vector<UA_ReadValueId> items;
    // Holds the position in `nodes` of each item sent. If the middle one of three nodes has an
    // unusable type, `asked` is {0, 2}, and the second result goes to readings[2].
    std::vector<std::size_t> asked;
    items.reserve(nodes.size());
    asked.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (IsValueTypeIndex(typeIndexes[i])) {
            items.push_back(ValueOf(nodes[i]));
            asked.push_back(i);
        } else {
            readings[i].status = UA_STATUSCODE_BADDATATYPEIDUNKNOWN;
        }
    }
    // With no item left there is nothing to ask, and a server refuses a read request without
    // nodes.
    if (items.empty())
        return status_ = UA_STATUSCODE_GOOD;
    UA_ReadResponse response;
    const UA_StatusCode status = ReadRequest(items.data(), items.size(), response);
    // When the request fails, the entries that were asked for keep their reset state, so the
    // caller must look at the returned status first.
    if (status == UA_STATUSCODE_GOOD) {
        for (std::size_t k = 0; k < asked.size(); ++k) {
            UaReading& reading = readings[asked[k]];
            reading.status = TakeReading(response.results[k], typeIndexes[asked[k]], reading.value);
        }
    }
    UA_ReadResponse_clear(&response);
    return status_ = status;
}

// Returns the server's limit, where 0 means none is known. The answer is cached once the read
// service has succeeded, even if the node is absent; without a session or after a failed request
// nothing is cached and the next call asks again.
std::size_t OpcUaClient::MaxNodesPerRead()
{
    if (maxNodesPerRead_)
        return *maxNodesPerRead_;
    if (SessionStatus() != UA_STATUSCODE_GOOD)
        return 0;
    // Server_ServerCapabilities_OperationLimits_MaxNodesPerRead; a server
    // without the node sets no limit.
    const UA_ReadValueId item = ValueOf(UA_NODEID_NUMERIC(0, UA_NS0ID_SERVER_SERVERCAPABILITIES_OPERATIONLIMITS_MAXNODESPERREAD));
    UA_ReadResponse response;
    std::size_t limit = 0;
    if (ReadRequest(&item, 1, response) == UA_STATUSCODE_GOOD) {
        wxAny value;
        // A limit of 3000000000 arrives as -1294967296, and the cast to 32 unsigned bits restores
        // it.
        if (TakeReading(response.results[0], UA_TYPES_UINT32, value) == UA_STATUSCODE_GOOD)
            limit = static_cast<std::uint32_t>(value.As<long>()); // read as signed 32 bits
        maxNodesPerRead_ = limit;
    }
    UA_ReadResponse_clear(&response);
    return limit;
}

UA_StatusCode OpcUaClient::WriteValue(const UA_NodeId& node, const wxAny& value, int typeIndex)
{
    if (!client_ || value.IsNull())
        return status_ = UA_STATUSCODE_BAD;
    if (!IsValueTypeIndex(typeIndex))
        return status_ = UA_STATUSCODE_BADDATATYPEIDUNKNOWN;
    UA_Variant scalar;
    // The variant is cleared even when the conversion fails, so AnyToUaScalar must leave it in a
    // state that can be cleared either way.
    if (!AnyToUaScalar(value, typeIndex, scalar)) {
        UA_Variant_clear(&scalar);
        return status_ = UA_STATUSCODE_BADTYPEMISMATCH;
    }
    // The session is checked after the conversion, so a value of the wrong type is reported as
    // such even while disconnected. From here on each exit has to release the variant.
    if (const UA_StatusCode session = SessionStatus(); session != UA_STATUSCODE_GOOD) {
        UA_Variant_clear(&scalar);
        return status_ = session;
    }
    status_ = UA_Client_writeValueAttribute(client_, node, &scalar);
    UA_Variant_clear(&scalar);
    NoteServiceResult(status_);
    return status_;
}

UA_StatusCode OpcUaClient::ReadValue(UA_UInt16 namespaceIndex, const wxString& identifier, wxAny& value,
                                     int typeIndex)
{
    // The node lives only for this call; the overload taking a node id does the checks and sets
    // `status_`.
    UA_NodeId node = StringNodeId(namespaceIndex, identifier);
    const UA_StatusCode status = ReadValue(node, value, typeIndex);
    UA_NodeId_clear(&node);
    return status;
}

UA_StatusCode OpcUaClient::WriteValue(UA_UInt16 namespaceIndex, const wxString& identifier, const wxAny& value,
                                      int typeIndex)
{
    UA_NodeId node = StringNodeId(namespaceIndex, identifier);
    const UA_StatusCode status = WriteValue(node, value, typeIndex);
    UA_NodeId_clear(&node);
    return status;
}

// Found items are appended, so those already in the list stay. The filters are applied here to
// what the server sends, not by the server.
UA_StatusCode OpcUaClient::Browse(const UA_NodeId& node, std::vector<BrowseItem>& items, int nodeClassFilter,
                                  const wxString& nameFilter)
{
    if (const UA_StatusCode session = SessionStatus(); session != UA_STATUSCODE_GOOD)
        return session;
    UA_BrowseDescription description;
    UA_BrowseDescription_init(&description);
    // The description borrows the node and the request borrows the description, so neither is
    // cleared here.
    description.nodeId = node;
    description.browseDirection = UA_BROWSEDIRECTION_FORWARD;
    // No reference type is set, which asks for references of every type, so this flag makes no
    // difference.
    description.includeSubtypes = false;
    description.nodeClassMask = 0;
    description.resultMask = UA_BROWSERESULTMASK_ALL;
    UA_BrowseRequest request;
    UA_BrowseRequest_init(&request);
    request.nodesToBrowse = &description;
    request.nodesToBrowseSize = 1;
    // Zero sets no limit from the client's side; the server may still split the list by its own.
    request.requestedMaxReferencesPerNode = 0;
    UA_BrowseResponse response = UA_Client_Service_browse(client_, request);
    NoteServiceResult(response.responseHeader.serviceResult);

    // A server may split a long list; the rest comes with its continuation point.
    UA_ByteString continuation = UA_BYTESTRING_NULL;
    for (size_t i = 0; i < response.resultsSize; ++i) {
        AppendReferences(response.results[i], items, nodeClassFilter, nameFilter);
        // Copied because the response that owns it is cleared before the point is used.
        if (response.results[i].continuationPoint.length > 0 && continuation.length == 0)
            UA_ByteString_copy(&response.results[i].continuationPoint, &continuation);
    }
    UA_BrowseResponse_clear(&response);

    // Bounded, so that a server handing out endless continuation points cannot hold the caller.
    for (int round = 0; continuation.length > 0 && round < 1000 && !lost_; ++round) {
        UA_BrowseNextRequest next;
        UA_BrowseNextRequest_init(&next);
        next.continuationPoints = &continuation;
        next.continuationPointsSize = 1;
        UA_BrowseNextResponse more = UA_Client_Service_browseNext(client_, next);
        NoteServiceResult(more.responseHeader.serviceResult);
        // `next` borrows the point, so it is released only after the call, and `next` itself is
        // never cleared.
        UA_ByteString_clear(&continuation);
        if (more.responseHeader.serviceResult == UA_STATUSCODE_GOOD && more.resultsSize == 1) {
            AppendReferences(more.results[0], items, nodeClassFilter, nameFilter);
            // An empty point here ends the loop, and so does a failed round, which leaves
            // `continuation` cleared. A list sent in three portions takes the first browse and two
            // rounds, the second of which brings the empty point.
            UA_ByteString_copy(&more.results[0].continuationPoint, &continuation);
        }
        UA_BrowseNextResponse_clear(&more);
    }
    // Something is left to release only when the round limit or a lost session stopped the loop.
    UA_ByteString_clear(&continuation);
    return UA_STATUSCODE_GOOD;
}

// An attribute read: only on the session Connect opened, and a lost session noted.
template <typename Call>
UA_StatusCode OpcUaClient::Guarded(Call call)
{
    if (const UA_StatusCode session = SessionStatus(); session != UA_STATUSCODE_GOOD)
        return session;
    // The call runs only on a good session; otherwise the caller's output stays unchanged.
    // `status_` is not assigned here, unlike in the value reads and writes.
    const UA_StatusCode status = call();
    NoteServiceResult(status);
    return status;
}

UA_StatusCode OpcUaClient::ReadAccessLevel(const UA_NodeId& node, UA_Byte& accessLevel)
{
    // Guarded runs the lambda before it returns, so the arguments captured by reference are still
    // alive.
    return Guarded([&] { return UA_Client_readAccessLevelAttribute(client_, node, &accessLevel); });
}

UA_StatusCode OpcUaClient::ReadDataType(const UA_NodeId& node, UA_NodeId& dataType)
{
    // The returned id can own a string or other allocated identifier, so the caller clears it with
    // UA_NodeId_clear.
    return Guarded([&] { return UA_Client_readDataTypeAttribute(client_, node, &dataType); });
}

UA_StatusCode OpcUaClient::ReadBrowseName(const UA_NodeId& node, wxString& name, UA_UInt16& namespaceIndex)
{
    return Guarded([&] {
        UA_QualifiedName browseName;
        UA_QualifiedName_init(&browseName);
        const UA_StatusCode status = UA_Client_readBrowseNameAttribute(client_, node, &browseName);
        // Name and namespace index are set together and only on Good, so a failed read never
        // leaves a mixed pair.
        if (status == UA_STATUSCODE_GOOD) {
            name = FromUaString(browseName.name);
            namespaceIndex = browseName.namespaceIndex;
        }
        UA_QualifiedName_clear(&browseName);
        return status;
    });
}

UA_StatusCode OpcUaClient::ReadDescription(const UA_NodeId& node, wxString& description)
{
    // Only the text of the localized value is handed back; its locale is dropped.
    return Guarded([&] { return ReadLocalizedText(client_, node, UA_ATTRIBUTEID_DESCRIPTION, description); });
}

UA_StatusCode OpcUaClient::ReadDisplayName(const UA_NodeId& node, wxString& displayName)
{
    return Guarded([&] { return ReadLocalizedText(client_, node, UA_ATTRIBUTEID_DISPLAYNAME, displayName); });
}

UA_StatusCode OpcUaClient::ReadMinimumSamplingInterval(const UA_NodeId& node, double& interval)
{
    return Guarded([&] { return UA_Client_readMinimumSamplingIntervalAttribute(client_, node, &interval); });
}

UA_StatusCode OpcUaClient::ReadNodeClass(const UA_NodeId& node, UA_NodeClass& nodeClass)
{
    return Guarded([&] { return UA_Client_readNodeClassAttribute(client_, node, &nodeClass); });
}

UA_StatusCode OpcUaClient::ReadNodeId(const UA_NodeId& node, UA_NodeId& nodeId)
{
    // As with ReadDataType, an allocated identifier in the result belongs to the caller.
    return Guarded([&] { return UA_Client_readNodeIdAttribute(client_, node, &nodeId); });
}

UA_StatusCode OpcUaClient::ReadValueRank(const UA_NodeId& node, UA_Int32& valueRank)
{
    // The output is signed because a scalar has the rank -1.
    return Guarded([&] { return UA_Client_readValueRankAttribute(client_, node, &valueRank); });
}

UA_StatusCode OpcUaClient::ReadUserWriteMask(const UA_NodeId& node, UA_UInt32& mask)
{
    // The mask applies to the user of the current session, so another login may get a different
    // one for the same node.
    return Guarded([&] { return UA_Client_readUserWriteMaskAttribute(client_, node, &mask); });
}
