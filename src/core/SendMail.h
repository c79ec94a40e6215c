#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>

// The account a mail goes out through, filled by the caller from the e-mail
// settings; the password comes from the user's credential store and is never
// logged or written anywhere by the sender.
struct MailSettings
{
    wxString sender;   // envelope sender and "From" address
    wxString server;   // host name or address of the SMTP server
    int port = 0;
    wxString user;     // login name, also the "From" display name
    wxString password;
    // 0 no TLS, and then no login either: credentials never cross the network
    // in the clear. 1 STARTTLS: a plain connection that must be upgraded to
    // TLS before anything else is said. 2 (any other value) TLS from the
    // first byte.
    int security = 0;
    // 0 the server's choice, 1 PLAIN, 2 LOGIN, 3 GSSAPI, any other NTLM.
    int authentication = 0;
};

// 0 success; 1..7 the checks below; below 0 minus the transfer library's code.
using MailResult = int;

enum MailResultCode : MailResult
{
    MailSuccess = 0,
    MailNoSender = 1,
    MailNoRecipients = 2,
    MailInvalidRecipient = 3,
    MailNoServer = 4,
    MailNoUser = 5,
    MailNoPassword = 6,
    MailNoHandle = 7,
};

// The text the callers show for a result: translated for 0..7, the transfer
// library's own (untranslated) text for a failed transfer, "Unknown error %i"
// otherwise.
wxString MailResultText(MailResult code);

// How far a send came, for the text that tells the user why it failed.
struct MailOutcome
{
    MailResult result = MailSuccess;
    bool connected = false; // a connection to the server was made
    int systemError = 0;    // the system's error of the last connection attempt (errno), 0 for none
};

// Sends one plain-text mail and blocks until the transfer ends. `recipients`
// holds one bare address per line (LF separated). The inputs are checked in
// the order of the result codes before anything goes to the network; a user
// is needed only where a login is asked for (an identification other than
// the server's choice, or a user named over TLS), since many relays take mail
// without one. The server's certificate and host name are always verified,
// against "mail_cert.pem" in the "Certificates" folder when that file exists,
// else against the system's trusted authorities. Calls must not overlap.
MailResult SendMail(const wxString& recipients, const wxString& subject, const wxString& body,
                    const MailSettings& settings);
MailOutcome SendMailWithOutcome(const wxString& recipients, const wxString& subject, const wxString& body,
                                const MailSettings& settings);

// The text a user reads for an outcome: MailResultText for success and the
// input checks; for a failed transfer the server and port, and whether the
// connection was refused, timed out, could not be made, or was made and the
// mail failed later (with the transfer library's reason).
wxString MailFailureText(const MailOutcome& outcome, const MailSettings& settings);

// The message while the transfer reads it.
struct MailUpload
{
    std::string text;
    std::size_t position = 0;
};

// The transfer's read function over a MailUpload: copies the next bytes, at
// most size x count, and returns how many; 0 once everything is handed out.
std::size_t MailReadCallback(char* buffer, std::size_t size, std::size_t count, void* upload);
