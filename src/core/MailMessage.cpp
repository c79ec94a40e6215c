#include "core/MailMessage.h"

#include "core/EnglishDateNames.h"
#include "core/UnicodeText.h"

#include <wx/base64.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{

constexpr std::size_t kLineLimit = 78;
// An encoded word's Base64 text is kept to what fits 65 minus the line's
// length so far, which leaves every word with its delimiters within 76.
constexpr std::size_t kEncodedRoom = 65;
constexpr const char* kFold = "\n ";
constexpr const char* kUserAgent = "Quorvel 1.2.2";

bool IsAscii(const wxString& text)
{
    return std::all_of(text.begin(), text.end(), [](wxUniChar c) { return c.IsAscii(); });
}

std::size_t Utf8Length(wxUniChar c)
{
    const wxUint32 value = c.GetValue();
    return value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
}

// The value split at each ";" that no backslash escapes; escaping
// backslashes are dropped.
std::vector<std::string> SplitAtSemicolons(const wxString& value)
{
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < value.length(); ++i)
    {
        const wxUniChar c = value[i];
        if (c == '\\' && i + 1 < value.length() && (value[i + 1] == ';' || value[i + 1] == '\\'))
            parts.back() += static_cast<char>(value[++i].GetValue());
        else if (c == ';')
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(c.GetValue());
    }
    return parts;
}

std::size_t AppendFoldedAscii(std::string& message, const wxString& value, std::size_t length)
{
    const std::vector<std::string> parts = SplitAtSemicolons(value);
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        // The first part stays beside the name: a value without ";" is never folded.
        if (i > 0 && length + parts[i].size() > kLineLimit)
        {
            message += kFold;
            length = 1;
        }
        message += parts[i];
        length += parts[i].size();
        if (i + 1 < parts.size())
        {
            message += ';';
            ++length;
        }
    }
    return length;
}

std::size_t AppendEncodedWords(std::string& message, const wxString& value, std::size_t length)
{
    std::size_t at = 0;
    while (at < value.length())
    {
        const std::size_t room = length < kEncodedRoom ? kEncodedRoom - length : 0;
        std::size_t count = std::min(value.length() - at, room * 3 / 4);
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < count; ++i)
            bytes += Utf8Length(value[at + i]);
        while (count > 1 && (4 * bytes + 2) / 3 > room)
            bytes -= Utf8Length(value[at + --count]);
        // A header name too long to leave room still gets one character per
        // word rather than none, which would never end.
        count = std::max<std::size_t>(count, 1);

        const std::string utf8 = value.Mid(at, count).utf8_string();
        const std::string word = "=?utf-8?B?" + wxBase64Encode(utf8.data(), utf8.size()).utf8_string() + "?=";
        message += word;
        // The line's length so far counts too, the header name on the first
        // line and the blank on a continuation line: the address that may
        // follow on the same line must still fit within 78.
        length += word.size();
        at += count;
        if (at < value.length())
        {
            message += kFold;
            length = 1;
        }
    }
    return length;
}

// Every line end of the text (LF, CR LF or a lone CR) as CR LF.
std::string WithCrLfLineEnds(const std::string& text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\r')
        {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            result += "\r\n";
        }
        else if (text[i] == '\n')
            result += "\r\n";
        else
            result += text[i];
    }
    return result;
}

void AddHeaderLine(std::string& message, std::string_view name, const wxString& value)
{
    EncodeMailHeader(message, name, value);
    message += '\n';
}

} // namespace

