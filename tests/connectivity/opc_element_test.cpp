/*
 * A signal tree and its server are turned into the "Opc" part of a project document and back, and
 * both the text and the reloaded tree are checked. ProjectText holds the XML: it is made from a
 * tree through SaveOpcElement or given by hand, and its LoadInto passes it to LoadOpcElement to
 * fill a fresh tree. The cipher and the largest loop number are arguments, so a test can save
 * under one key and load under another. Warnings are read from a log created before the load.
 */
#include "CommaLocale.h"
#include "RecordedMessages.h"
#include "SignalTreeFixture.h"

#include "connectivity/DataTypeNames.h"
#include "connectivity/OpcElement.h"
#include "connectivity/SignalTree.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>

namespace
{

const TeaCipher kCipher(0x01234567u, 0x89abcdefu, 0xfedcba98u, 0x76543210u);
const TeaCipher kOtherCipher(1u, 2u, 3u, 4u);

// Writes the tree's element into a document, through its text and back, as
// a project save and load would.
class ProjectText
{
public:
    // Going through text, rather than handing over the node tree, makes escaping and character
    // encoding part of what is tested. std::nullopt saves without a key.
    explicit ProjectText(const SignalTree& tree, const std::optional<TeaCipher>& cipher = kCipher)
    {
        wxXmlDocument document;
        auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Application");
        document.SetRoot(root);
        SaveOpcElement(root, tree, cipher);
        wxStringOutputStream out;
        document.Save(out);
        text = out.GetString();
    }
    explicit ProjectText(const wxString& xml) : text(xml) {}

    // A fresh document each time, so the same text can be read into several trees.
    std::unique_ptr<wxXmlDocument> Parse() const
    {
        auto document = std::make_unique<wxXmlDocument>();
        // The buffer must outlive the stream, which reads this memory without copying it.
        const wxScopedCharBuffer utf8 = text.utf8_str();
        wxMemoryInputStream in(utf8.data(), utf8.length());
        EXPECT_TRUE(document->Load(in));
        return document;
    }
    // The node belongs to the document passed in, which must stay alive while the node is used.
    // When the text has "Opc" as its root, the loop finds no such child and the root is returned.
    const wxXmlNode* Opc(const wxXmlDocument& document) const
    {
        for (const wxXmlNode* child = document.GetRoot()->GetChildren(); child; child = child->GetNext())
            if (child->GetName() == "Opc")
                return child;
        return document.GetRoot(); // an "Opc" element given directly
    }
    // The "Server" element's attribute, or "(none)".
    wxString ServerAttribute(const wxString& name) const
    {
        const auto document = Parse();
        // Relies on the server being the first child of "Opc"; text that puts another element
        // before it cannot be queried this way.
        const wxXmlNode* server = Opc(*document)->GetChildren();
        return server->GetAttribute(name, "(none)");
    }
    void LoadInto(SignalTree& tree, unsigned maxLoops = 64,
                  const std::optional<TeaCipher>& cipher = kCipher) const
    {
        const auto document = Parse();
        LoadOpcElement(Opc(*document), tree, maxLoops, cipher);
    }

    wxString text;
};

ServerData FullUaServer()
{
    ServerData server(SERVER_UA, "Plant UA", "opc.tcp://127.0.0.1:4840/plant");
    server.networkname = "plant-host";
    server.authentication = 1;
    server.securitymode = 3;
    server.securitypolicy = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";
    server.user = "operator";
    // Holds a two-byte UTF-8 letter, the separator used for capabilities and characters that XML
    // must escape, so a mistake in encoding, enciphering or escaping changes it.
    server.password = wxString::FromUTF8("s3cret \xC3\xA4|<&>\"");
    server.servercertificate = "TUlJQ2VydA==";
    server.authcertificate = "QXV0aENlcnQ=";
    server.authkey = "UHDcslF6HPtyaT==";
    server.authtoken = "VG9rZW4=";
    // Above 2147483647, the largest signed 32-bit number, but within the unsigned range, so
    // reading it as a signed int would not give it back.
    server.recordid = 4000000000u;
    // The first entry contains the separator itself. The list is saved as a\|b|c: the inner bar
    // gets a backslash and the bar between the entries does not, so loading gives two entries and
    // not three.
    server.capabilities = {"a|b", "c"};
    return server;
}

} // namespace

