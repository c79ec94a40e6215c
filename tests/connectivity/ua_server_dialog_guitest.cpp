// The OPC UA server dialog against a real server in this process: discovery
// and the certificate question, the logons it offers, connection tests, and
// the record it keeps read back from the project's "Opc" element.
#include "ClientHome.h"
#include "ServerChooserSupport.h"
#include "UaTestServer.h"

#include "connectivity/OpcElement.h"
#include "connectivity/SignalTree.h"
#include "connectivity/opcua/UaText.h"
#include "connectivity/ui/ServerCertificateDialog.h"
#include "connectivity/ui/UAServerProperties.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"
#include "core/TeaCipher.h"

#include <wx/ffile.h>
#include <wx/filepicker.h>
#include <wx/radiobox.h>
#include <wx/sstream.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

namespace {

// The fixture opens the dialog on a server it starts itself and drives it as a user would.
// Scripted answers have to be queued in dialogs before the click that needs them, because Click
// pumps events until all of them are used up.
class UaDialogTest : public testing::Test
{
protected:
    // Derived fixtures pass their own peer here; without an argument a UaTestServer is started.
    // The peer has to run before the dialog is built, since its URL goes into the record.
    explicit UaDialogTest(std::unique_ptr<TestPeer> started = std::make_unique<UaTestServer>())
        : peer(std::move(started)), server(*peer)
    {
        ServerData record(SERVER_UA, "User defined", server.Url());
        dialog = new UAServerProperties(nullptr, wxID_ANY, &record);
        dialog->Show();
        Settle();
    }
    ~UaDialogTest() override
    {
        // Destroy only schedules the deletion, so Settle runs the toolkit until the dialog is
        // really gone. The members are destroyed after this body, so the peer and the home outlive
        // the dialog.
        dialog->Destroy();
        Settle();
    }

    // "Discover..." answered by the certificate question with `answer`.
    void Discover(int answer)
    {
        // Queued before the click below: the question comes up while Click is pumping events.
        dialogs.ThenAnswer<ServerCertificateDialog>([this, answer](ServerCertificateDialog& question) {
            if (!questionShot) {
                question.Show();
                SaveShot(&question, "server_certificate.png");
                question.Hide();
                questionShot = true;
            }
            return answer;
        });
        Click("ID_BUTTON1");
    }
    // Sends the click straight to the handler, then waits until the dialog is idle and every
    // scripted answer was used. An answer that is never asked for therefore makes the wait fail.
    void Click(const char* name)
    {
        wxWindow* button = Named<wxWindow>(*dialog, name);
        // A hand-made event would reach the handler of a disabled button too, so the state is
        // checked first. The assertion leaves only this method; the calling test goes on.
        ASSERT_TRUE(button->IsEnabled()) << name;
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        EXPECT_TRUE(PumpUntil([this] { return !dialog->IsBusy() && dialogs.Done(); }));
    }
    void Choose(int logon)
    {
        // SetSelection changes the radio box without sending an event, so the event a user would
        // cause is built by hand below.
        auto* radio = Named<wxRadioBox>(*dialog, "ID_RADIOBOX1");
        radio->SetSelection(logon);
        wxCommandEvent changed(wxEVT_RADIOBOX, radio->GetId());
        changed.SetInt(logon);
        changed.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(changed);
    }
    // A connection test; the text of the box it ends with.
    wxString Test()
    {
        // The OK for the closing message box must be queued first, or Click would have nothing to
        // answer it with.
        dialogs.Press(wxID_OK);
        Click("ID_BUTTON2");
        // The list grows over the whole test, so the last entry belongs to the test just run.
        return dialogs.shown.empty() ? wxString() : dialogs.shown.back();
    }
    wxTextCtrl* Text(const char* name) const { return Named<wxTextCtrl>(*dialog, name); }
    bool OkEnabled() const { return dialog->FindWindow(wxID_OK)->IsEnabled(); }

    ClientHome home;
    // Must stay declared before server: members are initialized in this order, and the reference
    // is bound to *peer.
    std::unique_ptr<TestPeer> peer;
    TestPeer& server;
    ScriptedDialogs dialogs;
    // Owned by the toolkit and released through Destroy, not delete. It must point to a live
    // dialog when the fixture ends.
    UAServerProperties* dialog = nullptr;
    // Limits the screenshot to the first certificate question of a test.
    bool questionShot = false;
};

// Here the server offers nothing but the None mode, so discovery raises no certificate question.
class UnsecuredServerDialogTest : public UaDialogTest
{
protected:
    UnsecuredServerDialogTest() : UaDialogTest(std::make_unique<UaTestServer>(UaTestServer::Security::NoneOnly)) {}
};

// The node-opcua peer with its None endpoint off, as production servers run.
class SecureOnlyPeerDialogTest : public UaDialogTest
{
protected:
    SecureOnlyPeerDialogTest() : UaDialogTest(StartPeer(PeerKind::Node, PeerSecurity::SecureOnly)) {}
};

} // namespace

