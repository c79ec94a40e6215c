/*
 * Picks the server implementation and its endpoint setup for a test, mapping the shared security
 * choice onto the in-process server's own enum.
 */
#include "TestPeer.h"

#include "NodeOpcuaPeer.h"
#include "UaTestServer.h"

std::unique_ptr<TestPeer> StartPeer(PeerKind kind, PeerSecurity security)
{
    if (kind == PeerKind::Node)
        return std::make_unique<NodeOpcuaPeer>(std::vector<std::string>{}, security);
    switch (security) {
    case PeerSecurity::SecureOnly: return std::make_unique<UaTestServer>(UaTestServer::Security::SecureOnly);
    case PeerSecurity::RefusesClients: return std::make_unique<UaTestServer>(UaTestServer::Security::RefusesClients);
    case PeerSecurity::Full: break;
    }
    // Full leaves the switch by break and lands here, so the function returns on this path too.
    return std::make_unique<UaTestServer>(UaTestServer::Security::Full);
}

std::string PeerName(PeerKind kind)
{
    return kind == PeerKind::Node ? "NodeOpcua" : "Open62541";
}
