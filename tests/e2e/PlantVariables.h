#pragma once

#include <open62541/types.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// A loop's variables on an OPC UA server as the plant's control system reads
// and writes them, by role ("PV_In", "CV_Out", ...). Whether that happens
// inside the server or through a client of its own is the implementation's.
class PlantVariables
{
public:
    using Value = std::variant<double, bool, UA_Int32>;
    using Values = std::map<std::string, Value>;

    virtual ~PlantVariables() = default;
    // The present values of the roles; a role that cannot be read, or whose
    // value is not a scalar Double, Float, Int32 or Boolean, is left out.
    virtual Values Read(const std::vector<std::string>& roles) = 0;
    // Throws when a value cannot be written: the plant would lie to the loop.
    virtual void Write(const std::vector<std::pair<std::string, Value>>& values) = 0;
};

// The kinds of values the variables hold, as OPC UA types.
enum class PlantVariableKind
{
    Double,
    Bool,
    Int32
};

struct PlantVariable
{
    const char* role;
    PlantVariableKind kind;
};

// Every signal of a loop, the inputs first.
extern const std::vector<PlantVariable> plantVariables;

// "LP1.PV_In": the node's string identifier, also its browse path. The
// folder is "LP<loop>".
std::string PlantNodeName(int loop, const std::string& role);
std::string PlantFolderName(int loop);
// The index of the role's OPC UA type, as a tag of the signal tree names it.
int UaTypeIndexOf(const std::string& role);

const UA_DataType& UaTypeOf(PlantVariableKind kind);
// A scalar variant borrowing the value's storage.
UA_Variant BorrowedVariant(const PlantVariables::Value& value);
std::optional<PlantVariables::Value> ValueOf(const UA_Variant& variant);

// Numbers of any kind as a double; a Boolean is no number.
std::optional<double> NumberOf(const PlantVariables::Values& values, const std::string& role);
std::optional<bool> FlagOf(const PlantVariables::Values& values, const std::string& role);
