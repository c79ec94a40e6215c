/*
 * Finds and opens OPC DA servers, either on this computer or on a named one. hostForName picks the
 * kind of host, and both kinds list through ListServers, which first creates the computer's
 * server-list object with CreateOnHost. Opening by ProgID first turns the name into a class id and
 * then takes the class-id path, which ends in ServerFrom, where the created object becomes a
 * COPCServer. Hosts hold no connection between calls: what a call creates is released when it
 * returns, except what the returned server keeps.
 */
#include "connectivity/opcda/COPCHost.h"

#include "connectivity/opcda/COPCServer.h"
#include "connectivity/opcda/OPCException.h"
#include "core/AppContext.h"
#include "core/MessageList.h"
#include "platform/com/ComRegistry.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/RemoteRegistry.h"

#include <wx/intl.h>

namespace {

// What a user reads when a class could not be made on a computer: what
// happened in the program's terms, never the names of the calls beneath.
wxString CreationFailureText(const std::wstring& hostName, HRESULT result)
{
    const wxString computer = IsThisComputer(hostName) ? _("this computer") : wxString(hostName);
    switch (result) {
    case RPC_E_SERVER_UNAVAILABLE:
        return wxString::Format(
            _("OPC DA: %s does not answer; OPC DA servers of other computers are not available on this system."),
            computer);
    case REGDB_E_CLASSNOTREG:
        return wxString::Format(_("OPC DA: the server is not registered on %s."), computer);
    case E_OUTOFMEMORY:
        return _("OPC DA: out of memory while creating the server object.");
    default:
        // HRESULT is signed, so it is cast for the hexadecimal format: E_FAIL is shown as
        // 0x80004005.
        return wxString::Format(_("OPC DA: the server object could not be created on %s (error 0x%08X)."), computer,
                                static_cast<unsigned>(result));
    }
}

// Creates a class on a computer and asks it for one interface; a failure is
// posted to the action log.
template <class I>
bool CreateOnHost(const std::wstring& hostName, DWORD classContext, const CLSID& classId, ComPtr<I>& out)
{
    COAUTHINFO authInfo;
    authInfo.dwAuthnSvc = 1;
    authInfo.dwAuthzSvc = 0;
    authInfo.dwAuthnLevel = RPC_C_AUTHN_LEVEL_CONNECT;
    authInfo.dwImpersonationLevel = RPC_C_IMP_LEVEL_IMPERSONATE;
    authInfo.dwCapabilities = EOAC_NONE;
    COSERVERINFO serverInfo;
    serverInfo.pwszName = hostName;
    // Only the address is stored, so authInfo has to stay in scope until the creation call below
    // has returned.
    serverInfo.pAuthInfo = &authInfo;

    std::vector<MULTI_QI> results(1);
    results[0].pIID = &I::iid;
    const HRESULT created = CoCreateInstanceEx(classId, nullptr, classContext, &serverInfo, results);
    // The call and the one interface asked for report separately, and either can fail. The call's
    // own code is preferred as the reason, and the interface's code is used only when the call
    // itself succeeded.
    if (FAILED(created) || FAILED(results[0].hr)) {
        const HRESULT reason = FAILED(created) ? created : results[0].hr;
        AppContext::Get()->GetMessageList()->Post("OPC-ERROR", CreationFailureText(hostName, reason));
        return false;
    }
    // The pointer arrives with a reference already counted for the caller, so it is adopted, not
    // counted again. The cast holds because the pointer was requested under I::iid.
    out = ComPtr<I>::Adopt(static_cast<I*>(results[0].pItf));
    return true;
}

bool ListServers(const std::wstring& hostName, DWORD classContext, const CATID& categoryId,
                 std::vector<std::wstring>& progIds, std::vector<CLSID>& classIds)
{
    ComPtr<IOPCServerList> serverList;
    if (!CreateOnHost(hostName, classContext, CLSID_OPCServerList, serverList))
        return false;
    ComPtr<IEnumGUID> classes;
    // A success code alone does not prove that an enumerator came back, so the pointer is tested
    // as well before the loop uses it.
    if (FAILED(serverList->EnumClassesOfCategories({categoryId}, {}, classes)) || !classes)
        return false;
    CLSID classId;
    // The end of the enumeration is S_FALSE, which is a success code, so the loop compares with
    // S_OK; a SUCCEEDED test would not stop there.
    while (classes->Next(classId) == S_OK) {
        std::wstring progId;
        std::wstring userType;
        if (FAILED(serverList->GetClassDetails(classId, progId, userType)))
            return false;
        // Both lists grow only after the details were read, so they stay index for index in step.
        // If the third class fails, the first two remain in the caller's lists although the result
        // is false.
        classIds.push_back(classId);
        progIds.push_back(std::move(progId));
    }
    return true;
}

// Gives null when the object does not offer IOPCServer. The COPCServer takes its own reference, so
// the local pointers may go at return; an OPCException from its constructor passes through to the
// caller of openServer.
std::unique_ptr<COPCServer> ServerFrom(IUnknown* object)
{
    ComPtr<IOPCServer> server;
    if (FAILED(QueryInterfaceFor(object, server)))
        return nullptr;
    return std::make_unique<COPCServer>(server.Get());
}

} // namespace

