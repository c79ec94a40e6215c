#pragma once

#include "platform/com/Unknown.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The process-wide registry of "installed" classes, per computer, and the COM
// calls that resolve and create them. This computer answers to an empty name,
// "localhost" and "127.0.0.1" (exactly so written); any other name is a
// remote computer, which resolves only what was registered under that very
// name and does not answer at all while nothing is. Every computer that
// answers also offers the OPC server list component (CLSID_OPCServerList).

// One installed class.
struct ComClassRegistration
{
    CLSID classId;
    std::wstring progId;
    std::wstring userType;
    std::vector<CATID> categories;
    // Makes a new object and answers its interface `iid` (as QueryInterface).
    std::function<HRESULT(const IID& iid, void** out)> create;
};

// Installs a class on a computer ("" for this one), replacing an earlier
// registration of the same class id there. Its ProgID is also written to the
// computer's registry store (see RemoteRegistry.h).
void RegisterComClass(const std::wstring& host, ComClassRegistration registration);
// Removes the class from that computer; nothing when it is not there.
void UnregisterComClass(const std::wstring& host, const CLSID& classId);

// Whether a computer name means this computer.
bool IsThisComputer(const std::wstring& host);
// Whether a computer answers: this computer always, another one while
// anything is registered under its name.
bool ComHostAnswers(const std::wstring& host);
// The classes registered on a computer, in registration order.
std::vector<ComClassRegistration> RegisteredComClasses(const std::wstring& host);

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;

// Credentials and levels a client offers a remote computer. Objects here are
// in-process, so they are carried, not checked.
struct COAUTHINFO
{
    DWORD dwAuthnSvc = 0;
    DWORD dwAuthzSvc = 0;
    std::optional<std::wstring> pwszServerPrincName;
    DWORD dwAuthnLevel = 0;
    DWORD dwImpersonationLevel = 0;
    const void* pAuthIdentityData = nullptr;
    DWORD dwCapabilities = 0;
};

struct COSERVERINFO
{
    DWORD dwReserved1 = 0;
    std::wstring pwszName;
    COAUTHINFO* pAuthInfo = nullptr;
    DWORD dwReserved2 = 0;
};

// One interface asked of a new object: in pIID, out pItf (with a reference,
// to be adopted as the interface asked for) and hr.
struct MULTI_QI
{
    const IID* pIID = nullptr;
    void* pItf = nullptr;
    HRESULT hr = S_OK;
};

// Creates the class on the computer of `serverInfo` (this computer when null)
// and asks it for every interface of `results`. CO_E_NOTINITIALIZED on a
// thread outside an apartment; RPC_E_SERVER_UNAVAILABLE for a computer that
// does not answer; REGDB_E_CLASSNOTREG for a class not registered there;
// CLASS_E_NOAGGREGATION with an outer object; E_INVALIDARG without results;
// E_NOINTERFACE when the object answers none of them.
HRESULT CoCreateInstanceEx(const CLSID& classId, IUnknown* outer, DWORD classContext,
                           const COSERVERINFO* serverInfo, std::vector<MULTI_QI>& results);

// The class factory (IClassFactory) of a class, with the same failures.
HRESULT CoGetClassObject(const CLSID& classId, DWORD classContext, const COSERVERINFO* serverInfo, const IID& iid,
                         void** out);

// The class id registered on this computer under a ProgID; REGDB_E_CLASSNOTREG
// (with the null id) when there is none.
HRESULT CLSIDFromProgID(const std::wstring& progId, CLSID& classId);

// Reads the braced text form; CO_E_CLASSSTRING, with the id unchanged, otherwise.
HRESULT CLSIDFromString(const std::wstring& text, CLSID& classId);