TEST(OpcElement, UaServerRoundTripsWithSecretsEnciphered)
{
    SignalTree source;
    const ServerData server = FullUaServer();
    source.SetServer(server);
    const ProjectText project(source);

    EXPECT_EQ(project.ServerAttribute("type"), "UA");
    EXPECT_EQ(project.ServerAttribute("capabilities"), "a\\|b|c");
    EXPECT_EQ(project.ServerAttribute("recordid"), "4000000000");
    // classid is not written for this kind of server. authtoken is left out although the source
    // has one, which is why it is cleared in the expected data below.
    EXPECT_EQ(project.ServerAttribute("classid"), "(none)");
    EXPECT_EQ(project.ServerAttribute("authtoken"), "(none)");
    // Neither secret is in the file in the clear.
    EXPECT_EQ(project.text.find("s3cret"), wxString::npos);
    EXPECT_EQ(project.text.find(server.authkey), wxString::npos);
    EXPECT_EQ(kCipher.DecryptString(project.ServerAttribute("authkey")), server.authkey);

    SignalTree target;
    project.LoadInto(target);
    ServerData expected = server;
    expected.authtoken.clear();
    EXPECT_EQ(target.GetServer(), expected);
    EXPECT_EQ(target.GetServerLabel(), "Plant UA");
}

// Each case names attributes that must be written and attributes that must not. The reloaded data
// must still be equal, so a field that is left out has to come back with the value it had in the
// source.
TEST(OpcElement, ServerAttributesByKind)
{
    // With no user, password, certificates or key, those attributes are left out, while
    // capabilities is written even for an empty list.
    ServerData empty(SERVER_UA, "Bare", "opc.tcp://127.0.0.1:4840");
    ServerData da(SERVER_DA, "Vendor.Server.1", "");
    ASSERT_TRUE(GuidFromString("{63D5F432-CFE4-11D1-B2C8-0060083BA1FB}", da.classid));
    da.version = 3;
    ServerData sim(SERVER_SIM, "Simulator", "");
    ServerData unconfigured(SERVER_UNCONFIGURED, "New server", "");

    const struct
    {
        const ServerData& server;
        const char* type;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    } cases[] = {
        {empty, "UA", {"url", "recordid", "capabilities", "authentication", "securitymode", "securitypolicy"},
         {"user", "password", "servercertificate", "authcertificate", "authkey", "classid", "version"}},
        {da, "DA", {"classid", "version"}, {"url", "securitypolicy", "capabilities"}},
        {sim, "SIM", {}, {"classid", "version", "url", "securitypolicy", "capabilities"}},
        {unconfigured, "UNKNOWN", {}, {"classid", "url", "securitypolicy"}},
    };
    for (const auto& c : cases)
    {
        SignalTree source;
        source.SetServer(c.server);
        const ProjectText project(source);
        EXPECT_EQ(project.ServerAttribute("type"), c.type);
        EXPECT_EQ(project.ServerAttribute("name"), c.server.name);
        EXPECT_EQ(project.ServerAttribute("networkname"), "");
        for (const char* name : c.present)
            EXPECT_NE(project.ServerAttribute(name), "(none)") << c.type << " " << name;
        for (const char* name : c.absent)
            EXPECT_EQ(project.ServerAttribute(name), "(none)") << c.type << " " << name;

        SignalTree target;
        project.LoadInto(target);
        EXPECT_EQ(target.GetServer(), c.server) << c.type;
        EXPECT_EQ(target.GetServerLabel(), c.server.name) << c.type;
    }
    EXPECT_EQ(ProjectText(SignalTree()).ServerAttribute("type"), "UNKNOWN");
}

