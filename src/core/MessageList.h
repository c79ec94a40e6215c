#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <mutex>

// One action-log row: local date and time, category, text.
struct ActionLogRow
{
    wxString dateTime;
    wxString category;
    wxString text;
};

// One output-list row: the level (0 information, 1 warning, 2 error) picks
// the icon; the text stays one row even when it holds line breaks.
struct OutputRow
{
    int level = 0;
    wxString text;
};

// What a list window offers the posting side: take a finished row and hand it
// to the GUI thread. Called from any thread, under MessageList's lock, so it
// must only queue (the toolkit's CallAfter) and never touch the window.
class ActionLogTarget
{
public:
    virtual ~ActionLogTarget() = default;
    virtual void QueueRow(const ActionLogRow& row) = 0;
};

class OutputListTarget
{
public:
    virtual ~OutputListTarget() = default;
    virtual void QueueRow(const OutputRow& row) = 0;
};

// The posting side of the GUI's two message lists, the action log and the
// output list. Rows are built on the calling thread and queued to the list
// windows (core/ui/MessageListCtrls.h), which attach themselves when created
// and detach before they go; a row posted while no list is attached is
// dropped without trace. Callable from any thread.
class MessageList
{
public:
    // Appends an action-log row stamped with the present local time.
    void Post(const wxString& category, const wxString& text);
    void PostOutput(const wxString& text, int level);

    // A list window registers itself here; passing null (from its destructor)
    // makes later rows drop. Once this returns, no further row reaches the
    // window that was attached.
    void SetActionLog(ActionLogTarget* target);
    void SetOutputList(OutputListTarget* target);
    // Detaches `target` only when it is the one attached.
    void DetachActionLog(const ActionLogTarget* target);
    void DetachOutputList(const OutputListTarget* target);

private:
    std::mutex mutex_;
    ActionLogTarget* actionLog_ = nullptr;
    OutputListTarget* outputList_ = nullptr;
};

// Appends an output-list row with the icon of `level` (0, 1 or 2); callers
// pass AppContext::Get()->GetMessageList(). A null list drops the row.
void AddOutputLine(MessageList* messageList, const wxString& text, int level);

// "%Y-%m-%d", the separator, "%H:%M:%S", in local time.
wxString FormatDateTime(const wxDateTime& dateTime, wxUniChar separator);
