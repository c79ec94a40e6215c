#pragma once

#include <wx/sckipc.h>

// Whoever acts on the channel's commands: the main frame. Called on the GUI
// thread, where the toolkit delivers the socket's events.
class IpcCommandSink
{
public:
    virtual ~IpcCommandSink() = default;
    // Bring the window to the front (restored when minimised, focused, raised, shown).
    virtual void OnIpcMaximize() = 0;
    // Ask the window to close as its close button would (the user may still cancel).
    virtual void OnIpcClose() = 0;
};

// The listening side of the command channel. Serves only executes on the
// topic "QUORVEL"; requests, pokes and advises are refused (the toolkit's
// defaults). The socket file is made for its owner alone; the toolkit removes
// it when the server goes.
class IpcServer : public wxTCPServer
{
public:
    explicit IpcServer(IpcCommandSink* sink);
    ~IpcServer() override;

    // Listens on the socket at `path`; false when it cannot.
    bool Start(const wxString& path);
    const wxString& GetPath() const { return path_; }

    wxConnectionBase* OnAcceptConnection(const wxString& topic) override;

private:
    IpcCommandSink* sink_;
    wxString path_;
};

// One accepted conversation; the toolkit owns it for the conversation's life.
class IpcServerConnection : public wxTCPConnection
{
public:
    explicit IpcServerConnection(IpcCommandSink* sink) : sink_(sink) {}

    bool OnExec(const wxString& topic, const wxString& command) override;

private:
    IpcCommandSink* sink_;
};
