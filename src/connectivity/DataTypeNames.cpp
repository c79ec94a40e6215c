/*
 * Translates between type codes or access bits and the words shown for them. TableOf picks one of
 * two fixed tables by server kind, and the lookups in both directions search that table, so they
 * agree on each name. The access functions share one list of short forms, whose order carries the
 * meaning of the bits.
 */
#include "connectivity/DataTypeNames.h"

#include <wx/intl.h>

#include <algorithm>

const CATID CATID_OPCDAServer10{0x63D5F430, 0xCFE4, 0x11D1, {0xB2, 0xC8, 0x00, 0x60, 0x08, 0x3B, 0xA1, 0xFB}};
const CATID CATID_OPCDAServer20{0x63D5F432, 0xCFE4, 0x11D1, {0xB2, 0xC8, 0x00, 0x60, 0x08, 0x3B, 0xA1, 0xFB}};
const CATID CATID_OPCDAServer30{0xCC603642, 0x66D7, 0x48F1, {0xB6, 0x9A, 0xB6, 0x25, 0xE7, 0x36, 0x52, 0xD7}};

const std::vector<DataTypeName>& VarTypeNames()
{
    // Rows are not in numeric order and codes such as 13 and 15 have none, so a code must be
    // searched for and never used as an index.
    static const std::vector<DataTypeName> names{
        {0, "Empty"},    {1, "Null"},     {22, "Int"},   {23, "Uint"},     {16, "Int8"},     {17, "Uint8"},
        {2, "Int16"},    {18, "Uint16"},  {3, "Int32"},  {19, "Uint32"},   {20, "Int64"},    {21, "Uint64"},
        {4, "Float"},    {5, "Double"},   {6, "Cy"},     {7, "DateTime"},  {8, "String"},    {9, "Dispatch"},
        {10, "Error"},   {11, "Boolean"}, {12, "Variant"}, {14, "Decimal"},
    };
    return names;
}

const std::vector<DataTypeName>& UaTypeNames()
{
    static const std::vector<DataTypeName> names = [] {
        const char* const byIndex[] = {
            "Boolean",       "SByte",         "Byte",          "Int16",          "UInt16",
            "Int32",         "UInt32",        "Int64",         "UInt64",         "Float",
            "Double",        "String",        "DateTime",      "Guid",           "ByteString",
            "XmlElement",    "NodeId",        "ExpandedNodeId", "StatusCode",    "QualifiedName",
            "LocalizedText", "ExtensionObject", "DataValue",   "Variant",        "DiagnosticInfo",
        };
        std::vector<DataTypeName> list;
        // The size is read before the row is added, so each code equals the row's index: "Boolean"
        // gets 0, "SByte" 1.
        for (const char* name : byIndex)
            list.push_back({static_cast<std::int32_t>(list.size()), name});
        return list;
    }();
    return names;
}

namespace {

// Only the OPC UA bit chooses the table, so the simulator shares the VARTYPE names.
const std::vector<DataTypeName>& TableOf(ServerType kind)
{
    return (kind & SERVER_UA) ? UaTypeNames() : VarTypeNames();
}

} // namespace

wxString VarTypeName(ServerType kind, std::int32_t code)
{
    wxString prefix;
    // For example 0x2005 gives the array prefix and leaves 5, "Double". With both flags set the
    // vector prefix wins. The flags must be masked off before the search, as the table holds base
    // types only.
    if (kind != SERVER_UA && code >= 0x1000) {
        if (code & VarTypeVector)
            prefix = _("Vector of ");
        else if (code & VarTypeArray)
            prefix = _("Array of ");
        code &= 0xFFF;
    }
    const auto& table = TableOf(kind);
    const auto row = std::find_if(table.begin(), table.end(), [code](const DataTypeName& r) { return r.code == code; });
    // An unknown base type drops the prefix too, so the result is either a full name or empty.
    return row == table.end() ? wxString() : prefix + row->name;
}

std::int32_t DataTypeFromName(ServerType kind, const wxString& name)
{
    const auto& table = TableOf(kind);
    const auto row = std::find_if(table.begin(), table.end(), [&name](const DataTypeName& r) { return r.name == name; });
    // Failure is -1 because 0 is a real code in both tables.
    return row == table.end() ? -1 : row->code;
}

std::vector<wxString> DataTypeNameList(ServerType kind)
{
    std::vector<wxString> names;
    for (const auto& row : TableOf(kind))
        names.push_back(row.name);
    std::sort(names.begin(), names.end());
    return names;
}

wxString AccessRightsName(int access, bool longForm)
{
    // Bits above the lowest two are ignored, so 7 reads as 3.
    switch (access & 3) {
    case 1:
        return longForm ? _("Read Only") : _("RO");
    case 2:
        return longForm ? _("Write Only") : _("WO");
    case 3:
        return longForm ? _("Read/Write") : _("R/W");
    default:
        return _("None");
    }
}

int AccessRightsFromName(const wxString& name)
{
    const auto shortNames = AccessRightsShortNames();
    // Only the first three forms are compared, since "R/W" and unknown text both end in 3.
    for (int access = 0; access < 3; ++access) {
        if (name == shortNames[access])
            return access;
    }
    return 3;
}

std::vector<wxString> AccessRightsShortNames()
{
    return {_("None"), _("RO"), _("WO"), _("R/W")};
}
