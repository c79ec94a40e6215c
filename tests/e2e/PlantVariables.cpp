/*
 * Holds the table of a loop's signals and converts between their C++ values and OPC UA variants.
 * Node names and types are derived from the table, so the code that creates nodes and the code
 * that reads or writes them agree. BorrowedVariant() serves the way out without copying; ValueOf()
 * copies on the way in, and NumberOf() and FlagOf() then pick typed values from a read.
 */
#include "PlantVariables.h"

// The nodes of a loop are created from this table, so a role added here gets its node and type
// without further code.
const std::vector<PlantVariable> plantVariables = {
    {"PV_In", PlantVariableKind::Double},      {"SP_In", PlantVariableKind::Double},
    {"CV_In", PlantVariableKind::Double},      {"Ext1_In", PlantVariableKind::Double},
    {"Ext2_In", PlantVariableKind::Double},    {"Ext3_In", PlantVariableKind::Double},
    {"Ext4_In", PlantVariableKind::Double},    {"Ext5_In", PlantVariableKind::Double},
    {"Case_ID", PlantVariableKind::Int32},     {"QVL_CV_Max", PlantVariableKind::Double},
    {"QVL_CV_Min", PlantVariableKind::Double}, {"MAN_Ctrl", PlantVariableKind::Bool},
    {"PID_Ctrl", PlantVariableKind::Bool},     {"QVL_Ctrl", PlantVariableKind::Bool},
    {"WD_In", PlantVariableKind::Int32},       {"CV_Out", PlantVariableKind::Double},
    {"WD_Out", PlantVariableKind::Int32},      {"SP_Req", PlantVariableKind::Double},
    {"MAN_Req", PlantVariableKind::Bool},      {"PID_Req", PlantVariableKind::Bool},
    {"QVL_Req", PlantVariableKind::Bool},
};

std::string PlantFolderName(int loop)
{
    return "LP" + std::to_string(loop);
}

std::string PlantNodeName(int loop, const std::string& role)
{
    return PlantFolderName(loop) + "." + role;
}

// Subtracting the start of UA_TYPES turns the type's address into its index, which works because
// UaTypeOf() returns a reference into that array. An unknown role counts as a Double.
int UaTypeIndexOf(const std::string& role)
{
    for (const PlantVariable& variable : plantVariables)
        if (role == variable.role)
            return static_cast<int>(&UaTypeOf(variable.kind) - UA_TYPES);
    return UA_TYPES_DOUBLE;
}

const UA_DataType& UaTypeOf(PlantVariableKind kind)
{
    switch (kind)
    {
    case PlantVariableKind::Bool: return UA_TYPES[UA_TYPES_BOOLEAN];
    case PlantVariableKind::Int32: return UA_TYPES[UA_TYPES_INT32];
    case PlantVariableKind::Double: break;
    }
    return UA_TYPES[UA_TYPES_DOUBLE];
}

// The result points at the value held inside the argument: the argument must outlive it unchanged,
// and the variant must not be passed to UA_Variant_clear, which would try to free that storage.
UA_Variant BorrowedVariant(const PlantVariables::Value& value)
{
    UA_Variant variant;
    UA_Variant_init(&variant);
    std::visit(
        [&variant](const auto& held)
        {
            using T = std::decay_t<decltype(held)>;
            // T is the alternative now held, so the OPC UA type always matches the storage behind
            // the pointer.
            const UA_DataType& type = std::is_same_v<T, bool>       ? UA_TYPES[UA_TYPES_BOOLEAN]
                                      : std::is_same_v<T, UA_Int32> ? UA_TYPES[UA_TYPES_INT32]
                                                                    : UA_TYPES[UA_TYPES_DOUBLE];
            static_assert(sizeof(bool) == sizeof(UA_Boolean));
            UA_Variant_setScalar(&variant, const_cast<T*>(&held), &type);
        },
        value);
    return variant;
}

std::optional<PlantVariables::Value> ValueOf(const UA_Variant& variant)
{
    // Turns away arrays and empty variants, whose data must not be read as a single value.
    if (!UA_Variant_isScalar(&variant))
        return std::nullopt;
    // Built-in types are recognised by their address in UA_TYPES. A Float is widened to double, so
    // callers meet only the three alternatives of Value.
    if (variant.type == &UA_TYPES[UA_TYPES_DOUBLE])
        return *static_cast<const UA_Double*>(variant.data);
    if (variant.type == &UA_TYPES[UA_TYPES_FLOAT])
        return static_cast<double>(*static_cast<const UA_Float*>(variant.data));
    if (variant.type == &UA_TYPES[UA_TYPES_INT32])
        return *static_cast<const UA_Int32*>(variant.data);
    if (variant.type == &UA_TYPES[UA_TYPES_BOOLEAN])
        return *static_cast<const UA_Boolean*>(variant.data) != 0;
    return std::nullopt;
}

std::optional<double> NumberOf(const PlantVariables::Values& values, const std::string& role)
{
    const auto found = values.find(role);
    if (found == values.end())
        return std::nullopt;
    if (const double* number = std::get_if<double>(&found->second))
        return *number;
    // An Int32 fits a double exactly; a bool falls through to the empty result.
    if (const UA_Int32* integer = std::get_if<UA_Int32>(&found->second))
        return *integer;
    return std::nullopt;
}

std::optional<bool> FlagOf(const PlantVariables::Values& values, const std::string& role)
{
    const auto found = values.find(role);
    // A role that was not read and one of another type look the same to the caller: no flag.
    if (found == values.end() || !std::holds_alternative<bool>(found->second))
        return std::nullopt;
    return std::get<bool>(found->second);
}
