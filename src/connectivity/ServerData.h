#pragma once

#include "platform/com/Guid.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

// The kind of a plant server. The values are single bits so that a set of
// kinds travels as one integer (the server chooser asks for several at once).
enum ServerType : std::int32_t
{
    SERVER_UNCONFIGURED = 0,
    SERVER_DA = 1,
    SERVER_UA = 2,
    SERVER_SIM = 4,
};

// "DA", "UA" or "SIM"; "UNKNOWN" for any other value, 0 included.
wxString ServerTypeText(ServerType type);
// The inverse for "DA", "UA" and "SIM"; false, with `type` unchanged, otherwise.
bool ServerTypeFromText(const wxString& text, ServerType& type);

// One configured plant server: which kind, where it runs and how to log on.
// A plain value: every holder owns its copy and changes reach another holder
// only by an explicit copy.
struct ServerData
{
    ServerData(ServerType type, const wxString& name, const wxString& url);
    ServerData(const ServerData&) = default;
    ServerData& operator=(const ServerData&) = default;
    ServerData(ServerData&& other) noexcept;
    ServerData& operator=(ServerData&& other) noexcept;
    ~ServerData() = default;

    bool operator==(const ServerData&) const = default;

    // `classid` in braced registry form, upper-case hexadecimal digits.
    wxString GetClassIdText() const;
    // "\\computer\name" for a server on another computer, else the name alone.
    wxString GetQualifiedName() const;

    ServerType type;
    wxString name;
    wxString networkname;
    CLSID classid;
    std::int32_t version = 0;
    wxString url;
    std::int32_t authentication = 0; // 0 anonymous, 1 user and password, 2 certificate, 3 issued token
    std::int32_t securitymode = 0;   // 0 invalid, 1 None, 2 Sign, 3 SignAndEncrypt
    wxString securitypolicy;
    wxString user;
    wxString password;
    wxString servercertificate; // Base64 of the server's DER certificate
    wxString authcertificate;   // Base64 of the user's certificate file
    wxString authkey;           // Base64 of the user's private-key file
    wxString authtoken;         // Base64 of an issued-token file; never stored in a project
    std::uint32_t recordid = 0;
    std::vector<wxString> capabilities;
};
