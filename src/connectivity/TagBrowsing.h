#pragma once

#include "connectivity/ServerData.h"

#include <wx/string.h>

#include <vector>

class ServerConnection;

// One branch or leaf of a server's address space as the tag browser lists
// it: the label shown and, for OPC UA, the node id in text form (an OPC DA or
// simulator entry is its own address).
struct BrowseEntry
{
    wxString label;
    wxString nodeId;
};

// What the browser learns of a chosen leaf. A leaf can become a tag only when
// its address, data type and access are all known.
struct LeafConfiguration
{
    wxString address;
    int datatype = -1;
    int access = -1;
    bool IsUsable() const { return !address.empty() && datatype != -1 && access != -1; }
};

// A filter field as typed: exactly "*" means no filter.
wxString BrowseFilter(const wxString& field);

// Browsing a server's address space for the tag browser, by server kind, over
// a connection. Runs on the connection's thread; failures list nothing.
class TagBrowsing
{
public:
    explicit TagBrowsing(ServerConnection& connection);

    ServerType Kind() const { return kind_; }
    // An OPC DA server whose address space is flat has no branches.
    bool IsFlat() const { return flat_; }
    // The root entry: labelled with the server's name; for OPC UA the
    // Objects folder (ns=0;i=85).
    static BrowseEntry Root(const wxString& serverName);

    // The branches under `parent` (the root when `isRoot`). Hidden: labels
    // beginning with "_" are left out when `hideUnderscore`.
    std::vector<BrowseEntry> Branches(const BrowseEntry& parent, bool isRoot, const wxString& filter,
                                      bool hideUnderscore);
    // The leaves of a branch; at the root of an OPC DA server every item. The
    // type name (empty: any type) and access choice (0 any, 1 readable,
    // 2 writeable) do not apply to OPC UA.
    std::vector<BrowseEntry> Leaves(const BrowseEntry& branch, bool isRoot, const wxString& filter,
                                    const wxString& typeName, int accessChoice);
    // The address, data type and access of a leaf.
    LeafConfiguration Configure(const BrowseEntry& leaf);

private:
    ServerConnection& connection_;
    ServerType kind_;
    bool flat_ = false;
};
