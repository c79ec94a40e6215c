/*
 * Drives the Preferences dialog through its real controls and checks what reaches the settings
 * file, the running rates, the keep-awake request, the credential store and a local mail peer. The
 * fixture tests prepare the stores, call Open, change controls and send the button events by hand,
 * then read the stores back. The controls belong to the dialog, so a reference from Controls()
 * must not be used after Close. The last test goes through ShowPreferences and the program's own
 * AppContext instead, with a scripted answer to the dialog.
 */
#include "dialogs/ui/Preferences.h"

#include "../widgets/WindowShots.h"
#include "ScriptedDialogs.h"
#include "Settle.h"
#include "PreferencesFixture.h"
#include "FreePort.h"
#include "RandomSecret.h"
#include "../core/SmtpPeer.h"
#include "core/AppContext.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/editlbox.h>
#include <wx/listctrl.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace
{
struct PreferencesDialog : WindowFixture
{
    PreferencesStores stores;
    Preferences* dialog = nullptr;

    // Shows the dialog without a modal loop, so the test keeps control and sends the events
    // itself. The pointer is overwritten, so a second Open needs a Close first, or the earlier
    // dialog is no longer reachable from here.
    void Open()
    {
        dialog = new Preferences(frame, stores.services);
        dialog->Show();
        Settle();
    }
    // Hands the event to the dialog's own handler, for the standard buttons that the tests know
    // only by id. The handlers have run when this returns. FindWindow gives null for an id the
    // dialog does not have, and the event then carries no source.
    void Press(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog->FindWindow(id));
        dialog->GetEventHandler()->ProcessEvent(event);
    }
    // Starts at the control itself; a command event that is not handled there travels up through
    // its parents, so handlers bound on the button, the page or the dialog are reached.
    void Click(wxWindow* control)
    {
        wxCommandEvent event(wxEVT_BUTTON, control->GetId());
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
    }
    // SetValue changes the box without sending an event. The event a user's click would cause is
    // therefore sent by hand, or the code that enables and disables other fields would not run.
    void Toggle(wxCheckBox* box, bool on)
    {
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(on);
        box->GetEventHandler()->ProcessEvent(event);
    }
    // Deletes at once instead of using the toolkit's delayed Destroy, so the dialog is fully gone
    // before a test reads the stores or opens another one.
    void Close()
    {
        delete dialog;
        dialog = nullptr;
        Settle();
    }
    // This body runs before the members and the base are destroyed, so a dialog left open goes
    // before the stores it works on. After Close the pointer is null and the delete does nothing.
    ~PreferencesDialog() override { delete dialog; }
};

TEST_F(PreferencesDialog, EveryPageIsLaidOutReadably)
{
    stores.config.Write("EmailRecipients", "chief@plant.example\nshift@plant.example");
    Open();
    auto* book = dynamic_cast<wxNotebook*>(wxWindow::FindWindowByName("ID_NOTEBOOK1", dialog));
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->GetPageCount(), 5u);
    // Screenshot names by page index; the page count asserted above keeps the index inside this
    // array.
    const char* names[] = {"general", "opc", "qvl", "trending", "emails"};
    for (std::size_t page = 0; page < book->GetPageCount(); ++page)
    {
        book->SetSelection(page);
        Settle();
        EXPECT_TRUE(CaptureClient(dialog).SaveFile(ShotPath(std::string("preferences_") + names[page] + ".png").string(),
                                                   wxBITMAP_TYPE_PNG));
        // No control of a page sticks out of the dialog.
        for (wxWindow* child : book->GetPage(page)->GetChildren())
        {
            // Both rectangles are in screen coordinates, because a child's own position is
            // relative to its page and could not be compared with the dialog's.
            const wxRect shown = child->GetScreenRect();
            const wxRect room = dialog->GetScreenRect();
            EXPECT_TRUE(room.Contains(shown)) << child->GetName() << " on page " << names[page];
        }
    }
    EXPECT_EQ(dialog->GetTitle(), "Edit preferences");
    EXPECT_LE(dialog->GetSize().x, 1024);
    EXPECT_LE(dialog->GetSize().y, 768 - 40) << "fits a 1024 x 768 screen with its panel";
    EXPECT_TRUE(dialog->Controls().simulationMode->GetValue()) << "a fresh installation simulates";
    EXPECT_EQ(dialog->Controls().simulationMode->GetParent()->GetLabel(), "Plant connection (needs restart)");
    EXPECT_NE(wxWindow::FindWindowByName("ID_EDITABLELISTBOX2", dialog), nullptr);
}

