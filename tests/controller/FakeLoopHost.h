#pragma once

#include "ManualClock.h"
#include "SteppedTicks.h"
#include "ScriptedPrompter.h"
#include "controller/ControllerMPC.h"
#include "controller/LoopHost.h"
#include "core/AnyValue.h"
#include "core/Filter.h"
#include "core/TagData.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The application side of a loop in tests: a real value store fed by the
// test, and a record of every output write and script event, each stamped
// with the simulated time.
class FakeLoopHost final : public LoopHost
{
public:
    struct Write
    {
        std::int64_t atMs; // simulated time since the host was made
        int loop;
        std::string role;
        wxAny value;
    };
    struct ScriptEvent
    {
        std::int64_t atMs;
        ControllerMPC* loop;
    };

    explicit FakeLoopHost(SteppedTicks& ticks) : ticks_(ticks), startMs_(ticks.NowMs()) {}

    Filter* GetFilter() override { return &filter_; }
    bool SetTagValue(const wxAny& value, int loop, const wxString& role) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        writes_.push_back({ticks_.NowMs() - startMs_, loop, role.utf8_string(), value});
        return true;
    }
    // Every output reaches the plant unless the test says otherwise.
    OutputReach GetOutputReach(int /*loop*/, const wxString& /*role*/) override { return reach_.load(); }
    void WithdrawTagValue(int /*loop*/, const wxString& role) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        withdrawn_.push_back(role.utf8_string());
    }
    void SetOutputReach(OutputReach reach) { reach_ = reach; }
    bool HasServer() override { return hasServer_.load(); }
    void SetHasServer(bool has) { hasServer_ = has; }
    unsigned GetConnectionCount(int /*loop*/) override { return connections_.load(); }
    // A new connection of the loops' groups, however short the outage before it.
    void Reconnect() { ++connections_; }
    // The roles whose pending values the loops took back, in order.
    std::vector<std::string> Withdrawn() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return withdrawn_;
    }
    void QueueScriptEvent(ControllerMPC* loop) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        scriptEvents_.push_back({ticks_.NowMs() - startMs_, loop});
    }
    Prompter& GetPrompter() override { return prompter_; }
    void ShowPropertyRow(const wxString& name, bool show) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        rowsShown_.emplace_back(name.utf8_string(), show);
    }

    // Hands the value store a signal of a loop, as the signal tree does after
    // each read of the loop's input group, and lets the store take its next
    // sample, so the filtered value (the signals are not filtered here)
    // follows at once.
    void Feed(int loop, const wxString& role, const wxAny& value, const wxString& units = wxString())
    {
        auto& tag = tags_[{loop, role}];
        if (!tag)
            tag = std::make_unique<TagData>(role, "", "", 0, TagData::AccessReadable);
        {
            std::lock_guard<std::mutex> lock(tag->mutex);
            tag->value = value;
            tag->units = units;
            tag->quality = 100; // a reading the worker got from the plant
        }
        filter_.Register(loop, tag.get());
        storeClock_.Advance(std::chrono::seconds(1));
        filter_.RunFilterPass();
    }

    // A read of a fed signal that came back with another quality: the
    // worker keeps the last value and hands the store the new quality.
    void FeedQuality(int loop, const wxString& role, int quality)
    {
        auto& tag = tags_[{loop, role}];
        if (!tag)
            tag = std::make_unique<TagData>(role, "", "", 0, TagData::AccessReadable);
        {
            std::lock_guard<std::mutex> lock(tag->mutex);
            tag->quality = quality;
        }
        filter_.Register(loop, tag.get());
    }

    // The loop's groups stopped (the user disconnected the signal tree): the
    // store drops every entry of the loop until the next Feed.
    void DropLoop(int loop) { filter_.RemoveLoop(loop); }

    // The writes of one role of one loop, as (time, integer value).
    std::vector<std::pair<std::int64_t, long>> Writes(int loop, const std::string& role) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::pair<std::int64_t, long>> selected;
        for (const auto& w : writes_)
        {
            long number = -999;
            if (w.loop == loop && w.role == role && w.value.GetAs(&number))
                selected.emplace_back(w.atMs, number);
        }
        return selected;
    }
    std::vector<Write> AllWrites() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return writes_;
    }
    std::vector<std::int64_t> ScriptEventTimes(const ControllerMPC* loop) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::int64_t> times;
        for (const auto& e : scriptEvents_)
            if (e.loop == loop)
                times.push_back(e.atMs);
        return times;
    }
    std::int64_t ElapsedMs() { return ticks_.NowMs() - startMs_; }

    // The last value written to a role of a loop as a double, and how many
    // writes it had; `fallback` before the first.
    double LastWritten(int loop, const std::string& role, double fallback, std::size_t* count = nullptr) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        double value = fallback;
        std::size_t n = 0;
        for (const auto& w : writes_)
        {
            double number = 0.0;
            if (w.loop == loop && w.role == role && w.value.GetAs(&number))
            {
                value = number;
                ++n;
            }
        }
        if (count != nullptr)
            *count = n;
        return value;
    }
    // The property rows shown (true) or hidden (false), in order.
    std::vector<std::pair<std::string, bool>> RowsShown() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return rowsShown_;
    }
    ScriptedPrompter& Prompts() { return prompter_; }

private:
    SteppedTicks& ticks_;
    std::int64_t startMs_;
    // Tags outlive the store's entries: the store is declared after them and
    // goes first.
    std::map<std::pair<int, wxString>, std::unique_ptr<TagData>> tags_;
    ManualClock storeClock_;
    Filter filter_{storeClock_};
    ScriptedPrompter prompter_;
    mutable std::mutex mutex_;
    std::vector<Write> writes_;
    std::vector<ScriptEvent> scriptEvents_;
    std::vector<std::pair<std::string, bool>> rowsShown_;
    std::vector<std::string> withdrawn_;
    std::atomic<OutputReach> reach_{OutputReach::Written};
    std::atomic<bool> hasServer_{true};
    std::atomic<unsigned> connections_{0};
};
