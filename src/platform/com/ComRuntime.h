#pragma once

#include "platform/com/Unknown.h"

#include <cstddef>

// The per-thread and process-wide parts of COM that this layer keeps: which
// threads have entered an apartment, whether the process's security is set,
// and the task allocator.

inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// Enters the calling thread into an apartment of the given model. S_OK for the
// first call on a thread, S_FALSE for a further one of the same model,
// RPC_E_CHANGED_MODE (nothing changed) when the thread is in the other model.
HRESULT CoInitializeEx(void* reserved, DWORD model);
inline HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }
// Balances one successful CoInitializeEx of the calling thread; nothing when
// the thread is not initialised.
void CoUninitialize();
// Whether the calling thread is in an apartment; object creation needs one.
bool CoIsInitialized();

inline constexpr DWORD RPC_C_AUTHN_LEVEL_CONNECT = 2;
inline constexpr DWORD RPC_C_AUTHN_LEVEL_PKT_INTEGRITY = 5;
inline constexpr DWORD RPC_C_IMP_LEVEL_IMPERSONATE = 3;
inline constexpr DWORD EOAC_NONE = 0;

// Sets the process's call security once: S_OK the first time, RPC_E_TOO_LATE
// afterwards. No caller is authenticated here (every object is in-process), so
// the levels are kept only as the record of what the process asked for.
HRESULT CoInitializeSecurity(const void* securityDescriptor, LONG authServiceCount, const void* authServices,
                             const void* reserved1, DWORD authenticationLevel, DWORD impersonationLevel,
                             const void* authList, DWORD capabilities, const void* reserved3);

// The task allocator: memory that one side allocates and the other frees.
struct IMalloc : IUnknown
{
    static constexpr IID iid{0x51C0E001, 0x7A31, 0x4C0B, {0x9D, 0x41, 0x0E, 0x5A, 0x2F, 0x61, 0x00, 0x00}};

    virtual void* Alloc(std::size_t size) = 0;
    virtual void Free(void* memory) = 0;
};

inline constexpr DWORD MEMCTX_TASK = 1;

// The process's task allocator with a reference for the caller; E_INVALIDARG
// for any other memory context.
HRESULT CoGetMalloc(DWORD memoryContext, ComPtr<IMalloc>& allocator);
