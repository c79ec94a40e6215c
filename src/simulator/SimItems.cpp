/*
 * Ties each item suffix of a simulated loop to its signal role, direction, type and field in one
 * constant table, and searches that table by suffix or by role. Both searches return the first
 * match from the top, so suffixes and roles must stay unique.
 */
#include "simulator/SimItems.h"

// Direction 3 is both bits, read and write. The length is part of the type declared in the header:
// a new row needs it raised there too, and a length above the number of rows would leave null
// suffixes that the searches cannot compare.
const std::array<SimTagSuffix, 21> kSimTagSuffixes = {{
    {"PV", "PV_In", 1, VT_R8, SimItemField::Pv},
    {"SP", "SP_In", 1, VT_R8, SimItemField::Sp},
    {"CV", "CV_In", 1, VT_R8, SimItemField::Cv},
    {"MANCTRL", "MAN_Ctrl", 1, VT_BOOL, SimItemField::ManMode},
    {"PIDCTRL", "PID_Ctrl", 1, VT_BOOL, SimItemField::PidMode},
    {"QVLCTRL", "QVL_Ctrl", 1, VT_BOOL, SimItemField::QvlMode},
    {"WD", "WD_In", 1, VT_I4, SimItemField::Watchdog},
    {"QVLCVMAX", "QVL_CV_Max", 3, VT_R8, SimItemField::QvlCvMax},
    {"QVLCVMIN", "QVL_CV_Min", 3, VT_R8, SimItemField::QvlCvMin},
    {"CASEID", "Case_ID", 1, VT_I4, SimItemField::CaseId},
    {"EXT1", "Ext1_In", 1, VT_R8, SimItemField::Ext1},
    {"EXT2", "Ext2_In", 1, VT_R8, SimItemField::Ext2},
    {"EXT3", "Ext3_In", 1, VT_R8, SimItemField::Ext3},
    {"EXT4", "Ext4_In", 1, VT_R8, SimItemField::Ext4},
    {"EXT5", "Ext5_In", 1, VT_R8, SimItemField::Ext5},
    {"CVOUT", "CV_Out", 2, VT_R8, SimItemField::CvOut},
    {"WDOUT", "WD_Out", 2, VT_I4, SimItemField::WdOut},
    {"SPREQ", "SP_Req", 2, VT_R8, SimItemField::SpReq},
    {"MANREQ", "MAN_Req", 2, VT_BOOL, SimItemField::ManReq},
    {"PIDREQ", "PID_Req", 2, VT_BOOL, SimItemField::PidReq},
    {"QVLREQ", "QVL_Req", 2, VT_BOOL, SimItemField::QvlReq},
}};

const SimTagSuffix* FindSimSuffix(std::string_view suffix)
{
    for (const SimTagSuffix& row : kSimTagSuffixes)
    {
        if (suffix == row.suffix)
            return &row;
    }
    return nullptr;
}

std::string SignalToSimSuffix(std::string_view role)
{
    for (const SimTagSuffix& row : kSimTagSuffixes)
    {
        if (role == row.role)
            return row.suffix;
    }
    return {};
}
