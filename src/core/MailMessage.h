#pragma once

#include <wx/string.h>

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// Composing one plain-text e-mail (RFC 5322 headers, RFC 2047 encoded words,
// UTF-8 body). Pure functions: SendMail (core/SendMail.h) supplies the clock,
// the identifier and the language.

// Whether the whole text is a bare address: letters, digits and . _ % + - ,
// an "@", and a domain of letters, digits, dots and hyphens ending in a dot
// and two or more letters (ASCII only). Display names, angle brackets and
// blanks are not accepted, nor an address longer than RFC 5321 allows (254
// characters, a local part of 64).
bool IsValidEmail(const wxString& text);

// The bracketed address in an address text: the whole text when it begins
// with "<", else from its last "<" to the end; empty without a "<".
wxString MailAddressPart(const wxString& text);

// "\"Name\"<address>", or "<address>" without a display name; empty when the
// address is not valid.
wxString FormatMailbox(const wxString& address, const wxString& displayName);

// The text without its CR and LF characters: a header value that held a line
// break could add headers of its own.
wxString WithoutLineBreaks(const wxString& text);

// Appends "Name: " and the value to `message` (no line end) and returns the
// length of the line's last part, all of it: with the name when the value
// stayed on the first line. CR and LF are dropped from the value.
// An ASCII value is split at each ";" (a backslash before ";" or another
// backslash escapes it and is dropped), and a part that would take the line
// past 78 characters goes on a continuation line; a value without ";" is never
// folded. Any other value becomes RFC 2047 encoded words (utf-8, Base64) of
// whole characters, each on its own line after the first.
std::size_t EncodeMailHeader(std::string& message, std::string_view name, const wxString& value);

// Appends a whole address header: the display name between the text's first
// two double quotes when it begins with one (encoded as needed), then the
// bracketed address, on a continuation line when the line would pass 78.
void AddMailAddressHeader(std::string& message, std::string_view name, const wxString& addressText);

// A "Date" value of RFC 5322, "Tue, 05 Mar 2024 14:07:09 +0100", with English
// names whatever the locale: from a broken-down local time and its offset
// east of UTC in seconds, or from a time in the process's time zone.
std::string FormatMailDate(const std::tm& local, long utcOffsetSeconds);
std::string FormatMailDate(std::time_t time);

// The language tag for "Content-Language" from a locale's canonical name:
// "de_DE" gives "de-DE"; a character set or modifier is left off.
std::string MailLanguageTag(const wxString& canonicalName);

struct MailContent
{
    wxString sender;                  // envelope sender and "From" address
    wxString displayName;             // shown with the "From" address
    std::vector<wxString> recipients; // bare addresses, one "To" line each
    wxString subject;
    wxString body;
};

// What differs from one sending to the next.
struct MailStamp
{
    std::string date;     // FormatMailDate
    std::string uniqueId; // MakeUniqueId, the left part of the "Message-ID"
    std::string language; // "Content-Language"; none when empty
};

// The whole message as it is uploaded: the headers From, To (one per
// recipient), Subject, Message-ID, Date, User-Agent, MIME-Version,
// Content-Type, Content-Transfer-Encoding and Content-Language, an empty line
// and the body as UTF-8. Every line ends with CR LF, also in the body, whose
// line ends (LF, CR LF or a CR alone) all become CR LF. Dots at line starts
// are left for the transfer to escape.
std::string ComposeMailMessage(const MailContent& content, const MailStamp& stamp);