bool IsValidEmail(const wxString& text)
{
    // RFC 5321's limits: a reverse or forward path holds at most 256
    // characters with its angle brackets, a local part 64 and a domain 255.
    constexpr std::size_t maxAddress = 254;
    constexpr std::size_t maxLocalPart = 64;
    if (text.length() > maxAddress)
        return false;
    // One pass over the characters, no backtracking: a regular expression
    // engine recurses per character and runs out of stack on a long text.
    const auto isAsciiAlpha = [](wxUniChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto isAsciiAlnum = [&](wxUniChar c) { return isAsciiAlpha(c) || (c >= '0' && c <= '9'); };
    const auto isLocalCharacter = [&](wxUniChar c) {
        return isAsciiAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
    };
    const auto isDomainCharacter = [&](wxUniChar c) { return isAsciiAlnum(c) || c == '.' || c == '-'; };

    const std::size_t at = text.find('@');
    if (at == wxString::npos || at == 0 || at > maxLocalPart)
        return false;
    const wxString local = text.substr(0, at);
    const wxString domain = text.substr(at + 1);
    if (!std::all_of(local.begin(), local.end(), isLocalCharacter) ||
        !std::all_of(domain.begin(), domain.end(), isDomainCharacter))
        return false;
    // The domain ends in a dot and two or more letters, with something before the dot.
    const std::size_t lastDot = domain.rfind('.');
    if (lastDot == wxString::npos || lastDot == 0 || domain.length() - lastDot - 1 < 2)
        return false;
    const wxString topLevel = domain.Mid(lastDot + 1);
    return std::all_of(topLevel.begin(), topLevel.end(), isAsciiAlpha);
}

wxString MailAddressPart(const wxString& text)
{
    if (text.StartsWith("<"))
        return text;
    const int last = text.Find('<', true);
    return last == wxNOT_FOUND ? wxString() : text.Mid(static_cast<std::size_t>(last));
}

wxString FormatMailbox(const wxString& address, const wxString& displayName)
{
    if (!IsValidEmail(address))
        return {};
    const wxString bracketed = "<" + address + ">";
    return displayName.empty() ? bracketed : "\"" + displayName + "\"" + bracketed;
}

wxString WithoutLineBreaks(const wxString& text)
{
    wxString result;
    result.reserve(text.length());
    for (const wxUniChar c : text)
        if (c != '\r' && c != '\n')
            result += c;
    return result;
}

std::size_t EncodeMailHeader(std::string& message, std::string_view name, const wxString& value)
{
    message += name;
    message += ": ";
    const std::size_t length = name.size() + 2;
    const wxString clean = ValidUnicode(WithoutLineBreaks(value));
    return IsAscii(clean) ? AppendFoldedAscii(message, clean, length) : AppendEncodedWords(message, clean, length);
}

void AddMailAddressHeader(std::string& message, std::string_view name, const wxString& addressText)
{
    const wxString address = WithoutLineBreaks(MailAddressPart(addressText));
    wxString displayName;
    if (addressText.StartsWith("\""))
        displayName = addressText.Mid(1).BeforeFirst('"');
    const std::size_t length = EncodeMailHeader(message, name, displayName);
    if (address.length() + length + 1 > kLineLimit)
        message += '\n';
    message += ' ';
    message += address.utf8_string();
    message += '\n';
}

std::string FormatMailDate(const std::tm& local, long utcOffsetSeconds)
{
    const long offsetMinutes = std::labs(utcOffsetSeconds) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %d %02d:%02d:%02d %c%02ld%02ld",
                  kEnglishDayAbbreviations[((local.tm_wday % 7) + 7) % 7], local.tm_mday,
                  kEnglishMonthAbbreviations[((local.tm_mon % 12) + 12) % 12], local.tm_year + 1900, local.tm_hour,
                  local.tm_min, local.tm_sec, utcOffsetSeconds < 0 ? '-' : '+', offsetMinutes / 60,
                  offsetMinutes % 60);
    return text;
}

std::string FormatMailDate(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    return FormatMailDate(local, local.tm_gmtoff);
}

std::string MailLanguageTag(const wxString& canonicalName)
{
    wxString tag = canonicalName.BeforeFirst('.').BeforeFirst('@');
    tag.Replace("_", "-");
    return tag.utf8_string();
}

std::string ComposeMailMessage(const MailContent& content, const MailStamp& stamp)
{
    std::string message;
    AddMailAddressHeader(message, "From", FormatMailbox(content.sender, content.displayName));
    for (const wxString& recipient : content.recipients)
        AddMailAddressHeader(message, "To", "<" + recipient + ">");
    AddHeaderLine(message, "Subject", content.subject);
    AddHeaderLine(message, "Message-ID",
                  "<" + wxString::FromUTF8(stamp.uniqueId) + "@" + content.sender.AfterLast('@') + ">");
    AddHeaderLine(message, "Date", wxString::FromUTF8(stamp.date));
    AddHeaderLine(message, "User-Agent", kUserAgent);
    AddHeaderLine(message, "MIME-Version", "1.0");
    AddHeaderLine(message, "Content-Type", "text/plain; charset=utf-8; format=flowed");
    AddHeaderLine(message, "Content-Transfer-Encoding", "8bit");
    if (!stamp.language.empty())
        AddHeaderLine(message, "Content-Language", wxString::FromUTF8(stamp.language));
    message += '\n';
    message += ValidUtf8(content.body);
    return WithCrLfLineEnds(message);
}
