#pragma once

#include "core/AppContext.h"
#include "core/MessageList.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <vector>

inline bool operator==(const OutputRow& a, const OutputRow& b)
{
    return a.level == b.level && a.text == b.text;
}

inline void PrintTo(const OutputRow& row, std::ostream* out)
{
    *out << row.level << ":\"" << row.text.utf8_string() << "\"";
}

// Stands in for the output-list window while it lives: records every row the
// engines write (from any thread), in order.
class ScriptOutputRecorder : public OutputListTarget
{
public:
    ScriptOutputRecorder() { AppContext::Get()->GetMessageList()->SetOutputList(this); }
    ~ScriptOutputRecorder() override { AppContext::Get()->GetMessageList()->DetachOutputList(this); }

    void QueueRow(const OutputRow& row) override
    {
        {
            std::lock_guard lock(mutex);
            rows.push_back(row);
        }
        arrived.notify_all();
    }

    std::vector<OutputRow> Take()
    {
        std::lock_guard lock(mutex);
        return std::exchange(rows, {});
    }

    std::vector<wxString> TakeTexts()
    {
        std::vector<wxString> texts;
        for (const OutputRow& row : Take())
            texts.push_back(row.text);
        return texts;
    }

    // For rows written by a thread a script started; bounded so a failure
    // cannot hang the test.
    bool WaitForRows(size_t count)
    {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(30), [&] { return rows.size() >= count; });
    }

private:
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<OutputRow> rows;
};
