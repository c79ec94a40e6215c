#include "TestPeer.h"

#include "NodeOpcuaPeer.h"
#include "UaTestServer.h"

std::unique_ptr<TestPeer> StartPeer(PeerKind kind)
{
    if (kind == PeerKind::Node)
        return std::make_unique<NodeOpcuaPeer>();
    return std::make_unique<UaTestServer>();
}

std::string PeerName(PeerKind kind)
{
    return kind == PeerKind::Node ? "NodeOpcua" : "Open62541";
}
