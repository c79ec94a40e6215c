/*
 * Builds the title and text that describe a server, with the record's type choosing the branch. A
 * DA server or the simulator is described from the record or fixed words alone, while a UA server
 * is asked over a connection opened for this one call. The clock value read there goes through the
 * UTC conversion before it is formatted. A failed connection or read still gives a message, with
 * less in it.
 */
#include "connectivity/ServerInfo.h"

#include "connectivity/opcua/OpcUaClient.h"
#include "connectivity/opcua/UaText.h"
#include "core/MessageList.h"

#include <wx/intl.h>

#include <ctime>

namespace {

// A namespace-0 node of the server object, read as the built-in type index.
bool ReadStandard(OpcUaClient& client, UA_UInt32 id, int typeIndex, wxAny& value)
{
    return client.ReadValue(UA_NODEID_NUMERIC(0, id), value, typeIndex) == UA_STATUSCODE_GOOD;
}

constexpr int StringType = 11;
constexpr int DateTimeType = 12;

// The type is checked first because wxAny::As needs the type actually held; anything but a
// wxString becomes an empty string.
wxString Text(const wxAny& value)
{
    return value.CheckType<wxString>() ? value.As<wxString>() : wxString();
}

ServerInfoMessage DescribeUaServer(const ServerData& server)
{
    ServerInfoMessage message{_("OPC-UA server properties"), {}};
    OpcUaClient client(server);
    if (!client.Connect()) {
        message.text = wxString::Format(_("Connection failed: %s\n\n"), UaStatusText(client.GetStatus()));
        return message;
    }
    // The record's own name stands unless the manufacturer can be read. After that, a part that
    // yields no string stays blank: "Maker", no name and "2.1" give "Maker..V2.1".
    wxString product = server.GetQualifiedName();
    wxAny manufacturer;
    if (ReadStandard(client, 2263, StringType, manufacturer)) {
        wxAny name;
        wxAny version;
        ReadStandard(client, 2261, StringType, name);
        ReadStandard(client, 2264, StringType, version);
        product = Text(manufacturer) + "." + Text(name) + ".V" + Text(version);
    }
    wxString date = _("unknown");
    wxAny now;
    if (ReadStandard(client, 2258, DateTimeType, now) && now.CheckType<wxDateTime>())
        date = FormatDateTime(UtcFieldsToInstant(now.As<wxDateTime>()), ' ');
    client.Disconnect();
    message.text = wxString::Format(_("%s\n\nUrl: %s\nServer date: %s\n\n"), product, server.url, date);
    return message;
}

} // namespace

wxDateTime UtcFieldsToInstant(const wxDateTime& utcFields)
{
    // Returned as it came, since GetTm must not be called on an invalid date.
    if (!utcFields.IsValid())
        return utcFields;
    // The fields were stored as local ones; read them back as such and let
    // timegm, which knows no zone and no daylight saving, find the instant.
    const wxDateTime::Tm fields = utcFields.GetTm(wxDateTime::Local);
    std::tm tm{};
    // tm counts years from 1900, so 2024 becomes 124; months start at zero in both types and need
    // no shift. On a computer two hours ahead of UTC, the fields 10:00 end up as an instant
    // displayed as 12:00.
    tm.tm_year = fields.year - 1900;
    tm.tm_mon = fields.mon;
    tm.tm_mday = fields.mday;
    tm.tm_hour = fields.hour;
    tm.tm_min = fields.min;
    tm.tm_sec = fields.sec;
    wxDateTime instant(static_cast<time_t>(timegm(&tm)));
    // tm has no field for milliseconds, so they are put back after the conversion.
    instant.SetMillisecond(fields.msec);
    return instant;
}

ServerInfoMessage DescribeServer(const ServerData& server)
{
    switch (server.type) {
    case SERVER_DA:
        return {_("OPC-DA server properties"), wxString::Format(_("%s\n\nVersion: %i\nClassId: %s"),
                                                                server.GetQualifiedName(), server.version,
                                                                server.GetClassIdText())};
    case SERVER_UA:
        return DescribeUaServer(server);
    case SERVER_SIM:
        return {_("OPC server simulator properties"), wxString::Format(_("Simulator version %s"), "1.0")};
    default:
        return {_("Unspecified server properties"), _("The server has not been specified")};
    }
}
