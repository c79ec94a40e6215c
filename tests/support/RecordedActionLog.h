#pragma once

#include "core/AppContext.h"
#include "core/MessageList.h"

#include <mutex>
#include <vector>

// Action-log rows posted while it is attached (the program's own message list;
// the test links the core library).
class RecordedActionLog : public ActionLogTarget
{
public:
    RecordedActionLog() { AppContext::Get()->GetMessageList()->SetActionLog(this); }
    ~RecordedActionLog() override { AppContext::Get()->GetMessageList()->DetachActionLog(this); }
    void QueueRow(const ActionLogRow& row) override
    {
        std::lock_guard lock(mutex_);
        rows_.push_back(row);
    }
    std::vector<ActionLogRow> Rows() const
    {
        std::lock_guard lock(mutex_);
        return rows_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<ActionLogRow> rows_;
};
