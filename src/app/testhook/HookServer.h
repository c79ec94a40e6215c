#pragma once

#include <wx/sckipc.h>

#include <string>

// The test hook's listening side: a Unix-domain socket, the topic
// "QUORVEL_TEST", one request answered per `Request` (see HookCommands.h).
class HookServer : public wxTCPServer
{
public:
    // Listens at `path`, made for its owner alone; false when it cannot.
    bool Start(const wxString& path);

    wxConnectionBase* OnAcceptConnection(const wxString& topic) override;
};

class HookConnection : public wxTCPConnection
{
public:
    const void* OnRequest(const wxString& topic, const wxString& item, size_t* size, wxIPCFormat format) override;

private:
    // The answer's bytes must outlive the call: the toolkit sends them after it returns.
    std::string answer_;
};