std::unique_ptr<COPCHost> hostForName(const std::wstring& hostName)
{
    if (IsThisComputer(hostName))
        return std::make_unique<CLocalHost>();
    return std::make_unique<CRemoteHost>(hostName);
}

bool CLocalHost::listServers(const CATID& categoryId, std::vector<std::wstring>& progIds,
                             std::vector<CLSID>& classIds)
{
    // The name serves the failure text too: "localhost" counts as this computer, so the user reads
    // "this computer".
    return ListServers(L"localhost", CLSCTX_LOCAL_SERVER, categoryId, progIds, classIds);
}

CLSID CLocalHost::classIdOf(const std::wstring&)
{
    return CLSID();
}

std::unique_ptr<COPCServer> CLocalHost::openServer(const CLSID& classId)
{
    void* raw = nullptr;
    if (FAILED(CoGetClassObject(classId, CLSCTX_LOCAL_SERVER, nullptr, IClassFactory::iid, &raw)))
        return nullptr;
    // The factory is only needed to make the object; its reference is dropped when this method
    // returns, while the object lives on through the COPCServer.
    const ComPtr<IClassFactory> factory = ComPtr<IClassFactory>::Adopt(static_cast<IClassFactory*>(raw));
    raw = nullptr;
    if (FAILED(factory->CreateInstance(nullptr, IUnknown::iid, &raw)))
        return nullptr;
    const ComPtr<IUnknown> object = ComPtr<IUnknown>::Adopt(static_cast<IUnknown*>(raw));
    return ServerFrom(object.Get());
}

std::unique_ptr<COPCServer> CLocalHost::openServer(const std::wstring& progId)
{
    CLSID classId;
    if (FAILED(CLSIDFromProgID(progId, classId)))
        return nullptr;
    return openServer(classId);
}

bool CRemoteHost::listServers(const CATID& categoryId, std::vector<std::wstring>& progIds,
                              std::vector<CLSID>& classIds)
{
    return ListServers(hostName_, CLSCTX_REMOTE_SERVER, categoryId, progIds, classIds);
}

// Asks the server-list object on the remote computer, whereas openServer by ProgID reads that
// computer's registry. A failure to create the list object is posted to the action log; an unknown
// ProgID gives the null id silently.
CLSID CRemoteHost::classIdOf(const std::wstring& progId)
{
    ComPtr<IOPCServerList> serverList;
    if (!CreateOnHost(hostName_, CLSCTX_REMOTE_SERVER, CLSID_OPCServerList, serverList))
        return CLSID();
    CLSID classId;
    if (FAILED(serverList->CLSIDFromProgID(progId, classId)))
        return CLSID();
    return classId;
}

std::unique_ptr<COPCServer> CRemoteHost::openServer(const CLSID& classId)
{
    ComPtr<IUnknown> object;
    if (!CreateOnHost(hostName_, CLSCTX_REMOTE_SERVER, classId, object))
        return nullptr;
    return ServerFrom(object.Get());
}

std::unique_ptr<COPCServer> CRemoteHost::openServer(const std::wstring& progId)
{
    CLSID classId;
    // The empty test must come first, because front() needs at least one character. "{...}" is
    // parsed as a class id without asking the remote registry; a name such as "Vendor.Server.1"
    // takes the lookup.
    if (!progId.empty() && progId.front() == L'{') {
        if (FAILED(CLSIDFromString(progId, classId)))
            return nullptr;
    } else {
        classId = GetCLSIDFromRemoteRegistry(hostName_, progId);
    }
    return openServer(classId);
}

CLSID CRemoteHost::GetCLSIDFromRemoteRegistry(const std::wstring& hostName, const std::wstring& progId)
{
    RegistryKey machine;
    RegistryKey key;
    // The key is opened only if the connection succeeded, since the second call needs the machine
    // handle that the first one fills.
    if (RegConnectRegistry(hostName, machine) != ERROR_SUCCESS ||
        RegOpenKeyEx(machine, ProgIdClassKey(progId), key) != ERROR_SUCCESS)
        return CLSID();
    std::string text;
    if (RegQueryDefaultValue(key, 100, text) != ERROR_SUCCESS)
        throw OPCException(L"CRemoteHost::GetCLSIDFromRemoteRegistry: FAILED to get class ID from remote registry");
    CLSID classId;
    // The value was read as narrow text, while the parser takes a wide string, hence the
    // conversion through UTF-8.
    CLSIDFromString(wxString::FromUTF8(text).ToStdWstring(), classId);
    return classId;
}
