/*
 * Loads one simulated loop per number from its file, runs the loops on a single background thread
 * and saves the changed ones at shutdown. The constructor does all loading and initial state on
 * the calling thread, then starts Run with plain pointers to the loops, which loops_ goes on
 * owning. Each round of Run waits for a clock tick and gives every loaded loop one pass. The
 * destructor must end that thread before it writes files, so that no pass changes a loop while it
 * is being saved.
 */
#include "simulator/Simulator.h"

#include "core/AppContext.h"
#include "core/AtomicFile.h"
#include "core/FolderRegistry.h"
#include "core/FormatC.h"
#include "core/MessageList.h"
#include "core/MpcRates.h"
#include "simulator/SimLog.h"

#include <wx/intl.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <random>

namespace
{
// Loop numbers are 32-bit: a larger loop count cannot be checked against them.
std::int32_t MaxLoopNumber(std::uint64_t loopCount)
{
    // The comparison is made in 64 bits before narrowing, so a count of 3000000000 gives
    // 2147483647 instead of a negative number.
    constexpr auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(loopCount < limit ? loopCount : limit);
}

SimRandom SeededRandom()
{
    // The engine is held by shared pointer so that copies of the returned callable continue one
    // sequence instead of each repeating it. The clock seed makes runs differ.
    auto engine = std::make_shared<std::mt19937>(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    return [engine] { return static_cast<std::uint32_t>((*engine)()); };
}

wxString SimulationFolder() { return AppContext::Get()->GetFolders()->GetPath("Simulation"); }

// A loop file that exists but cannot be used is kept beside the new one as
// "SIM_ID_NN.xml.invalid", so that a typing error in a hand-edited file costs
// the user nothing. False when it could not be moved aside.
bool SetAsideInvalidFile(const SimLoop& loop, const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::path aside = SetAsideAsInvalid(file, error);
    if (error)
    {
        SimLog(kSimError, "SIM-LoopID[%d]: Could not keep the unusable config file %s as %s", loop.number,
               file.string().c_str(), aside.string().c_str());
        return false;
    }
    SimLog(kSimError, "SIM-LoopID[%d]: Config file %s could not be used; it was kept as %s and defaults are written",
           loop.number, file.string().c_str(), aside.string().c_str());
    // The user's message carries bare file names, while the log lines above carry the full paths.
    AppContext::Get()->GetMessageList()->Post(
        "SIM-Error", wxString::Format(_("Loop file '%s' could not be used; it was kept as '%s' and loop %d starts "
                                        "with its defaults"),
                                      wxString::FromUTF8(file.filename().string()),
                                      wxString::FromUTF8(aside.filename().string()), loop.number));
    return true;
}
}  // namespace

Simulator::Simulator(std::uint64_t loopCount, SimulatorOptions options)
    : loopCount_(loopCount),
      clock_(options.clock ? std::move(options.clock) : std::make_shared<SteadySimClock>()),
      random_(options.random ? std::move(options.random) : SeededRandom())
{
    AppContext* context = AppContext::Get();
    // The folder is registered before LoadLoops, which looks its path up by this name.
    context->GetFolders()->AddFolder("Simulation", "");
    const std::size_t count = LoadLoops();
    const wxString folder = SimulationFolder();
    if (count == loopCount_)
    {
        SimLog(kSimInfo, "***** %zu Simulator loops were loaded successfully ***** ", count);
        context->GetMessageList()->Post(
            "SIM-Info", wxString::Format(_("Simulator loaded successfully '%zu' loops from folder: '%s'"), count, folder));
    }
    else
    {
        // Cannot wrap: LoadLoops adds at most one loop per number up to the limit, so count never
        // exceeds loopCount_. With 10 loops asked for and 8 loaded, 2 are missing and the
        // simulator still runs the 8.
        const std::size_t missing = static_cast<std::size_t>(loopCount_) - count;
        SimLog(kSimError,
               "Simulator could NOT load %zu loops; %zu loops were loaded successfully (Simulation folder may not be "
               "writable)",
               missing, count);
        context->GetMessageList()->Post(
            "SIM-Error",
            wxString::Format(_("Simulator could NOT load %zu loops; %zu loops were loaded successfully (Simulation "
                               "folder: '%s')"),
                             missing, count, folder));
    }
    for (const auto& loop : loops_)
    {
        loop->manMode = true;
        loop->pidMode = false;
        loop->qvlMode = false;
        loop->pv = loop->sp = loop->cv = 0.0;
        // The loop's controller (direct, enabled) and model are new: both are
        // set up and the loop file saved at the thread's first pass.
        loop->pidChanged = true;
        loop->configChanged = true;
    }
    // Taken here, on the GUI thread, which is where the record is first made.
    MpcRates* rates = context->GetMpcRates();
    // The thread gets its own list of pointers and does not touch loops_. The pointers stay valid
    // because the destructor joins the thread before loops_ is destroyed.
    std::vector<SimLoop*> passes;
    for (const auto& loop : loops_)
        passes.push_back(loop.get());
    // Started last, so everything set above is visible to the first pass. The lambda is mutable
    // because it moves its captured list and future into Run.
    thread_ = std::thread([this, rates, passes = std::move(passes), stop = stop_.get_future()]() mutable
                          { Run(rates, std::move(passes), std::move(stop)); });
}

Simulator::~Simulator()
{
    SimLog(kSimInfo, "Destroying the simulator");
    // The stop value is set before the clock is told, so a wait that wakes on the notice already
    // finds the future ready.
    stop_.set_value(0);
    clock_->StopRequested();
    if (thread_.joinable())
        thread_.join();
    const std::int32_t maxNumber = MaxLoopNumber(loopCount_);
    for (const auto& loop : loops_)
    {
        if (!loop->modified)
            continue;
        loop->RetrieveConfig();
        std::error_code error;
        if (loop->WriteConfig(maxNumber, &error))
            SimLog(kSimInfo, "LoopID[%d]: Saved modified config file", loop->number);
        else
            loop->ReportNotWritten(FormatC("LoopID[%d]: Could not save modified config file", loop->number), error);
    }
}

// Loops that can be neither read nor created are left out, so a position in loops_ does not imply
// a loop number: if loop 2 of 3 fails, loops_ holds 1 and 3 and the result is 2.
std::size_t Simulator::LoadLoops()
{
    SimLog(kSimInfo, "SIM-Loading Simulation Loops from %s", SimulationFolder().utf8_string().c_str());
    const std::int32_t maxNumber = MaxLoopNumber(loopCount_);
    for (std::int32_t i = 1; i <= maxNumber; ++i)
    {
        SimLog(kSimInfo, "SIM-LoopID[%d]: Loading Simulator Data ...", i);
        auto loop = std::make_unique<SimLoop>(i, "Loop" + std::to_string(i));
        const std::filesystem::path file = loop->FilePath();
        std::error_code error;
        // Noted before the read, to tell a missing file, which simply gets defaults, from an
        // unusable one, which must first be moved aside.
        const bool present = !file.empty() && std::filesystem::exists(file, error);
        if (loop->ReadConfig(maxNumber))
        {
            SimLog(kSimInfo, "SIM-LoopID[%d]: Data from config file loaded - OK", i);
            loop->ApplyConfig();
            loops_.push_back(std::move(loop));
        }
        else if (present && !SetAsideInvalidFile(*loop, file))
        {
            // Writing the defaults now would destroy the only copy of the user's file.
            SimLog(kSimError, "SIM-LoopID[%d]: Could not create config file", i);
        }
        else
        {
            loop->config.number = i;
            loop->SetDefaults();
            loop->ApplyConfig();
            std::error_code error;
            // A loop is kept only once its file exists on disk; otherwise it is destroyed at the
            // end of this iteration and counts as missing.
            if (loop->WriteConfig(maxNumber, &error))
            {
                SimLog(kSimInfo, "SIM-LoopID[%d]: Config file created", i);
                loops_.push_back(std::move(loop));
            }
            else
                loop->ReportNotWritten(FormatC("SIM-LoopID[%d]: Could not create config file", i), error);
        }
        // The loop may have been moved into loops_ by now, so the number comes from i.
        SimLog(kSimInfo, "SIM-LoopID[%d]: Simulator Initialization - OK", i);
    }
    return loops_.size();
}

void Simulator::Run(MpcRates* rates, std::vector<SimLoop*> loops, std::future<int> stop)
{
    for (;;)
    {
        const std::int32_t mainRate = rates->current.main;
        // A zero wait only polls, so a stop requested during the passes ends the thread before
        // another tick is awaited.
        if (stop.wait_for(std::chrono::milliseconds::zero()) == std::future_status::ready)
            return;
        if (clock_->WaitTick(stop, MpcRates::TickWait(mainRate)))
            return;
        // Time and watchdog rate are read once per round, so all loops of a round work with the
        // same values.
        const std::int64_t now = clock_->NowMs();
        const std::int32_t watchdogRate = rates->current.watchDog;
        for (SimLoop* loop : loops)
            loop->Pass(now, watchdogRate, random_);
    }
}

void InstallSimulatorFactory(AppContext& context)
{
    // The context is captured by reference and must outlive the factory; the loop count is read
    // when a simulator is created, not here. The second callable pairs the delete with this new.
    context.SetSimulatorFactory([&context] { return new Simulator(context.GetMaxLoops()); },
                                [](Simulator* simulator) { delete simulator; });
}
