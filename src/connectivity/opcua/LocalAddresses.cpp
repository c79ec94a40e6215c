/*
 * Appends the IPv4 addresses of the running, non-loopback interfaces as dotted text, and resolves
 * the host name instead only when getifaddrs fails. Entries already in the list stay and count in
 * the returned size.
 */
#include "connectivity/opcua/ClientCertificate.h"

#include <wx/utils.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>

namespace {

wxString DottedText(const in_addr& address)
{
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &address, text, sizeof text) ? wxString(text) : wxString();
}

// When the interfaces cannot be listed, the address the host name resolves to.
void AddHostNameAddress(std::vector<wxString>& addresses)
{
    addrinfo hints{};
    // Asking for AF_INET alone is what makes the cast to sockaddr_in below valid; only the first
    // result is used.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(wxGetHostName().utf8_string().c_str(), nullptr, &hints, &found) != 0 || !found)
        return;
    addresses.push_back(DottedText(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr));
    freeaddrinfo(found);
}

} // namespace

size_t GetLocalIPv4Addresses(std::vector<wxString>& addresses)
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        AddHostNameAddress(addresses);
        return addresses.size();
    }
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        const bool usable = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING) &&
                            !(entry->ifa_flags & IFF_LOOPBACK);
        // An entry may have no address at all, so the pointer is tested before its family is read.
        if (usable && entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET)
            addresses.push_back(DottedText(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr));
    }
    freeifaddrs(interfaces);
    return addresses.size();
}
