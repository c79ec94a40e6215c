/*
 * Opens one connection in the constructor and keeps its outcome in a single error text, which
 * stays empty only on success. The record's type picks one of three branches, and the constructor,
 * the destructor and WriteValue all switch on that same stored kind, so just the pointers of that
 * kind are ever set. OPC DA enters COM, opens the server and polls it until it runs; OPC UA and
 * the simulator connect in one call. Writing relies on the empty error text to know that its
 * pointer is usable.
 */
#include "connectivity/ServerConnection.h"

#include "connectivity/VariantAny.h"
#include "connectivity/opcda/COPCGroup.h"
#include "connectivity/opcda/COPCHost.h"
#include "connectivity/opcda/COPCItem.h"
#include "connectivity/opcda/COPCServer.h"
#include "connectivity/opcda/OPCException.h"
#include "connectivity/opcua/OpcUaClient.h"
#include "connectivity/opcua/UaText.h"
#include "core/AppContext.h"
#include "platform/com/ComInit.h"
#include "simulator/Simulator.h"

#include <wx/intl.h>

#include <chrono>
#include <thread>
#include <utility>

namespace
{
constexpr int StatusPollAttempts = 10;
constexpr auto StatusPollPause = std::chrono::milliseconds(100);

// Covers the states other than running, because PollDaStatus returns before it asks for a text in
// that case. An unlisted value still gives a non-empty text, which is what marks the connection as
// failed.
wxString DaStateText(DWORD state)
{
    switch (state)
    {
    case OPC_STATUS_FAILED: return _("failed");
    case OPC_STATUS_NOCONFIG: return _("no-config");
    case OPC_STATUS_SUSPENDED: return _("suspended");
    case OPC_STATUS_TEST: return _("test");
    case OPC_STATUS_COMM_FAULT: return _("comm-fault");
    default: return wxString::Format(_("unknown (%li)"), static_cast<long>(state));
    }
}

// The one kind a connection serves: the lowest supported bit of the record's type.
int KindOf(ServerType type)
{
    // The order of this list settles a record with several bits: type 6 (UA and simulator) gives
    // SERVER_UA, type 5 gives SERVER_DA.
    for (int kind : {SERVER_DA, SERVER_UA, SERVER_SIM})
        if (type & kind)
            return kind;
    return SERVER_UNCONFIGURED;
}
}

ServerConnection::ServerConnection(const ServerData& server, std::function<bool()> cancelled)
    : type_(KindOf(server.type)), cancelled_(std::move(cancelled))
{
    switch (type_)
    {
    case SERVER_DA: ConnectDa(server); break;
    case SERVER_UA: ConnectUa(server); break;
    case SERVER_SIM: ConnectSimulator(); break;
    default:
        // The error must be set here too, since an empty text would count as connected.
        error_ = _("unsupported protocol");
        break;
    }
}

ServerConnection::~ServerConnection()
{
    switch (type_)
    {
    case SERVER_DA:
        // COM objects have to be released before the thread leaves its apartment. Left to the
        // implicit member destruction, they would go after UninitCom.
        host_.reset();
        server_.reset();
        // Only a successful InitCom may be balanced by UninitCom.
        if (comEntered_)
            UninitCom();
        break;
    case SERVER_UA:
        if (client_)
            client_->Disconnect();
        client_.reset();
        break;
    case SERVER_SIM:
        if (simulator_)
            simulator_->Disconnect();
        break;
    default: break;
    }
}

