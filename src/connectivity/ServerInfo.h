#pragma once

#include "connectivity/ServerData.h"

#include <wx/datetime.h>
#include <wx/string.h>

// The title and text of the box that describes an application's server.
struct ServerInfoMessage
{
    wxString title;
    wxString text;
};

// Describes the server of a record. For OPC UA it connects a client of its
// own and reads the server's product and current time, so it may take as long
// as a connection attempt: call it off the GUI thread.
ServerInfoMessage DescribeServer(const ServerData& server);

// OPC UA date-times arrive as the calendar fields of a UTC instant; this is
// the instant they name (so that a local-time format shows local time).
wxDateTime UtcFieldsToInstant(const wxDateTime& utcFields);
