/*
 * Converts server kinds to and from text, builds display names and moves records. Moving empties
 * the source's texts and capabilities but leaves its numbers and class id in place.
 */
#include "connectivity/ServerData.h"

#include <utility>

wxString ServerTypeText(ServerType type)
{
    switch (type) {
    case SERVER_DA:
        return "DA";
    case SERVER_UA:
        return "UA";
    case SERVER_SIM:
        return "SIM";
    default:
        return "UNKNOWN";
    }
}

// Compares against ServerTypeText, so both directions share one spelling. The match is
// case-sensitive: "ua" is refused, and so is "UNKNOWN".
bool ServerTypeFromText(const wxString& text, ServerType& type)
{
    for (ServerType known : {SERVER_DA, SERVER_UA, SERVER_SIM}) {
        if (text == ServerTypeText(known)) {
            type = known;
            return true;
        }
    }
    return false;
}

ServerData::ServerData(ServerType type, const wxString& name, const wxString& url)
    : type(type), name(name), url(url)
{
}

// The toolkit's strings copy on move, so the texts are swapped out explicitly:
// a moved-from record must not keep the credentials it handed on.
ServerData::ServerData(ServerData&& other) noexcept
    : type(other.type), classid(other.classid), version(other.version), authentication(other.authentication),
      securitymode(other.securitymode), recordid(other.recordid), capabilities(std::move(other.capabilities))
{
    // The new record's texts are still empty here, so each swap leaves the source empty. A text
    // member added to the record must be listed here, or it is lost in a move.
    for (auto field : {&ServerData::name, &ServerData::networkname, &ServerData::url, &ServerData::securitypolicy,
                       &ServerData::user, &ServerData::password, &ServerData::servercertificate,
                       &ServerData::authcertificate, &ServerData::authkey, &ServerData::authtoken})
        (this->*field).swap(other.*field);
    other.capabilities.clear();
}

ServerData& ServerData::operator=(ServerData&& other) noexcept
{
    if (this != &other) {
        // Emptying the source is left to the move constructor. The next line copies from a named
        // object and so picks the copy assignment; moving there would call this operator again
        // without end.
        ServerData taken(std::move(other));
        *this = taken;
    }
    return *this;
}

wxString ServerData::GetClassIdText() const
{
    return wxString::FromAscii(GuidToString(classid).c_str());
}

wxString ServerData::GetQualifiedName() const
{
    if (networkname.empty())
        return name;
    return "\\\\" + networkname + "\\" + name;
}
