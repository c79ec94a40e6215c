#pragma once

#include "connectivity/ServerData.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

// A tag's data type is a number whose meaning depends on the server kind: an
// OLE VARTYPE for OPC DA and the simulator, the OPC UA built-in type index
// (type id less one) for OPC UA. These tables give the words for them.
struct DataTypeName
{
    std::int32_t code;
    wxString name;
};

// The VARTYPE names, in their fixed order (names are never translated).
const std::vector<DataTypeName>& VarTypeNames();
// The OPC UA built-in type names, index 0 ("Boolean") to 24 ("DiagnosticInfo").
const std::vector<DataTypeName>& UaTypeNames();

// VARTYPE flag bits an OPC DA item may carry above its base type.
constexpr std::int32_t VarTypeVector = 0x1000;
constexpr std::int32_t VarTypeArray = 0x2000;

// The name of a type code; for servers other than OPC UA a vector or array
// flag becomes a translated prefix. Empty when the code has no name.
wxString VarTypeName(ServerType kind, std::int32_t code);
// The code of an exact (case-sensitive) name of the kind's table; -1 otherwise.
std::int32_t DataTypeFromName(ServerType kind, const wxString& name);
// Every name of the kind's table, sorted by character code.
std::vector<wxString> DataTypeNameList(ServerType kind);

// Access bits of a tag: bit 0 readable, bit 1 writable (OPC DA and OPC UA agree).
// The long form reads "Read/Write", the short form "R/W"; both translated.
wxString AccessRightsName(int access, bool longForm);
// 0 for "None", 1 for "RO", 2 for "WO" (translated short forms), 3 for any other text.
int AccessRightsFromName(const wxString& name);
// The four translated short forms, so that a choice index equals the access bits.
std::vector<wxString> AccessRightsShortNames();

// Component categories under which OPC DA servers register themselves.
extern const CATID CATID_OPCDAServer10;
extern const CATID CATID_OPCDAServer20;
extern const CATID CATID_OPCDAServer30;
