#pragma once

#include <wx/string.h>

class GroupData;

// What group workers report, called on the worker's own thread. The signal
// tree's panel implements it by queuing thread events to the GUI thread; an
// implementation must only queue, never touch a window and never wait for
// the GUI thread (which may be joining the worker).
class GroupEventSink
{
public:
    virtual ~GroupEventSink() = default;
    // An input group's read updated at least one tag (a value, or a quality
    // that went bad). `group` identifies the group; look it up before use.
    virtual void GroupRead(GroupData* group) = 0;
    // An output group's write step wrote at least one tag or marked one bad.
    virtual void GroupWritten(GroupData* group) = 0;
    // Level 0 information (a connection working again after a failure), 1
    // warning, 2 error (a connection that failed or was lost, a failed read
    // or write).
    virtual void GroupMessage(int level, const wxString& text) = 0;
    // The group's connection state (GroupData::link) changed: its row shows it.
    virtual void GroupLinkChanged(GroupData* group) = 0;
};
