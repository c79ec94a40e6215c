// Readers and writers from several threads against the running simulator
// thread: run under the tsan preset, this shows the locking sound.
#include "SimTestSupport.h"
#include "simulator/Simulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Three workers make 200 rounds of calls each while the test's own thread keeps advancing the
// manual clock, so reads, writes and settings changes fall between and during simulator passes.
TEST(SimulatorThreads, WorkersAndTheGuiThreadShareTheLoopsWithTheSimulatorThread)
{
    SimFolder folder;
    auto clock = std::make_shared<ManualSimClock>();
    Simulator simulator(3, {clock, [] { return 123u; }});
    constexpr int kRounds = 200;
    // Must match the number of workers started below: the tick loop runs until each has lowered it
    // once, so a higher count would tick for good and a lower one would stop early.
    std::atomic<int> running{3};
    // Workers only add to this counter, and the single check comes after the joins.
    std::atomic<int> failures{0};

    std::thread inputWorker(
        [&]
        {
            for (int round = 0; round < kRounds; ++round)
            {
                Variant value;
                for (const char* item : {"Loop1.PV", "Loop2.SP", "Loop3.CV", "Loop1.WD", "Loop2.PIDCTRL",
                                         "Loop3.QVLCVMAX", "Loop1.EXT2", "Loop2.CASEID"})
                    failures += simulator.ReadItem(item, value) ? 0 : 1;
            }
            --running;
        });
    std::thread outputWorker(
        [&]
        {
            for (int round = 0; round < kRounds; ++round)
            {
                const double cv = round % 100;
                failures += simulator.WriteItem("Loop1.CVOUT", Variant::R8(cv)) ? 0 : 1;
                failures += simulator.WriteItem("Loop2.SPREQ", Variant::R8(cv)) ? 0 : 1;
                failures += simulator.WriteItem("Loop3.WDOUT", Variant::I4(round)) ? 0 : 1;
                failures += simulator.WriteItem("Loop3.QVLCVMIN", Variant::R8(cv)) ? 0 : 1;
                // Rounds 0, 1 and 2 ask for PIDREQ, QVLREQ and MANREQ, then the cycle repeats, so
                // loop 2 gets a different request each round.
                const char* request = round % 3 == 0 ? "Loop2.PIDREQ" : round % 3 == 1 ? "Loop2.QVLREQ" : "Loop2.MANREQ";
                failures += simulator.WriteItem(request, Variant::Bool(true)) ? 0 : 1;
            }
            --running;
        });
    std::thread gui(
        [&]
        {
            for (int round = 0; round < kRounds; ++round)
            {
                const std::size_t index = static_cast<std::size_t>(round % 3);
                SimLoopSettings settings;
                // Reads the settings first, so that the fields left alone below go back with the
                // values just read.
                failures += simulator.GetLoopSettings(index, settings) ? 0 : 1;
                settings.ext[0].enabled = round % 2 == 0;
                settings.ext[0].gain = 0.1 * (round % 5);
                // True in rounds 0, 40, 80, 120 and 160, which fall on indexes 0, 1, 2, 0 and 1.
                settings.pidChanged = round % 40 == 0;
                settings.setupChanged = round % 50 == 0;
                failures += simulator.SetLoopSettings(index, settings) ? 0 : 1;
                SimLoopValues values;
                values.ext = {1.0 * round, 2.0, 3.0, 4.0, 5.0};
                failures += simulator.SetDisturbances(index, values, 0x1f) ? 0 : 1;
                failures += simulator.GetLoopValues(index, values) ? 0 : 1;
                simulator.SetSignalRange(index, "PV_In", 0.0, 100.0 + round % 3);
                simulator.ResetLoop(index, round % 3);
                std::vector<std::string> names;
                simulator.BrowseLeaves("Loop1", names, "", -1, 0);
            }
            --running;
        });

    // The simulator thread ticks for as long as the others work.
    while (running > 0)
        clock->Tick(100);
    // The lambdas hold references to this function's locals, so the threads must end before those
    // go.
    inputWorker.join();
    outputWorker.join();
    gui.join();
    EXPECT_EQ(failures, 0);
}