// Goes through three states: nothing discovered, a refused certificate and an accepted one. OK and
// the connection test must be locked until the last, and lock again when the URL changes.
TEST_F(UaDialogTest, TheMostSecureEndpointIsKeptOnlyOnceItsCertificateIsAccepted)
{
    EXPECT_FALSE(OkEnabled()) << "URL and name are filled, but nothing was discovered";
    EXPECT_FALSE(Named<wxWindow>(*dialog, "ID_BUTTON2")->IsEnabled());

    Discover(wxID_NO);
    EXPECT_FALSE(dialog->GetForm().discovered) << "a refused certificate keeps nothing";
    EXPECT_FALSE(OkEnabled());
    EXPECT_FALSE(Named<wxRadioBox>(*dialog, "ID_RADIOBOX1")->IsEnabled());

    Discover(wxID_YES);
    ASSERT_TRUE(dialog->GetForm().discovered);
    const EndpointInfo& kept = dialog->GetForm().endpoint;
    std::vector<EndpointInfo> endpoints;
    // The endpoints are fetched a second time, past the dialog, to have something independent to
    // compare with.
    ASSERT_EQ(OpcUaClient::GetEndpoints(server.Url(), endpoints), UA_STATUSCODE_GOOD);
    EXPECT_EQ(endpoints.front().securityMode, 1) << "sorted by level: None first";
    // The list rises by security level, so its last entry is the strongest. Comparing levels also
    // allows for another endpoint of the same level.
    EXPECT_EQ(kept.securityLevel, endpoints.back().securityLevel);
    EXPECT_EQ(Text("ID_TEXTCTRL3")->GetValue(), "Sign and encrypt");
    EXPECT_EQ(Text("ID_TEXTCTRL4")->GetValue(), SecurityPolicyName(kept.securityPolicyUri));
    // The dialog was opened with the name "User defined"; acceptance replaces it with the name the
    // server reports.
    EXPECT_EQ(Text("ID_TEXTCTRL2")->GetValue(), endpoints.front().serverName);
    EXPECT_EQ(Named<wxRadioBox>(*dialog, "ID_RADIOBOX1")->GetSelection(), 0);
    EXPECT_TRUE(OkEnabled()) << "anonymous needs nothing more";
    SaveShot(dialog, "ua_server_properties.png");

    // Another URL: what was found no longer counts.
    Text("ID_TEXTCTRL1")->SetValue(server.Url() + "/");
    // One added slash is enough to make it another URL. SetValue sends its text event at once, so
    // no pumping is needed before these checks.
    EXPECT_FALSE(dialog->GetForm().discovered);
    EXPECT_FALSE(OkEnabled());
    EXPECT_FALSE(Named<wxWindow>(*dialog, "ID_BUTTON2")->IsEnabled());
}

// Follows a logon from the dialog into a record, through the XML element and back, and finally
// connects with what was loaded.
TEST_F(UaDialogTest, ConnectionTestsAnonymousAndWithUserNameAndTheRecordReadBack)
{
    Discover(wxID_YES);
    EXPECT_EQ(Test(), "Connection succeeded");

    Choose(LOGON_USERNAME);
    EXPECT_FALSE(OkEnabled()) << "no user name or password yet";
    Text("ID_TEXTCTRL5")->SetValue(wxString::FromUTF8(server.User()));
    Text("ID_TEXTCTRL6")->SetValue("wrong");
    // A wrong password still completes the form; only the server can refuse it, which the next
    // test shows.
    EXPECT_TRUE(OkEnabled());
    // Only the beginning is compared, as the reason follows after the blank line.
    EXPECT_TRUE(Test().StartsWith("Connection failed\n\n"));
    Text("ID_TEXTCTRL6")->SetValue(wxString::FromUTF8(server.Password()));
    EXPECT_EQ(Test(), "Connection succeeded");

    // Starts with a different URL, so the checks below can pass only if GetData overwrites it.
    ServerData record(SERVER_UA, "User defined", "opc.tcp://127.0.0.1:49320");
    dialog->GetData(record);
    EXPECT_EQ(record.url, server.Url());
    EXPECT_EQ(record.authentication, 1);
    EXPECT_EQ(record.securitymode, 3);
    EXPECT_FALSE(record.securitypolicy.empty());
    EXPECT_FALSE(record.servercertificate.empty());

    // The stored record through the project's "Opc" element: everything comes
    // back, and the password is not in the file.
    SignalTree tree;
    tree.SetServer(record);
    // The same cipher must write and read the element, otherwise the password would not come back.
    const TeaCipher cipher(1, 2, 3, 4);
    wxXmlDocument document;
    document.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "Application"));
    SaveOpcElement(document.GetRoot(), tree, cipher);
    wxString text;
    wxStringOutputStream out(&text);
    document.Save(out);
    EXPECT_FALSE(text.Contains(wxString::FromUTF8(server.Password())));
    SignalTree loaded;
    // The element was added under an empty root, so the root's first child is the one to load.
    LoadOpcElement(document.GetRoot()->GetChildren(), loaded, 8, cipher);
    EXPECT_EQ(loaded.GetServer(), record);

    // The stored record connects as the test did.
    OpcUaClient client(loaded.GetServer());
    // The server refused a wrong password above, so a successful connection shows that the real
    // one survived the encryption.
    EXPECT_TRUE(client.Connect()) << UaStatusText(client.GetStatus());
}

