#pragma once

#include <wx/string.h>

class GroupData;
class TagData;
class TreeNode;

// The columns of the signal tree's view, in model order.
enum SignalTreeColumn : unsigned
{
    ColumnIdentifier = 0,
    ColumnValue = 1,
    ColumnQuality = 2,
    ColumnTimestamp = 3,
    ColumnCount = 4,
    ColumnUnits = 5,
    ColumnDescription = 6,
    SignalTreeColumns = 7,
};

// Column 0 of any node: the server's label; for a group an arrow ("↓" input,
// "↑" output), a blank and its name; a tag's configuration.
wxString NodeIdentifierText(const TreeNode& node);

// What a group's row shows in its Value column: the state of its worker's
// connection while the worker runs ("Connecting" until the worker knows,
// then "Connected", or "Connection failed, retrying" / "Connection lost,
// retrying" while the worker tries to connect again), nothing while the
// group is stopped. GUI thread (the worker pointer belongs to it).
wxString GroupLinkText(const GroupData& group);
// Whether the group's worker runs without a connection (failed or lost).
// GUI thread.
bool GroupLinkDown(const GroupData& group);

// The text of a tag's cell in columns 1 to 6 (the quality in decimal);
// empty for any other column. A tag that is read (`reading`, a tag of an
// input group) shows no value while its quality is bad: a failed read or a
// reading not made yet never passes an old value off as the plant's. The live fields are read under the tag's
// mutex, which worker threads hold while they change them. The value shows a
// double with three decimals in the user's locale, without grouping.
wxString TagCellText(TagData& tag, unsigned column, bool reading = false);
// The quality (0, 50 or 100), under the tag's mutex.
int TagQuality(TagData& tag);
