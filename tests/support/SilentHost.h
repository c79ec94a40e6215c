#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// A host on 127.0.0.1 that accepts TCP connections and never answers on
// them: what a client meets when a server's machine hangs or a firewall
// swallows the traffic. A client's connection attempt stays open until the
// client gives up or the host goes (with the object).
class SilentHost
{
public:
    SilentHost();
    ~SilentHost();
    SilentHost(const SilentHost&) = delete;
    SilentHost& operator=(const SilentHost&) = delete;

    unsigned short Port() const { return port_; }
    // "opc.tcp://127.0.0.1:<port>".
    std::string Url() const;

    // Takes connections until `count` clients have sent their first bytes
    // (a client that has begun its handshake and now waits for the answer);
    // false when they did not within `limit`.
    bool WaitForClients(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(30));
    // How many of the connections taken so far their clients have closed.
    std::size_t ClosedByClients() const;

private:
    int listener_ = -1;
    unsigned short port_ = 0;
    struct Client
    {
        int fd;
        bool spoke; // its first bytes have come
    };
    mutable std::vector<Client> clients_;
};
