/*
 * Decides whether a periodic report is due, fills in its mail from the settings and records how
 * the sending ended. DueUsageReport reads the last report's date and lets UsageReportDueDate add
 * the period; the caller sends the mail and passes the outcome to RecordUsageReportResult. Only a
 * successful send writes a new date, so after a failure the same report is still due at the next
 * check.
 */
#include "app/UsageReport.h"

#include "core/EmailPassword.h"
#include "core/SettingsKeys.h"

#include <wx/config.h>
#include <wx/intl.h>

#include <algorithm>

using namespace SettingsKey;

namespace
{
// Shared by the parser and the writer of "LastEmailDate", so that what is stored can be read back;
// 31 January 2024 is "20240131".
constexpr const char* dateFormat = "%Y%m%d";
}

wxString UsageReportSubject(int frequency)
{
    switch (frequency)
    {
    case 0:
        return _("Daily report");
    case 1:
        return _("Weekly report");
    default:
        return _("Monthly report");
    }
}

std::optional<wxDateTime> UsageReportDueDate(const wxString& lastDate, int frequency)
{
    // Exactly eight digits: the parser alone would take a shorter or padded text.
    if (lastDate.length() != 8 || !std::ranges::all_of(lastDate, [](wxUniChar c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    wxDateTime date;
    wxString::const_iterator end;
    // Eight digits can still be no date, such as one with month 13, so the parse must succeed and
    // also use up the whole text.
    if (!date.ParseFormat(lastDate, dateFormat, wxDateTime(1, wxDateTime::Jan, 2001), &end) || end != lastDate.end())
        return std::nullopt;
    date.ResetTime();
    switch (frequency)
    {
    case 0:
        return date.Add(wxDateSpan::Day());
    case 1:
        return date.Add(wxDateSpan::Week());
    default:
        return date.Add(wxDateSpan::Month()); // keeps the day, or the month's last
    }
}

wxString UsageReportBody(const UsageReportContent& content)
{
    wxString body = "Selected information\n";
    if (content.usageStartup)
        body += wxString::Format("QVL usage startup: %i\n", 0);
    if (content.usageContinues)
        body += wxString::Format("QVL usage continues: %i\n", 0);
    if (content.stDev)
        body += wxString::Format("StDev usage: %i\n", 0);
    if (content.stDevContinues)
        body += wxString::Format("StDev usage continues: %i\n", 0);
    return body;
}

std::optional<UsageReportMail> DueUsageReport(wxConfigBase& config, CredentialStore& credentials,
                                             const wxDateTime& today)
{
    if (!ReadSetting(config, EnableEmailing))
        return std::nullopt;
    const int frequency = static_cast<int>(ReadSetting(config, EmailFrequency));
    const std::optional<wxDateTime> due = UsageReportDueDate(ReadSetting(config, LastEmailDate), frequency);
    // Both sides are whole days, so the hour does not matter: after "20240301" a daily report is
    // due from the start of 2 March. A date long past passes as well and gives one report, however
    // many periods were missed.
    if (!due || today.GetDateOnly().IsEarlierThan(*due))
        return std::nullopt;

    UsageReportMail mail;
    mail.subject = UsageReportSubject(frequency);
    // The values fill UsageReportContent by position, so their order must follow the struct's
    // members.
    mail.body = UsageReportBody({ReadSetting(config, QVLUsageStartup), ReadSetting(config, QVLUsageContinues),
                                 ReadSetting(config, StDev), ReadSetting(config, StDevContinues)});
    mail.recipients = ReadSetting(config, EmailRecipients);
    mail.account.sender = ReadSetting(config, EmailEmail);
    mail.account.server = ReadSetting(config, EmailServer);
    mail.account.port = static_cast<int>(ReadSetting(config, EmailPort));
    mail.account.user = ReadSetting(config, EmailUser);
    // The password does not come from a plain ReadSetting like the other account values, which is
    // why this function needs the credential store.
    mail.account.password = ReadEmailPassword(config, credentials);
    mail.account.security = static_cast<int>(ReadSetting(config, EmailSecurity));
    mail.account.authentication = static_cast<int>(ReadSetting(config, EmailIdentification));
    return mail;
}

UsageReportOutcome RecordUsageReportResult(wxConfigBase& config, const MailOutcome& sent, const MailSettings& account,
                                           const wxDateTime& today)
{
    if (sent.result == MailSuccess)
    {
        // The day passed in is stored, not the day the report was due, so a late report shifts the
        // next: a daily one due on the 1st but sent on the 3rd is next due on the 4th.
        config.Write(LastEmailDate.name, today.Format(dateFormat));
        return {_("Telemetry sending was successful"), 0};
    }
    return {wxString::Format(_("Telemetry sending failed (%s), will retry in about an hour"),
                             MailFailureText(sent, account)),
            1};
}
