#pragma once

#include <open62541/types.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

// The text shown to users for an OPC UA status code: two codes have words of
// their own, every other one reads "%08X: " followed by the code's name.
wxString UaStatusText(UA_StatusCode status);

// A node id as text: "ns=<n>;" unless namespace 0, then "i=", "s=", "g=" or "b="
// and the identifier (GUIDs in lower-case hex, opaque bytes in Base64).
wxString NodeIdToString(const UA_NodeId& nodeId);
// Parses the text forms the stack accepts. On failure `nodeId` is the null node
// id and the stack's status is returned. The caller clears `nodeId`.
UA_StatusCode ParseNodeId(const wxString& text, UA_NodeId& nodeId);

// The stack's UTF-8 strings as the program's texts and back.
wxString FromUaString(const UA_String& text);
UA_String ToUaString(const wxString& text); // allocated; the caller clears it

// Standard Base64 with "=" padding and no line breaks.
wxString EncodeBase64(const UA_ByteString& bytes);
// Strict decoding: any character outside the alphabet (line breaks included)
// or a wrong length fails, and so does an empty result.
bool DecodeBase64Strict(const wxString& text, std::vector<std::uint8_t>& bytes);
