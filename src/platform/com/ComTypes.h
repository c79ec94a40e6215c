#pragma once

#include <cstdint>

// The fixed-width integer names that the COM and OPC DA calls are written in.
// Their sizes are those of the Windows ABI (LONG and ULONG are 32 bits there),
// so numbers exchanged with servers and stored in files keep their width.
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
// A COM boolean: non-zero is true. (No TRUE/FALSE names: GLib defines those as macros.)
using BOOL = std::int32_t;