TEST_F(PreferencesDialog, CancelAfterEditsWritesOnlyThePositionAndLeavesTheRunningServices)
{
    Open();
    const PreferencesControls& c = dialog->Controls();
    // The edits cover a rate, the keep-awake mode, a plain setting, the password and the colours,
    // which are kept in different places, so a write that slips past Cancel shows in the checks
    // below.
    c.rates[0]->SetValue(200);
    c.sleepingMode->SetSelection(3);
    c.server->ChangeValue("mail.plant.example");
    c.password->ChangeValue("not kept");
    Click(c.defaultColours);
    Press(wxID_CANCEL);
    Close();

    // Sorted so that the comparison does not depend on the order in which the store lists its
    // entries.
    std::vector<wxString> keys = stores.StoredKeys();
    std::ranges::sort(keys);
    EXPECT_EQ(keys, (std::vector<wxString>{"PreferencesLeft", "PreferencesTop"}));
    // A fresh store starts with a main rate of 50; the 200 entered above must not have reached the
    // running service.
    EXPECT_EQ(stores.rates.current.main, 50);
    EXPECT_EQ(stores.power.GetMode(), 0);
    EXPECT_FALSE(stores.credentials->Find("EmailPassword").has_value());

    // The next opening goes where this one was.
    const long left = stores.config.ReadLong("PreferencesLeft", -1);
    const long top = stores.config.ReadLong("PreferencesTop", -1);
    Open();
    EXPECT_EQ(dialog->GetPosition(), wxPoint(left, top));
}

TEST_F(PreferencesDialog, OkOnAnEmptyStoreWritesTheDefaultsTheDialogShows)
{
    Open();
    const PreferencesControls& c = dialog->Controls();
    EXPECT_EQ(c.capacity->GetStringSelection(), "64000");
    EXPECT_EQ(c.language->GetStringSelection(), "English");
    Press(wxID_OK);
    // OK hides the dialog but does not delete it, so it can still be queried here and Close has to
    // delete it.
    EXPECT_FALSE(dialog->IsShown());
    Close();

    // Each fallback passed to the reads below differs from the expected value, so a key that was
    // never written fails its check.
    EXPECT_EQ(stores.config.ReadLong("TrendingCapacity", -1), 64000);
    EXPECT_EQ(stores.config.ReadLong("Theme", -1), 0);
    EXPECT_EQ(stores.config.Read("Language", ""), "en");
    EXPECT_EQ(stores.config.ReadLong("TrendingData1", -1), 6907012);
    EXPECT_EQ(stores.config.ReadLong("TrendingForeground", -1), 12632256);
    EXPECT_FALSE(stores.config.ReadBool("EnableEmailing", true));
    EXPECT_EQ(stores.config.Read("DefaultOutputTags", ""), "CV_Out|WD_Out|SP_Req|MAN_Req|PID_Req|QVL_Req");
    EXPECT_EQ(stores.rates.current.script, 1000);
}

TEST_F(PreferencesDialog, ReportFieldsFollowTheEnableBoxAndAreWrittenEvenWhenDisabled)
{
    Open();
    const PreferencesControls& c = dialog->Controls();
    // The lambda is called at once, so reportFields is a vector: two single fields followed by
    // however many content boxes the dialog has.
    auto reportFields = [&] {
        std::vector<wxWindow*> fields{c.recipients, c.frequency};
        fields.insert(fields.end(), c.content.begin(), c.content.end());
        return fields;
    }();
    const std::vector<wxWindow*> accountFields{c.sender, c.server, c.port, c.user, c.password,
                                               c.security, c.identification, c.sendTestMail};
    // Off comes last on purpose: the report fields are disabled when the values below are put in
    // and OK is pressed, and they must be saved all the same.
    for (bool on : {true, false})
    {
        Toggle(c.enableEmailing, on);
        for (wxWindow* field : reportFields)
            EXPECT_EQ(field->IsEnabled(), on) << field->GetName();
        for (wxWindow* field : accountFields)
            EXPECT_TRUE(field->IsEnabled()) << field->GetName();
    }
    c.recipients->ChangeValue("chief@plant.example");
    c.frequency->SetSelection(2);
    Press(wxID_OK);
    Close();
    EXPECT_EQ(stores.config.Read("EmailRecipients", ""), "chief@plant.example");
    EXPECT_EQ(stores.config.ReadLong("EmailFrequency", -1), 2);
}

TEST_F(PreferencesDialog, DefaultButtonsChangeOnlyTheirOwnFields)
{
    // These values differ from the defaults and are stored before Open, so each reset below has
    // something to change.
    stores.config.Write("TrendingPeriod", 5000L);
    stores.config.Write("LDSTcp", "opc.tcp://elsewhere:4840");
    stores.config.Write("DefaultInputTags", "PV_In");
    Open();
    const PreferencesControls& c = dialog->Controls();
    c.rates[1]->SetValue(4000);
    c.server->ChangeValue("mail.plant.example");

    Click(c.defaultRates);
    EXPECT_EQ(c.rates[1]->GetValue(), 3000);
    EXPECT_EQ(stores.rates.current.watchDog, 3000) << "the running rate changes only on OK";
    // This button covers more than colours: the stored period of 5000 goes back to 1000 and the
    // capacity shows its default.
    Click(c.defaultColours);
    EXPECT_EQ(c.period->GetValue(), 1000);
    EXPECT_EQ(c.capacity->GetStringSelection(), "64000");
    Click(c.defaultLds);
    EXPECT_EQ(c.ldsUrls[0]->GetValue(), SettingsKey::LDSTcp.Default());
    Click(c.restoreTags);
    EXPECT_EQ(c.inputTags->GetListCtrl()->GetItemCount() - 1, 15) << "fifteen roles and the list's new-item row";
    // Entered before the four default buttons were clicked and belonging to none of them, so it
    // must still stand.
    EXPECT_EQ(c.server->GetValue(), "mail.plant.example");
}

