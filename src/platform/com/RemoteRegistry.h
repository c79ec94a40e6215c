#pragma once

#include "platform/com/ComTypes.h"

#include <cstddef>
#include <optional>
#include <string>

// The machine-wide registry store of each computer that the COM registry
// knows, as the remote-registry service shows it: keys by path, each with an
// optional default value (narrow text). Registering a class writes its ProgID
// key "SOFTWARE\Classes\<ProgID>\Guid" with the braced class id.

using LSTATUS = LONG;
inline constexpr LSTATUS ERROR_SUCCESS = 0;
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
inline constexpr LSTATUS ERROR_BAD_NETPATH = 53;
inline constexpr LSTATUS ERROR_MORE_DATA = 234;

// An open key of one computer's machine store.
struct RegistryKey
{
    std::wstring host;
    std::wstring path; // empty for the machine key itself
};

// The machine key of a computer; ERROR_BAD_NETPATH when it does not answer.
LSTATUS RegConnectRegistry(const std::wstring& host, RegistryKey& machineKey);
// A key below an open one; ERROR_FILE_NOT_FOUND when there is no such key.
LSTATUS RegOpenKeyEx(const RegistryKey& parent, const std::wstring& subKey, RegistryKey& key);
// The key's default value; ERROR_FILE_NOT_FOUND when it has none, and
// ERROR_MORE_DATA when the text and its terminating zero exceed `bufferSize`.
LSTATUS RegQueryDefaultValue(const RegistryKey& key, std::size_t bufferSize, std::string& value);

// Writes a key (and its default value, or none) into a computer's store.
void RegSetDefaultValue(const std::wstring& host, const std::wstring& path, std::optional<std::string> value);
// Removes a key from a computer's store.
void RegDeleteKey(const std::wstring& host, const std::wstring& path);

// The key under which a ProgID's class id is kept.
std::wstring ProgIdClassKey(const std::wstring& progId);
