/*
 * Decides which cells of a signal row can be edited and moves a row's values between the table and
 * a TagData. RowOfTag relies on its caller's lock, while ApplySignalRow takes the tag's mutex
 * itself and reports whether anything differed.
 */
#include "simulator/SignalSetupRules.h"

#include "core/TagData.h"

#include <mutex>

bool IsFilterableRole(const wxString& role)
{
    for (const char* name : {"PV_In", "SP_In", "CV_In", "Ext1_In", "Ext2_In", "Ext3_In", "Ext4_In", "Ext5_In"})
        if (role == name)
            return true;
    return false;
}

bool IsSignalCellEnabled(const wxString& role, unsigned column, bool filterOn, int filterType)
{
    switch (column) {
    case SetupFilterOn: return IsFilterableRole(role);
    case SetupFilterType:
    case SetupSampleInterval: return filterOn;
    // A filter type other than 0 or 1 leaves both this cell and the time constant locked.
    case SetupWindow: return filterOn && filterType == 0;
    case SetupTau: return filterOn && filterType == 1;
    default: return true;
    }
}

SignalRowValues RowOfTag(const TagData& tag)
{
    // The values are matched by position, so this order must follow the members of
    // SignalRowValues; two swapped doubles would still compile.
    return {tag.units,        tag.description,  tag.minimum, tag.maximum,        tag.idminimum, tag.idmaximum,
            tag.filteractive, tag.filter,       tag.window,  tag.sampleinterval, tag.tau};
}

namespace {

template <class T>
void Store(const T& value, T& field, bool& changed)
{
    // An equal value leaves the flag untouched, so one flag gathers the result of all the calls.
    if (!(field == value)) {
        field = value;
        changed = true;
    }
}

} // namespace

bool ApplySignalRow(const SignalRowValues& row, TagData& tag)
{
    std::lock_guard lock(tag.mutex);
    bool changed = false;
    Store(row.units, tag.units, changed);
    Store(row.description, tag.description, changed);
    Store(row.minimum, tag.minimum, changed);
    Store(row.maximum, tag.maximum, changed);
    Store(row.idminimum, tag.idminimum, changed);
    Store(row.idmaximum, tag.idmaximum, changed);
    Store(row.filterOn, tag.filteractive, changed);
    Store(row.filterType, tag.filter, changed);
    Store(row.window, tag.window, changed);
    Store(row.sampleInterval, tag.sampleinterval, changed);
    Store(row.tau, tag.tau, changed);
    return changed;
}
