#pragma once

#include "platform/com/HResult.h"

// COM set-up shared by every OPC DA user of the process: the calling thread
// enters an apartment, the process's security is set once, and the process
// holds the task allocator while at least one InitCom is not yet balanced.
// (The interfaces of this layer return vectors, so no server memory needs
// freeing through it; the allocator's lifetime still follows the count.)
//
// mode 0: apartment-threaded; 1: multithreaded; anything else: E_FAIL at once,
// nothing changed. A thread already in the other model counts as success
// (RPC_E_CHANGED_MODE), as does security already set (RPC_E_TOO_LATE).
// Returns S_OK or the failing result.
HRESULT InitCom(int mode);

// Balances one successful InitCom of the calling thread. When the process's
// count drops to 0 or below the allocator is released.
void UninitCom();

// The number of successful InitCom calls not yet balanced (may go negative
// when UninitCom is called too often), and whether the allocator is held.
int ComUseCount();
bool ComTaskAllocatorHeld();