TEST_F(UaDialogTest, AnAnswerForAUrlEditedMeanwhileIsDropped)
{
    // Click is no use here: it would wait for the answer before the URL could be edited.
    wxWindow* discover = Named<wxWindow>(*dialog, "ID_BUTTON1");
    wxCommandEvent click(wxEVT_BUTTON, discover->GetId());
    click.SetEventObject(discover);
    discover->GetEventHandler()->ProcessEvent(click);
    // No events are pumped between the click and this edit, so the field has already changed when
    // the answer is handled.
    Text("ID_TEXTCTRL1")->SetValue("opc.tcp://127.0.0.1:1");
    EXPECT_TRUE(PumpUntil([this] { return !dialog->IsBusy(); }));
    EXPECT_TRUE(dialogs.shown.empty()) << "no certificate question for a URL no longer shown";
    EXPECT_FALSE(dialog->GetForm().discovered);
    EXPECT_FALSE(OkEnabled());
    EXPECT_TRUE(discover->IsEnabled());
}

TEST_F(UaDialogTest, TheCertificatesFolderIsKeptAlsoAfterCancel)
{
    TempDir folder;
    const wxString path = (folder.Path() / "user.der").string();
    // The temporary file object closes at the end of the statement, so the content is on disk
    // before the path is picked.
    wxFFile(path, "wb").Write(wxString("certificate"));
    Named<wxFilePickerCtrl>(*dialog, "ID_FILEPICKERCTRL1")->SetPath(path);
    dialog->Destroy();
    Settle(); // a dialog is deleted when the toolkit is idle
    // Besides giving the setting a second dialog to survive, this leaves the fixture's destructor
    // a live dialog to destroy.
    dialog = new UAServerProperties(nullptr);
    // The setting holds the folder, not the path of the picked file.
    EXPECT_EQ(ReadSetting(*AppContext::Get()->GetConfig(), SettingsKey::AuthPath), folder.Path().string());
}

TEST_F(UnsecuredServerDialogTest, AUserNameIsNeverOfferedWhereItWouldTravelReadable)
{
    // Discover would queue an answer that nobody asks for, and the wait in Click would fail.
    Click("ID_BUTTON1"); // no certificate to accept on an unsecured endpoint
    ASSERT_TRUE(dialog->GetForm().discovered);
    EXPECT_EQ(Text("ID_TEXTCTRL3")->GetValue(), "None");
    auto* radio = Named<wxRadioBox>(*dialog, "ID_RADIOBOX1");
    // The item stays in the radio box but cannot be selected.
    EXPECT_FALSE(radio->IsItemEnabled(LOGON_USERNAME));
    EXPECT_TRUE(radio->IsItemEnabled(LOGON_ANONYMOUS));
    EXPECT_EQ(Test(), "Connection succeeded");
}

// With no None endpoint to fall back on, both logons have to work over the encrypted one.
TEST_F(SecureOnlyPeerDialogTest, DiscoveryAndConnectionTestsSucceed)
{
    Discover(wxID_YES);
    ASSERT_TRUE(dialog->GetForm().discovered);
    EXPECT_EQ(Text("ID_TEXTCTRL3")->GetValue(), "Sign and encrypt");
    EXPECT_EQ(Test(), "Connection succeeded");
    Choose(LOGON_USERNAME);
    Text("ID_TEXTCTRL5")->SetValue(wxString::FromUTF8(server.User()));
    Text("ID_TEXTCTRL6")->SetValue(wxString::FromUTF8(server.Password()));
    EXPECT_EQ(Test(), "Connection succeeded");
}
