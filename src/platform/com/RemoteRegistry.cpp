/*
 * Keeps an in-memory registry per computer in one process-wide store guarded by a single mutex.
 * RegSetDefaultValue and RegDeleteKey change it, while opening and querying look keys up through
 * FindKey. A RegistryKey holds just a host and a path, so a key deleted after it was opened is
 * noticed at the next query.
 */
#include "platform/com/RemoteRegistry.h"

#include "platform/com/ComRegistry.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

// Computers by the name they were registered under ("" for this one); keys by path.
using MachineStore = std::map<std::wstring, std::optional<std::string>>;

struct Stores
{
    std::mutex mutex;
    std::map<std::wstring, MachineStore> machines;
};

Stores& AllStores()
{
    static Stores stores;
    return stores;
}

// Every name that IsThisComputer accepts shares the store "", so a key written under one is found
// under another.
std::wstring StoreName(const std::wstring& host)
{
    return IsThisComputer(host) ? std::wstring() : host;
}

// The key's value slot, or null when there is no such key.
const std::optional<std::string>* FindKey(const Stores& stores, const RegistryKey& key)
{
    const auto machine = stores.machines.find(StoreName(key.host));
    if (machine == stores.machines.end())
        return nullptr;
    const auto found = machine->second.find(key.path);
    return found == machine->second.end() ? nullptr : &found->second;
}

} // namespace

std::wstring ProgIdClassKey(const std::wstring& progId)
{
    return L"SOFTWARE\\Classes\\" + progId + L"\\Guid";
}

LSTATUS RegConnectRegistry(const std::wstring& host, RegistryKey& machineKey)
{
    if (!ComHostAnswers(host))
        return ERROR_BAD_NETPATH;
    machineKey = {host, {}};
    return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyEx(const RegistryKey& parent, const std::wstring& subKey, RegistryKey& key)
{
    // Built before key is written, so parent and key may be the same object. Paths must match in
    // full: storing A\B alone does not make A openable.
    RegistryKey wanted{parent.host, parent.path.empty() ? subKey : parent.path + L"\\" + subKey};
    Stores& stores = AllStores();
    std::lock_guard lock(stores.mutex);
    if (!FindKey(stores, wanted))
        return ERROR_FILE_NOT_FOUND;
    key = std::move(wanted);
    return ERROR_SUCCESS;
}

LSTATUS RegQueryDefaultValue(const RegistryKey& key, std::size_t bufferSize, std::string& value)
{
    Stores& stores = AllStores();
    std::lock_guard lock(stores.mutex);
    // The slot points into the map, so the lock must be held until the value is copied. A key
    // stored without a value can be opened but ends here as not found.
    const std::optional<std::string>* slot = FindKey(stores, key);
    if (!slot || !slot->has_value())
        return ERROR_FILE_NOT_FOUND;
    // A 38-character text needs a bufferSize of 39.
    if ((*slot)->size() + 1 > bufferSize)
        return ERROR_MORE_DATA;
    value = **slot;
    return ERROR_SUCCESS;
}

void RegSetDefaultValue(const std::wstring& host, const std::wstring& path, std::optional<std::string> value)
{
    Stores& stores = AllStores();
    std::lock_guard lock(stores.mutex);
    stores.machines[StoreName(host)][path] = std::move(value);
}

void RegDeleteKey(const std::wstring& host, const std::wstring& path)
{
    Stores& stores = AllStores();
    std::lock_guard lock(stores.mutex);
    // Erases the exact path alone; longer paths below it stay.
    const auto machine = stores.machines.find(StoreName(host));
    if (machine != stores.machines.end())
        machine->second.erase(path);
}
