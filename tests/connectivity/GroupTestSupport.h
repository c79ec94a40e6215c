#pragma once

// What the group worker tests share: a sink that records the workers'
// reports, a group with its tags as the signal tree would own them, a
// locked snapshot of a tag, and the simulator installed as the program's.
#include "TempDir.h"
#include "connectivity/GroupEvents.h"
#include "core/AppContext.h"
#include "core/FolderRegistry.h"
#include "core/GroupData.h"
#include "core/TagData.h"
#include "simulator/SimClock.h"
#include "simulator/Simulator.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class RecordingSink : public GroupEventSink
{
public:
    // Runs inside the worker's cycle after each read or write report, e.g.
    // to move a manual clock on as if the cycle took that long.
    std::function<void()> onReport;

    void GroupRead(GroupData* group) override
    {
        Record(reads_, group);
    }
    void GroupWritten(GroupData* group) override
    {
        Record(writes_, group);
    }
    void GroupMessage(int level, const wxString& text) override
    {
        std::lock_guard lock(mutex_);
        messages_.emplace_back(level, text);
    }

    void GroupLinkChanged(GroupData* group) override
    {
        std::lock_guard lock(mutex_);
        links_.emplace_back(group, group->link.load());
    }

    std::size_t Reads(const GroupData* group = nullptr) const { return Count(reads_, group); }
    // Every state change reported, in order.
    std::vector<std::pair<GroupData*, GroupLink>> Links() const
    {
        std::lock_guard lock(mutex_);
        return links_;
    }
    std::size_t Writes(const GroupData* group = nullptr) const { return Count(writes_, group); }
    std::vector<std::pair<int, wxString>> Messages() const
    {
        std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    void Record(std::vector<GroupData*>& list, GroupData* group)
    {
        {
            std::lock_guard lock(mutex_);
            list.push_back(group);
        }
        if (onReport)
            onReport();
    }
    std::size_t Count(const std::vector<GroupData*>& list, const GroupData* group) const
    {
        std::lock_guard lock(mutex_);
        std::size_t count = 0;
        for (const GroupData* entry : list)
            count += !group || entry == group;
        return count;
    }

    mutable std::mutex mutex_;
    std::vector<GroupData*> reads_;
    std::vector<GroupData*> writes_;
    std::vector<std::pair<int, wxString>> messages_;
    std::vector<std::pair<GroupData*, GroupLink>> links_;
};

// A group and its tags, owned here as the tree's nodes own them.
class TestGroup
{
public:
    TestGroup(const wxString& name, bool input, int scanrate)
        : group(std::make_unique<GroupData>(name, "", input, scanrate))
    {
    }

    TagData& Add(const wxString& role, const wxString& address, int datatype = 5)
    {
        return *tags_.emplace_back(std::make_unique<TagData>(role, address, "", datatype, 3));
    }
    std::vector<TagData*> Tags() const
    {
        std::vector<TagData*> tags;
        for (const auto& tag : tags_)
            tags.push_back(tag.get());
        return tags;
    }
    TagData& operator[](std::size_t index) const { return *tags_[index]; }

    std::unique_ptr<GroupData> group;

private:
    std::vector<std::unique_ptr<TagData>> tags_;
};

// A tag's fields as the worker left them, read under its mutex.
struct TagState
{
    wxAny value;
    int quality = -1;
    int count = -1;
    bool changed = false;
    bool stamped = false;

    double Number() const
    {
        double number = -1e300;
        value.GetAs(&number);
        return number;
    }
};

inline TagState StateOf(TagData& tag)
{
    std::lock_guard lock(tag.mutex);
    return TagState{tag.value, tag.quality, tag.count, tag.changed, tag.timestamp.IsValid()};
}

// A loop's output as a loop thread stores it.
inline void StoreOutput(TagData& tag, const wxAny& value)
{
    std::lock_guard lock(tag.mutex);
    tag.StoreOutput(value);
}

// The simulator's thread never ticks: the items show what the test set.
class ParkedSimClock : public SimClock
{
public:
    std::int64_t NowMs() override { return 1'000'000; }
    bool WaitTick(const std::future<int>&, std::chrono::milliseconds) override
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_; });
        return true;
    }
    void StopRequested() override
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

// The simulator installed as the program's for the object's life, its loop
// files in a temporary "Simulation" folder.
class InstalledSimulator
{
public:
    // Its thread on `clock`; by default one that never ticks.
    explicit InstalledSimulator(std::uint64_t loops = 2,
                                std::shared_ptr<SimClock> clock = std::make_shared<ParkedSimClock>())
    {
        FolderRegistry* folders = AppContext::Get()->GetFolders();
        folders->SetBase(wxFileName::DirName(wxString::FromUTF8(dir_.Path().string())));
        folders->AddFolder("Simulation", "");
        AppContext::Get()->SetSimulatorFactory(
            [loops, clock] { return new Simulator(loops, SimulatorOptions{clock, [] { return 0u; }}); },
            [](Simulator* simulator) { delete simulator; });
        simulator_ = AppContext::Get()->GetSimulator(true);
    }
    ~InstalledSimulator()
    {
        AppContext::Get()->DeleteSimulator();
        AppContext::Get()->SetSimulatorFactory(nullptr, nullptr);
    }

    Simulator& operator*() const { return *simulator_; }
    Simulator* operator->() const { return simulator_; }
    SimLoop& Loop(int number) const { return *simulator_->FindLoop(std::to_string(number)); }
    // The loop held busy until the lock goes: a group worker reads its input
    // items once as it connects (to count the addresses the simulator does not
    // know), before it counts as connected, and waits here meanwhile.
    std::unique_lock<std::mutex> HoldLoop(int number) const { return std::unique_lock(Loop(number).configLock); }

private:
    TempDir dir_;
    Simulator* simulator_ = nullptr;
};
