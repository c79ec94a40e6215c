/*
 * Checks when a usage report falls due, what its subject and body say, and how the result of a
 * send changes the settings. The due test runs as one story on a single settings store: switched
 * off, enabled, sent, failed, then an unreadable date. Each step relies on what the earlier ones
 * stored, above all LastEmailDate, so the steps cannot be reordered.
 */
#include "app/UsageReport.h"

#include "../dialogs/PreferencesFixture.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cerrno>

namespace
{
// Takes the parts in year, month, day order, while wxDateTime wants the day first; the time of day
// is midnight.
wxDateTime Date(int year, wxDateTime::Month month, int day)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, year);
}

TEST(UsageReport, DueDatesFollowThePeriod)
{
    using M = wxDateTime::Month;
    struct Case
    {
        const char* last;
        int frequency;
        int year;
        M month;
        int day;
    };
    // Frequency 0 adds a day and 1 adds seven days: 20240226 passes the leap day and lands on 4
    // March. Otherwise a month is added and the day is cut to the new month's length, so 31
    // January gives 29 or 28 February.
    for (const Case& c : std::initializer_list<Case>{
             {"20240110", 0, 2024, M::Jan, 11},
             {"20241231", 0, 2025, M::Jan, 1},
             {"20240110", 1, 2024, M::Jan, 17},
             {"20240226", 1, 2024, M::Mar, 4},
             {"20240131", 2, 2024, M::Feb, 29}, // the month's last day
             {"20230131", 2, 2023, M::Feb, 28},
             {"20240131", 7, 2024, M::Feb, 29}, // any other value is monthly
             {"20241215", 2, 2025, M::Jan, 15},
             {"20010101", 1, 2001, M::Jan, 8},
         })
    {
        const std::optional<wxDateTime> due = UsageReportDueDate(c.last, c.frequency);
        ASSERT_TRUE(due) << c.last;
        EXPECT_EQ(due->Format("%Y-%m-%d"), Date(c.year, c.month, c.day).Format("%Y-%m-%d"))
            << c.last << " frequency " << c.frequency;
    }
    // Only eight digits that form a real date are read: 20241310 has month 13, and a leading blank
    // is not trimmed.
    for (const char* unreadable : {"", "2024011", "202401100", "2024-1-10", "20241310", "2024013a", " 20240110"})
        EXPECT_FALSE(UsageReportDueDate(unreadable, 1)) << '"' << unreadable << '"';
}

TEST(UsageReport, SubjectAndBodyFollowTheSettings)
{
    EXPECT_EQ(UsageReportSubject(0), "Daily report");
    EXPECT_EQ(UsageReportSubject(1), "Weekly report");
    EXPECT_EQ(UsageReportSubject(2), "Monthly report");
    EXPECT_EQ(UsageReportSubject(-3), "Monthly report");
    // Empty braces stand for the default selection, which lists all four lines; a line left out
    // needs an explicit false, as below.
    EXPECT_EQ(UsageReportBody({}), "Selected information\nQVL usage startup: 0\nQVL usage continues: 0\n"
                                   "StDev usage: 0\nStDev usage continues: 0\n");
    EXPECT_EQ(UsageReportBody({false, false, false, false}), "Selected information\n");
    EXPECT_EQ(UsageReportBody({false, true, false, true}),
              "Selected information\nQVL usage continues: 0\nStDev usage continues: 0\n");
}

TEST(UsageReport, IsDueOnlyWhenEnabledAndThePeriodHasPassed)
{
    PreferencesStores stores;
    const wxDateTime today = Date(2026, wxDateTime::Dec, 17);
    EXPECT_FALSE(DueUsageReport(stores.config, *stores.credentials, today)) << "off by default";

    stores.config.Write("EnableEmailing", true);
    stores.config.Write("EmailRecipients", "chief@plant.example");
    stores.config.Write("EmailServer", "mail.plant.example");
    stores.credentials->Save("EmailPassword", "pw");
    // Frequency and port were never written, so the weekly subject and port 25 below are defaults.
    std::optional<UsageReportMail> mail = DueUsageReport(stores.config, *stores.credentials, today);
    ASSERT_TRUE(mail) << "the default last date lies long ago";
    EXPECT_EQ(mail->subject, "Weekly report");
    EXPECT_EQ(mail->recipients, "chief@plant.example");
    EXPECT_EQ(mail->account.server, "mail.plant.example");
    EXPECT_EQ(mail->account.port, 25);
    EXPECT_EQ(mail->account.password, "pw");

    // A success stores the given day as LastEmailDate, and the due checks that follow count from
    // it.
    const UsageReportOutcome sent = RecordUsageReportResult(stores.config, {MailSuccess, true}, mail->account, today);
    EXPECT_EQ(sent.line, "Telemetry sending was successful");
    EXPECT_EQ(sent.level, 0);
    EXPECT_EQ(stores.config.Read("LastEmailDate", ""), "20261217");
    // Days 0 to 6, 17 to 23 December, stay quiet; 24 December is the first day due again.
    for (int days = 0; days < 7; ++days)
        EXPECT_FALSE(DueUsageReport(stores.config, *stores.credentials, today + wxDateSpan::Days(days))) << days;
    EXPECT_TRUE(DueUsageReport(stores.config, *stores.credentials, today + wxDateSpan::Days(7)));

    // A clock set back: nothing until the stored date plus the period.
    EXPECT_FALSE(DueUsageReport(stores.config, *stores.credentials, today - wxDateSpan::Days(30)));

    const UsageReportOutcome failed =
        RecordUsageReportResult(stores.config, {MailNoSender}, mail->account, today + wxDateSpan::Days(7));
    EXPECT_EQ(failed.line, "Telemetry sending failed (The sender email cannot be empty), will retry in about an hour");
    EXPECT_EQ(failed.level, 1);
    // The curl code is passed negated with errno beside it; the text takes server and port from
    // the account.
    const MailOutcome refused{-static_cast<MailResult>(CURLE_COULDNT_CONNECT), false, ECONNREFUSED};
    EXPECT_EQ(RecordUsageReportResult(stores.config, refused, mail->account, today + wxDateSpan::Days(7)).line,
              "Telemetry sending failed (Server mail.plant.example, port 25: the connection was refused.), will retry "
              "in about an hour");
    EXPECT_EQ(stores.config.Read("LastEmailDate", ""), "20261217") << "a failed send stays due";

    // An unreadable date means not due, whereas the missing date at the start meant long overdue.
    stores.config.Write("LastEmailDate", "garbage");
    EXPECT_FALSE(DueUsageReport(stores.config, *stores.credentials, today));
}
}
