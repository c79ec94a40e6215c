#pragma once

#include <wx/string.h>

#include <chrono>

// The local command channel by which one running instance is told to come to
// the front or to close. It is a Unix-domain socket in a folder that only this
// user can enter, so no other user and no other computer can reach it (a
// network port would let any host stop every loop of the plant).

// The conversation's topic and its two commands.
inline constexpr const char* IpcTopic = "QUORVEL";
inline constexpr const char* IpcMaximize = "MAXIMIZE";
inline constexpr const char* IpcClose = "CLOSE";
// How long a second start waits for the running instance to take its command.
inline constexpr std::chrono::milliseconds IpcAnswerLimit{5000};

enum class IpcCommand
{
    None, // not one of ours: answered as not processed
    Maximize,
    Close,
};

// What an executed text asks for: the topic and the command must match
// exactly, case and blanks included.
IpcCommand ParseIpcCommand(const wxString& topic, const wxString& command);

// Whether a conversation on this topic is accepted.
bool IsIpcTopic(const wxString& topic);

// The per-user name of the running program ("quorvel-<login>"): a copy of the
// executable under another name, or another user, is another program.
wxString InstanceName(const wxString& appName, const wxString& login);

// The folder that holds the socket and the single-instance lock, made when
// missing: $XDG_RUNTIME_DIR when it is a folder of this user that no one else
// may enter, otherwise "Quorvel/ipc" in the user's cache folder, created 0700.
// "" when no such folder can be had (then no channel runs); an existing folder
// of another owner or open to others is never used.
wxString PrepareIpcFolder();

// The socket's path for an instance name in that folder; "" when the path is
// too long for a socket address or the folder is "".
wxString IpcSocketPath(const wxString& folder, const wxString& instanceName);
