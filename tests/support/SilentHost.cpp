/*
 * Listens on a loopback port chosen by the kernel and takes connections without ever writing to
 * them. The constructor opens the listener and reads the port back, and Url() builds the address
 * from it. WaitForClients() is the one place that accepts, so ClosedByClients() can count just the
 * connections an earlier wait has taken. Both update `spoke` in the shared client list, because
 * probing for a close consumes the bytes that showed a client had spoken.
 */
#include "SilentHost.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace
{
// Whether the peer of `fd` has closed its side (read gives end of file or a
// reset); what it sent before is left unread.
bool PeerClosed(int fd)
{
    pollfd watched{fd, POLLIN, 0};
    if (poll(&watched, 1, 0) <= 0)
        return false;
    // A peer that has closed only its sending half appears as POLLIN, so that case is left to recv
    // below.
    if (watched.revents & (POLLHUP | POLLERR))
        return true;
    char buffer[4096];
    // Reads what is there: a hello is consumed, an end of file shows as 0.
    for (;;)
    {
        // The socket itself is blocking; without MSG_DONTWAIT the read after the last byte would
        // hang. A hello of 5000 bytes takes two reads (4096 and 904) and a third that ends the
        // loop.
        const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0)
            return true;
        if (got < 0)
            return false;
    }
}

bool HasSent(int fd)
{
    pollfd watched{fd, POLLIN, 0};
    return poll(&watched, 1, 0) > 0;
}
}

SilentHost::SilentHost()
{
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // sin_port stays 0, which asks for a free port; getsockname then overwrites `address` with the
    // real one.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        // A throwing constructor runs no destructor, so the descriptor is closed here.
        if (listener_ >= 0)
            close(listener_);
        throw std::runtime_error("no listening socket on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
}

SilentHost::~SilentHost()
{
    for (const Client& client : clients_)
        close(client.fd);
    close(listener_);
}

std::string SilentHost::Url() const
{
    return "opc.tcp://127.0.0.1:" + std::to_string(port_);
}

bool SilentHost::WaitForClients(std::size_t count, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        std::size_t speaking = 0;
        for (Client& client : clients_)
        {
            client.spoke = client.spoke || HasSent(client.fd);
            speaking += client.spoke ? 1 : 0;
        }
        if (speaking >= count)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // Wakes for a new connection or for the first bytes of a taken one.
        std::vector<pollfd> watched{{listener_, POLLIN, 0}};
        // Clients that have spoken are left out: their unread bytes would make poll return at once
        // on every round.
        for (const Client& client : clients_)
            if (!client.spoke)
                watched.push_back({client.fd, POLLIN, 0});
        if (poll(watched.data(), watched.size(), static_cast<int>(std::min<long long>(left.count(), 100))) > 0 &&
            (watched[0].revents & POLLIN))
        {
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
                clients_.push_back({client, false});
        }
    }
}

std::size_t SilentHost::ClosedByClients() const
{
    std::size_t closed = 0;
    for (Client& client : clients_)
    {
        client.spoke = client.spoke || HasSent(client.fd);
        closed += PeerClosed(client.fd) ? 1 : 0;
    }
    return closed;
}
