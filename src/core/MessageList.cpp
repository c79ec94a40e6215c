/*
 * Builds each row on the calling thread, then hands it to the attached list window, or drops it,
 * under one mutex that guards both target pointers. Attaching and detaching take the same mutex,
 * so a target cannot be exchanged while a row is being queued to it.
 */
#include "core/MessageList.h"

#include <ctime>

void MessageList::Post(const wxString& category, const wxString& text)
{
    // From the seconds count, not wxDateTime::Now(): that goes through mktime,
    // which re-reads the time zone on every call and races other threads.
    const ActionLogRow row{FormatDateTime(wxDateTime(std::time(nullptr)), ' '), category, text};
    // The row is formatted before the lock is taken, so posting threads hold it only for the
    // pointer test and the queueing.
    std::lock_guard lock(mutex_);
    if (actionLog_)
        actionLog_->QueueRow(row);
}

void MessageList::PostOutput(const wxString& text, int level)
{
    const OutputRow row{level, text};
    std::lock_guard lock(mutex_);
    if (outputList_)
        outputList_->QueueRow(row);
}

void MessageList::SetActionLog(ActionLogTarget* target)
{
    std::lock_guard lock(mutex_);
    actionLog_ = target;
}

void MessageList::SetOutputList(OutputListTarget* target)
{
    std::lock_guard lock(mutex_);
    outputList_ = target;
}

void MessageList::DetachActionLog(const ActionLogTarget* target)
{
    std::lock_guard lock(mutex_);
    // A list that goes after a newer one has attached must not clear the newer one's pointer.
    if (actionLog_ == target)
        actionLog_ = nullptr;
}

void MessageList::DetachOutputList(const OutputListTarget* target)
{
    std::lock_guard lock(mutex_);
    if (outputList_ == target)
        outputList_ = nullptr;
}

void AddOutputLine(MessageList* messageList, const wxString& text, int level)
{
    if (messageList)
        messageList->PostOutput(text, level);
}

wxString FormatDateTime(const wxDateTime& dateTime, wxUniChar separator)
{
    return dateTime.Format("%Y-%m-%d") + separator + dateTime.Format("%H:%M:%S");
}
