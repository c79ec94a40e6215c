/*
 * Builds the overrun messages from the limit at the time of the call, so a limit of 2000 reads
 * "2000 ms".
 */
#include "scripting/ScriptBudget.h"

#include <wx/intl.h>

wxString ScriptBudget::OverrunText(long line) const
{
    // The cast makes the argument match %lld whatever integer type the duration uses.
    const auto ms = static_cast<long long>(limit.count());
    if (line <= 0)
        return wxString::Format(_("it ran longer than its time budget of %lld ms"), ms);
    return wxString::Format(_("it ran longer than its time budget of %lld ms, in line %ld"), ms, line);
}

wxString ScriptBudget::StoppedText() const
{
    return wxString::Format(_("script stopped: it ran longer than its time budget of %lld ms"),
                            static_cast<long long>(limit.count()));
}
