/*
 * Turns the signal tree into the project's "Opc" element and back: one "Server" with its "Group"
 * elements, each holding its "Tag" elements. Saving walks the tree's group list and hangs every
 * new node on its parent at once; loading sets the server in the tree first, because the tags'
 * data types are decoded by that server's kind. The Save and Load helpers come in pairs that must
 * agree on attribute names and on the stored words for types and access. Passwords and keys pass
 * through an optional cipher.
 */
#include "connectivity/OpcElement.h"

#include "connectivity/DataTypeNames.h"
#include "connectivity/GroupName.h"
#include "connectivity/SignalTree.h"
#include "core/AppContext.h"
#include "core/CipherKey.h"
#include "core/GroupData.h"
#include "core/Logger.h"
#include "core/MessageList.h"
#include "core/StringList.h"
#include "core/TagData.h"
#include "core/XmlValues.h"

#include <wx/intl.h>
#include <wx/xml/xml.h>

namespace
{

// The stored forms of type prefixes and access names are the untranslated
// words, so that a project reads the same in every language; names written
// by a translated program are still recognised.
constexpr const char* kVectorPrefix = "Vector of ";
// The trailing blank is part of the prefix: cut from "Array of Boolean" it leaves "Boolean", the
// bare name the type lookup is given.
constexpr const char* kArrayPrefix = "Array of ";
// Indexed by the access code, 0 to 3. The words stand in saved projects, so changing their order
// or spelling changes how those are read.
const char* const kAccessNames[] = {"None", "RO", "WO", "R/W"};

// Gives the word stored for a data type code; StoredTypeCode is its inverse. UA codes and codes
// below 0x1000, which includes the -1 of an unknown type, are looked up whole. A higher code is
// split into its low twelve bits and its flags: 0x2005 is looked up as 5, then gets a prefix.
wxString StoredTypeName(ServerType kind, int code)
{
    if (kind == SERVER_UA || code < 0x1000)
        return VarTypeName(kind, code);
    const wxString base = VarTypeName(kind, code & 0xFFF);
    // Without a base name no prefix is written, so a lone "Array of " never reaches the file.
    if (base.empty())
        return base;
    return ((code & VarTypeVector) ? kVectorPrefix : kArrayPrefix) + base;
}

// Cuts a vector or array prefix from the name, looks up the rest and puts the flag back into the
// code. UA names are looked up as they stand. The name is taken by value because the loop shortens
// it.
int StoredTypeCode(ServerType kind, wxString name)
{
    int flags = 0;
    if (kind != SERVER_UA)
    {
        const struct
        {
            wxString prefix;
            int flag;
        } prefixes[] = {{kVectorPrefix, VarTypeVector},
                        {_("Vector of "), VarTypeVector},
                        {kArrayPrefix, VarTypeArray},
                        {_("Array of "), VarTypeArray}};
        for (const auto& [prefix, flag] : prefixes)
        {
            // On a match the rest of the name replaces the name itself; without one it stays whole
            // for the next prefix.
            if (name.StartsWith(prefix, &name))
            {
                flags = flag;
                // One prefix at most is cut. Going on would test the shortened name against the
                // remaining prefixes.
                break;
            }
        }
    }
    const int base = DataTypeFromName(kind, name);
    // An unknown base name gives -1 whatever the prefix said, so flags never make it look like a
    // valid code.
    return base < 0 ? -1 : (base | flags);
}

int StoredAccessCode(const wxString& name)
{
    for (int access = 0; access < 3; ++access)
    {
        if (name == kAccessNames[access])
            return access;
    }
    return AccessRightsFromName(name);
}

// Without a cipher the secret is left out of the file rather than written in the clear. An empty
// secret leaves no attribute either, and GetSecret reads that back as empty.
void SetSecret(wxXmlNode* element, const wxString& name, const wxString& secret,
               const std::optional<TeaCipher>& cipher)
{
    if (!secret.empty() && cipher)
        XmlAttr::Set(element, name, cipher->EncryptString(secret));
}

// An empty result can mean that nothing is stored or that there is no cipher; a caller that must
// tell these apart has to test the cipher itself, as LoadServer does for the authkey.
wxString GetSecret(const wxXmlNode* element, const wxString& name, const std::optional<TeaCipher>& cipher)
{
    const wxString stored = XmlAttr::GetText(element, name);
    if (stored.empty() || !cipher)
        return wxString();
    return cipher->DecryptString(stored);
}

// Type, name and network name are written for every kind of server, the rest only for DA or UA.
// Fields that do not belong to the current kind are therefore not kept in the project.
void SaveServer(wxXmlNode* element, const ServerData& server, const std::optional<TeaCipher>& cipher)
{
    XmlAttr::Set(element, "type", ServerTypeText(server.type));
    XmlAttr::Set(element, "name", server.name);
    XmlAttr::Set(element, "networkname", server.networkname);
    if (server.type == SERVER_DA)
    {
        XmlAttr::Set(element, "classid", server.GetClassIdText());
        XmlAttr::Set(element, "version", int(server.version));
    }
    else if (server.type == SERVER_UA)
    {
        XmlAttr::Set(element, "url", server.url);
        XmlAttr::Set(element, "recordid", unsigned(server.recordid));
        wxArrayString capabilities;
        for (const wxString& capability : server.capabilities)
            capabilities.Add(capability);
        // The whole list goes into one attribute; LoadServer takes it apart again with
        // SplitStringList, the counterpart of this join.
        XmlAttr::Set(element, "capabilities", JoinStringList(capabilities));
        XmlAttr::Set(element, "authentication", int(server.authentication));
        XmlAttr::Set(element, "securitymode", int(server.securitymode));
        XmlAttr::Set(element, "securitypolicy", server.securitypolicy);
        if (!server.user.empty())
            XmlAttr::Set(element, "user", server.user);
        SetSecret(element, "password", server.password, cipher);
        if (!server.servercertificate.empty())
            XmlAttr::Set(element, "servercertificate", server.servercertificate);
        if (!server.authcertificate.empty())
            XmlAttr::Set(element, "authcertificate", server.authcertificate);
        SetSecret(element, "authkey", server.authkey, cipher);
    }
}

// Fills a record the caller has already set up, so what is not read here keeps its earlier value.
// The type decides which further attributes are looked at, as in SaveServer.
void LoadServer(const wxXmlNode* element, ServerData& server, const std::optional<TeaCipher>& cipher)
{
    XmlAttr::Get(element, "name", server.name, wxString());
    XmlAttr::Get(element, "networkname", server.networkname, wxString());
    ServerType type = server.type;
    // With a type text that is not recognised the load ends here: name and network name are
    // already taken, while the type and all other fields stay as the caller passed them.
    if (!ServerTypeFromText(XmlAttr::GetText(element, "type"), type))
        return;
    server.type = type;
    if (type == SERVER_DA)
    {
        wxString classid;
        if (XmlAttr::Find(element, "classid", classid))
            GuidFromString(classid.utf8_string(), server.classid);
        int version = server.version;
        XmlAttr::Get(element, "version", version);
        server.version = version;
    }
    else if (type == SERVER_UA)
    {
        XmlAttr::Get(element, "url", server.url, wxString());
        unsigned recordid = 0;
        XmlAttr::Get(element, "recordid", recordid, 0u);
        server.recordid = recordid;
        const wxArrayString capabilities = SplitStringList(XmlAttr::GetText(element, "capabilities"));
        server.capabilities.assign(capabilities.begin(), capabilities.end());
        // The variable serves two attributes, so each read names its default of 0; otherwise a
        // missing securitymode could take over the authentication number.
        int number = 0;
        XmlAttr::Get(element, "authentication", number, 0);
        server.authentication = number;
        XmlAttr::Get(element, "securitymode", number, 0);
        server.securitymode = number;
        XmlAttr::Get(element, "securitypolicy", server.securitypolicy, wxString());
        XmlAttr::Get(element, "user", server.user, wxString());
        server.password = GetSecret(element, "password", cipher);
        XmlAttr::Get(element, "servercertificate", server.servercertificate, wxString());
        XmlAttr::Get(element, "authcertificate", server.authcertificate, wxString());
        server.authkey = GetSecret(element, "authkey", cipher);
        // A key stored in the clear by an older save is taken as it is; the
        // next save stores it enciphered.
        if (server.authkey.empty() && cipher)
            XmlAttr::Get(element, "authkey", server.authkey);
    }
}

// Writes the settings only. The link state, connection count and worker belong to the running
// program and are not saved.
void SaveGroup(wxXmlNode* element, const GroupData& group)
{
    XmlAttr::Set(element, "name", group.GetName());
    XmlAttr::Set(element, "description", group.description);
    XmlAttr::Set(element, "input", group.input);
    XmlAttr::Set(element, "scanrate", group.scanrate);
    XmlAttr::Set(element, "notification", group.notification);
    XmlAttr::Set(element, "active", group.active);
    XmlAttr::Set(element, "asyncrw", group.asyncrw);
}

// The value, quality and timestamp are not saved. The kind must be that of the server saved with
// the tag, since LoadTag looks the type name up under that kind.
void SaveTag(wxXmlNode* element, const TagData& tag, ServerType kind)
{
    XmlAttr::Set(element, "configuration", tag.GetConfiguration());
    XmlAttr::Set(element, "address", tag.address);
    XmlAttr::Set(element, "datatype", StoredTypeName(kind, tag.datatype));
    // The mask keeps the index inside the four names: 2 gives "WO", and 6 gives "WO" too.
    XmlAttr::Set(element, "access", kAccessNames[tag.access & 3]);
    XmlAttr::Set(element, "minimum", tag.minimum);
    XmlAttr::Set(element, "maximum", tag.maximum);
    XmlAttr::Set(element, "idminimum", tag.idminimum);
    XmlAttr::Set(element, "idmaximum", tag.idmaximum);
    XmlAttr::Set(element, "filteractive", tag.filteractive);
    XmlAttr::Set(element, "filter", tag.filter);
    XmlAttr::Set(element, "sampleinterval", tag.sampleinterval);
    XmlAttr::Set(element, "window", tag.window);
    XmlAttr::Set(element, "tau", tag.tau);
    XmlAttr::Set(element, "units", tag.units);
    XmlAttr::Set(element, "description", tag.description);
}

// An attribute missing from the element takes the default given here, so a group with only a name
// becomes an active input group with scan rate 1000.
std::unique_ptr<GroupData> LoadGroup(const wxXmlNode* element)
{
    auto group = std::make_unique<GroupData>(XmlAttr::GetText(element, "name"),
                                             XmlAttr::GetText(element, "description"));
    XmlAttr::Get(element, "input", group->input, true);
    XmlAttr::Get(element, "scanrate", group->scanrate, 1000);
    XmlAttr::Get(element, "notification", group->notification, 2);
    XmlAttr::Get(element, "active", group->active, true);
    XmlAttr::Get(element, "asyncrw", group->asyncrw, false);
    return group;
}

// Missing attributes take defaults: both ranges become 0 to 100 and the filter is off. A type name
// that is not known does not reject the tag; it is kept with data type -1.
std::unique_ptr<TagData> LoadTag(const wxXmlNode* element, ServerType kind)
{
    // Kept as text because it also picks the start value below: only the exact word "Boolean"
    // gives false, while "Array of Boolean" starts as 0.
    const wxString typeName = XmlAttr::GetText(element, "datatype");
    auto tag = std::make_unique<TagData>(XmlAttr::GetText(element, "configuration"),
                                         XmlAttr::GetText(element, "address"), wxString(),
                                         StoredTypeCode(kind, typeName),
                                         StoredAccessCode(XmlAttr::GetText(element, "access")));
    XmlAttr::Get(element, "minimum", tag->minimum, 0.0);
    XmlAttr::Get(element, "maximum", tag->maximum, 100.0);
    XmlAttr::Get(element, "idminimum", tag->idminimum, 0.0);
    XmlAttr::Get(element, "idmaximum", tag->idmaximum, 100.0);
    XmlAttr::Get(element, "filteractive", tag->filteractive, false);
    XmlAttr::Get(element, "filter", tag->filter, 0);
    XmlAttr::Get(element, "sampleinterval", tag->sampleinterval, 0.25);
    XmlAttr::Get(element, "window", tag->window, 4);
    XmlAttr::Get(element, "tau", tag->tau, 0.25);
    XmlAttr::Get(element, "units", tag->units, wxString());
    XmlAttr::Get(element, "description", tag->description, wxString());
    // Typed until the first read brings the server's value.
    if (typeName == "Boolean")
        tag->value = false;
    else
        tag->value = 0;
    return tag;
}

// A group of a loop the installation does not run stays in the project, so
// that saving does not lose it, but it is nobody's loop group.
void WarnBeyondMaxLoops(const wxString& name, int loop, unsigned maxLoops)
{
    // The log line stays untranslated; the message for the user below is translated.
    Logger::Instance().Log(
        wxString::Format("Group \"%s\" belongs to loop %d, beyond the %u loops of this installation", name, loop,
                         maxLoops),
        1);
    // There may be no message list, and then the log line is the only notice.
    if (MessageList* messages = AppContext::Get()->GetMessageList())
        messages->Post("Warning", wxString::Format(_("Group \"%s\" belongs to loop %d, beyond the %u loops of this "
                                                     "installation; it is kept but not used."),
                                                   name, loop, maxLoops));
}

void WarnFurtherServers(const wxString& first, std::size_t ignored)
{
    Logger::Instance().Log(wxString::Format("The \"Opc\" element holds %zu further \"Server\" elements after \"%s\"; "
                                            "only the first server and its groups are read",
                                            ignored, first),
                           1);
    // The arguments follow the order of the placeholders: the count, then the first server's name
    // twice. A translation has to keep that order.
    if (MessageList* messages = AppContext::Get()->GetMessageList())
        messages->Post("Warning",
                       wxString::Format(_("An application has one server, but the project holds %zu more after "
                                          "\"%s\". Only \"%s\" and its groups were read; the others are left out "
                                          "and will not be saved again."),
                                        ignored, first, first));
}

// Call it only after the tree has its server: the kind that decodes the tags' types is taken from
// there. Groups are added under the root in file order, and a group beyond the maximum still gets
// all its tags.
void LoadGroups(const wxXmlNode* serverElement, SignalTree& tree, unsigned maxLoops)
{
    const ServerType kind = tree.GetServer().type;
    for (const wxXmlNode* child = serverElement->GetChildren(); child; child = child->GetNext())
    {
        // Text and comment nodes between the elements are passed over, as are elements of another
        // name.
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != "Group")
            continue;
        // The group goes into the tree before its tags are read, because they need its node as
        // parent and the loop number below comes from that node.
        TreeNode* groupNode = tree.AddContainer(tree.GetRoot(), LoadGroup(child));
        // The number the tree parsed for the node, the one every loop lookup uses.
        if (IsBeyondMaxLoops(groupNode->GetLoop(), maxLoops))
            WarnBeyondMaxLoops(groupNode->GetLabel(), groupNode->GetLoop(), maxLoops);
        for (const wxXmlNode* tag = child->GetChildren(); tag; tag = tag->GetNext())
        {
            if (tag->GetType() == wxXML_ELEMENT_NODE && tag->GetName() == "Tag")
                tree.AddLeaf(groupNode, LoadTag(tag, kind));
        }
    }
}

} // namespace