TEST_F(PreferencesDialog, TestMailGoesOutOnAWorkerAndItsOutcomeIsShown)
{
    const TestCertificate certificate = MakeTlsTestCertificate({"localhost"}, {"127.0.0.1"});
    SmtpPeer peer(SmtpPeer::Mode::Plain, certificate, "operator", RandomSecret(12));
    Open();
    const PreferencesControls& c = dialog->Controls();
    c.recipients->ChangeValue("chief@plant.example");
    c.server->ChangeValue("127.0.0.1");
    c.port->SetValue(peer.Port());

    ScriptedDialogs boxes;
    // One answer for each of the three results this test brings about, in order.
    boxes.Press(wxID_OK).Press(wxID_OK).Press(wxID_OK);
    Click(c.sendTestMail); // no sender: refused before any connection
    // The outcome arrives while events are pumped, so the test waits for the count of boxes to
    // grow. ASSERT stops the test on a timeout, before the index below could reach into an empty
    // list.
    ASSERT_TRUE(PumpUntil([&] { return boxes.shown.size() == 1; }));
    EXPECT_EQ(boxes.titles[0], "Test result");
    EXPECT_EQ(boxes.shown[0], "Email sending failed\n\nThe sender email cannot be empty");

    // Security "None", identification "None" and no user: a relay that
    // takes mail without a login.
    c.sender->ChangeValue("reports@plant.example");
    ASSERT_EQ(c.security->GetSelection(), 0);
    ASSERT_EQ(c.identification->GetSelection(), 0);
    Click(c.sendTestMail);
    // Checked straight after the click, before PumpUntil runs the events that deliver the outcome
    // and enable the button again.
    EXPECT_FALSE(c.sendTestMail->IsEnabled()) << "one test mail at a time";
    ASSERT_TRUE(PumpUntil([&] { return boxes.shown.size() == 2; }));
    EXPECT_EQ(boxes.shown[1], "Email sending was successful");
    EXPECT_TRUE(c.sendTestMail->IsEnabled());

    const SmtpRecord record = peer.Finish();
    ASSERT_EQ(record.mails.size(), 1u);
    // The peer was given a user name and a secret, but with identification "None" the client must
    // not try to log in.
    EXPECT_TRUE(record.logins.empty());
    EXPECT_EQ(record.mails[0].recipients, std::vector<std::string>{"chief@plant.example"});
    EXPECT_NE(record.mails[0].data.find("Subject: Test email"), std::string::npos);

    // Nothing may listen on this port when the click comes, since the expected text is that of a
    // refused connection.
    const int closed = FreeLoopbackPort();
    c.port->SetValue(closed);
    Click(c.sendTestMail);
    ASSERT_TRUE(PumpUntil([&] { return boxes.shown.size() == 3; }));
    EXPECT_EQ(boxes.shown[2], wxString::Format("Email sending failed\n\nServer 127.0.0.1, port %i: the connection "
                                               "was refused.",
                                               closed));
    EXPECT_TRUE(stores.StoredKeys().empty()) << "the test mail saves nothing";
}
}

namespace
{
// Works on the bare WindowFixture because ShowPreferences creates the dialog itself and takes its
// services from AppContext.
TEST_F(WindowFixture, TheMenuCommandOpensTheDialogOverTheProgramsServices)
{
    AppContext::Get()->GetMpcRates()->current.command = 1500;
    ScriptedDialogs boxes;
    boxes.Then([](wxDialog& dialog) {
        auto* preferences = dynamic_cast<Preferences*>(&dialog);
        // ASSERT_NE would return without a value, which a lambda returning int cannot do, so the
        // failure is recorded here and the null pointer is kept out by the test below it.
        EXPECT_NE(preferences, nullptr);
        if (preferences)
        {
            EXPECT_EQ(preferences->GetValues().rates.command, 1500) << "the running rate, not the stored key";
        }
        return int(wxID_CANCEL);
    });
    ShowPreferences(frame);
    // Cancel stores the position, which shows that the dialog closed by its normal path, while the
    // rate of 1500 set above must not turn into a stored key.
    EXPECT_TRUE(AppContext::Get()->GetConfig()->HasEntry("PreferencesLeft"));
    EXPECT_FALSE(AppContext::Get()->GetConfig()->HasEntry("MPCCommandRate"));
}
}
