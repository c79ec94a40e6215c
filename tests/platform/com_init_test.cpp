// COM set-up: per-thread apartments and the process-wide use count and allocator.
#include "platform/com/ComInit.h"
#include "platform/com/ComRuntime.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Runs `work` on a thread of its own, which starts outside any apartment.
template <class Work>
void OnFreshThread(Work work)
{
    // An ASSERT_ macro inside `work` returns from the lambda only: it ends this thread's work, and
    // the test goes on after the join.
    std::thread thread(work);
    // Joining here keeps the steps strictly one after another, so the process-wide count is
    // settled when the caller reads it next.
    thread.join();
}

} // namespace

TEST(InitCom, ModesOtherThanZeroAndOneFailAndChangeNothing)
{
    OnFreshThread([] {
        for (const int mode : {2, -1, 3}) {
            EXPECT_EQ(InitCom(mode), E_FAIL) << mode;
            EXPECT_FALSE(CoIsInitialized());
            // The count belongs to the process, so this zero also needs every earlier test to have
            // left its inits balanced.
            EXPECT_EQ(ComUseCount(), 0);
            EXPECT_FALSE(ComTaskAllocatorHeld());
        }
    });
}

TEST(InitCom, TheAllocatorLivesWhileAnyInitIsUnbalanced)
{
    OnFreshThread([] {
        ASSERT_EQ(InitCom(0), S_OK);
        EXPECT_TRUE(CoIsInitialized());
        // A repeated init on one thread answers S_OK too, where CoInitialize on Windows would give
        // S_FALSE.
        ASSERT_EQ(InitCom(0), S_OK);
        EXPECT_EQ(ComUseCount(), 2);
        UninitCom();
        EXPECT_TRUE(ComTaskAllocatorHeld());
        EXPECT_TRUE(CoIsInitialized());
        UninitCom();
        EXPECT_FALSE(ComTaskAllocatorHeld());
        EXPECT_FALSE(CoIsInitialized());
        EXPECT_EQ(ComUseCount(), 0);

        // One UninitCom too many: the count goes below zero and nothing is held.
        UninitCom();
        EXPECT_EQ(ComUseCount(), -1);
        EXPECT_FALSE(ComTaskAllocatorHeld());
        // From -1 this init only reaches 0, yet the allocator must be held: holding it does not
        // depend on a positive count.
        ASSERT_EQ(InitCom(0), S_OK);
        EXPECT_EQ(ComUseCount(), 0);
        EXPECT_TRUE(ComTaskAllocatorHeld()) << "the allocator is taken whenever none is held";

        // Back to a balanced process for the tests that follow.
        ASSERT_EQ(InitCom(0), S_OK);
        // The init above took the count from 0 to 1; this call brings it back to 0, where the
        // allocator is let go.
        UninitCom();
        EXPECT_EQ(ComUseCount(), 0);
        EXPECT_FALSE(ComTaskAllocatorHeld());
    });
}

TEST(InitCom, EachThreadHasItsOwnApartmentAndTheCountIsShared)
{
    OnFreshThread([] {
        ASSERT_EQ(InitCom(0), S_OK);
        OnFreshThread([] {
            EXPECT_FALSE(CoIsInitialized()) << "another thread's apartment is not this one's";
            ASSERT_EQ(InitCom(1), S_OK);
            EXPECT_EQ(ComUseCount(), 2);
            UninitCom();
            EXPECT_FALSE(CoIsInitialized());
        });
        // The inner thread took the count from 2 to 1, so the outer init still keeps the
        // allocator.
        EXPECT_TRUE(ComTaskAllocatorHeld());
        EXPECT_TRUE(CoIsInitialized());
        UninitCom();
        EXPECT_FALSE(ComTaskAllocatorHeld());
    });
}

TEST(InitCom, AThreadInTheOtherModelCountsAsInitialisedAndKeepsItsApartment)
{
    OnFreshThread([] {
        // Entered directly and not through InitCom, so the use count stays at 0 and the test must
        // call CoUninitialize itself.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        EXPECT_EQ(CoInitialize(nullptr), RPC_E_CHANGED_MODE);
        // The model conflict seen above is no failure for InitCom: it counts the use without
        // entering an apartment.
        EXPECT_EQ(InitCom(0), S_OK);
        EXPECT_EQ(ComUseCount(), 1);
        UninitCom();
        EXPECT_EQ(ComUseCount(), 0);
        EXPECT_TRUE(CoIsInitialized()) << "UninitCom must not leave an apartment it did not enter";
        CoUninitialize();
        EXPECT_FALSE(CoIsInitialized());
    });
}

TEST(ComRuntime, SecurityIsSetOnceAndTheTaskAllocatorAllocates)
{
    // Some earlier call in this process may have set it already.
    CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_INTEGRITY, RPC_C_IMP_LEVEL_IMPERSONATE,
                         nullptr, EOAC_NONE, nullptr);
    // Whichever call came first, this one is later, so its answer does not depend on the order of
    // tests.
    EXPECT_EQ(CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_INTEGRITY,
                                   RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr),
              RPC_E_TOO_LATE);

    ComPtr<IMalloc> allocator;
    // Only MEMCTX_TASK names an allocator here; another context fails and leaves the pointer
    // empty.
    EXPECT_EQ(CoGetMalloc(0, allocator), E_INVALIDARG);
    EXPECT_FALSE(allocator);
    ASSERT_EQ(CoGetMalloc(MEMCTX_TASK, allocator), S_OK);
    void* memory = allocator->Alloc(64);
    ASSERT_NE(memory, nullptr);
    allocator->Free(memory);
}