// Adds a new "Opc" element to the parent, which owns it and everything below it once AddChild has
// been called. A "Server" element is written even when the tree has no groups.
void SaveOpcElement(wxXmlNode* parent, const SignalTree& tree, const std::optional<TeaCipher>& cipher)
{
    auto* opc = new wxXmlNode(wxXML_ELEMENT_NODE, "Opc");
    parent->AddChild(opc);
    auto* serverElement = new wxXmlNode(wxXML_ELEMENT_NODE, "Server");
    opc->AddChild(serverElement);
    const ServerData& server = tree.GetServer();
    SaveServer(serverElement, server, cipher);
    for (const SignalGroupRef& group : tree.ListGroups())
    {
        auto* groupElement = new wxXmlNode(wxXML_ELEMENT_NODE, "Group");
        serverElement->AddChild(groupElement);
        SaveGroup(groupElement, *group.group);
        for (const SignalTagRef& tag : group.tags)
        {
            auto* tagElement = new wxXmlNode(wxXML_ELEMENT_NODE, "Tag");
            groupElement->AddChild(tagElement);
            // Every tag is written under the one server's kind, the same kind LoadGroups later
            // decodes it by.
            SaveTag(tagElement, *tag.tag, server.type);
        }
    }
}

void SaveOpcElement(wxXmlNode* parent, const SignalTree& tree)
{
    // If the installation yields no cipher, the project is saved without password and authkey.
    SaveOpcElement(parent, tree, InstallationCipher());
}

