/*
 * Collects the plant servers a user can choose from, on this computer and on others. SearchServers
 * runs the local and the remote search as asked; each clears its list and then lets the DA and UA
 * helpers append to it, so the helpers themselves never clear. Results and failures are posted to
 * the message list, and a discovery that fails does not stop the ones after it. GroupServersByKind
 * then sorts a flat list into one branch per kind.
 */
#include "connectivity/ServerEnumeration.h"

#include "connectivity/DataTypeNames.h"
#include "connectivity/opcda/COPCHost.h"
#include "connectivity/opcua/OpcUaClient.h"
#include "core/AppContext.h"
#include "core/MessageList.h"
#include "core/SettingsKeys.h"
#include "platform/com/ComInit.h"
#include "platform/com/ComRegistry.h"

#include <wx/config.h>
#include <wx/intl.h>

#include <algorithm>

namespace {

void Post(const char* category, const wxString& text)
{
    AppContext::Get()->GetMessageList()->Post(category, text);
}

// COM entered on the searching thread for the time of one enumeration.
class ComOnThisThread
{
public:
    ComOnThisThread() : result_(InitCom(0)) {}
    ~ComOnThisThread()
    {
        if (SUCCEEDED(result_))
            UninitCom();
    }
    // A copy would leave COM a second time for a single entry.
    ComOnThisThread(const ComOnThisThread&) = delete;
    ComOnThisThread& operator=(const ComOnThisThread&) = delete;

private:
    HRESULT result_;
};

} // namespace

// The order here is the order of the local UA search. The last text of each entry is the label
// that appears in the posted messages.
std::vector<DiscoveryTransport> ReadDiscoveryTransports(const wxConfigBase& config)
{
    using namespace SettingsKey;
    return {
        {ReadSetting(config, UseTcp), ReadSetting(config, LDSTcp), "TCP"},
        {ReadSetting(config, UseWeb), ReadSetting(config, LDSWeb), "Websockets"},
        {ReadSetting(config, UseHttps), ReadSetting(config, LDSHttps), "Https"},
    };
}

ServerData UserDefinedServer()
{
    return ServerData(SERVER_UA, _("User defined"), "opc.tcp://127.0.0.1:49320");
}

ServerData SimulatorServer()
{
    return ServerData(SERVER_SIM, _("Simulator"), wxString());
}

void EnumerateDaServers(const wxString& host, std::vector<ServerData>& out)
{
    // Declared before the host object so that it is destroyed after it: the host is gone before
    // the thread leaves COM.
    ComOnThisThread com;
    std::unique_ptr<COPCHost> computer = hostForName(host.ToStdWstring());
    // The kind of host object decides, not the text passed in: when hostForName gives no remote
    // host, the records keep an empty network name and show their plain name.
    const bool remote = dynamic_cast<CRemoteHost*>(computer.get()) != nullptr;
    std::vector<std::wstring> progIds;
    std::vector<CLSID> classIds;
    if (computer->listServers(CATID_OPCDAServer20, progIds, classIds))
        Post("OPC-Info", wxString::Format(_("Found %zu OPC-DA server(s)"), progIds.size()));
    else
        Post("OPC-Warning", _("The OPC-DA enumeration server was not found"));
    // A list read only in part still offers what it holds.
    for (size_t i = 0; i < progIds.size() && i < classIds.size(); ++i) {
        ServerData server(SERVER_DA, wxString(progIds[i]), wxString());
        server.classid = classIds[i];
        server.version = 2;
        if (remote)
            server.networkname = host;
        out.push_back(std::move(server));
    }
}

void DiscoverUaServers(const wxString& address, const wxString& networkname, std::vector<ServerData>& out,
                       const wxString& label)
{
    // A list of its own, so that the network name below is set on this search's servers only and
    // not on those already in the caller's list.
    std::vector<ServerData> found;
    if (OpcUaClient::FindServersOnNetwork(address, found) != UA_STATUSCODE_GOOD) {
        Post("OPC-Warning",
             wxString::Format(_("The OPC-UA %s Local Discovery Server %s was not found"), label, address));
        return;
    }
    Post("OPC-Info", wxString::Format(_("Found %zu OPC-UA server(s) using %s"), found.size(), label));
    for (ServerData& server : found) {
        server.networkname = networkname;
        out.push_back(std::move(server));
    }
}

// The user-defined entry and the simulator are added without any search, so the result can be
// false only when neither the UA nor the simulator bit is set. Type 1 with no DA server found
// gives false; type 3 gives at least the user-defined entry. Servers found over several transports
// are not merged.
bool EnumerateServers(int types, const std::vector<DiscoveryTransport>& transports, std::vector<ServerData>& out)
{
    out.clear();
    if (types & SERVER_DA)
        EnumerateDaServers(wxString(), out);
    if (types & SERVER_UA) {
        for (const DiscoveryTransport& transport : transports)
            if (transport.on)
                DiscoverUaServers(transport.address, wxString(), out, transport.label);
        out.push_back(UserDefinedServer());
    }
    if (types & SERVER_SIM)
        out.push_back(SimulatorServer());
    return !out.empty();
}

// Adds neither the user-defined entry nor the simulator, so type 4 gives an empty list and false.
// With three computers of which two do not answer, the DA part lists the third and posts one
// message for the other two.
bool EnumerateRemoteServers(int types, const std::vector<wxString>& computers, std::vector<ServerData>& out)
{
    out.clear();
    if (types & SERVER_DA) {
        // Only computers our COM layer knows answer; for the others there is
        // nothing to ask, and that is said once, as what it is.
        bool unreachable = false;
        for (const wxString& computer : computers) {
            if (ComHostAnswers(computer.ToStdWstring()))
                EnumerateDaServers(computer, out);
            else
                unreachable = true;
        }
        if (unreachable)
            Post("OPC-Info", _("OPC DA enumeration of other computers is not available on this system"));
    }
    if (types & SERVER_UA)
        for (const wxString& computer : computers)
            DiscoverUaServers(wxString::Format("opc.tcp://%s:4840/UADiscovery", computer), computer, out, "TCP");
    return !out.empty();
}

// Branches stand in the order in which their kind first appears, and servers keep their order
// within a branch: UA, DA, UA gives a UA branch with two servers and then a DA branch with one. A
// record whose type is not exactly one known kind is left out.
std::vector<ServerBranch> GroupServersByKind(const std::vector<ServerData>& servers)
{
    std::vector<ServerBranch> branches;
    for (const ServerData& server : servers) {
        if (server.type != SERVER_DA && server.type != SERVER_UA && server.type != SERVER_SIM)
            continue;
        auto branch = std::find_if(branches.begin(), branches.end(),
                                   [&](const ServerBranch& b) { return b.type == server.type; });
        // Inserting may move the vector's storage, so the iterator is taken anew from the result.
        if (branch == branches.end())
            branch = branches.insert(branches.end(), ServerBranch{server.type, {}});
        branch->servers.push_back(server);
    }
    return branches;
}

// `where` is a set of bits: 1 searches this computer, 2 the listed ones, 3 both. A side that was
// not asked for keeps its empty list.
ServerSearch SearchServers(int types, int where, const std::vector<DiscoveryTransport>& transports,
                           const std::vector<wxString>& computers)
{
    ServerSearch search;
    search.where = where;
    if (where & 1)
        search.localFound = EnumerateServers(types, transports, search.local);
    if (where & 2)
        search.remoteFound = EnumerateRemoteServers(types, computers, search.remote);
    return search;
}