void ServerConnection::ConnectDa(const ServerData& server)
{
    const HRESULT com = InitCom(0);
    comEntered_ = SUCCEEDED(com);
    // The attempt goes on after this failure, but the text stays, so the connection counts as
    // unconnected even if the server then opens. The cast through 32 bits keeps the code at eight
    // digits: where long has 64 bits, 0x80004005 would otherwise be sign-extended to
    // 0xFFFFFFFF80004005.
    if (!comEntered_)
        error_ = wxString::Format("0x%08lX %s", static_cast<unsigned long>(static_cast<std::uint32_t>(com)),
                                  wxString(ComErrorMessage(com)));
    try
    {
        host_ = hostForName(server.networkname.ToStdWstring());
        server_ = host_->openServer(server.classid);
    }
    catch (const OPCException& failure)
    {
        server_.reset();
        // An earlier COM error is the likelier cause, so it is not overwritten.
        if (error_.empty())
            error_ = wxString(failure.reasonString());
        return;
    }
    if (!server_)
    {
        // The host has posted why to the action log; the connection names it.
        if (error_.empty())
            error_ = wxString::Format(_("server %s cannot be reached"), server.GetQualifiedName());
        return;
    }
    PollDaStatus();
}

// A server may take a moment to come up: ask for its state ten times, 100 ms apart.
void ServerConnection::PollDaStatus()
{
    // Starts as failed so that a cancellation before the first query still leaves an error text.
    DWORD state = OPC_STATUS_FAILED;
    for (int attempt = 0; attempt < StatusPollAttempts && !Cancelled(); ++attempt)
    {
        // Cancellation is checked before each pause, so it is noticed after at most one pause and
        // one query. Ten pauses add up to one second, plus the time the queries take.
        std::this_thread::sleep_for(StatusPollPause);
        DAServerStatus status;
        state = server_->queryStatus(status) ? status.serverState : DWORD(OPC_STATUS_FAILED);
        if (state == OPC_STATUS_RUNNING)
            return;
    }
    error_ = DaStateText(state);
}

void ServerConnection::ConnectUa(const ServerData& server)
{
    // The client is kept after a failed connect, because GetUntrustedCertificate reads the offered
    // certificate from it.
    client_ = std::make_unique<OpcUaClient>(server);
    if (!client_->Connect(cancelled_))
        error_ = UaStatusText(client_->GetStatus());
}

void ServerConnection::ConnectSimulator()
{
    // A connection never creates the simulator. Without one (simulation mode
    // is off) there is nothing behind the connection, so it must not count as
    // connected: its workers would report nothing while reading nothing.
    simulator_ = AppContext::Get()->GetSimulator(false);
    if (!simulator_)
    {
        error_ = _("the simulator is not running (simulation mode is off)");
        return;
    }
    simulator_->Connect();
}

wxString ServerConnection::GetUntrustedCertificate() const
{
    return client_ ? client_->GetUntrustedCertificate() : wxString();
}

bool ServerConnection::WriteValue(const wxString& address, const wxAny& value, int datatype)
{
    // Past this check the pointer of the connection's kind is not null, so the branches below use
    // it directly.
    if (!IsConnected())
        return false;
    switch (type_)
    {
    case SERVER_DA:
    {
        Variant variant;
        if (!AnyToVariant(value, variant))
            return false;
        try
        {
            DWORD revised = 0;
            // The group exists for this one write and is destroyed on every way out of the block.
            std::unique_ptr<COPCGroup> group = server_->createGroup(L"TmpGroup", true, 1000, revised, 0.0f);
            if (!group || group->getCreationStatus() != 0)
                return false;
            std::unique_ptr<COPCItem> item = group->addItem(address.ToStdWstring(), true);
            const bool written = item->writeSync(variant);
            // The item is released before the group it was added to; on an exception the reverse
            // order of declaration does the same.
            item.reset();
            return written;
        }
        catch (const OPCException&)
        {
            return false;
        }
    }
    case SERVER_UA:
    {
        UA_NodeId node;
        if (ParseNodeId(address, node) != UA_STATUSCODE_GOOD)
            return false;
        const UA_StatusCode status = client_->WriteValue(node, value, datatype);
        // A node id can own heap memory, for instance for a string identifier, so it is cleared
        // whether or not the write succeeded.
        UA_NodeId_clear(&node);
        return status == UA_STATUSCODE_GOOD;
    }
    case SERVER_SIM:
    {
        Variant variant;
        return AnyToVariant(value, variant) && simulator_->WriteItem(address.utf8_string(), variant);
    }
    default: return false;
    }
}