// A null element leaves the tree as it is. Otherwise the first "Server" child is loaded whole, and
// later ones are counted but not parsed.
void LoadOpcElement(const wxXmlNode* opc, SignalTree& tree, unsigned maxLoops, const std::optional<TeaCipher>& cipher)
{
    if (!opc)
        return;
    // An application has one server. The tags' data types are read by the
    // kind of their own server, and the whole tree is saved under the one
    // server's kind: groups of a second server would lose their types, so
    // only the first server is read.
    const wxXmlNode* first = nullptr;
    std::size_t ignored = 0;
    for (const wxXmlNode* child = opc->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != "Server")
            continue;
        if (first)
        {
            ++ignored;
            continue;
        }
        first = child;
        // Starts from the tree's present record, because LoadServer may leave fields untouched.
        ServerData server = tree.GetServer();
        LoadServer(child, server, cipher);
        // Must come before LoadGroups, which asks the tree for the server's kind; in the other
        // order the types would be decoded by the previous kind.
        tree.SetServer(server);
        LoadGroups(child, tree, maxLoops);
    }
    // Tested after the loop, so that three servers give one warning with a count of 2.
    if (ignored > 0)
        WarnFurtherServers(tree.GetServer().name, ignored);
}

void LoadOpcElement(const wxXmlNode* opc, SignalTree& tree, unsigned maxLoops)
{
    LoadOpcElement(opc, tree, maxLoops, InstallationCipher());
}
