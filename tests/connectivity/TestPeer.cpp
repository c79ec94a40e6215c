#include "TestPeer.h"

#include "NodeOpcuaPeer.h"
#include "UaTestServer.h"

std::unique_ptr<TestPeer> StartPeer(PeerKind kind, bool secureOnly)
{
    if (kind == PeerKind::Node)
        return std::make_unique<NodeOpcuaPeer>(std::vector<std::string>{}, secureOnly);
    return std::make_unique<UaTestServer>(secureOnly ? UaTestServer::Security::SecureOnly
                                                     : UaTestServer::Security::Full);
}

std::string PeerName(PeerKind kind)
{
    return kind == PeerKind::Node ? "NodeOpcua" : "Open62541";
}
