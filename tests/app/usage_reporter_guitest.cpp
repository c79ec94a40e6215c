/*
 * Runs the usage reporter against a local SMTP peer or with settings that cannot send, and watches
 * the rows it adds to the message list. A check decides on the GUI thread whether a report is due
 * and returns at once; the outcome arrives later through the event queue, so the tests must pump
 * events before they look for a row or a stored date.
 */
#include "app/UsageReporter.h"

#include "../core/SmtpPeer.h"
#include "ScriptedDialogs.h"
#include "Settle.h"
#include "../dialogs/PreferencesFixture.h"
#include "RandomSecret.h"
#include "RecordedMessages.h"
#include "core/MessageList.h"

#include <gtest/gtest.h>


namespace
{
// Members are built in this order and destroyed in reverse, so the reporter, which is handed the
// others, comes last and goes first.
struct UsageReporterFixture : testing::Test
{
    PreferencesStores stores;
    MessageList messages;
    RecordedOutputList output{messages};
    wxDateTime today{17, wxDateTime::Dec, 2026};
    // Outcomes are posted to the GUI thread with CallAfter, and the clock reads the member, which
    // fixes the day at 17 December 2026.
    UsageReporter reporter{stores.config, *stores.credentials, stores.mailer, &messages,
                           [](std::function<void()> call) { wxTheApp->CallAfter(std::move(call)); },
                           [this] { return today; }};

    // Stores a complete daily setup with two recipients on separate lines; a test then overwrites
    // the one setting it wants different.
    void EnableReports(int port)
    {
        stores.config.Write("EnableEmailing", true);
        stores.config.Write("EmailRecipients", "chief@plant.example\nshift@plant.example");
        stores.config.Write("EmailEmail", "reports@plant.example");
        stores.config.Write("EmailServer", "127.0.0.1");
        stores.config.Write("EmailPort", static_cast<long>(port));
        stores.config.Write("EmailUser", "operator");
        stores.config.Write("EmailFrequency", 0L);
    }
};

TEST_F(UsageReporterFixture, SendsOnAWorkerWhileTheGuiThreadKeepsHandlingEvents)
{
    const TestCertificate certificate = MakeTlsTestCertificate({"localhost"}, {"127.0.0.1"});
    SmtpPeer peer(SmtpPeer::Mode::Plain, certificate, "operator", RandomSecret(12));
    EnableReports(peer.Port());

    ASSERT_TRUE(reporter.CheckAndSend());
    EXPECT_FALSE(reporter.CheckAndSend()) << "one report at a time";
    // The check returned without waiting for the server: the outcome comes
    // only through the GUI thread's queue, which keeps serving other events.
    EXPECT_TRUE(output.Rows().empty());
    bool handled = false;
    // Queued while the report may still be under way, to show that other events get their turn.
    wxTheApp->CallAfter([&] { handled = true; });
    ASSERT_TRUE(PumpUntil([&] { return !output.Rows().empty(); }));
    ASSERT_TRUE(PumpUntil([&] { return handled; }));

    const std::vector<OutputRow> rows = output.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "Telemetry sending was successful");
    EXPECT_EQ(rows[0].level, 0);
    EXPECT_EQ(stores.config.Read("LastEmailDate", ""), "20261217");
    EXPECT_FALSE(reporter.CheckAndSend()) << "daily: sent today already";

    const SmtpRecord record = peer.Finish();
    ASSERT_EQ(record.mails.size(), 1u);
    // The line break in the stored recipients separates two addresses of one mail.
    EXPECT_EQ(record.mails[0].recipients, (std::vector<std::string>{"chief@plant.example", "shift@plant.example"}));
    EXPECT_NE(record.mails[0].data.find("Subject: Daily report"), std::string::npos);
    // The body is built with bare line feeds but must travel with CR LF line ends.
    EXPECT_NE(record.mails[0].data.find("Selected information\r\nQVL usage startup: 0"), std::string::npos);
}

TEST_F(UsageReporterFixture, AFailedSendIsReportedAndTriedAgainAtTheNextCheck)
{
    EnableReports(1);
    // The empty sender decides the outcome, so the port given above plays no part in the expected
    // text.
    stores.config.Write("EmailEmail", "");
    ASSERT_TRUE(reporter.CheckAndSend());
    ASSERT_TRUE(PumpUntil([&] { return !output.Rows().empty(); }));
    EXPECT_EQ(output.Rows()[0].text,
              "Telemetry sending failed (The sender email cannot be empty), will retry in about an hour");
    EXPECT_EQ(output.Rows()[0].level, 1);
    // No date is stored after a failure, which is what keeps the report due.
    EXPECT_FALSE(stores.config.HasEntry("LastEmailDate"));
    // A check is turned down while a mail is under way, so the mailer must be idle before the next
    // one.
    ASSERT_TRUE(PumpUntil([&] { return !stores.mailer.IsBusy(); }));
    EXPECT_TRUE(reporter.CheckAndSend()) << "still due";
    ASSERT_TRUE(PumpUntil([&] { return output.Rows().size() == 2; }));
}

TEST_F(UsageReporterFixture, ReportsOffSendNothingAndSayNothing)
{
    EnableReports(1);
    stores.config.Write("EnableEmailing", false);
    EXPECT_FALSE(reporter.CheckAndSend());
    EXPECT_FALSE(stores.mailer.IsBusy());
    // Delivers anything a wrongly started report had queued; without this the empty list would
    // prove little.
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(output.Rows().empty());
}
}
