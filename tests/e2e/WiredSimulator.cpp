/*
 * Gives loop 1 of the simulator known dynamics, settles it and then wires the groups to its items.
 * The settings must come before the settling ticks, and those before Wire, so that the workers
 * start on a process at rest. The accessors take the loop's locks because the simulator's thread
 * works on the same loop.
 */
#include "WiredSimulator.h"

#include "connectivity/ServerData.h"
#include "simulator/SimItems.h"

#include <mutex>

WiredSimulator::WiredSimulator()
{
    SimLoopSettings settings;
    EXPECT_TRUE(simulator_->GetLoopSettings(0, settings));
    settings.updateRate = scanRateMs / 1000.0;
    settings.main.gain = 0.8;
    settings.main.tau = 4.0;
    settings.main.deadTime = 1.0;
    settings.ext[0].enabled = true;
    settings.ext[0].gain = 0.5;
    settings.ext[0].tau = 2.0;
    settings.ext[0].deadTime = 0.0;
    settings.setupChanged = true;
    EXPECT_TRUE(simulator_->SetLoopSettings(0, settings));
    {
        SimLoop& loop = simulator_.Loop(loopNumber);
        std::lock_guard lock(loop.signalLock);
        loop.cv = 40.0;
    }
    // 800 ticks of 100 ms are 80 s, about 20 time constants of 4 s, so PV ends very close to 0.8 *
    // 40 = 32.
    simClock_->Ticks(800, scanRateMs);

    Wire(ServerData(SERVER_SIM, "Simulator", ""),
         [](const char* role, bool)
         {
             const SimTagSuffix* item = FindSimSuffix(SignalToSimSuffix(role));
             // EXPECT_NE lets the code run on, so the null checks below are still needed for a
             // role without a suffix.
             EXPECT_NE(item, nullptr) << role;
             return Item{wxString::Format("Loop%d.%s", loopNumber, item ? item->suffix : ""),
                         item ? int(item->type) : 0};
         });
}

WiredSimulator::~WiredSimulator()
{
    StopWorkers();
}

double WiredSimulator::PlantPv() const
{
    SimLoop& loop = simulator_.Loop(loopNumber);
    std::lock_guard lock(loop.signalLock);
    return loop.pv;
}

double WiredSimulator::PlantCv() const
{
    SimLoop& loop = simulator_.Loop(loopNumber);
    std::lock_guard lock(loop.signalLock);
    return loop.cv;
}

void WiredSimulator::SetExt1(double value)
{
    SimLoopValues values;
    values.ext[0] = value;
    EXPECT_TRUE(simulator_->SetDisturbances(0, values, 1));
}

bool WiredSimulator::QvlMode() const
{
    SimLoop& loop = simulator_.Loop(loopNumber);
    std::lock_guard lock(loop.configLock);
    return loop.qvlMode;
}
