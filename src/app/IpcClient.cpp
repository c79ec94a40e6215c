#include "app/IpcClient.h"

#include "app/IpcChannel.h"

#include <wx/log.h>
#include <wx/sckipc.h>

#include <memory>

bool SendIpcCommand(const wxString& socketPath, const wxString& command)
{
    if (socketPath.empty())
        return false;
    // A server that is gone or refuses must not raise a box in the new start.
    wxLogNull quiet;
    wxTCPClient client;
    std::unique_ptr<wxConnectionBase> connection(client.MakeConnection("localhost", socketPath, IpcTopic));
    if (!connection)
        return false;
    const bool sent = connection->Execute(command);
    connection->Disconnect();
    return sent;
}
