#pragma once

#include <wx/string.h>

// Indices of a loop's nine bound signals, the order of its SignalRecords.
enum SignalIndex
{
    PV_In = 0,
    SP_In = 1,
    CV_In = 2,
    CV_Out = 3,
    Ext1_In = 4,
    Ext2_In = 5,
    Ext3_In = 6,
    Ext4_In = 7,
    Ext5_In = 8,
};
inline constexpr int signalCount = 9;

// The role name of each SignalIndex: "PV_In", "SP_In", "CV_In", "CV_Out",
// "Ext1_In".."Ext5_In".
inline constexpr const char* signalRoleNames[signalCount] = {"PV_In",   "SP_In",   "CV_In",   "CV_Out", "Ext1_In",
                                                             "Ext2_In", "Ext3_In", "Ext4_In", "Ext5_In"};
// The same name as a wxString made once: the control thread passes these in
// every step, and a wxString made from a C string converts it every time.
const wxString& SignalRoleName(SignalIndex index);

// The loop's operating mode as the plant's mode indications report it.
enum ControlMode
{
    MAN = 0,
    PID = 1,
    QVL = 2,
};

// The seven process models: 0 main (CV to PV), 1..5 the measured
// disturbances, 6 the unmeasured disturbance.
enum ModelKind
{
    MainModel = 0,
    Ext1Model = 1,
    Ext2Model = 2,
    Ext3Model = 3,
    Ext4Model = 4,
    Ext5Model = 5,
    DistModel = 6,
};
inline constexpr int modelKindCount = 7;

// "CV", "Ext1".."Ext5", and "Dist" for every other value; translated.
wxString ModelKindName(int kind);

// Why a loop makes no move that reaches the plant although it could control:
// in QVL mode its output has nowhere to go (no output group with a "CV_Out"
// tag, an output group without a connection, a server that refuses the
// writes) or nothing to start from (no good "CV_In"); its last
// initialisation failed (a refused tuning, a model that would not load, an
// output that was not a number), the operator suspended its calculation
// ("Hold"), or its model is too aggressive for control. None also while the
// loop has nothing to hold (outside QVL mode its moves are not asked for).
enum class MoveHold
{
    none,
    notInitialised,
    suspended,
    modelRefused,
    noOutputGroup,
    outputNotConnected,
    writeRefused,
    noCvIn,
};

// One bound signal of a loop, in engineering units.
struct SignalRecord
{
    wxString name;  // the role name ("PV_In" .. "Ext5_In") once bound
    wxString units; // as the value store last reported them
    double value = 0.0;
    double minimum = 0.0;
    double maximum = 100.0;
    double idMinimum = 0.0;
    double idMaximum = 100.0;
    double range = 100.0; // maximum - minimum
};

// The kinds of ControllerMPC::Command. Kinds 2, 4..8 and 11 are accepted and
// have no effect.
enum CommandKind
{
    CommandNone = 0,
    CommandReset = 1,
    CommandNewTuning = 3,
    CommandDeploy = 7, // sent by the main frame's "Deploy" before NewTuning
    CommandLoadModel = 9,
    CommandDeleteSavedModel = 10,
    CommandSaveModel = 12,
    CommandSuspendToggle = 13,
    CommandDeleteCase = 14,
    CommandLoadAndApplyCase = 15,
    CommandSaveCase = 16,
    CommandLoadCase = 17,
    CommandNewScaling = 18,
};
