#include "core/AppContext.h"

#include "core/ConfigManager.h"
#include "core/FolderRegistry.h"
#include "core/MessageList.h"
#include "core/MpcRates.h"
#include "core/PowerRequest.h"

#include <gtest/gtest.h>

// The higher subsystems' classes, as small stand-ins defined here: the
// context knows them only by name and must delete them the installer's way.
class ScriptingBase
{
public:
    // Virtual because an engine is handed over as a ScriptingBase pointer: deletion through that
    // pointer must still run the derived destructor, which does the counting.
    virtual ~ScriptingBase() = default;
};

class Simulator
{
public:
    explicit Simulator(int* deleted) : deleted_(deleted) {}
    ~Simulator() { ++*deleted_; }

private:
    // Borrowed, not owned: the destructor writes through it, so the int must outlive the object.
    int* deleted_;
};

namespace
{
class CountedEngine : public ScriptingBase
{
public:
    explicit CountedEngine(int* deleted) : deleted_(deleted) {}
    ~CountedEngine() override { ++*deleted_; }

private:
    int* deleted_;
};

// The test main points the settings at a per-process temporary folder; each
// test that writes a key removes it again.
ConfigManager UserSettings()
{
    return ConfigManager("Dravik-Works", "Quorvel");
}
}

TEST(AppContext, GetReturnsOneContextWithItsServices)
{
    AppContext* context = AppContext::Get();
    EXPECT_EQ(context, AppContext::Get());
    EXPECT_NE(context->GetConfig(), nullptr);
    EXPECT_NE(context->GetFolders(), nullptr);
    EXPECT_NE(context->GetMessageList(), nullptr);
    EXPECT_EQ(context->GetMpcRates(), context->GetMpcRates());
    EXPECT_EQ(context->GetPowerRequest(), context->GetPowerRequest());
}

TEST(AppContext, AFreshInstallationSimulatesSixtyFourLoops)
{
    // Holds only while neither MaxLoops nor SimulationMode is stored, which is why the next test
    // deletes both keys at its end.
    const AppContext context;
    EXPECT_TRUE(context.IsSimulationMode());
    EXPECT_EQ(context.GetMaxLoops(), 64u);
}

TEST(AppContext, InstallationSettingsAreReadOnceAndClamped)
{
    struct Case
    {
        long stored;
        unsigned expected;
    };
    // The allowed range is 1 to 64: 8 stays, 200 comes down to 64, 0 and -3 go up to 1. The
    // negative case needs the clamp before the conversion to unsigned, where -3 would become a
    // huge number and end as 64.
    for (const Case& c : {Case{8, 8}, Case{200, 64}, Case{0, 1}, Case{-3, 1}}) {
        UserSettings().Write("MaxLoops", c.stored);
        UserSettings().Write("SimulationMode", false);
        const AppContext context;
        // Changing the stored flag behind a live context tells a value kept from construction
        // apart from one read again at each call.
        UserSettings().Write("SimulationMode", true);
        EXPECT_EQ(context.GetMaxLoops(), c.expected) << c.stored;
        EXPECT_FALSE(context.IsSimulationMode()) << "fixed when the context was made";
    }
    UserSettings().DeleteEntry("MaxLoops");
    UserSettings().DeleteEntry("SimulationMode");
}

TEST(AppContext, TheEndOfTheProcessWritesTheRatesAndThePowerMode)
{
    {
        AppContext context;
        EXPECT_EQ(context.GetMpcRates()->current.main, 50);
        context.GetMpcRates()->current.main = 100;
        EXPECT_EQ(UserSettings().ReadLong("MPCMainRate", 0), 0) << "nothing written before the end";
        context.GetPowerRequest()->SetMode(2);
    }
    EXPECT_EQ(UserSettings().ReadLong("MPCMainRate", 0), 100);
    // This rate was not changed above, so the destructor writes rates that still have their
    // initial value too.
    EXPECT_EQ(UserSettings().ReadLong("MPCScriptRate", 0), 1000);
    EXPECT_EQ(UserSettings().ReadLong("PowerMode", 0), 2);
    {
        AppContext context;
        EXPECT_EQ(context.GetMpcRates()->current.main, 100);
        EXPECT_EQ(context.GetPowerRequest()->GetMode(), 2);
        // Restoring the stored mode must not by itself acquire the power request.
        EXPECT_FALSE(context.GetPowerRequest()->IsAcquired());
    }
    // Left in place, these keys would replace the initial rates, such as the 50 expected above, in
    // any later context.
    for (const char* key : {"MPCMainRate", "MPCWatchDogRate", "MPCCommandRate", "MPCScriptRate", "PowerMode"})
        UserSettings().DeleteEntry(key);
}

TEST(AppContext, ASimulatorIsMadeOnlyWhenAskedAndDeletedOnlyByDeleteSimulator)
{
    // Static so that the factory lambda can use it without a capture, and set to 0 by hand because
    // a static keeps its count if the test is repeated in one process.
    static int deleted = 0;
    deleted = 0;
    Simulator* leftover = nullptr;
    {
        AppContext context;
        EXPECT_EQ(context.GetSimulator(true), nullptr) << "no simulator side installed";
        context.SetSimulatorFactory([] { return new Simulator(&deleted); }, [](Simulator* s) { delete s; });
        EXPECT_EQ(context.GetSimulator(false), nullptr) << "asking without creating creates nothing";
        Simulator* simulator = context.GetSimulator(true);
        ASSERT_NE(simulator, nullptr);
        EXPECT_EQ(context.GetSimulator(true), simulator);
        EXPECT_EQ(context.GetSimulator(false), simulator);
        context.DeleteSimulator();
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(context.GetSimulator(false), nullptr);
        // With no simulator left, a second call does nothing: the count stays at 1.
        context.DeleteSimulator();
        EXPECT_EQ(deleted, 1);
        // The factory is still installed, so this makes a second simulator. The pointer is kept
        // outside the block because the test has to delete it after the context is gone.
        leftover = context.GetSimulator(true);
    }
    EXPECT_EQ(deleted, 1) << "the context's end leaves the simulator to the main frame";
    delete leftover;
}

TEST(AppContext, InstallingAnEngineDeletesThePreviousOneAndTheEndDeletesTheLast)
{
    int deleted = 0;
    {
        AppContext context;
        auto* first = new CountedEngine(&deleted);
        context.SetScripting(first);
        EXPECT_EQ(context.GetScripting(), first);
        ScriptingBase* second = new CountedEngine(&deleted);
        context.SetScripting(second);
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(context.GetScripting(), second);
        context.SetScripting(nullptr);
        EXPECT_EQ(deleted, 2);
        EXPECT_EQ(context.GetScripting(), nullptr);
        context.SetScripting(new CountedEngine(&deleted));
    }
    // One deletion by replacement, one by installing null and one by the context's destructor.
    EXPECT_EQ(deleted, 3);
}
