#pragma once

#include "platform/com/Variant.h"

#include <array>
#include <string>
#include <string_view>

// Item directions: bit 1 the simulator provides the value, bit 2 it is written to it.
inline constexpr int kSimItemRead = 1;
inline constexpr int kSimItemWrite = 2;

// What an item of a simulated loop refers to.
enum class SimItemField
{
    Pv,
    Sp,
    Cv,
    ManMode,
    PidMode,
    QvlMode,
    Watchdog,
    QvlCvMax,
    QvlCvMin,
    CaseId,
    Ext1,
    Ext2,
    Ext3,
    Ext4,
    Ext5,
    CvOut,
    WdOut,
    SpReq,
    ManReq,
    PidReq,
    QvlReq,
};

// One row of the suffix table: the item suffix, the loop signal role it serves,
// its direction and its type.
struct SimTagSuffix
{
    const char* suffix;
    const char* role;
    int direction;
    VARTYPE type;
    SimItemField field;
};

// Every item of a loop, in the order in which browsing lists them.
extern const std::array<SimTagSuffix, 21> kSimTagSuffixes;

// The row of a suffix (exact, case-sensitive); null when the suffix is not an item.
const SimTagSuffix* FindSimSuffix(std::string_view suffix);

// The item suffix of a signal role name ("QVL_CV_Max" gives "QVLCVMAX"); empty
// for a name that is not a role of the table.
std::string SignalToSimSuffix(std::string_view role);