// A password that cannot be deciphered has to come back empty and not as garbled text, which could
// pass for a real one.
TEST(OpcElement, PasswordUnderAnotherKeyOrWithoutKeyReadsEmpty)
{
    SignalTree source;
    source.SetServer(FullUaServer());
    const ProjectText project(source);

    SignalTree otherInstallation;
    project.LoadInto(otherInstallation, 64, kOtherCipher);
    EXPECT_TRUE(otherInstallation.GetServer().password.empty());

    SignalTree noKey;
    project.LoadInto(noKey, 64, std::nullopt);
    EXPECT_TRUE(noKey.GetServer().password.empty());
    EXPECT_TRUE(noKey.GetServer().authkey.empty());

    // Without a key no secret is written at all.
    const ProjectText keyless(source, std::nullopt);
    EXPECT_EQ(keyless.ServerAttribute("password"), "(none)");
    EXPECT_EQ(keyless.ServerAttribute("authkey"), "(none)");
}

// The attribute is not ciphertext although the load has a cipher. It must be kept unchanged;
// treating it like a password under another key would empty it.
TEST(OpcElement, ClearAuthenticationKeyOfAnOlderFileIsKept)
{
    const ProjectText older(
        "<Opc><Server type=\"UA\" name=\"S\" networkname=\"\" url=\"opc.tcp://h:4840\" authkey=\"UHDcslF6HPtyaT==\"/></Opc>");
    SignalTree tree;
    older.LoadInto(tree);
    EXPECT_EQ(tree.GetServer().authkey, "UHDcslF6HPtyaT==");
}

// With a comma as decimal separator, formatting by the locale would write 0,1 and parsing by it
// would stop at the point in 0.1. Saving and loading both run under that locale.
TEST(OpcElement, TagsRoundTripWithRealsFreeOfTheLocale)
{
    CommaLocale comma;
    ASSERT_TRUE(comma.Active());

    SignalTree source;
    ServerData da(SERVER_DA, "Vendor.Server.1", "");
    source.SetServer(da);
    TreeNode* out = AddGroup(source, "LP2_Out", false);
    out->AsGroup()->scanrate = 250;
    out->AsGroup()->asyncrw = true;
    out->AsGroup()->description = "outputs";
    TagData* cv = AddTag(source, out, "CV_Out");
    // Reals are written with six significant digits: 1234567.891 becomes 1.23457e+06 and is read
    // back as 1234570. The other reals here need at most four digits and return exactly.
    cv->maximum = 1234567.891;
    cv->minimum = 0.1;
    cv->idminimum = -2.5e-7;
    cv->sampleinterval = 0.5;
    cv->tau = 12.75;
    cv->filteractive = true;
    cv->filter = 1;
    cv->window = 9;
    cv->access = 2;
    cv->units = "%";
    cv->description = "valve";
    cv->datatype = 5 | VarTypeVector;
    AddTag(source, out, "WD_Out")->datatype = 11 | VarTypeArray;
    {
        std::lock_guard lock(cv->mutex);
        cv->value = 42.0;
        cv->quality = 100;
        cv->count = 7;
    }
    const ProjectText project(source);
    EXPECT_NE(project.text.find("maximum=\"1.23457e+06\""), wxString::npos);
    EXPECT_NE(project.text.find("minimum=\"0.1\""), wxString::npos);
    // The data type is saved by name: for a DA server 5 is Double, and the vector flag adds
    // "Vector of " in front.
    EXPECT_NE(project.text.find("datatype=\"Vector of Double\""), wxString::npos);
    EXPECT_NE(project.text.find("access=\"WO\""), wxString::npos);
    // The search covers the whole text, so a setting added to this test must not contain the
    // digits 42, or the check fails without a live value being saved.
    EXPECT_EQ(project.text.find("42"), wxString::npos); // no live value

    SignalTree target;
    project.LoadInto(target);
    const auto groups = target.ListGroups();
    ASSERT_EQ(groups.size(), 1u);
    const GroupData& group = *groups[0].group;
    EXPECT_EQ(group.GetName(), "LP2_Out");
    EXPECT_EQ(group.description, "outputs");
    EXPECT_FALSE(group.input);
    EXPECT_EQ(group.scanrate, 250);
    EXPECT_TRUE(group.asyncrw);
    ASSERT_EQ(groups[0].tags.size(), 2u);
    const TagData& tag = *groups[0].tags[0].tag;
    EXPECT_EQ(tag.maximum, 1234570.0);
    EXPECT_EQ(tag.minimum, 0.1);
    EXPECT_EQ(tag.idminimum, -2.5e-7);
    EXPECT_EQ(tag.sampleinterval, 0.5);
    EXPECT_EQ(tag.tau, 12.75);
    EXPECT_TRUE(tag.filteractive);
    EXPECT_EQ(tag.filter, 1);
    EXPECT_EQ(tag.window, 9);
    EXPECT_EQ(tag.access, 2);
    EXPECT_EQ(tag.units, "%");
    EXPECT_EQ(tag.description, "valve");
    EXPECT_EQ(tag.datatype, 5 | VarTypeVector);
    EXPECT_EQ(groups[0].tags[1].tag->datatype, 11 | VarTypeArray);
    // The live fields start afresh after a load, whatever the source tag held.
    EXPECT_EQ(tag.quality, 0);
    EXPECT_EQ(tag.count, 0);
    EXPECT_FALSE(tag.changed);
    EXPECT_FALSE(tag.timestamp.IsValid());
}

