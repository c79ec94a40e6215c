#include "TestPeer.h"

#include "NodeOpcuaPeer.h"
#include "UaTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>
#include <stdexcept>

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

unsigned short FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            close(fd);
        throw std::runtime_error("no free port on 127.0.0.1");
    }
    close(fd);
    return ntohs(address.sin_port);
}

std::string RandomSecret()
{
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 2);
    std::string secret;
    for (int i = 0; i < 16; ++i)
        secret += alphabet[pick(random)];
    return secret;
}
