#pragma once

#include "connectivity/ServerData.h"

#include <wx/string.h>

#include <vector>

class wxConfigBase;

// Finding the plant servers the server chooser offers: OPC DA servers by the
// enumeration component of a computer, OPC UA servers by discovery servers,
// and the fixed entries (a user-defined OPC UA server, the simulator). The
// searches block on the network, so they run on a worker thread; what they
// need of the settings is read beforehand on the GUI thread. Each outcome is
// posted to the action log ("OPC-Info", "OPC-Warning").

// One local discovery transport as the settings describe it.
struct DiscoveryTransport
{
    bool on = false;
    wxString address;
    wxString label; // "TCP", "Websockets", "Https"
};

// The three transports in their fixed order, from "UseTcp"/"LDSTcp",
// "UseWeb"/"LDSWeb" and "UseHttps"/"LDSHttps".
std::vector<DiscoveryTransport> ReadDiscoveryTransports(const wxConfigBase& config);

// The fixed entries: "User defined" (an OPC UA server at the loopback address,
// port 49320) and "Simulator".
ServerData UserDefinedServer();
ServerData SimulatorServer();

// The servers of this computer of the kinds in `types` (ServerType bits): DA
// servers, then UA servers of every transport that is on and the user-defined
// entry, then the simulator. True when anything was found.
bool EnumerateServers(int types, const std::vector<DiscoveryTransport>& transports, std::vector<ServerData>& out);

// The servers of named computers: DA servers of each computer, then UA servers
// of the discovery server at port 4840 of each. True when anything was found.
bool EnumerateRemoteServers(int types, const std::vector<wxString>& computers, std::vector<ServerData>& out);

// The OPC DA 2.0 servers of one computer ("" for this one), appended.
void EnumerateDaServers(const wxString& host, std::vector<ServerData>& out);

// The servers a discovery server announces, with `networkname` set, appended.
void DiscoverUaServers(const wxString& address, const wxString& networkname, std::vector<ServerData>& out,
                       const wxString& label);

// One branch of the chooser's tree: a kind and its servers in found order.
struct ServerBranch
{
    ServerType type;
    std::vector<ServerData> servers;
};

// The found servers by kind, the kinds in the order of their first server;
// records of any kind but DA, UA and SIM are left out.
std::vector<ServerBranch> GroupServersByKind(const std::vector<ServerData>& servers);

// What one opening of the chooser found. `where` holds bit 1 (this computer)
// and bit 2 (named computers); a search that did not run counts as found.
struct ServerSearch
{
    int where = 0;
    bool localFound = true;
    bool remoteFound = true;
    std::vector<ServerData> local;
    std::vector<ServerData> remote;

    bool Found() const { return localFound && remoteFound; }
};

// Runs the searches `where` asks for (worker thread).
ServerSearch SearchServers(int types, int where, const std::vector<DiscoveryTransport>& transports,
                           const std::vector<wxString>& computers);
