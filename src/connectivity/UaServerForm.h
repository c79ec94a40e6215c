#pragma once

#include "connectivity/ServerData.h"
#include "connectivity/opcua/OpcUaClient.h"

#include <wx/string.h>

// What the OPC UA server dialog edits, and its rules, apart from the window.

// The logon kinds, in the order of the dialog's choices; the index is the
// record's `authentication`.
enum UaLogon : int
{
    LOGON_ANONYMOUS = 0,
    LOGON_USERNAME = 1,
    LOGON_CERTIFICATE = 2,
    LOGON_ISSUED_TOKEN = 3,
};

struct UaServerForm
{
    wxString url;
    wxString name;
    // The endpoint found by the last discovery whose certificate the user
    // accepted; only meaningful while `discovered`.
    EndpointInfo endpoint;
    bool discovered = false;
    int logon = LOGON_ANONYMOUS;
    wxString user;
    wxString password;
    wxString certificatePath;
    wxString keyPath;
    wxString tokenPath;
};

// "Invalid", "None", "Sign", "Sign and encrypt"; "Unknown" for other values.
wxString SecurityModeText(int mode);
// The part of a policy URI after its last "#", the whole URI without one.
wxString SecurityPolicyName(const wxString& uri);

// The logons an endpoint offers, bit n for choice n. A user name and password
// go only over an endpoint that encrypts every message: elsewhere they could
// travel readable, so that choice is never offered there.
unsigned OfferedLogons(const EndpointInfo& endpoint);
// The first offered choice, Anonymous when none is.
int FirstOfferedLogon(unsigned offered);

// Whether the form may be tested and stored: discovered, and the chosen logon
// complete (user name and password, or existing files for the certificate
// and key, or for the token).
bool IsLogonComplete(const UaServerForm& form);

// The whole file in Base64; empty when there is no path or the file cannot
// be read.
wxString ReadFileAsBase64(const wxString& path);

// Writes the form into a server record: the URL, the name, the accepted
// endpoint's security mode, policy and certificate, and the secrets of the
// chosen logon only (every other secret emptied). The kind, the computer, the
// class id and the discovery record stay as they were. The connection test
// uses the same record, so a test tries exactly what OK will keep.
void StoreForm(const UaServerForm& form, ServerData& server);