TEST(OpcElement, ReadingFillsDefaultsAndTypedEmptyValues)
{
    // A group counts inside the server and a tag inside a group. The group and the two tags placed
    // elsewhere are skipped, so one group with three tags remains.
    const ProjectText project(
        "<Opc>"
        "<Tag configuration=\"Stray\"/>"
        "<Group name=\"LP9_Stray\"/>"
        "<Server type=\"UA\" name=\"S\">"
        "<Tag configuration=\"Stray\"/>"
        "<Group name=\"LP1_In\" scanrate=\"abc\" input=\"true\" notification=\"12abc\">"
        "<Tag configuration=\"Flag\" datatype=\"Boolean\"/>"
        "<Tag configuration=\"PV_In\" datatype=\"Double\" access=\"RO\" maximum=\"x\" window=\"99999999999\"/>"
        "<Tag configuration=\"Odd\" datatype=\"NoSuchType\" access=\"rw\"/>"
        "<Note/>"
        "</Group>"
        "</Server>"
        "</Opc>");
    SignalTree tree;
    project.LoadInto(tree);
    const auto groups = tree.ListGroups();
    ASSERT_EQ(groups.size(), 1u);
    const GroupData& group = *groups[0].group;
    // "abc" has no leading digits, so the default of 1000 applies, while "12abc" is read as 12,
    // the number it starts with.
    EXPECT_EQ(group.scanrate, 1000);
    EXPECT_FALSE(group.input); // only "1" is true
    EXPECT_EQ(group.notification, 12);
    EXPECT_TRUE(group.active);
    ASSERT_EQ(groups[0].tags.size(), 3u);

    const TagData& flag = *groups[0].tags[0].tag;
    EXPECT_EQ(flag.datatype, 0); // the OPC UA index of Boolean
    EXPECT_EQ(flag.access, 3);   // no attribute: read and write
    ASSERT_TRUE(flag.value.CheckType<bool>());
    EXPECT_FALSE(flag.value.As<bool>());

    const TagData& pv = *groups[0].tags[1].tag;
    EXPECT_EQ(pv.datatype, 10);
    EXPECT_EQ(pv.access, 1);
    EXPECT_EQ(pv.maximum, 100.0);
    // 99999999999 does not fit into a 32-bit int and gives the default 4, not a truncated number.
    EXPECT_EQ(pv.window, 4);
    EXPECT_EQ(pv.sampleinterval, 0.25);
    // A Double tag starts with the int 0, not with a double.
    ASSERT_TRUE(pv.value.CheckType<int>());
    EXPECT_EQ(pv.value.As<int>(), 0);

    const TagData& odd = *groups[0].tags[2].tag;
    // -1 marks a type name that is not known; 0 could not serve, being Boolean for a UA server.
    // The access "rw" gives 3, the same as a missing attribute.
    EXPECT_EQ(odd.datatype, -1);
    EXPECT_EQ(odd.access, 3);
}

