/*
 * Keeps COM's bookkeeping in plain variables: a nesting count and model per thread, one security
 * flag for the process, and one allocator over malloc and free. Entering and leaving touch only
 * the calling thread's record and so need no lock; the security flag is shared and sits behind a
 * mutex.
 */
#include "platform/com/ComRuntime.h"

#include <cstdlib>
#include <mutex>

namespace {

struct ThreadApartment
{
    int initialisations = 0;
    DWORD model = COINIT_APARTMENTTHREADED;
};

thread_local ThreadApartment apartment;

std::mutex securityMutex;
bool securityInitialised = false;

// One allocator for the process, never destroyed: the references handed out
// are counted only so that holders can be seen to balance them.
class TaskAllocator final : public IMalloc
{
public:
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid != IUnknown::iid && iid != IMalloc::iid)
            return E_NOINTERFACE;
        *out = static_cast<IMalloc*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return references_.Add(); }
    // Only counts: the object is a static inside CoGetMalloc, so reaching zero must not delete it.
    ULONG Release() override { return references_.Remove(); }
    void* Alloc(std::size_t size) override { return std::malloc(size); }
    void Free(void* memory) override { std::free(memory); }

private:
    ComRefCount references_;
};

} // namespace

HRESULT CoInitializeEx(void*, DWORD model)
{
    if (apartment.initialisations > 0) {
        // A refused call is not counted, so its caller must not balance it with CoUninitialize;
        // that would take back someone else's entry.
        if (apartment.model != model)
            return RPC_E_CHANGED_MODE;
        ++apartment.initialisations;
        return S_FALSE;
    }
    // Reached only at a count of zero, so a thread that has fully left may come back in the other
    // model.
    apartment.model = model;
    apartment.initialisations = 1;
    return S_OK;
}

void CoUninitialize()
{
    if (apartment.initialisations > 0)
        --apartment.initialisations;
}

bool CoIsInitialized()
{
    return apartment.initialisations > 0;
}

HRESULT CoInitializeSecurity(const void*, LONG, const void*, const void*, DWORD, DWORD, const void*, DWORD,
                             const void*)
{
    std::lock_guard lock(securityMutex);
    if (securityInitialised)
        return RPC_E_TOO_LATE;
    securityInitialised = true;
    return S_OK;
}

HRESULT CoGetMalloc(DWORD memoryContext, ComPtr<IMalloc>& allocator)
{
    allocator.Reset();
    if (memoryContext != MEMCTX_TASK)
        return E_INVALIDARG;
    static TaskAllocator taskAllocator;
    allocator = ComPtr<IMalloc>(&taskAllocator);
    return S_OK;
}
