/*
 * Converts between the stack's strings, node ids, byte strings and status codes and the program's
 * own text. The node id functions build on the string and Base64 functions further down. Results
 * in wxString or a vector own their data, while what ToUaString and ParseNodeId produce is stack
 * memory that the caller must clear.
 */
#include "connectivity/opcua/UaText.h"

#include <wx/base64.h>
#include <wx/intl.h>

wxString UaStatusText(UA_StatusCode status)
{
    switch (status) {
    case UA_STATUSCODE_BADDISCONNECT:
        return _("Server is not responding");
    case UA_STATUSCODE_BADUSERACCESSDENIED:
        return _("Incorrect user name or password");
    default:
        return wxString::Format("%08X: ", static_cast<unsigned>(status)) + UA_StatusCode_name(status);
    }
}

wxString NodeIdToString(const UA_NodeId& nodeId)
{
    wxString text;
    // Namespace 0 is the default and is left out: node 2258 there reads "i=2258", in namespace 3
    // "ns=3;i=2258".
    if (nodeId.namespaceIndex != 0)
        text << "ns=" << static_cast<unsigned>(nodeId.namespaceIndex) << ";";
    switch (nodeId.identifierType) {
    case UA_NODEIDTYPE_NUMERIC:
        text << "i=" << static_cast<unsigned long>(nodeId.identifier.numeric);
        break;
    case UA_NODEIDTYPE_STRING:
        text << "s=" << FromUaString(nodeId.identifier.string);
        break;
    case UA_NODEIDTYPE_GUID: {
        const UA_Guid& g = nodeId.identifier.guid;
        text << wxString::Format("g=%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", static_cast<unsigned>(g.data1),
                                 g.data2, g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4],
                                 g.data4[5], g.data4[6], g.data4[7]);
        break;
    }
    case UA_NODEIDTYPE_BYTESTRING:
        text << "b=" << EncodeBase64(nodeId.identifier.byteString);
        break;
    }
    return text;
}

UA_StatusCode ParseNodeId(const wxString& text, UA_NodeId& nodeId)
{
    UA_String utf8 = ToUaString(text);
    const UA_StatusCode status = UA_NodeId_parse(&nodeId, utf8);
    UA_String_clear(&utf8);
    // The null id owns no memory, so the caller may clear the result after a failure as well.
    if (status != UA_STATUSCODE_GOOD)
        nodeId = UA_NODEID_NULL;
    return status;
}

wxString FromUaString(const UA_String& text)
{
    // Stack strings have a length and no terminating zero, so the length must be passed on below.
    if (text.length == 0 || !text.data)
        return {};
    return wxString::FromUTF8(reinterpret_cast<const char*>(text.data), text.length);
}

UA_String ToUaString(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    UA_String result = UA_STRING_NULL;
    if (utf8.length() > 0) {
        result.data = static_cast<UA_Byte*>(UA_malloc(utf8.length()));
        // The length is set only once the bytes are in place, so a failed allocation leaves a null
        // string and never a length without data.
        if (result.data) {
            memcpy(result.data, utf8.data(), utf8.length());
            result.length = utf8.length();
        }
    }
    return result;
}

wxString EncodeBase64(const UA_ByteString& bytes)
{
    if (bytes.length == 0)
        return {};
    return wxBase64Encode(bytes.data, bytes.length);
}

bool DecodeBase64Strict(const wxString& text, std::vector<std::uint8_t>& bytes)
{
    const std::string ascii = text.utf8_string();
    // Base64 comes in groups of four characters, so a text of 6 characters is refused before
    // decoding.
    if (ascii.empty() || ascii.size() % 4 != 0)
        return false;
    // This is an upper bound: 8 characters allow 6 bytes, but with "==" at the end only 4 are
    // decoded, hence the resize below.
    const size_t capacity = wxBase64DecodedSize(ascii.size());
    std::vector<std::uint8_t> decoded(capacity);
    const size_t length = wxBase64Decode(decoded.data(), decoded.size(), ascii.data(), ascii.size(),
                                         wxBase64DecodeMode_Strict);
    if (length == wxCONV_FAILED || length == 0)
        return false;
    decoded.resize(length);
    // Assigned only after success, so the caller's bytes survive every failure.
    bytes = std::move(decoded);
    return true;
}
