/*
 * Brings the calling thread into COM and shares one task allocator across the process through a
 * counted, mutex-guarded state. InitCom enters the apartment, sets security, fetches the allocator
 * and only then counts itself; UninitCom takes back the count first and the apartment second.
 * Borrowed apartments are counted per thread, so both calls of a pair must run on the same thread.
 */
#include "platform/com/ComInit.h"

#include "platform/com/ComRuntime.h"

#include <mutex>

namespace {

struct SharedComState
{
    std::mutex mutex;
    int useCount = 0;
    ComPtr<IMalloc> allocator;
};

SharedComState& Shared()
{
    static SharedComState state;
    return state;
}

// InitCom calls on this thread that found it in the other model: COM was not
// entered for them, so their UninitCom must not leave the apartment either.
thread_local int borrowedApartments = 0;

} // namespace

HRESULT InitCom(int mode)
{
    if (mode != 0 && mode != 1)
        return E_FAIL;
    const HRESULT entered = CoInitializeEx(nullptr, mode == 0 ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED);
    if (FAILED(entered) && entered != RPC_E_CHANGED_MODE)
        return entered;
    const bool borrowed = entered == RPC_E_CHANGED_MODE;

    const HRESULT security = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_INTEGRITY,
                                                  RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
    // Once security has been set, RPC_E_TOO_LATE is the normal answer for every further InitCom
    // and not a failure.
    if (FAILED(security) && security != RPC_E_TOO_LATE) {
        if (!borrowed)
            CoUninitialize();
        return security;
    }

    SharedComState& shared = Shared();
    std::lock_guard lock(shared.mutex);
    if (!shared.allocator) {
        const HRESULT allocator = CoGetMalloc(MEMCTX_TASK, shared.allocator);
        if (FAILED(allocator)) {
            if (!borrowed)
                CoUninitialize();
            return allocator;
        }
    }
    // Counted last, so a failed InitCom leaves nothing for UninitCom to balance.
    ++shared.useCount;
    if (borrowed)
        ++borrowedApartments;
    return S_OK;
}

void UninitCom()
{
    {
        SharedComState& shared = Shared();
        std::lock_guard lock(shared.mutex);
        --shared.useCount;
        if (shared.useCount <= 0)
            shared.allocator.Reset();
    }
    // Borrowed calls are paid back first: after InitCom(0) and then InitCom(1) on a fresh thread,
    // the first UninitCom only lowers this counter and the second leaves the apartment.
    if (borrowedApartments > 0)
        --borrowedApartments;
    else
        CoUninitialize();
}

int ComUseCount()
{
    SharedComState& shared = Shared();
    std::lock_guard lock(shared.mutex);
    return shared.useCount;
}

bool ComTaskAllocatorHeld()
{
    SharedComState& shared = Shared();
    std::lock_guard lock(shared.mutex);
    return static_cast<bool>(shared.allocator);
}
