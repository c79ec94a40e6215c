#pragma once

#include "core/SendMail.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <optional>

class CredentialStore;
class wxConfigBase;

// The periodic usage report: when it is due, what it says, and what a send
// leaves behind. The sending itself runs on the mail worker (UsageReporter.h).

// "Daily report", "Weekly report", "Monthly report" for "EmailFrequency" 0, 1
// and any other value.
wxString UsageReportSubject(int frequency);

// The last report's date ("LastEmailDate", "%Y%m%d", a local date) plus the
// period: a day, a week, or a calendar month, where a day the month lacks
// becomes its last day (31 January -> 29 February 2024). Nothing when the
// text is not such a date: then the report is never due.
std::optional<wxDateTime> UsageReportDueDate(const wxString& lastDate, int frequency);

// The body: "Selected information\n" and one line per content switch that is on.
struct UsageReportContent
{
    bool usageStartup = true;
    bool usageContinues = true;
    bool stDev = true;
    bool stDevContinues = true;
};
wxString UsageReportBody(const UsageReportContent& content);

// One report ready to go.
struct UsageReportMail
{
    wxString recipients;
    wxString subject;
    wxString body;
    MailSettings account;
};

// The report due on `today` by the settings, or nothing: reports off, the
// last date unreadable, or not due yet.
std::optional<UsageReportMail> DueUsageReport(wxConfigBase& config, CredentialStore& credentials,
                                             const wxDateTime& today);

// What a finished send leaves: on success today's date in "LastEmailDate";
// and the output-list line with its level (0 sent, 1 failed and to be tried
// again at the next check).
struct UsageReportOutcome
{
    wxString line;
    int level = 0;
};
// A failure names the account's server and port and how far the send came.
UsageReportOutcome RecordUsageReportResult(wxConfigBase& config, const MailOutcome& sent, const MailSettings& account,
                                           const wxDateTime& today);