// With a largest loop of 5, LP5 is within the limit and LP6 beyond it, and a group without a loop
// number in its name raises no warning. Hence three groups and one warning.
TEST(OpcElement, GroupsBeyondTheMaximumLoopAreKeptWithAWarning)
{
    RecordedActionLog log;
    const ProjectText project("<Opc><Server type=\"SIM\" name=\"Simulator\">"
                              "<Group name=\"LP5_Inputs\"><Tag configuration=\"PV_In\"/></Group>"
                              "<Group name=\"LP6_Outputs\"><Tag configuration=\"CV_Out\"/></Group>"
                              "<Group name=\"Inputs\"/>"
                              "</Server></Opc>");
    SignalTree tree;
    project.LoadInto(tree, 5);
    const auto groups = tree.ListGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[1].group->GetName(), "LP6_Outputs");
    ASSERT_EQ(groups[1].tags.size(), 1u);

    const auto rows = log.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].category, "Warning");
    EXPECT_NE(rows[0].text.find("LP6_Outputs"), wxString::npos);

    // Saved again, the group is still there.
    EXPECT_NE(ProjectText(tree).text.find("LP6_Outputs"), wxString::npos);
}

// An application has one server: with two "Server" elements the tags of the
// first were read by its kind and then saved under the second's, which lost
// their data types. Only the first is read now, with a warning.
TEST(OpcElement, OnlyTheFirstOfSeveralServersIsRead)
{
    RecordedActionLog log;
    // The servers differ in kind, group and data type, so anything taken from the second one would
    // show.
    const ProjectText project("<Opc>"
                              "<Server type=\"DA\" name=\"Plant.DA\">"
                              "<Group name=\"LP1_In\"><Tag configuration=\"PV_In\" datatype=\"Double\"/></Group>"
                              "</Server>"
                              "<Server type=\"UA\" name=\"Plant UA\" url=\"opc.tcp://127.0.0.1:4840\">"
                              "<Group name=\"LP2_In\"><Tag configuration=\"PV_In\" datatype=\"Float\"/></Group>"
                              "</Server></Opc>");
    SignalTree tree;
    project.LoadInto(tree);
    EXPECT_EQ(tree.GetServer().type, SERVER_DA);
    EXPECT_EQ(tree.GetServer().name, "Plant.DA");
    EXPECT_EQ(tree.GetServer().url, "");
    const auto groups = tree.ListGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].group->GetName(), "LP1_In");
    ASSERT_EQ(groups[0].tags.size(), 1u);
    // The number depends on the kind of server: Double is 5 for DA and 10 for UA.
    EXPECT_EQ(groups[0].tags[0].tag->datatype, DataTypeFromName(SERVER_DA, "Double"));

    const auto rows = log.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].category, "Warning");
    EXPECT_NE(rows[0].text.find("Plant.DA"), wxString::npos);

    // Saved again, the tag keeps its type.
    const wxString saved = ProjectText(tree).text;
    EXPECT_NE(saved.find("datatype=\"Double\""), wxString::npos) << saved;
    EXPECT_EQ(saved.find("Plant UA"), wxString::npos);
}

// An unknown type name leaves the tree's type as it was, here that of a fresh tree. The name is
// still read, but the class id stays at its default.
TEST(OpcElement, UnknownServerTypeKeepsTheTypeAndReadsTheName)
{
    SignalTree tree;
    ProjectText("<Opc><Server type=\"OPCXML\" name=\"Old\" classid=\"{63D5F432-CFE4-11D1-B2C8-0060083BA1FB}\"/></Opc>")
        .LoadInto(tree);
    EXPECT_EQ(tree.GetServer().type, SERVER_UNCONFIGURED);
    EXPECT_EQ(tree.GetServer().name, "Old");
    EXPECT_EQ(tree.GetServer().classid, CLSID());
    EXPECT_EQ(tree.GetServerLabel(), "Old");
}
