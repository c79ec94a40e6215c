#pragma once

#include "connectivity/ServerData.h"

#include <wx/any.h>
#include <wx/string.h>

#include <functional>
#include <memory>

class COPCHost;
class COPCServer;
class OpcUaClient;
class Simulator;

// One live connection to the plant server a record describes: an OPC DA
// server over COM, an OPC UA server, or the built-in simulator. It connects
// in its constructor and is connected exactly when its error text is empty;
// there is no reconnect (the owner builds a new one). Made, used and
// destroyed on one thread: for OPC DA that thread enters its own COM
// apartment here and leaves it in the destructor.
class ServerConnection
{
public:
    // `cancelled` is asked while the constructor waits for the server: once
    // it says so the attempt ends unconnected at once, so that an owner
    // stopping the thread never waits for a server that does not answer.
    explicit ServerConnection(const ServerData& server, std::function<bool()> cancelled = {});
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    bool IsConnected() const { return error_.empty(); }
    wxString GetError() const { return error_; }
    // The kind served (SERVER_DA, SERVER_UA or SERVER_SIM): the first of those
    // bits in the record's type; 0 when it has none of them.
    int GetType() const { return type_; }
    // After a failed OPC UA connection: the certificate the server offers
    // (Base64 of the DER bytes) when it is not the trusted one; else empty.
    wxString GetUntrustedCertificate() const;

    // The server object of the connection's kind; null for the other kinds.
    COPCServer* GetDaServer() const { return server_.get(); }
    OpcUaClient* GetUaClient() const { return client_.get(); }
    Simulator* GetSimulator() const { return simulator_; }

    // Writes one value to the item or node at `address`; `datatype` is the
    // OPC UA type index (ignored by the other kinds). False when nothing was
    // written.
    bool WriteValue(const wxString& address, const wxAny& value, int datatype);

private:
    void ConnectDa(const ServerData& server);
    void ConnectUa(const ServerData& server);
    void ConnectSimulator();
    void PollDaStatus();
    bool Cancelled() const { return cancelled_ && cancelled_(); }

    int type_;
    std::function<bool()> cancelled_;
    wxString error_;
    bool comEntered_ = false;
    std::unique_ptr<COPCHost> host_;
    std::unique_ptr<COPCServer> server_;
    std::unique_ptr<OpcUaClient> client_;
    Simulator* simulator_ = nullptr; // owned by the application context, which outlives every connection
};
