/*
 * Carries hook requests over a socket: Start opens it, and each accepted connection parses, runs
 * and answers a request within one call.
 */
#include "app/testhook/HookServer.h"

#include "app/testhook/HookCommands.h"

#include <sys/stat.h>

bool HookServer::Start(const wxString& path)
{
    if (path.empty() || !Create(path))
        return false;
    // Create comes first, as it makes the socket file whose mode is set here.
    chmod(path.fn_str(), 0600);
    return true;
}

wxConnectionBase* HookServer::OnAcceptConnection(const wxString& topic)
{
    return topic == HookTopic ? new HookConnection : nullptr;
}

const void* HookConnection::OnRequest(const wxString&, const wxString& item, size_t* size, wxIPCFormat)
{
    answer_ = RunHookRequest(ParseHookRequest(item)).utf8_string();
    *size = answer_.length() + 1; // with its terminating zero, as the toolkit's text formats expect
    return answer_.c_str();
}
