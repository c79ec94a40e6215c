#include "app/IpcServer.h"

#include "app/IpcChannel.h"
#include "core/Logger.h"

#include <wx/intl.h>

#include <sys/stat.h>

IpcServer::IpcServer(IpcCommandSink* sink) : sink_(sink) {}

// The toolkit's server removes its socket file when it goes.
IpcServer::~IpcServer() = default;

bool IpcServer::Start(const wxString& path)
{
    if (path.empty() || !Create(path))
        return false;
    // The folder already keeps others out; the socket itself is the owner's too.
    chmod(path.fn_str(), 0600);
    path_ = path;
    return true;
}

wxConnectionBase* IpcServer::OnAcceptConnection(const wxString& topic)
{
    if (!IsIpcTopic(topic))
        return nullptr;
    return new IpcServerConnection(sink_);
}

bool IpcServerConnection::OnExec(const wxString& topic, const wxString& command)
{
    switch (ParseIpcCommand(topic, command))
    {
    case IpcCommand::Maximize:
        Logger::Instance().Log(wxString::Format(_("Command \"%s\" received from another start"), command), 0);
        sink_->OnIpcMaximize();
        return true;
    case IpcCommand::Close:
        // A close from outside stops every loop: worth a line in the log.
        Logger::Instance().Log(wxString::Format(_("Command \"%s\" received from another start"), command), 0);
        sink_->OnIpcClose();
        return true;
    case IpcCommand::None:
        break;
    }
    return false;
}
