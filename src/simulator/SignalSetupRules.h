#pragma once

#include <wx/string.h>

class TagData;

// The rules of the process signal set-up table, without a window: which cells
// can be edited and how an edited row goes into its tag.

// The table's columns, by model column.
enum SignalSetupColumn : unsigned
{
    SetupRole = 0,
    SetupUnits,
    SetupDescription,
    SetupMinimum,
    SetupMaximum,
    SetupIdMinimum,
    SetupIdMaximum,
    SetupFilterOn,
    SetupFilterType,
    SetupWindow,
    SetupSampleInterval,
    SetupTau,
    SetupColumnCount
};

// Only the measured loop signals can be filtered.
bool IsFilterableRole(const wxString& role);
// Whether a row's cell can be edited: the filter switch on filterable roles,
// the filter's settings only while it is on, the window only for a moving
// average and the time constant only for a first-order lag.
bool IsSignalCellEnabled(const wxString& role, unsigned column, bool filterOn, int filterType);

// One row of the table as values.
struct SignalRowValues
{
    wxString units;
    wxString description;
    double minimum = 0.0;
    double maximum = 100.0;
    double idminimum = 0.0;
    double idmaximum = 100.0;
    bool filterOn = false;
    int filterType = 0;
    int window = 4;
    double sampleInterval = 0.25;
    double tau = 0.25;
};
// The row of a tag's fields; call with the tag's mutex held.
SignalRowValues RowOfTag(const TagData& tag);
// Stores every field that differs (a double that is not a number counts as
// different); true when any did. Takes the tag's own mutex, since the value
// store's thread reads units, description and filter settings under it.
bool ApplySignalRow(const SignalRowValues& row, TagData& tag);
