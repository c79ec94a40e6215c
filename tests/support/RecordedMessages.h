#pragma once

#include "core/AppContext.h"
#include "core/MessageList.h"

#include <mutex>
#include <vector>

// The rows a message list posts to one of its targets, recorded from any
// thread while attached.
template <class Target, class Row>
class RecordedRows : public Target
{
public:
    void QueueRow(const Row& row) override
    {
        std::lock_guard lock(mutex_);
        rows_.push_back(row);
    }
    std::vector<Row> Rows() const
    {
        std::lock_guard lock(mutex_);
        return rows_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Row> rows_;
};

// Action-log rows posted while it is attached (the program's own message list;
// the test links the core library).
class RecordedActionLog : public RecordedRows<ActionLogTarget, ActionLogRow>
{
public:
    RecordedActionLog() { AppContext::Get()->GetMessageList()->SetActionLog(this); }
    ~RecordedActionLog() override { AppContext::Get()->GetMessageList()->DetachActionLog(this); }
};

// Output-list rows posted while it is attached, to the program's own message
// list or to `list`.
class RecordedOutputList : public RecordedRows<OutputListTarget, OutputRow>
{
public:
    RecordedOutputList() : RecordedOutputList(*AppContext::Get()->GetMessageList()) {}
    explicit RecordedOutputList(MessageList& list) : list_(list) { list_.SetOutputList(this); }
    ~RecordedOutputList() override { list_.DetachOutputList(this); }

private:
    MessageList& list_;
};
