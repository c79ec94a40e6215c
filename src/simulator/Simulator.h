#pragma once

#include "platform/com/Variant.h"
#include "simulator/SimClock.h"
#include "simulator/SimItems.h"
#include "simulator/SimLoop.h"
#include "simulator/SimLoopConfig.h"

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

class MpcRates;

// What the simulator takes from its surroundings besides the application
// context: the clock of its thread and the random source of the noise. Empty
// members take the program's own (the steady clock; a generator seeded from the
// time of day).
struct SimulatorOptions
{
    std::shared_ptr<SimClock> clock;
    SimRandom random;
};

// The built-in plant of simulation mode: one simulated loop per loop number
// 1..N, stepped by one thread, reached by the connection code through named
// items ("Loop3.PV") and by the loop views through the index-based operations
// (index = loop number - 1, or lower when a loop could not be loaded).
class Simulator
{
public:
    // Loads every loop (reading or creating its loop file) and starts the
    // thread; when it returns the loop list is complete and the thread runs.
    explicit Simulator(std::uint64_t loopCount, SimulatorOptions options = {});
    // Stops and joins the thread, then saves every modified loop.
    virtual ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    std::size_t LoadLoops();
    void Connect() {}
    void Disconnect() {}
    std::size_t LoopCount() const { return loops_.size(); }
    // The index of the simulated loop with this number, for the index-based
    // operations below; none when no loop has it (its file failed to load, or
    // the number is beyond the simulator's loops). Loops behind a failed file
    // sit one place lower, so number - 1 is no index.
    std::optional<std::size_t> IndexOfLoop(int number) const;
    bool GetLoopValues(std::size_t index, SimLoopValues& values) const;

    // Signal items (SimulatorItems.cpp).
    bool ReadItem(std::string_view name, Variant& value) const;
    bool WriteItem(std::string_view name, const Variant& value);
    int ItemDirection(std::string_view name) const;
    int ItemVarType(std::string_view name) const;
    bool BrowseBranches(std::string_view parent, std::vector<std::string>& names, std::string_view filter) const;
    bool BrowseLeaves(std::string_view branch, std::vector<std::string>& items, std::string_view filter,
                      int typeFilter, int accessFilter) const;
    SimLoop* FindLoop(std::string_view loopPart) const;
    static bool SplitItemName(std::string_view name, std::string& loopPart, std::string& suffix);
    static bool MatchNameFilter(std::string_view name, std::string_view filter);

    // One loop's settings and values (SimulatorItems.cpp).
    bool GetLoopSettings(std::size_t index, SimLoopSettings& settings) const;
    bool SetLoopSettings(std::size_t index, const SimLoopSettings& settings);
    void SetSignalRange(std::size_t index, std::string_view role, double minimum, double maximum);
    bool SetDisturbances(std::size_t index, const SimLoopValues& values, int mask);
    void ResetLoop(std::size_t index, int kind);

private:
    void Run(MpcRates* rates, std::vector<SimLoop*> loops, std::future<int> stop);
    SimLoop* LoopAt(std::size_t index) const;
    std::pair<const SimTagSuffix*, SimLoop*> ResolveItem(std::string_view name, int direction) const;

    std::uint64_t loopCount_;
    std::promise<int> stop_;
    std::thread thread_;
    std::vector<std::unique_ptr<SimLoop>> loops_;
    std::shared_ptr<SimClock> clock_;
    SimRandom random_;
};

class AppContext;

// Lets `context` make the simulator (with GetMaxLoops() loops) when the main
// frame asks for it in simulation mode, and delete it at shut-down. The
// program's start-up calls it before the main frame is built.
void InstallSimulatorFactory(AppContext& context);
