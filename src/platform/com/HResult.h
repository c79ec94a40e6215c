#pragma once

#include <cstdint>
#include <string>

// A COM result code: bit 31 set means failure, the rest facility and code.
using HRESULT = std::int32_t;

// Builds a code from its unsigned spelling (0x8000FFFF) without relying on
// how a narrowing conversion is written at each use.
constexpr HRESULT MakeHResult(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
constexpr bool FAILED(HRESULT result) { return result < 0; }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
// Success, but not every interface asked of a new object was answered.
inline constexpr HRESULT CO_S_NOTALLINTERFACES = 0x00080012;

inline constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002);
inline constexpr HRESULT E_POINTER = MakeHResult(0x80004003);
inline constexpr HRESULT E_FAIL = MakeHResult(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057);

inline constexpr HRESULT RPC_E_CHANGED_MODE = MakeHResult(0x80010106);
inline constexpr HRESULT RPC_E_TOO_LATE = MakeHResult(0x80010119);
// The remote computer does not answer (a Win32 error wrapped as a result code).
inline constexpr HRESULT RPC_E_SERVER_UNAVAILABLE = MakeHResult(0x800706BA);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005);
inline constexpr HRESULT DISP_E_BADVARTYPE = MakeHResult(0x80020008);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = MakeHResult(0x80040200);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = MakeHResult(0x80040201);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154);
inline constexpr HRESULT CO_E_NOTINITIALIZED = MakeHResult(0x800401F0);
inline constexpr HRESULT CO_E_CLASSSTRING = MakeHResult(0x800401F3);

// The system's message for a code, without a trailing line break; empty for a
// code the system has no text for.
std::wstring HResultText(HRESULT result);

// The message COM's error object shows for a code: the system text, else
// "IDispatch error #N" (N the code less 0x80040200) for 0x80040201..0x8004FFFF,
// else "Unknown error 0x%0lX".
std::wstring ComErrorMessage(HRESULT result);
