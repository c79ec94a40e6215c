/*
 * Turns nodes, groups and tags into the texts of the signal tree's cells. Group functions look at
 * the worker pointer and the link state without a lock, and a group without a worker counts as
 * stopped whatever its link says. Tag functions lock the tag for one cell at a time, so two cells
 * of a row may stem from different updates.
 */
#include "connectivity/TagCellText.h"

#include "connectivity/TreeNode.h"
#include "core/AnyValue.h"
#include "core/GroupData.h"
#include "core/TagData.h"

#include <wx/intl.h>
#include <wx/numformatter.h>

#include <mutex>

namespace
{

wxString ValueText(const wxAny& value)
{
    // Three decimals without grouping: 1234.5 becomes "1234.500" where the locale uses a point.
    if (value.CheckType<double>())
        return wxNumberFormatter::ToString(value.As<double>(), 3, wxNumberFormatter::Style_None);
    wxString text;
    if (!AnyToText(value, text))
        return wxString();
    return text;
}

wxString TimestampText(const wxDateTime& timestamp)
{
    if (!timestamp.IsValid())
        return wxString();
    // Milliseconds are padded to three digits, so 7 ms reads ".007" and not ".7".
    return timestamp.Format("%H:%M:%S") + wxString::Format(".%03u", unsigned(timestamp.GetMillisecond()));
}

} // namespace

wxString NodeIdentifierText(const TreeNode& node)
{
    if (const GroupData* group = node.AsGroup())
        return wxString::FromUTF8(group->input ? "\xE2\x86\x93 " : "\xE2\x86\x91 ") + group->GetName();
    return node.GetLabel();
}

wxString GroupLinkText(const GroupData& group)
{
    if (!group.worker)
        return wxString();
    switch (group.link.load())
    {
    case GroupLink::Connected: return _("Connected");
    case GroupLink::Failed: return _("Connection failed, retrying");
    case GroupLink::Lost: return _("Connection lost, retrying");
    case GroupLink::Untrusted: return _("Certificate not trusted");
    case GroupLink::Idle:       // a worker that has not begun yet
    case GroupLink::Connecting: break;
    }
    return _("Connecting");
}

bool GroupLinkDown(const GroupData& group)
{
    // Loaded once, so that the three comparisons judge the same state while the worker may be
    // changing it.
    const GroupLink link = group.link.load();
    return group.worker && (link == GroupLink::Failed || link == GroupLink::Lost || link == GroupLink::Untrusted);
}

wxString TagCellText(TagData& tag, unsigned column, bool reading)
{
    switch (column)
    {
    case ColumnIdentifier:
        return tag.GetConfiguration();
    case ColumnUnits:
    case ColumnDescription:
    {
        // The returned copy is made before the lock is released.
        std::lock_guard lock(tag.mutex);
        return column == ColumnUnits ? tag.units : tag.description;
    }
    // These columns go on to the locked switch below; an unknown column returns without touching
    // the mutex.
    case ColumnValue:
    case ColumnQuality:
    case ColumnTimestamp:
    case ColumnCount:
        break;
    default:
        return wxString();
    }
    std::lock_guard lock(tag.mutex);
    switch (column)
    {
    case ColumnValue:
        // Only quality 0 blanks the cell, so a value of quality 50 still shows. With `reading`
        // false the value shows at any quality.
        return reading && tag.quality == 0 ? wxString() : ValueText(tag.value);
    case ColumnQuality:
        return wxString::Format("%d", tag.quality);
    case ColumnTimestamp:
        return TimestampText(tag.timestamp);
    default:
        return wxString::Format("%d", tag.count);
    }
}

int TagQuality(TagData& tag)
{
    std::lock_guard lock(tag.mutex);
    return tag.quality;
}
