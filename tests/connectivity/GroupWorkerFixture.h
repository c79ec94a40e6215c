#pragma once

// Group workers started on a manual clock, with a sink that records their
// reports and a value store; every worker is stopped before the groups go.
#include "connectivity/GroupName.h"
#include "GroupTestSupport.h"
#include "ManualClock.h"
#include "SteppedCycles.h"
#include "connectivity/GroupWorkers.h"
#include "core/Filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

class GroupWorkerTest : public testing::Test
{
protected:
    ~GroupWorkerTest() override { StopAll(); }

    void StopAll()
    {
        for (GroupData* group : started_)
            workers_.Stop(*group);
        started_.clear();
    }

    // The program's simulator for this test; it outlives the workers.
    InstalledSimulator& UseSimulator()
    {
        if (!simulator_)
            simulator_.emplace();
        return *simulator_;
    }

    // A group that lives until the workers have stopped.
    TestGroup& Group(const wxString& name, bool input, int scanrate)
    {
        return *groups_.emplace_back(std::make_unique<TestGroup>(name, input, scanrate));
    }

    void Start(const ServerData& server, TestGroup& group)
    {
        workers_.Start(server, *group.group, group.Tags());
        started_.push_back(group.group.get());
    }

    std::optional<InstalledSimulator> simulator_;
    ManualClock clock_;
    SteppedCycles cycles_{clock_};
    RecordingSink sink_;
    Filter filter_{clock_};
    GroupWorkers workers_{sink_, &filter_, WorkerTiming{clock_, cycles_}};
    std::vector<GroupData*> started_;
    std::vector<std::unique_ptr<TestGroup>> groups_;
};
