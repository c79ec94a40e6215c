#pragma once

#include <wx/arrstr.h>

class wxConfigBase;

// Role names of a loop's signals: the names a loop knows its signals by and
// from which the signal tree creates a loop's standard tags.

// The settings that hold the offered role lists, joined with "|" ("\" as
// escape, see StringList.h), and the built-in lists that are their defaults.
inline constexpr const char* DefaultInputTagsKey = "DefaultInputTags";
inline constexpr const char* DefaultOutputTagsKey = "DefaultOutputTags";
inline constexpr const char* BuiltinInputTagRoles =
    "PV_In|SP_In|CV_In|MAN_Ctrl|PID_Ctrl|QVL_Ctrl|WD_In|QVL_CV_Max|QVL_CV_Min|Case_ID|"
    "Ext1_In|Ext2_In|Ext3_In|Ext4_In|Ext5_In";
inline constexpr const char* BuiltinOutputTagRoles = "CV_Out|WD_Out|SP_Req|MAN_Req|PID_Req|QVL_Req";

// direction
enum TagRoleDirection : int
{
    TagRoleInputs = 0,
    TagRoleOutputs = 1,
    TagRoleInputsAndOutputs = 2,
};

// kind
enum TagRoleKind : int
{
    TagRolesFromSettings = 0,
    TagRolesBuiltIn = 1,
    // The lists from the settings without the mode, watchdog and request
    // signals: what a trend can show.
    TagRolesTrendable = 2,
};

// The offered role names, inputs before outputs. The request signals
// ("..._Req") are offered only in simulation mode. Reads the application
// context's settings and simulation mode.
wxArrayString GetDefaultTagRoles(int direction, int kind);
// The same over the given settings and mode.
wxArrayString GetDefaultTagRoles(int direction, int kind, const wxConfigBase& settings,
                                 bool simulationMode);

// The inputs every loop needs: "PV_In", "SP_In", "CV_In", "WD_In",
// "QVL_Ctrl"; there are no required outputs.
wxArrayString GetRequiredTagRoles(int direction);
