/*
 * Keeps the classes installed per computer in one mutex-guarded map and creates objects from them.
 * Registering stores the class and mirrors its ProgID in the registry store; creation resolves a
 * class id to a create function through FindCreator and then calls it. The lock covers map access
 * only: lookups hand out copies, so create functions and registry store calls run without it, and
 * a create function may itself use this registry.
 */
#include "platform/com/ComRegistry.h"

#include "platform/com/ComRuntime.h"
#include "platform/com/OpcDaInterfaces.h"
#include "platform/com/RemoteRegistry.h"
#include "platform/com/ServerListComponent.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

struct Registry
{
    std::mutex mutex;
    // Computers by the name they were registered under ("" for this one).
    std::map<std::wstring, std::vector<ComClassRegistration>> hosts;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

std::wstring HostKey(const std::wstring& host)
{
    return IsThisComputer(host) ? std::wstring() : host;
}

// A factory that makes objects through a registration's create function.
class ClassFactory final : public ComObject<IClassFactory>
{
public:
    explicit ClassFactory(std::function<HRESULT(const IID&, void**)> create) : create_(std::move(create)) {}

    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return create_(iid, out);
    }

private:
    std::function<HRESULT(const IID&, void**)> create_;
};

// How to make a class on a computer, or the reason it cannot be made.
HRESULT FindCreator(const CLSID& classId, const COSERVERINFO* serverInfo,
                    std::function<HRESULT(const IID&, void**)>& create)
{
    if (!CoIsInitialized())
        return CO_E_NOTINITIALIZED;
    const std::wstring host = serverInfo ? serverInfo->pwszName : std::wstring();
    // The computer is checked before the class, so an unknown one reports RPC_E_SERVER_UNAVAILABLE
    // even when the server list component is asked for.
    if (!ComHostAnswers(host))
        return RPC_E_SERVER_UNAVAILABLE;
    // Built in, so it needs no registration. The host name is captured by value because the
    // function is called after this one has returned.
    if (classId == CLSID_OPCServerList) {
        create = [host](const IID& iid, void** out) { return CreateServerListComponent(host, iid, out); };
        return S_OK;
    }
    for (const ComClassRegistration& registration : RegisteredComClasses(host)) {
        if (registration.classId == classId) {
            create = registration.create;
            return S_OK;
        }
    }
    return REGDB_E_CLASSNOTREG;
}

} // namespace

bool IsThisComputer(const std::wstring& host)
{
    return host.empty() || host == L"localhost" || host == L"127.0.0.1";
}

bool ComHostAnswers(const std::wstring& host)
{
    if (IsThisComputer(host))
        return true;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // The name itself serves as the key, since the names of this computer have already returned.
    // An entry whose classes were all removed remains in the map, hence the test for an empty
    // list.
    const auto found = registry.hosts.find(host);
    return found != registry.hosts.end() && !found->second.empty();
}

void RegisterComClass(const std::wstring& host, ComClassRegistration registration)
{
    // Copied before the registration is moved into the map, because the registry store is written
    // only after the lock is released.
    const std::wstring progId = registration.progId;
    const std::string classText = GuidToString(registration.classId);
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        auto& classes = registry.hosts[HostKey(host)];
        const auto same = std::find_if(classes.begin(), classes.end(), [&](const ComClassRegistration& known) {
            return known.classId == registration.classId;
        });
        // Replacing in place keeps the class's position in the registration order.
        if (same != classes.end())
            *same = std::move(registration);
        else
            classes.push_back(std::move(registration));
    }
    if (!progId.empty())
        RegSetDefaultValue(host, ProgIdClassKey(progId), classText);
}

void UnregisterComClass(const std::wstring& host, const CLSID& classId)
{
    std::wstring progId;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        auto& classes = registry.hosts[HostKey(host)];
        const auto found = std::find_if(classes.begin(), classes.end(),
                                        [&](const ComClassRegistration& known) { return known.classId == classId; });
        if (found == classes.end())
            return;
        // Copied out before erase destroys the entry; the key is deleted after the lock is
        // released.
        progId = found->progId;
        classes.erase(found);
    }
    if (!progId.empty())
        RegDeleteKey(host, ProgIdClassKey(progId));
}

std::vector<ComClassRegistration> RegisteredComClasses(const std::wstring& host)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.hosts.find(HostKey(host));
    return found == registry.hosts.end() ? std::vector<ComClassRegistration>() : found->second;
}

HRESULT CoCreateInstanceEx(const CLSID& classId, IUnknown* outer, DWORD, const COSERVERINFO* serverInfo,
                           std::vector<MULTI_QI>& results)
{
    if (results.empty())
        return E_INVALIDARG;
    // Filled in up front, so that each early return below leaves null pointers and a failure code
    // in the entries.
    for (MULTI_QI& result : results) {
        result.pItf = nullptr;
        result.hr = E_NOINTERFACE;
    }
    std::function<HRESULT(const IID&, void**)> create;
    const HRESULT found = FindCreator(classId, serverInfo, create);
    if (FAILED(found))
        return found;
    // Tested after the lookup, so an unregistered class reports REGDB_E_CLASSNOTREG even when an
    // outer object is given.
    if (outer)
        return CLASS_E_NOAGGREGATION;

    void* raw = nullptr;
    const HRESULT made = create(IUnknown::iid, &raw);
    if (FAILED(made))
        return made;
    // Takes over the reference that create handed out. It is dropped when this function returns,
    // so the object lives on only through the interfaces answered below.
    const ComPtr<IUnknown> object = ComPtr<IUnknown>::Adopt(static_cast<IUnknown*>(raw));
    std::size_t answered = 0;
    for (MULTI_QI& result : results) {
        result.hr = result.pIID ? object->QueryInterface(*result.pIID, &result.pItf) : E_POINTER;
        if (SUCCEEDED(result.hr))
            ++answered;
    }
    if (answered == 0)
        return E_NOINTERFACE;
    // Two interfaces asked and one answered gives CO_S_NOTALLINTERFACES, which passes SUCCEEDED,
    // so callers must look at the hr of each entry.
    return answered == results.size() ? S_OK : CO_S_NOTALLINTERFACES;
}

// Makes only the factory; the class's create function does not run until CreateInstance is called
// on it.
HRESULT CoGetClassObject(const CLSID& classId, DWORD, const COSERVERINFO* serverInfo, const IID& iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    std::function<HRESULT(const IID&, void**)> create;
    const HRESULT found = FindCreator(classId, serverInfo, create);
    if (FAILED(found))
        return found;
    const ComPtr<IClassFactory> factory(new ClassFactory(std::move(create)));
    return factory->QueryInterface(iid, out);
}

HRESULT CLSIDFromProgID(const std::wstring& progId, CLSID& classId)
{
    for (const ComClassRegistration& registration : RegisteredComClasses(std::wstring())) {
        // An empty ProgID matches nothing, although a class may be registered without one.
        if (!progId.empty() && registration.progId == progId) {
            classId = registration.classId;
            return S_OK;
        }
    }
    classId = CLSID();
    return REGDB_E_CLASSNOTREG;
}

HRESULT CLSIDFromString(const std::wstring& text, CLSID& classId)
{
    // The braced form is plain ASCII; anything wider cannot be one.
    std::string narrow;
    for (const wchar_t c : text) {
        // wchar_t is signed on some platforms, so negative values have to be ruled out separately
        // from the upper bound.
        if (c < 0 || c > 0x7F)
            return CO_E_CLASSSTRING;
        narrow += static_cast<char>(c);
    }
    return GuidFromString(narrow, classId) ? S_OK : CO_E_CLASSSTRING;
}
